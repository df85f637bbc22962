/*
 * Draws the whole glow once, with the display value as its additive blend weight.
 */
#include "editor/QuorvelLEDControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelLEDControl::QuorvelLEDControl(float x, float y, const IBitmap& glow)
  : QuorvelBitmapDisplayControl(x, y, glow)
{}

void QuorvelLEDControl::Draw(IGraphics& g)
{
  const IBlend blend(kBlendAdd, static_cast<float>(GetDisplayValue()));
  g.DrawBitmap(mBitmap, mRECT, 1, &blend);
}

} // namespace iplug::igraphics
