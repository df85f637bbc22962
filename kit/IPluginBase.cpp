#include "IPluginBase.h"

#include <cmath>

namespace iplug {

IPluginBase::IPluginBase(int nParams, int nPresets)
  : mParams(static_cast<size_t>(nParams > 0 ? nParams : 0)),
    mPresets(static_cast<size_t>(nPresets > 0 ? nPresets : 0))
{
}

IParam* IPluginBase::GetParam(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[static_cast<size_t>(paramIdx)] : nullptr;
}

const IParam* IPluginBase::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[static_cast<size_t>(paramIdx)] : nullptr;
}

bool IPluginBase::SerializeState(IByteChunk& chunk) const
{
  return SerializeParams(chunk);
}

int IPluginBase::UnserializeState(const IByteChunk& chunk, int startPos)
{
  return UnserializeParams(chunk, startPos);
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  for (const IParam& param : mParams)
  {
    const double value = param.Value();
    chunk.Put(&value);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  // Check every value before applying any, so a damaged chunk leaves the
  // parameters as they were.
  int pos = startPos;
  for (int i = 0; i < NParams(); ++i)
  {
    double value = 0.0;
    pos = chunk.Get(&value, pos);
    if (pos < 0 || !std::isfinite(value))
      return -1;
  }

  pos = startPos;
  for (IParam& param : mParams)
  {
    double value = 0.0;
    pos = chunk.Get(&value, pos);
    param.Set(value);
  }
  OnParamReset();
  return pos;
}

void IPluginBase::OnParamReset()
{
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i);
}

} // namespace iplug
