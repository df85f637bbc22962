// The parameters and preset slots of a plug-in, and the saved state: every
// parameter's value in its own units as an 8-byte double in index order.
#pragma once

#include "IByteChunk.h"
#include "IGEditorDelegate.h"
#include "IParam.h"

#include <span>
#include <vector>

namespace iplug
{

constexpr int MAX_PRESET_NAME_LEN = 256;

// One parameter a preset sets, in the parameter's own units.
struct NamedParamValue
{
  int paramIdx;
  double value;
};

// One preset slot: filled by the plug-in's presets, laid out like the saved state.
struct IPreset
{
  bool mInitialized = false;
  char mName[MAX_PRESET_NAME_LEN] = {};
  IByteChunk mChunk;
};

class IPluginBase : public igraphics::IGEditorDelegate
{
public:
  IPluginBase(int nParams, int nPresets);

  int NParams() const override { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const override;

  // -- Preset slots. Each Make... call fills the first free slot and answers
  // false when none is left; a null name is stored as "Empty".
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  // Slots holding every parameter's current value.
  bool MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  // The named values, the current values for the others. Refused, with no
  // slot taken, when an index is not a parameter's.
  bool MakePresetFromNamedParams(const char* name, std::span<const NamedParamValue> values);
  // The slot, or null beyond the slots.
  const IPreset* GetPreset(int idx) const;
  // The slot's name; empty beyond the slots.
  const char* GetPresetName(int idx) const;
  // Applies an initialised slot's values (each parameter passes through
  // OnParamChange) and makes it the current preset.
  bool RestorePreset(int idx);
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }

  // Appends every parameter's value.
  virtual bool SerializeState(IByteChunk& chunk) const;
  // Reads every parameter's value from startPos. Returns the position after
  // the last value, or -1 when the chunk is too short or holds a non-finite
  // value; a refused chunk changes nothing. A parameter the user holds in the
  // editor keeps its value.
  virtual int UnserializeState(const IByteChunk& chunk, int startPos);

  bool SerializeParams(IByteChunk& chunk) const;
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  // Passes every parameter through OnParamChange, in index order.
  virtual void OnParamReset();
  // The state was restored; an open editor takes up the new values here.
  virtual void OnRestoreState() {}

protected:
  std::vector<IParam> mParams;
  std::vector<IPreset> mPresets;

private:
  std::vector<double> CurrentParamValues() const;
  IPreset* FirstFreePreset();
  void FillPreset(IPreset& preset, const char* name, std::span<const double> values);

  int mCurrentPresetIdx = 0;
};

} // namespace iplug
