/*
 * Supplies the default control behaviour: most input hooks do nothing, the value lives in an
 * atomic, and SetDirty is the one place where the value is limited, the control is marked for
 * drawing and, on request, the parameter and action function are told. User edits reach
 * SetDirty(true) and host values reach SetDirty(false); prompts finish by turning the entry into a
 * normalised user edit.
 */
#include "IControl.h"

#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IParam.h"
#include "TypedValue.h"

#include <cmath>

namespace iplug::igraphics
{

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction action)
  : mRECT(bounds),
    mTargetRECT(bounds),
    mParamIdx(paramIdx),
    mActionFunc(std::move(action))
{}

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}
bool IControl::OnKeyDown(float, float, const IKeyPress&)
{
  return false;
}
bool IControl::OnKeyUp(float, float, const IKeyPress&)
{
  return false;
}
void IControl::OnDrop(const char*) {}
void IControl::OnDropMultiple(const std::vector<const char*>&) {}

void IControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Inside SetValueToDefault kNoValIdx becomes value index 0, so the bound parameter is reset; a
  // control without a parameter is left unchanged.
  SetValueToDefault(kNoValIdx);
}

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  const bool was = mMouseIsOver;
  mMouseIsOver = true;
  // Only the move from outside to over marks a redraw; further moves over the control leave the
  // dirty flag alone.
  if (!was)
    SetDirty(false);
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int idx = GetParamIdx(valIdx);
  if (idx == kNoParameter || !mDelegate)
    return nullptr;
  return static_cast<const IEditorDelegate*>(mDelegate)->GetParam(idx);
}

double IControl::GetValue(int) const
{
  return mValue.load(std::memory_order_relaxed);
}

void IControl::SetValue(double value, int)
{
  mValue.store(value, std::memory_order_relaxed);
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // An unchanged host value does nothing, so repeated host updates of the same value cost no
  // redraw.
  if (GetValue(valIdx) != value)
  {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  const int paramIdx = GetParamIdx(valIdx);
  // The begin and end calls bracket the store and SetDirty(true), so the value that SetDirty sends
  // reaches the host as one complete edit; without a parameter only the store and redraw happen.
  if (mDelegate && paramIdx != kNoParameter)
    mDelegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
  if (mDelegate && paramIdx != kNoParameter)
    mDelegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  if (const IParam* param = GetParam(valIdx <= 0 ? 0 : valIdx))
  {
    SetValue(param->ToNormalized(param->Constrain(param->GetDefault())), 0);
    SetDirty(true);
  }
}

int IControl::GetValIdxForPos(float, float) const
{
  return NVals() == 1 ? 0 : kNoValIdx;
}

void IControl::SetDirty(bool triggerAction, int)
{
  // Written back only when limiting changes it, so that a host value stored
  // from the timer thread meanwhile is not overwritten with an older one.
  const double value = GetValue();
  if (Clip01(value) != value)
    SetValue(Clip01(value));
  mDirty.store(true, std::memory_order_release);
  if (!triggerAction)
    return;
  // The parameter receives the value already limited to 0..1, and this happens before the action
  // function runs.
  if (mDelegate && mParamIdx != kNoParameter)
    mDelegate->SendParameterValueFromUI(mParamIdx, GetValue());
  if (mActionFunc)
    mActionFunc(this);
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  SetDirty(false);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  if (valIdx < 0 || !mPromptEnabled || !GetParam(valIdx) || !mGraphics)
    return;
  mGraphics->PromptUserInput(*this, bounds, valIdx);
}

void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  if (!menu || !param || menu->GetChosenItemIdx() < 0)
    return;
  // The chosen row maps back through the step: with minimum 0, step 0.5 and row 3 the value is
  // 1.5, which is constrained and normalised before it is applied as a user edit.
  const double value = param->GetMin() + menu->GetChosenItemIdx() * param->GetStep();
  SetValueFromUserInput(param->ToNormalized(param->Constrain(value)), valIdx);
}

void IControl::OnTextEntryCompletion(const char* str, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  if (!str || !param)
    return;
  // Text that does not parse leaves the value and the parameter untouched.
  if (const std::optional<double> value = ParseTypedValue(*param, str))
    SetValueFromUserInput(param->ToNormalized(*value), valIdx);
}

void IControl::DrawPTHighlight(IGraphics& g)
{
  g.FillCircle(mHighlightColor, mTargetRECT.R - 5.f, mTargetRECT.T + 5.f, 2.f);
}

} // namespace iplug::igraphics
