// The Quorvel instance a fuzz target drives. The plug-in's objects are linked into the
// fuzzer, so libFuzzer sees the coverage of the module's own code, yet every call goes
// through clap_entry, the plug-in factory and the CLAP extensions, as a host's would.
// One instance serves the whole run (creating one per input would drown the parser's
// cost), on the project's host record so that every callback is recorded with its thread.
//
// A broken expectation aborts with a message: libFuzzer and the corpus replay both
// report an abort as a finding and keep the input.
#pragma once

#include <cstdint>
#include <vector>

#include "clap/clap.h"
#include "tools/host/Host.h"

namespace quorvel::fuzz
{

// Aborts with the message when the expectation does not hold.
void Expect(bool holds, const char* what);

class FuzzQuorvel
{
public:
  // Made at the first call, on the calling thread, which becomes the host's main thread.
  static FuzzQuorvel& Get();

  const clap_plugin_t* Plugin() const { return mPlugin; }
  const clap_plugin_params_t& Params() const { return *mParams; }
  const clap_plugin_state_t& State() const { return *mState; }
  const clap_plugin_preset_load_t& PresetLoad() const { return *mPresetLoad; }
  host::Host& Host() { return mHost; }

  uint32_t ParamCount() const { return mParams->count(mPlugin); }
  // Every parameter's info; aborts if one is missing.
  clap_param_info_t ParamInfo(uint32_t index) const;
  // The saved state; aborts if the save fails.
  std::vector<uint8_t> Save() const;
  // Loads these bytes in one piece.
  bool Load(const std::vector<uint8_t>& state);

  ~FuzzQuorvel();

private:
  FuzzQuorvel();

  host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  const clap_plugin_params_t* mParams = nullptr;
  const clap_plugin_state_t* mState = nullptr;
  const clap_plugin_preset_load_t* mPresetLoad = nullptr;
};

// The saved state as one double per parameter.
std::vector<double> StateValues(const std::vector<uint8_t>& state);

} // namespace quorvel::fuzz
