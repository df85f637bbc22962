/*
 * Advances the value by one state per press.
 */
#include "ISwitchControlBase.h"

namespace iplug::igraphics
{

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction action, int numStates)
  : IControl(bounds, paramIdx, std::move(action)),
    mNumStates(numStates)
{
  SetMouseDblAsSingleClick(true);
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  // With 3 states the step is 0.5, giving 0, 0.5 and 1; then 1.5 exceeds 1.001 and wraps to 0. The
  // slack absorbs rounding in the summed steps.
  const double step = mNumStates > 1 ? 1.0 / (mNumStates - 1) : 1.0;
  double v = GetValue() + step;
  if (v > 1.001)
    v = 0.0;
  SetValue(v);
  SetDirty(true);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

} // namespace iplug::igraphics
