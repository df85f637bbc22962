/*
 * Draws the needle frame selected by truncating the display value over the strip's frame count.
 */
#include "editor/QuorvelNeedleControl.h"

#include "igraphics/IBitmapBase.h"
#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelNeedleControl::QuorvelNeedleControl(float x, float y, const IBitmap& strip)
  : QuorvelBitmapDisplayControl(x, y, strip)
{}

void QuorvelNeedleControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mRECT, FrameForValueTruncated(GetDisplayValue(), mBitmap.N()));
}

} // namespace iplug::igraphics
