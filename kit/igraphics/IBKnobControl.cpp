/*
 * Builds a bitmap knob: the position form sizes the rectangle to one frame of the strip, and both
 * forms attach the control to its strip half so that drawing reads its value.
 */
#include "IBKnobControl.h"

namespace iplug::igraphics
{

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
  : IBKnobControl(IRECT(x, y, x + bitmap.FW(), y + bitmap.FH()), bitmap, paramIdx, direction, gearing)
{}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
  : IKnobControlBase(bounds, paramIdx, direction, gearing),
    IBitmapBase(bitmap)
{
  AttachIControl(this);
}

} // namespace iplug::igraphics
