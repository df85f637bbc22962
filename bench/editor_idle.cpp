// What an open editor costs while nobody touches it: the plug-in's real editor window on a
// private Xvfb with Mesa's GLX, its display timer and the instance's 20 ms idle hook
// running as in a host, for a few seconds of wall-clock time. Reported as the share of one
// core that the process spent besides the calling thread (which plays the host's audio
// thread): the display thread, the idle timer and the GL driver's threads. At rest no
// audio runs, so the panel does not change; with meters moving a tone that swells and
// fades runs through every stage with its modulation, in real time. Arguments: screen
// scale, and 1 for meters moving; the X server's own share beside it. Skipped when no Xvfb
// can be started.
#include "InProcessQuorvel.h"
#include "XvfbServer.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

using quorvel::host::AudioBuffers;
using quorvel::host::SampleFormat;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kMeasured = std::chrono::seconds(3);

const quorvel_test::XvfbServer& Server()
{
  static quorvel_test::XvfbServer server;
  static const bool started = server.StartAndExport();
  (void)started;
  return server;
}

// CPU time of another process of ours (the X server), from /proc; 0 when unreadable.
double ProcessCpuSeconds(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses: utime and stime are 14 and 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return 0.0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
  {
    if (i == 14)
      utime = std::stoull(field);
    if (i == 15)
      stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(clockid_t clock)
{
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An instance made through the plug-in's own entry, with its real editor window open.
class OpenEditor
{
public:
  OpenEditor(float screenScale, bool audio)
    : mAudio(audio)
  {
    // The editor reads and writes its scale in a folder of the benchmark's own.
    mConfig = std::filesystem::temp_directory_path() / ("quorvel-bench-idle-" + std::to_string(getpid()));
    std::filesystem::create_directories(mConfig);
    setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    setenv("HOME", mConfig.c_str(), 1);
    const clap_plugin_t* plugin = mInstance.Plugin();
    if (!plugin)
      return;
    if (mAudio)
    {
      plugin->activate(plugin, kSampleRate, 1, kBlock);
      plugin->start_processing(plugin);
      mBuffers = std::make_unique<AudioBuffers>(SampleFormat::kFloat32, quorvel::host::PortChannels{{2}, {2}}, kBlock);
    }
    mInstance.Plug()->SetScreenScale(screenScale);
    mOpen = mInstance.Plug()->OpenWindow(nullptr) != nullptr;
  }

  ~OpenEditor()
  {
    if (const clap_plugin_t* plugin = mInstance.Plugin())
    {
      mInstance.Plug()->CloseWindow();
      if (mAudio)
      {
        plugin->stop_processing(plugin);
        plugin->deactivate(plugin);
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(mConfig, ignored);
  }

  bool IsOpen() const { return mOpen; }

  // Runs for the given time: blocks of audio at their real-time pace when audio runs.
  void Run(Clock::duration duration)
  {
    const auto end = Clock::now() + duration;
    auto next = Clock::now();
    while (Clock::now() < end)
    {
      if (mAudio)
        ProcessBlock();
      next += std::chrono::microseconds(static_cast<int64_t>(1e6 * kBlock / kSampleRate));
      std::this_thread::sleep_until(std::min(next, end));
    }
  }

private:
  // A 440 Hz tone whose level swells and fades every two seconds, through every stage,
  // each modulated: the needles, LEDs and motorized knobs all move.
  void ProcessBlock()
  {
    quorvel::host::InputEventList in;
    if (mFrames == 0)
    {
      for (auto [param, value] : {std::pair{kMotorizedKnobs, 1.0},
                                  {kCutoffFilterEnable, 1.0},
                                  {kDriveEnable, 1.0},
                                  {kChorusEnable, 1.0},
                                  {kPhaserEnable, 1.0},
                                  {kCutoffFilterModulationSource, static_cast<double>(kSrcLFO1)},
                                  {kDriveModulationSource, static_cast<double>(kSrcADSR)}})
        in.AddParamValue(0, param, value);
    }
    for (uint32_t i = 0; i < kBlock; ++i)
    {
      const double t = static_cast<double>(mFrames + i) / kSampleRate;
      const double level = 0.5 + 0.5 * std::sin(2.0 * M_PI * 0.5 * t);
      const float v = static_cast<float>(0.8 * level * std::sin(2.0 * M_PI * 440.0 * t));
      for (uint32_t c = 0; c < 2; ++c)
        mBuffers->Input32(0, c)[i] = v;
    }
    quorvel::host::OutputEventList out;
    const clap_process_t process =
        quorvel::host::MakeProcess(*mBuffers, kBlock, static_cast<int64_t>(mFrames), in.Events(), out.Events());
    mInstance.Plugin()->process(mInstance.Plugin(), &process);
    mFrames += kBlock;
  }

  InProcessQuorvel mInstance;
  std::filesystem::path mConfig;
  std::unique_ptr<AudioBuffers> mBuffers;
  uint64_t mFrames = 0;
  bool mAudio = false;
  bool mOpen = false;
};

void BM_EditorOpenCpu(benchmark::State& state)
{
  if (!Server().Running())
  {
    state.SkipWithError("no Xvfb");
    return;
  }
  const bool moving = state.range(1) != 0;
  OpenEditor editor(static_cast<float>(state.range(0)), moving);
  if (!editor.IsOpen())
  {
    state.SkipWithError("the editor did not open");
    return;
  }
  // The first frames make the texture and wake the GL driver's threads.
  editor.Run(kWarmUp);
  double share = 0.0;
  double serverShare = 0.0;
  for (auto _ : state)
  {
    const double server0 = ProcessCpuSeconds(Server().Pid());
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double self0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = Clock::now();
    editor.Run(kMeasured);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double editorCpu =
        (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - self0);
    share = 100.0 * editorCpu / wall;
    serverShare = 100.0 * (ProcessCpuSeconds(Server().Pid()) - server0) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["core_pct"] = share;
  state.counters["xvfb_pct"] = serverShare; // what the frames cost the X server besides
  state.SetLabel(std::to_string(state.range(0)) + "x " + (moving ? "meters moving" : "at rest"));
}

BENCHMARK(BM_EditorOpenCpu)->ArgsProduct({{1, 2}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
