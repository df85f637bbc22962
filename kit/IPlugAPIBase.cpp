#include "IPlugAPIBase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace iplug
{

IPlugAPIBase::IPlugAPIBase(const Config& config)
  : IPluginBase(config.nParams, config.nPresets),
    mParamsChangedByHost(config.nParams),
    mConfig(config)
{}

IPlugAPIBase::~IPlugAPIBase()
{
  DeleteTimer();
}

void IPlugAPIBase::CreateTimer()
{
  // Stopped before its successor starts, so that two ticks never run at once.
  DeleteTimer();
  mTimer.reset(Timer::Create([this](Timer& timer) { OnTimer(timer); }, kTimerPeriodMs));
}

void IPlugAPIBase::DeleteTimer()
{
  mTimer.reset();
}

void IPlugAPIBase::OnTimer(Timer&)
{
  // The editor lock keeps an editor from being built or torn down while the
  // changes and the idle hook reach its controls.
  std::lock_guard lock(EditorLock());
  // Taken at every tick, editor or not. Each control gets its parameter's value as it is
  // now: an edit made since the host's change keeps the value the plug-in uses.
  mParamsChangedByHost.TakeAll([this](int paramIdx) { SendCurrentParamValueFromDelegate(paramIdx); });
  OnIdle();
}

void IPlugAPIBase::ConstrainEditorResize(int& width, int& height) const
{
  if (mConfig.plugMaxWidth > 0)
    width = std::clamp(width, mConfig.plugMinWidth, mConfig.plugMaxWidth);
  if (mConfig.plugMaxHeight > 0)
    height = std::clamp(height, mConfig.plugMinHeight, mConfig.plugMaxHeight);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(normalizedValue))
    return;
  const double before = param->Value();
  param->SetNormalized(normalizedValue);
  // An edit that leaves the value where it was tells the host nothing: a drag held
  // against the end of its range, a click that lands on the same step.
  if (param->Value() != before)
    InformHostOfParamChange(paramIdx, normalizedValue);
  OnParamChange(paramIdx);
}

} // namespace iplug
