#include "IBSwitchControl.h"

namespace iplug::igraphics
{

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBSwitchControl(IRECT(x, y, x + bitmap.FW(), y + bitmap.FH()), bitmap, paramIdx)
{}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
  : ISwitchControlBase(bounds, paramIdx, nullptr, bitmap.N()),
    IBitmapBase(bitmap)
{
  AttachIControl(this);
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  // The step follows the strip's frame count, not the parameter's number of values.
  const int n = mBitmap.N();
  double v = GetValue() + (n > 1 ? 1.0 / (n - 1) : 1.0);
  if (v > 1.001)
    v = 0.0;
  mMouseDown = true;
  SetValue(v);
  SetDirty(true);
}

} // namespace iplug::igraphics
