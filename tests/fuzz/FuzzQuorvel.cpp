/*
 * Brings up one plug-in instance through clap_entry, the factory and init, then fetches the
 * params, state and preset-load extensions, each of which must be present or the run aborts
 * through Expect. Save writes the state into an in-memory stream and Load reads given bytes back
 * from one. StateValues reinterprets saved bytes as doubles. The instance is never activated in
 * this code, and its destructor pairs destroy with deinit.
 */
#include "tests/fuzz/FuzzQuorvel.h"

#include "plugin/quorvel.h"
#include "tools/host/MemoryInputStream.h"
#include "tools/host/MemoryOutputStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" const clap_plugin_entry_t clap_entry;

namespace quorvel::fuzz
{

void Expect(bool holds, const char* what)
{
  if (holds)
    return;
  std::fprintf(stderr, "Fuzz expectation failed: %s\n", what);
  std::abort();
}

FuzzQuorvel& FuzzQuorvel::Get()
{
  // A function-local static, so it is built once at the first call and destroyed at program exit.
  static FuzzQuorvel instance;
  return instance;
}

FuzzQuorvel::FuzzQuorvel()
{
  Expect(clap_entry.init("/fuzz/Quorvel.clap"), "clap_entry.init");
  const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  Expect(factory != nullptr, "plug-in factory");
  mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
  Expect(mPlugin != nullptr, "plug-in creation");
  mHost.NotePluginInitStarted();
  Expect(mPlugin->init(mPlugin), "plug-in init");
  mParams = static_cast<const clap_plugin_params_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
  mState = static_cast<const clap_plugin_state_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_STATE));
  mPresetLoad = static_cast<const clap_plugin_preset_load_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PRESET_LOAD));
  Expect(mParams && mState && mPresetLoad, "params, state and preset-load extensions");
}

FuzzQuorvel::~FuzzQuorvel()
{
  mPlugin->destroy(mPlugin);
  clap_entry.deinit();
}

clap_param_info_t FuzzQuorvel::ParamInfo(uint32_t index) const
{
  clap_param_info_t info{};
  Expect(mParams->get_info(mPlugin, index, &info), "params get_info");
  return info;
}

std::vector<uint8_t> FuzzQuorvel::Save() const
{
  host::MemoryOutputStream out;
  Expect(mState->save(mPlugin, out.Stream()), "state save");
  return out.Data();
}

bool FuzzQuorvel::Load(const std::vector<uint8_t>& state)
{
  host::MemoryInputStream in(state);
  return mState->load(mPlugin, in.Stream());
}

std::vector<double> StateValues(const std::vector<uint8_t>& state)
{
  // Trailing bytes short of a whole double are dropped: 20 bytes give 2 values. memcpy avoids
  // reading doubles from unaligned bytes, and it is skipped when there are no values.
  std::vector<double> values(state.size() / sizeof(double));
  if (!values.empty())
    std::memcpy(values.data(), state.data(), values.size() * sizeof(double));
  return values;
}

} // namespace quorvel::fuzz
