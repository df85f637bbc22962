/*
 * Builds the editor from PanelLayout.h's tables. It loads the font and every strip, indexed by
 * EStrip, and then attaches the background, LEDs, meters, markers, parameter controls, hot spot
 * and corner grip in that order, which is also the drawing order. Every row's control receives its
 * strip through strips[row.strip], so the strips array must be filled before any attach.
 */
#include "editor/PanelLayout.h"

#include "editor/IBBrannholtKnobControl.h"
#include "editor/IBBrannholtSwitchControl.h"
#include "editor/QuorvelLEDControl.h"
#include "editor/QuorvelManualHotspotControl.h"
#include "editor/QuorvelMotorizedKnobControl.h"
#include "editor/QuorvelNeedleControl.h"
#include "editor/QuorvelRadialNeedleControl.h"
#include "kit/igraphics/IBitmapControl.h"
#include "kit/igraphics/IGraphics.h"
#include "kit/igraphics/IRasterScaleCornerDragControl.h"

#include <vector>

namespace quorvel::panel
{

namespace ig = iplug::igraphics;

namespace
{

constexpr const char* kFontID = "Roboto-Regular";
constexpr const char* kFontFile = "Roboto-Regular.ttf";

// The switch covers every enumerator, so the return after it is reached only by a value cast from
// outside the enum.
ig::IColor MarkerColour(EMarkerColour colour)
{
  switch (colour)
  {
    case EMarkerColour::kRed: return ig::COLOR_RED;
    case EMarkerColour::kYellow: return ig::COLOR_YELLOW;
    case EMarkerColour::kGreen: return ig::COLOR_GREEN;
  }
  return ig::COLOR_RED;
}

// The kind chooses the class. Knobs also take the row's gearing and vertical dragging, while
// switches use only position, strip and parameter. nullptr is returned only for an out-of-range
// kind.
ig::IControl* MakeParamControl(const ParamRow& row, const ig::IBitmap& bitmap)
{
  switch (row.kind)
  {
    case EKind::kKnob:
      return new ig::IBBrannholtKnobControl(row.x, row.y, bitmap, row.param, ig::EDirection::Vertical, row.gearing);
    case EKind::kSwitch: return new ig::IBBrannholtSwitchControl(row.x, row.y, bitmap, row.param);
    case EKind::kMotorizedKnob:
      return new ig::QuorvelMotorizedKnobControl(row.x, row.y, bitmap, row.param, ig::EDirection::Vertical,
                                                 row.gearing);
  }
  return nullptr;
}

} // namespace

void LayoutPanel(ig::IGraphics& g, std::function<void()> manualAction)
{
  // The corner grip shows its hover state.
  g.EnableMouseOver(true);
  // The knobs' value bubbles and the corner's label use this font; without it they draw no text.
  g.LoadFont(kFontID, kFontFile);

  // Slot i takes art entry i with its frame count, so each control can cut its strip into frames;
  // the header's static_assert keeps the two tables the same length.
  std::array<ig::IBitmap, kNumStrips> strips;
  for (size_t i = 0; i < strips.size(); ++i)
    strips[i] = g.LoadBitmap(quorvel::art::kStrips[i].name.data(), quorvel::art::kStrips[i].frames, false, 0);

  // Attached first at the origin, so it lies under every other control.
  g.AttachControl(new ig::IBitmapControl(0, 0, strips[kStripBackground]));
  for (const DisplayRow& row : kLEDs)
    g.AttachControl(new ig::QuorvelLEDControl(row.x, row.y, strips[row.strip]), row.tag);
  for (const DisplayRow& row : kMeters)
    g.AttachControl(new ig::QuorvelNeedleControl(row.x, row.y, strips[row.strip]), row.tag);
  for (const MarkerRow& row : kMarkers)
    g.AttachControl(new ig::QuorvelRadialNeedleControl(kMarkerCentreX, kMarkerCentreY, kMarkerAngleMin, kMarkerAngleMax,
                                                       row.innerRadius, row.outerRadius, MarkerColour(row.colour),
                                                       kMarkerOpacity),
                    row.tag);
  for (const ParamRow& row : kParamControls)
    g.AttachControl(MakeParamControl(row, strips[row.strip]), row.tag);

  const ig::IRECT hotspot(kManualHotspot[0], kManualHotspot[1], kManualHotspot[2], kManualHotspot[3]);
  // The action is moved into the hot spot, which holds it for the editor's lifetime and runs it on
  // each press.
  g.AttachControl(new ig::QuorvelManualHotspotControl(hotspot, std::move(manualAction)), kTagManualHotspot);

  // Placed from the context's logical size, which differs from the panel's own only when a
  // host imposed another size before this editor opened.
  const ig::IText label(kCornerLabelSize, ig::COLOR_WHITE, kFontID);
  // The snap scales are copied from the constexpr array into the vector the grip's constructor
  // takes.
  g.AttachControl(new ig::IRasterScaleCornerDragControl(g.Width(), g.Height(), kCornerHandleSize, label,
                                                        ig::COLOR_TRANSLUCENT, ig::COLOR_BLACK, ig::COLOR_BLACK,
                                                        std::vector<float>(kSnapScales.begin(), kSnapScales.end())));
}

} // namespace quorvel::panel
