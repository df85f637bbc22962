// quorvel-host bench <module> [options]: how long the plug-in takes per frame. Noise or
// silence runs through the stereo configuration for a set duration of audio, every
// process call made straight from the audio thread so that only the plug-in is timed.
// Besides the wall time it reports the audio thread's own CPU time, which a machine
// shared with other work disturbs far less.
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"
#include "tools/cli/ProcessSupport.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace quorvel::cli
{

namespace
{

constexpr double kDefaultRate = 48000.0;
constexpr double kDefaultSeconds = 10.0;
constexpr double kWarmUpSeconds = 0.25;

struct Elapsed
{
  std::chrono::nanoseconds wall{};
  std::chrono::nanoseconds cpu{};
};

std::chrono::nanoseconds ThreadCpuTime()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Runs blocks for this much audio on the audio thread; answers the wall and CPU time taken.
Elapsed RunBlocks(host::PluginInstance& instance, host::AudioBuffers& buffers, uint32_t blockSize, uint64_t frames,
                  int64_t& steadyTime)
{
  host::InputEventList noEvents;
  host::OutputEventList outEvents;
  const clap_plugin_t* plugin = instance.Plugin();
  Elapsed elapsed;
  instance.Audio().Run([&] {
    const auto start = std::chrono::steady_clock::now();
    const auto startCpu = ThreadCpuTime();
    for (uint64_t done = 0; done < frames; done += blockSize)
    {
      const clap_process_t process =
          host::MakeProcess(buffers, blockSize, steadyTime, noEvents.Events(), outEvents.Events());
      plugin->process(plugin, &process);
      steadyTime += blockSize;
    }
    elapsed.wall = std::chrono::steady_clock::now() - start;
    elapsed.cpu = ThreadCpuTime() - startCpu;
  });
  return elapsed;
}

// One block of white noise at -6 dBFS peak in both input channels, fed again in every block.
void FillWithNoise(host::AudioBuffers& buffers, uint32_t blockSize)
{
  uint32_t state = 0x9e3779b9u;
  for (uint32_t c = 0; c < 2; ++c)
  {
    float* in = buffers.Input32(0, c);
    for (uint32_t i = 0; i < blockSize; ++i)
      in[i] = NoiseSample(state);
  }
}

} // namespace

int RunBench(const Args& args)
{
  if (args.empty())
    return UsageError("bench needs: <module> [options]");
  const std::string& modulePath = args[0];
  ProcessOptions options;
  double seconds = kDefaultSeconds;
  bool noise = true;
  const CommandOption own[] = {
      NumberOption("--seconds", seconds),
      TwoWayOption("--input", "noise", "silence", noise),
  };
  if (int code = ParseCommandOptions("bench", args, 1, options, own); code != kExitOk)
    return code;
  const double sampleRate = options.sampleRate > 0.0 ? options.sampleRate : kDefaultRate;

  host::HostedPlugin plugin;
  if (int code = OpenFirstPlugin(plugin, modulePath); code != kExitOk)
    return code;
  host::PluginInstance& instance = *plugin.Instance();
  std::string why;
  if (!SelectConfigForInputChannels(instance, 2, why) || !ApplyPresetAndParams(instance, options, why))
  {
    PrintError(why);
    return kExitRefused;
  }
  if (!instance.ActivateAndStart(sampleRate, options.blockSize))
    return Fail(instance.LastError());

  auto buffers = instance.MakeBuffers(host::SampleFormat::kFloat32);
  buffers->Clear();
  if (noise)
    FillWithNoise(*buffers, options.blockSize);

  int64_t steadyTime = 0;
  RunBlocks(instance, *buffers, options.blockSize, static_cast<uint64_t>(kWarmUpSeconds * sampleRate), steadyTime);
  const uint64_t blocks = std::max<uint64_t>(1, static_cast<uint64_t>(seconds * sampleRate / options.blockSize));
  const uint64_t frames = blocks * options.blockSize;
  const auto elapsed = RunBlocks(instance, *buffers, options.blockSize, frames, steadyTime);
  ReportViolations(plugin.GetHost());

  const double nsPerFrame = static_cast<double>(elapsed.wall.count()) / static_cast<double>(frames);
  const double cpuNsPerFrame = static_cast<double>(elapsed.cpu.count()) / static_cast<double>(frames);
  std::printf("%s: %s, %g Hz, blocks of %u, %.2f s of audio\n", instance.Descriptor().name, noise ? "noise" : "silence",
              sampleRate, options.blockSize, frames / sampleRate);
  std::printf("%.1f ns per frame (%.2f%% of one core in real time)\n", nsPerFrame, nsPerFrame * sampleRate / 1e7);
  std::printf("%.1f ns of the audio thread's CPU time per frame\n", cpuNsPerFrame);
  return kExitOk;
}

} // namespace quorvel::cli
