/*
 * Builds a bitmap control either at a point, sized to one frame of the strip, or in given bounds,
 * with its blend at full opacity.
 */
#include "IBitmapControl.h"

namespace iplug::igraphics
{

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
  : IBitmapControl(IRECT(x, y, x + bitmap.FW(), y + bitmap.FH()), bitmap, paramIdx, blend)
{}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EBlend blend)
  : IControl(bounds, paramIdx),
    IBitmapBase(bitmap)
{
  mBlend = IBlend(blend, 1.f);
  AttachIControl(this);
}

} // namespace iplug::igraphics
