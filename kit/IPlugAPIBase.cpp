#include "IPlugAPIBase.h"

#include <cmath>

namespace iplug
{

IPlugAPIBase::IPlugAPIBase(const Config& config)
  : IPluginBase(config.nParams, config.nPresets),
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
  // Emptied at every tick, editor or not: a queue left to fill would drop
  // every later change and hand an editor only stale ones.
  ParamTuple change;
  while (mParamChangeFromProcessor.Pop(change))
    SendParameterValueFromDelegate(change.idx, change.value, false);
  OnIdle();
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(normalizedValue))
    return;
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, normalizedValue);
  OnParamChange(paramIdx);
}

} // namespace iplug
