// Loading factory presets by key through the built module's preset-load extension, and
// what the host hears about it: a rescan of the values and "loaded" on success, "Unknown
// factory preset" on failure, and a log line instead when its extension is incomplete.
#include "FactoryPresetData.h"
#include "HostLogLines.h"
#include "ThreadCheckedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using quorvel::host::CallThread;
using quorvel::host::Host;
using quorvel::host::HostCalls;
using quorvel::host::SampleFormat;

namespace
{

// The exact log lines the plug-in writes when a host extension it needs has null members; compared
// with Logs().
constexpr const char* kHostPresetLoadIncomplete = "clap_host_preset_load is partially implemented";
constexpr const char* kHostParamsIncomplete = "clap_host_params is partially implemented";

// Parameter indices the expectations below name.
constexpr int kCutoffFilterEnable = 18;
// Read a second way through ParamValue, so the instance's live value must agree with the saved
// state.
constexpr int kCutoffFilterModulationSource = 20;
constexpr int kDriveEnable = 25;
constexpr int kPhaserEnable = 30;
constexpr int kChorusEnable = 45;

// Maps null to nullopt, matching how the host records a null location or key.
std::optional<std::string> Text(const char* text)
{
  return text ? std::optional<std::string>(text) : std::nullopt;
}

class PresetLoad : public ::testing::Test
{
protected:
  // Opens the plug-in; setUpHost may change the host's extensions first.
  // A host and module of its own for each call.
  void Open(const std::function<void(Host&)>& setUpHost = {})
  {
    // A new plug-in and host for each Open. setUpHost runs after Load but before Create, so the
    // created instance sees the changed host.
    plugin = std::make_unique<ThreadCheckedPlugin>();
    ASSERT_TRUE(plugin->Load(QUORVEL_MODULE_PATH)) << plugin->LastError().message;
    if (setUpHost)
      setUpHost(host());
    ASSERT_TRUE(plugin->Create()) << plugin->LastError().message;
    // Open fails the test if the instance offers no preset-load extension.
    presetLoad = instance().Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(presetLoad, nullptr) << plugin->LastError().message;
    // The values right after creation serve as the defaults. ClearCalls then drops whatever the
    // host heard while the plug-in was being created.
    defaults = Values();
    host().ClearCalls();
  }

  Host& host() { return plugin->GetHost(); }
  quorvel::host::PluginInstance& instance() { return *plugin->Instance(); }

  // By default, a plug-in location with a null path, the one pair the plug-in accepts.
  bool Load(const char* key, uint32_t kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, const char* location = nullptr)
  {
    return presetLoad->from_location(instance().Plugin(), kind, location, key);
  }

  // Every parameter's value in its own units, as the saved state holds them.
  std::vector<double> Values()
  {
    // The state is a bare array of doubles; for example, 480 bytes give 60 values. Integer
    // division drops any partial trailing bytes.
    const auto state = instance().SaveState();
    EXPECT_TRUE(state.has_value());
    std::vector<double> values(state ? state->size() / sizeof(double) : 0);
    if (!values.empty())
      std::memcpy(values.data(), state->data(), values.size() * sizeof(double));
    return values;
  }

  // Slot 1 sets just these four enables to 0 and leaves everything else at its default.
  std::vector<double> FullBypass() const
  {
    std::vector<double> values = defaults;
    for (const int idx : {kCutoffFilterEnable, kDriveEnable, kPhaserEnable, kChorusEnable})
      values[idx] = 0.0;
    return values;
  }

  std::vector<double> Doublexpander() const
  {
    std::vector<double> values = defaults;
    // The table covers indices 0 to 58, so index 59 keeps its default.
    std::copy(std::begin(kDoublexpander), std::end(kDoublexpander), values.begin());
    return values;
  }

  std::vector<std::string> Logs() { return HostLogLines(host()); }

  std::unique_ptr<ThreadCheckedPlugin> plugin;
  const clap_plugin_preset_load_t* presetLoad = nullptr;
  std::vector<double> defaults;
};

} // namespace

TEST_F(PresetLoad, IsOfferedUnderBothIds)
{
  Open();
  EXPECT_EQ(instance().Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD_COMPAT), presetLoad);
}

TEST_F(PresetLoad, AKeyLoadsItsSlotAndTheHostRescansOnTheMainThread)
{
  Open();
  // 59 values from the tables plus one the presets leave at default.
  ASSERT_EQ(defaults.size(), 60u);
  struct Case
  {
    const char* key;
    std::vector<double> values;
  };
  // Loading 1 after 26, then 0 after 1, shows that a load resets every parameter, not only those
  // its slot names.
  const Case cases[] = {{"26", Doublexpander()}, {"1", FullBypass()}, {"0", defaults}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    host().ClearCalls();
    ASSERT_TRUE(Load(c.key));
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(instance().ParamValue(kCutoffFilterModulationSource), c.values[kCutoffFilterModulationSource]);

    const HostCalls calls = host().Calls();
    ASSERT_EQ(calls.paramsRescans.size(), 1u);
    // Only a value rescan, asked for on the main thread.
    EXPECT_EQ(calls.paramsRescans[0].flags, CLAP_PARAM_RESCAN_VALUES);
    EXPECT_EQ(calls.paramsRescans[0].thread, CallThread::kMain);
    ASSERT_EQ(calls.presetsLoaded.size(), 1u);
    EXPECT_EQ(calls.presetsLoaded[0].locationKind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(calls.presetsLoaded[0].location, std::nullopt);
    EXPECT_EQ(calls.presetsLoaded[0].loadKey, c.key);
    EXPECT_EQ(calls.presetsLoaded[0].thread, CallThread::kMain);
    EXPECT_TRUE(calls.presetErrors.empty());
    EXPECT_TRUE(calls.logs.empty());
  }
}

TEST_F(PresetLoad, AKeyThatIsNotASlotsDecimalIndexChangesNothing)
{
  Open();
  ASSERT_TRUE(Load("26"));
  host().ClearCalls();

  // Only the plain decimal form of 0 to 26 is a key. Refused here: numbers past the last slot,
  // leading zeros, signs, spaces, trailing letters, hex, a decimal point, values at and past the
  // 32-bit limit, the empty string and null.
  const char* const keys[] = {"27", "32",   "00",  "01",  "-1",         "+1",         " 1",
                              "1 ", "1a",   "0x1", "1.0", "2147483647", "2147483648", "99999999999999999999",
                              "",   nullptr};
  for (const char* key : keys)
  {
    SCOPED_TRACE(::testing::Message() << "key " << (key ? ::testing::PrintToString(std::string(key)) : "null"));
    const size_t errorsBefore = host().Calls().presetErrors.size();
    EXPECT_FALSE(Load(key));
    const HostCalls calls = host().Calls();
    // Exactly one error report for each refused key.
    ASSERT_EQ(calls.presetErrors.size(), errorsBefore + 1);
    const auto& error = calls.presetErrors.back();
    EXPECT_EQ(error.locationKind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(error.location, std::nullopt);
    EXPECT_EQ(error.loadKey, Text(key));
    EXPECT_EQ(error.osError, 0);
    EXPECT_EQ(error.message, "Unknown factory preset");
    EXPECT_EQ(error.thread, CallThread::kMain);
  }
  const HostCalls calls = host().Calls();
  EXPECT_TRUE(calls.paramsRescans.empty());
  EXPECT_TRUE(calls.presetsLoaded.empty());
  // Slot 26's values survive every refused key.
  EXPECT_EQ(Values(), Doublexpander());
}

TEST_F(PresetLoad, ALocationOtherThanThePluginFailsWithTheCallersLocation)
{
  Open();
  struct Case
  {
    uint32_t kind;
    const char* location;
  };
  // A file location with and without a path, a plug-in location that names one, and kind 2.
  const Case cases[] = {{CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/home/user/presets/1"},
                        {CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr},
                        {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "Factory Presets"},
                        {2, nullptr}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.kind) + " " + (c.location ? c.location : "null"));
    host().ClearCalls();
    EXPECT_FALSE(Load("1", c.kind, c.location));
    const HostCalls calls = host().Calls();
    ASSERT_EQ(calls.presetErrors.size(), 1u);
    EXPECT_EQ(calls.presetErrors[0].locationKind, c.kind);
    // The error carries the caller's own kind and location back unchanged.
    EXPECT_EQ(calls.presetErrors[0].location, Text(c.location));
    EXPECT_EQ(calls.presetErrors[0].loadKey, "1");
    EXPECT_EQ(calls.presetErrors[0].message, "Unknown factory preset");
    EXPECT_EQ(Values(), defaults);
  }
}

TEST_F(PresetLoad, AnIncompleteHostExtensionIsLoggedAndNotCalled)
{
  struct Case
  {
    const char* name;
    std::function<void(Host&)> setUp;
    size_t rescans; // after a load
    size_t loaded;
    std::vector<std::string> logsOnLoad;
    size_t errors; // after a failed load
    std::vector<std::string> logsOnFailure;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> presetLoadIncomplete = {kHostPresetLoadIncomplete};
  // Without preset-load, the rescan still comes and nothing is logged. A preset-load missing a
  // member is logged and neither of its functions is called. Without params there is no rescan,
  // but loaded and on_error are still used. A params lacking clear is logged on a load only, since
  // a failed load asks for no rescan.
  const Case cases[] = {
      {"no preset-load extension", [](Host& h) { h.RemoveExtension(CLAP_EXT_PRESET_LOAD); }, 1, 0, none, 0, none},
      {"preset-load without loaded", [](Host& h) { h.Extensions().presetLoad.loaded = nullptr; }, 1, 0,
       presetLoadIncomplete, 0, presetLoadIncomplete},
      {"preset-load without on_error", [](Host& h) { h.Extensions().presetLoad.on_error = nullptr; }, 1, 0,
       presetLoadIncomplete, 0, presetLoadIncomplete},
      {"no params extension", [](Host& h) { h.RemoveExtension(CLAP_EXT_PARAMS); }, 0, 1, none, 1, none},
      {"params without clear",
       [](Host& h) { h.Extensions().params.clear = nullptr; },
       0,
       1,
       {kHostParamsIncomplete},
       1,
       none},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh host and instance, so one case's missing extension cannot leak into
    // the next.
    Open(c.setUp);

    // A key that loads: the values change whatever the host lacks.
    ASSERT_TRUE(Load("1"));
    EXPECT_EQ(Values(), FullBypass());
    HostCalls calls = host().Calls();
    EXPECT_EQ(calls.paramsRescans.size(), c.rescans);
    EXPECT_EQ(calls.presetsLoaded.size(), c.loaded);
    EXPECT_EQ(Logs(), c.logsOnLoad);

    // A key that fails.
    host().ClearCalls();
    // 27 is the first key past the last slot.
    EXPECT_FALSE(Load("27"));
    EXPECT_EQ(Values(), FullBypass());
    calls = host().Calls();
    EXPECT_EQ(calls.presetErrors.size(), c.errors);
    EXPECT_TRUE(calls.paramsRescans.empty());
    EXPECT_EQ(Logs(), c.logsOnFailure);
  }
}

TEST_F(PresetLoad, EveryPresetLoadsAndThenProcessesToFiniteOutput)
{
  Open();
  // At 48 kHz, 16 blocks of 256 frames give 4096 frames, about 85 ms of audio per preset.
  constexpr uint32_t kBlock = 256;
  ASSERT_TRUE(instance().ActivateAndStart(48000, kBlock));
  auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
  const auto& ports = buffers->Ports();
  ASSERT_FALSE(ports.inputs.empty());
  ASSERT_FALSE(ports.outputs.empty());

  // Kept across presets, so the signal runs on without restarting at each load.
  uint64_t frame = 0;
  for (int slot = 0; slot < kNumFactorySlots; ++slot)
  {
    const std::string key = std::to_string(slot);
    SCOPED_TRACE(kPresetNames[slot]);
    ASSERT_TRUE(Load(key.c_str()));
    for (int block = 0; block < 16; ++block)
    {
      // A loud two-tone burst every half second: it opens the gate, moves the follower
      // and reaches the limiter.
      for (uint32_t c = 0; c < ports.inputs[0]; ++c)
      {
        float* in = buffers->Input32(0, c);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
          const double t = static_cast<double>(frame + i) / 48000.0;
          // Decays from 1 to about 0.22 over each half second, then jumps back to 1.
          const double envelope = std::exp(-3.0 * std::fmod(t, 0.5));
          const double phase = 2.0 * std::numbers::pi * t;
          // The peak is at most 0.6 + 0.4 = 1.0. The channel index shifts the upper tone's phase
          // by c radians, so the channels differ.
          in[i] = static_cast<float>(envelope * (0.6 * std::sin(110.0 * phase) + 0.4 * std::sin(1650.0 * phase + c)));
        }
      }
      frame += kBlock;
      ASSERT_NE(instance().Process(*buffers, kBlock), CLAP_PROCESS_ERROR);
      for (uint32_t c = 0; c < ports.outputs[0]; ++c)
      {
        const float* out = buffers->Output32(0, c);
        for (uint32_t i = 0; i < kBlock; ++i)
          ASSERT_TRUE(std::isfinite(out[i])) << "channel " << c << " frame " << i << " block " << block;
      }
    }
  }
}
