// Drives the built module through clap_entry as a host does, for the engine's tests:
// one instance in a chosen audio-port layout, parameters set in their own units,
// blocks of audio in 32- or 64-bit buffers. Like every host-boundary fixture it fails
// the test for each host call the plug-in made on a thread CLAP does not allow.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ThreadCheckedPlugin.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace engine_test
{

using quorvel::host::AudioBuffers;
using quorvel::host::PortChannels;
using quorvel::host::SampleFormat;

// The five layouts of the plug-in, by their input ports and main output.
inline const PortChannels kMono{{1}, {1}};
inline const PortChannels kStereoToMono{{2}, {1}};
inline const PortChannels kStereo{{2}, {2}};
inline const PortChannels kMonoSidechain{{2, 1}, {2}};
inline const PortChannels kStereoSidechain{{2, 2}, {2}};

using ParamValues = std::vector<std::pair<int, double>>;
// The values of base, then those of more (which win where both set a parameter).
inline ParamValues With(ParamValues base, const ParamValues& more)
{
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Parameter values as the host exchanges them (CLAP's value domain), by id.
using HostValues = std::vector<std::pair<clap_id, double>>;

class EngineHarness
{
public:
  // Opens the module, selects the layout, sets the parameters (own units) and starts
  // processing. Fails the calling test on any refusal.
  void Open(const PortChannels& layout, const ParamValues& params, double sampleRate, uint32_t maxFrames,
            SampleFormat format = SampleFormat::kFloat64, bool inPlace = false)
  {
    ASSERT_TRUE(mPlugin.Open(QUORVEL_MODULE_PATH)) << mPlugin.LastError().message;
    ASSERT_TRUE(SelectLayout(layout)) << "no audio-port configuration for the layout";
    SetAndStart(params, sampleRate, maxFrames);
    if (::testing::Test::HasFatalFailure())
      return;
    mBuffers = Instance().MakeBuffers(format, inPlace);
    mBuffers->Clear();
  }

  // Deactivates, loads a factory preset when one is given (its key, as the plug-in's
  // preset discovery names it), sets the parameters and activates again, at the rate
  // and size of Open: a fresh start for the same instance, much cheaper than another.
  void Restart(const ParamValues& params, const char* presetKey = nullptr)
  {
    const double sampleRate = Instance().SampleRate();
    const uint32_t maxFrames = Instance().MaxFrames();
    Instance().Deactivate();
    if (presetKey)
    {
      const auto* presetLoad = Instance().Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
      ASSERT_NE(presetLoad, nullptr);
      ASSERT_TRUE(
          presetLoad->from_location(Instance().Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, presetKey))
          << "preset " << presetKey;
      Instance().PumpMainThread();
    }
    SetAndStart(params, sampleRate, maxFrames);
    mBuffers->Clear();
  }

  // The host, to be configured before Open.
  quorvel::host::Host& GetHost() { return mPlugin.GetHost(); }
  quorvel::host::PluginInstance& Instance() { return *mPlugin.Instance(); }
  AudioBuffers& Buffers() { return *mBuffers; }
  double* In(uint32_t port, uint32_t channel) { return mBuffers->Input64(port, channel); }
  double* Out(uint32_t channel) { return mBuffers->Output64(0, channel); }

  // Queues a change, in the parameter's own units, for the next block.
  void Set(int param, double value, uint32_t time = 0)
  {
    const auto hostValue = Instance().TextToValue(static_cast<clap_id>(param), Format(value));
    ASSERT_TRUE(hostValue.has_value()) << "parameter " << param << " refused " << value;
    mEvents.AddParamValue(time, static_cast<clap_id>(param), *hostValue);
  }

  // Queues host values for the next block, at the given frame; before a Restart, for its
  // flush.
  void Send(const HostValues& values, uint32_t time = 0)
  {
    for (const auto& [id, value] : values)
      mEvents.AddParamValue(time, id, value);
  }

  // Hands what is queued over through a flush, as a host does while not processing.
  void FlushQueued()
  {
    quorvel::host::OutputEventList unused;
    ASSERT_TRUE(Instance().Flush(mEvents, unused)) << Instance().LastError().message;
    mEvents.Clear();
  }

  // Every parameter's value now, as the host reads it.
  HostValues Values()
  {
    HostValues values;
    for (const auto& info : Instance().ParamInfos())
    {
      const auto value = Instance().ParamValue(info.id);
      EXPECT_TRUE(value.has_value()) << "no value for parameter " << info.id;
      values.emplace_back(info.id, value.value_or(0.0));
    }
    return values;
  }

  void Process(uint32_t frames, const clap_event_transport_t* transport = nullptr)
  {
    ASSERT_NE(Instance().Process(*mBuffers, frames, &mEvents, &mOutEvents, transport), CLAP_PROCESS_ERROR)
        << Instance().LastError().message;
    mEvents.Clear();
    mOutEvents.Clear();
  }

private:
  // Hands the parameters (own units) over as a host's flush and starts processing.
  void SetAndStart(const ParamValues& params, double sampleRate, uint32_t maxFrames)
  {
    for (const auto& [param, value] : params)
      Set(param, value);
    FlushQueued();
    if (::testing::Test::HasFatalFailure())
      return;
    ASSERT_TRUE(Instance().ActivateAndStart(sampleRate, maxFrames)) << Instance().LastError().message;
  }

  bool SelectLayout(const PortChannels& layout)
  {
    for (const auto& config : Instance().AudioPortsConfigs())
    {
      if (!Instance().SelectAudioPortsConfig(config.id))
        continue;
      const PortChannels ports = Instance().CurrentPortChannels();
      if (ports.inputs == layout.inputs && ports.outputs == layout.outputs)
        return true;
    }
    return false;
  }

  static std::string Format(double value)
  {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }

  ThreadCheckedPlugin mPlugin;
  std::unique_ptr<AudioBuffers> mBuffers;
  quorvel::host::InputEventList mEvents;
  quorvel::host::OutputEventList mOutEvents;
};

// A reproducible white noise in -amplitude..amplitude.
class Noise
{
public:
  explicit Noise(uint32_t seed, double amplitude = 0.5)
    : mState(seed),
      mAmplitude(amplitude)
  {}
  double Next()
  {
    mState = mState * 1664525u + 1013904223u;
    return mAmplitude * static_cast<int32_t>(mState) / 2147483648.0;
  }
  void Fill(double* out, uint32_t n)
  {
    for (uint32_t i = 0; i < n; ++i)
      out[i] = Next();
  }

private:
  uint32_t mState;
  double mAmplitude;
};

} // namespace engine_test
