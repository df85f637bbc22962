// Where the panel's controls sit, read from the editor's layout tables: the background is drawn
// round these places (legends, scales, LED lenses), and the layout check proves that no
// control covers another or a legend.
#pragma once

#include "editor/PanelLayout.h"

#include <span>
#include <string_view>

namespace quorvel::art
{

enum class LabelSide
{
  kNone,
  kBelow,
  kAbove,
  kLeft,
  kRight
};

struct ControlPlace
{
  std::string_view strip;
  float x, y; // top-left corner, logical pixels
  const char* label;
  LabelSide side;
  bool scale; // print a scale of dots round a knob
};

struct LedPlace
{
  std::string_view strip; // the glow; the lens sits at its centre
  float x, y;             // the glow's top-left corner
};

std::span<const ControlPlace> ControlPlaces();
std::span<const LedPlace> LedPlaces();

struct Rect
{
  double x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect PlaceRect(const ControlPlace& place);

// The manual hot spot: a click area the background marks with the maker's plate.
inline constexpr Rect kManualHotspot = {panel::kManualHotspot[0], panel::kManualHotspot[1], panel::kManualHotspot[2],
                                        panel::kManualHotspot[3]};

} // namespace quorvel::art
