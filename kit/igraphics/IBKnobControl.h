// A knob drawn from a frame strip: the frame for its value, centred on its
// rectangle, which has the frame's size.
#pragma once

#include "IBitmapBase.h"
#include "IKnobControlBase.h"

namespace iplug::igraphics
{

class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  // Rectangle (x, y, x + frame width, y + frame height).
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction = EDirection::Vertical,
                double gearing = DEFAULT_GEARING);
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction = EDirection::Vertical,
                double gearing = DEFAULT_GEARING);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { OnRescaleBitmap(); }
};

} // namespace iplug::igraphics
