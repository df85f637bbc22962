// A control that draws a frame of its strip for its value; with one frame and
// no parameter it is a still picture (the panel's background) and a click on
// it changes nothing.
#pragma once

#include "IBitmapBase.h"
#include "IControl.h"

namespace iplug::igraphics
{

class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter, EBlend blend = kBlendDefault);
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter, EBlend blend = kBlendDefault);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { OnRescaleBitmap(); }
};

} // namespace iplug::igraphics
