/*
 * Holds the parameters and the preset slots. The state is every parameter's value as a double in
 * index order, and presets store that same layout. RestorePreset therefore reads a slot through
 * the virtual UnserializeState from position 0. Each Make... call fills the first uninitialised
 * slot in slot order.
 */
#include "IPluginBase.h"

#include <cmath>
#include <cstdio>

namespace iplug
{

// A negative count is treated as zero.
IPluginBase::IPluginBase(int nParams, int nPresets)
  : mParams(static_cast<size_t>(nParams > 0 ? nParams : 0)),
    mPresets(static_cast<size_t>(nPresets > 0 ? nPresets : 0))
{}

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
    // The first pass only checks values; any short read or non-finite value stops here, before any
    // parameter changes.
    if (pos < 0 || !std::isfinite(value))
      return -1;
  }

  // A parameter whose control the user holds keeps the user's value, as against any
  // value the host sends meanwhile.
  pos = startPos;
  for (int i = 0; i < NParams(); ++i)
  {
    double value = 0.0;
    pos = chunk.Get(&value, pos);
    // A held parameter's value is still read, so pos advances and the next value lines up.
    if (!ParamIsHeldInUI(i))
      mParams[static_cast<size_t>(i)].Set(value);
  }
  // This runs even when some values were skipped, so every parameter, held or not, passes through
  // OnParamChange.
  OnParamReset();
  // This is the position after the last value; with no parameters it equals startPos.
  return pos;
}

void IPluginBase::OnParamReset()
{
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i);
}

// ---- Preset slots ----------------------------------------------------------

IPreset* IPluginBase::FirstFreePreset()
{
  for (IPreset& preset : mPresets)
  {
    if (!preset.mInitialized)
      return &preset;
  }
  return nullptr;
}

void IPluginBase::FillPreset(IPreset& preset, const char* name, std::span<const double> values)
{
  // snprintf cuts a longer name to 255 characters plus the terminator.
  std::snprintf(preset.mName, sizeof(preset.mName), "%s", name ? name : "Empty");
  preset.mChunk = IByteChunk();
  // Each value takes 8 bytes, so the chunk's reserve is exactly its final size.
  preset.mChunk.Reserve(static_cast<int>(values.size_bytes()));
  for (const double& value : values)
    preset.mChunk.Put(&value);
  preset.mInitialized = true;
}

std::vector<double> IPluginBase::CurrentParamValues() const
{
  std::vector<double> values;
  values.reserve(mParams.size());
  for (const IParam& param : mParams)
    values.push_back(param.Value());
  return values;
}

bool IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  const std::vector<double> values = CurrentParamValues();
  // If the slots run out part-way, the slots already filled stay filled and the call answers
  // false; a count of zero or less answers true and fills nothing.
  for (int i = 0; i < nPresets; ++i)
  {
    IPreset* preset = FirstFreePreset();
    if (!preset)
      return false;
    FillPreset(*preset, name, values);
  }
  return true;
}

bool IPluginBase::MakePresetFromNamedParams(const char* name, std::span<const NamedParamValue> values)
{
  IPreset* preset = FirstFreePreset();
  if (!preset)
    return false;

  std::vector<double> slotValues = CurrentParamValues();
  for (const NamedParamValue& named : values)
  {
    // The slot was only found, not filled, so a bad index takes no slot; for a repeated index, the
    // last value wins.
    if (named.paramIdx < 0 || named.paramIdx >= NParams())
      return false;
    slotValues[static_cast<size_t>(named.paramIdx)] = named.value;
  }
  FillPreset(*preset, name, slotValues);
  return true;
}

const IPreset* IPluginBase::GetPreset(int idx) const
{
  return idx >= 0 && idx < NPresets() ? &mPresets[static_cast<size_t>(idx)] : nullptr;
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPreset* preset = GetPreset(idx);
  // An uninitialised slot answers its zeroed, empty name.
  return preset ? preset->mName : "";
}

bool IPluginBase::RestorePreset(int idx)
{
  const IPreset* preset = GetPreset(idx);
  // On refusal, the current preset index and the parameters are unchanged.
  if (!preset || !preset->mInitialized || UnserializeState(preset->mChunk, 0) < 0)
    return false;
  mCurrentPresetIdx = idx;
  OnRestoreState();
  return true;
}

} // namespace iplug
