// A slider drawn from two strips: the track, and a handle moved along it.
#pragma once

#include "IBitmapBase.h"
#include "ISliderControlBase.h"

namespace iplug::igraphics
{

class IBSliderControl : public ISliderControlBase, public IBitmapBase
{
public:
  // The track's top-left corner at (x, y); the track runs trackLength logical
  // pixels down (vertical) or across; the handle strip is the IBitmapBase strip.
  IBSliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap, const IBitmap& trackBitmap,
                  int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical, double gearing = 4.0);

  // The handle's rectangle for a normalised value (NaN counts as 0).
  IRECT GetHandleBounds(double value) const;
  void Draw(IGraphics& g) override;
  void OnRescale() override;
  void OnResize() override;

protected:
  IBitmap mTrackBitmap;
};

} // namespace iplug::igraphics
