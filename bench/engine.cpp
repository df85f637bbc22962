// The whole engine, through the built module as a host drives it: nanoseconds per
// stereo frame at 48 kHz for blocks of 32, 512 and 4096, with (a) the default settings
// and (b) the full chain (every stage on, band-pass cutoff, all nine destinations
// modulated, both LFOs tempo-synced to a running transport), on noise and on silence;
// and (c) the full chain with the cutoff and resonance automated at every block, so
// that every block also works out the tail afresh. Every process call is made from the instance's audio thread, where the loop runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "plugin/QuorvelParams.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace
{

using quorvel::host::HostedPlugin;
using quorvel::host::SampleFormat;

constexpr double kRate = 48000.0;

const std::vector<std::pair<int, double>> kFullChain = {
    {kCutoffFilterEnable, 1},
    {kCutoffFilterShape, 1},
    {kCutoffFilterFrequency, 2000},
    {kResonance, 0.5},
    {kDriveEnable, 1},
    {kDrive, 0.5},
    {kLFO1TempoSync, 1},
    {kLFO2TempoSync, 1},
    {kCutoffFilterModulationSource, kSrcLFO1},
    {kCutoffFilterModulationStrength, 0.5},
    {kDriveModulationSource, kSrcADSR},
    {kDriveModulationStrength, 0.5},
    {kPhaserWetModulationSource, kSrcEnvFollower},
    {kPhaserWetModulationStrength, -0.5},
    {kChorusWetModulationSource, kSrcLFO2},
    {kChorusWetModulationStrength, 0.5},
    {kChorusDelayModulationSource, kSrcLFO1},
    {kChorusDelayModulationStrength, 0.5},
    {kOutputModulationSource, kSrcEnvFollower},
    {kOutputModulationStrength, -0.5},
    // The three phaser frequencies follow LFO 2 at full strength by default.
};

void BM_Engine(benchmark::State& state, bool fullChain, bool noise, bool automated = false)
{
  const auto block = static_cast<uint32_t>(state.range(0));
  HostedPlugin plugin;
  // The recording host would time its own note of every changed tail.
  plugin.GetHost().Extensions().tail.changed = [](const clap_host_t*) {};
  if (!plugin.Open(QUORVEL_MODULE_PATH))
  {
    state.SkipWithError(plugin.LastError().message.c_str());
    return;
  }
  quorvel::host::InputEventList settings;
  for (const auto& [param, value] : fullChain ? kFullChain : decltype(kFullChain){})
  {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    settings.AddParamValue(0, static_cast<clap_id>(param), *plugin->TextToValue(param, text));
  }
  quorvel::host::OutputEventList out;
  if (!plugin->Flush(settings, out) || !plugin->ActivateAndStart(kRate, block))
  {
    state.SkipWithError(plugin->LastError().message.c_str());
    return;
  }
  auto buffers = plugin->MakeBuffers(SampleFormat::kFloat32);
  buffers->Clear();
  uint32_t seed = 0x2545f491u;
  for (uint32_t c = 0; c < 2 && noise; ++c)
    for (uint32_t i = 0; i < block; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      buffers->Input32(0, c)[i] = 0.5f * static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    }

  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 120.0;
  quorvel::host::InputEventList noEvents;
  // Two settings of cutoff and resonance, in turn.
  quorvel::host::InputEventList automation[2];
  for (int k = 0; k < 2; ++k)
  {
    automation[k].AddParamValue(0, kCutoffFilterFrequency, 0.4 + 0.2 * k);
    automation[k].AddParamValue(0, kResonance, 0.5 + 0.1 * k);
  }
  clap_process_t process{};
  process.frames_count = block;
  process.transport = fullChain ? &transport : nullptr;
  process.audio_inputs = buffers->InputRecords();
  process.audio_outputs = buffers->OutputRecords();
  process.audio_inputs_count = buffers->InputCount();
  process.audio_outputs_count = buffers->OutputCount();
  process.in_events = noEvents.Events();
  process.out_events = out.Events();
  const clap_plugin_t* clap = plugin->Plugin();

  plugin->Audio().Run([&] {
    for (auto _ : state)
    {
      transport.song_pos_seconds = process.steady_time * CLAP_SECTIME_FACTOR / static_cast<int64_t>(kRate);
      if (automated)
        process.in_events = automation[(process.steady_time / block) % 2].Events();
      clap->process(clap, &process);
      process.steady_time += block;
    }
  });
  state.counters["frame"] = benchmark::Counter(
      static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(BM_Engine, Defaults_Noise, false, true)->Arg(32)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Engine, Defaults_Silence, false, false)->Arg(32)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Engine, FullChain_Noise, true, true)->Arg(32)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Engine, FullChain_Silence, true, false)->Arg(32)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Engine, FullChain_Automated, true, true, true)->Arg(32)->Arg(512)->Arg(4096);
