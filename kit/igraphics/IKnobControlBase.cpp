/*
 * Turns pointer input into normalised parameter values for a knob-like control. A press records
 * the current value in mMouseDragValue; each drag adds to that unsnapped running value and sets
 * its snapped copy, so moves smaller than one step still add up; release shows the cursor again
 * and redraws.
 */
#include "IKnobControlBase.h"

#include "IGraphics.h"
#include "IParam.h"

#include <cmath>

namespace iplug::igraphics
{

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
  : IControl(bounds, paramIdx),
    mDirection(direction),
    mGearing(gearing)
{}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

double IKnobControlBase::SnapToParamStep(double v) const
{
  const IParam* param = GetParam();
  // Snapping applies only to stepped or non-double parameters with a positive step; anything else
  // passes through unchanged.
  if (!param || !(param->GetStepped() || param->Type() != IParam::kTypeDouble) || !(param->GetStep() > 0.0))
    return v;
  const double value = param->FromNormalized(v);
  // Example: min 0, step 0.5, value 1.3 gives round(2.6) = 3, so 1.5.
  const double snapped = std::round((value - param->GetMin()) / param->GetStep()) * param->GetStep() + param->GetMin();
  return Clip01(param->ToNormalized(param->Constrain(snapped)));
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const double gearing = IsFineControl(mod) ? mGearing * 10.0 : mGearing;
  const IRECT area = GetKnobDragBounds();
  // A control of zero height (width) takes no drag: the sweep would divide by zero.
  const double span = mDirection == EDirection::Vertical ? area.T - area.B : area.R - area.L;
  if (span == 0.0 || !(gearing > 0.0))
    return;
  const double move = mDirection == EDirection::Vertical ? dY : dX;
  // Vertical span is top minus bottom, so it is negative and dragging up (negative dY) raises the
  // value: height 100, gearing 4, dY -10 adds 0.025.
  mMouseDragValue = Clip01(mMouseDragValue + move / span / gearing);
  SetValue(SnapToParamStep(mMouseDragValue));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float delta)
{
  const IParam* param = GetParam();
  if (param && (param->GetStepped() || param->Type() != IParam::kTypeDouble) && param->GetStep() > 0.0)
  {
    // A zero delta still snaps the current value.
    const double step = delta > 0.f ? param->GetStep() : delta < 0.f ? -param->GetStep() : 0.0;
    SetValue(SnapToParamStep(param->ToNormalized(param->Constrain(param->FromNormalized(GetValue()) + step))));
  }
  else
  {
    SetValue(GetValue() + delta * (IsFineControl(mod) ? 0.001 : 0.01));
  }
  SetDirty(true);
}

} // namespace iplug::igraphics
