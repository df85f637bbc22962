// What closing and opening the editor again costs in memory: the built module loaded
// through its clap_entry as a host loads it, one instance, and its editor opened in a host
// window of ours (create "x11", set_scale, set_parent, show) on a private Xvfb, a value
// typed into its value entry (a Shift-click on the resonance knob, "0.5" or "0.25" and
// Return, through XTest), then hidden and destroyed; that again and again. Reported: the
// process's resident set after 10 cycles and at the end, and what it, the heap in use
// (malloc's own count) and the address space mapped grew by per cycle in between.
// QUORVEL_BENCH_MODULE names another build's module to measure instead (one that
// bench/modules.sh built from a commit, say). Skipped when no Xvfb can be started.
#include "XvfbServer.h"
#include "plugin/QuorvelParams.h"
#include "tools/host/HostedPlugin.h"

#include <benchmark/benchmark.h>

// Last: Xlib's macros (None, Status) would break the headers above.
#include "FakeInput.h"
#include "ParentWindow.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The resonance knob's centre in the panel at 100 %; the value entry opens over it.
constexpr int kKnobX = 59, kKnobY = 58;
constexpr auto kPatience = std::chrono::seconds(60);
constexpr int kFirstCycles = 10;

const quorvel_test::XvfbServer& Server()
{
  static quorvel_test::XvfbServer server;
  static const bool started = server.StartAndExport();
  (void)started;
  return server;
}

// A size that /proc/self/status gives in kB, such as "VmRSS:", in bytes.
double StatusBytes(const std::string& field)
{
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0)
      return std::atof(line.c_str() + field.size()) * 1024.0;
  return 0.0;
}

double ResidentBytes()
{
  return StatusBytes("VmRSS:");
}

double MappedBytes()
{
  return StatusBytes("VmSize:");
}

double HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

class EditorCycles
{
public:
  EditorCycles()
  {
    mConfig = std::filesystem::temp_directory_path() / ("quorvel-bench-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(mConfig);
    setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    setenv("HOME", mConfig.c_str(), 1);
    const char* module = std::getenv("QUORVEL_BENCH_MODULE");
    if (!mPlugin.Open(module && *module ? module : QUORVEL_MODULE_PATH))
      return;
    mGui = mPlugin->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  }
  ~EditorCycles()
  {
    mPlugin.CloseInstance();
    std::error_code ignored;
    std::filesystem::remove_all(mConfig, ignored);
  }
  EditorCycles(const EditorCycles&) = delete;
  EditorCycles& operator=(const EditorCycles&) = delete;

  bool Ready() const { return mGui != nullptr && mInput.Get() && mWindow.Id(); }

  // Opens the editor, types a value into its entry and closes it; false, with the step
  // that failed, when a step did not happen within the limit.
  bool Cycle(std::string& failure)
  {
    const clap_plugin_t* p = mPlugin->Plugin();
    clap_window_t w{CLAP_WINDOW_API_X11, {}};
    w.x11 = mWindow.Id();
    if (!mGui->create(p, CLAP_WINDOW_API_X11, false) || !mGui->set_scale(p, 1.0) || !mGui->set_parent(p, &w) ||
        !mGui->show(p))
      return Fail(failure, "the editor did not open");
    bool ok = Type(failure);
    mGui->hide(p);
    mGui->destroy(p);
    return ok;
  }

private:
  bool Type(std::string& failure)
  {
    // The entry's box, where the panel shows the knob until it opens.
    const auto box = [&] { return EditorPixels(kKnobX - 20, kKnobY - 8, 40, 16); };
    std::vector<unsigned long> closed;
    if (!Serve([&] {
          closed = box();
          for (unsigned long px : closed)
            if (px != closed[0])
              return true;
          return false;
        }))
      return Fail(failure, "the editor did not draw");
    XSetInputFocus(mInput.Get(), mWindow.EditorWindow(), RevertToParent, CurrentTime);
    XSync(mInput.Get(), False);
    mInput.Move(kKnobX, kKnobY);
    mInput.Key(XK_Shift_L, true);
    mInput.Click();
    mInput.Key(XK_Shift_L, false);
    // The entry covers most of the box when it opens; a hover alone changes less.
    if (!Serve([&] {
          const std::vector<unsigned long> now = box();
          size_t changed = 0;
          for (size_t i = 0; i < now.size() && i < closed.size(); ++i)
            changed += now[i] != closed[i];
          return changed > closed.size() / 2;
        }))
      return Fail(failure, "no value entry");
    // Two values in turn, so that each one typed changes the parameter.
    const double before = mPlugin->ParamValue(kResonance).value_or(-1.0);
    const bool half = mCycles++ % 2 == 0;
    for (const KeySym key : half ? std::vector<KeySym>{XK_0, XK_period, XK_5, XK_Return}
                                 : std::vector<KeySym>{XK_0, XK_period, XK_2, XK_5, XK_Return})
      mInput.Tap(key);
    if (!Serve([&] { return mPlugin->ParamValue(kResonance).value_or(-1.0) != before; }))
      return Fail(failure, "the typed value did not arrive");
    return true;
  }

  // The pixels of a rectangle of the editor's window; empty while there is none.
  std::vector<unsigned long> EditorPixels(int x, int y, int w, int h)
  {
    std::vector<unsigned long> pixels;
    const Window editor = mWindow.EditorWindow();
    if (!editor)
      return pixels;
    if (XImage* image = XGetImage(mInput.Get(), editor, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  AllPlanes, ZPixmap))
    {
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
          pixels.push_back(XGetPixel(image, i, j));
      XDestroyImage(image);
    }
    return pixels;
  }

  // Answers the plug-in's main-thread requests until the condition holds.
  template <typename Pred>
  bool Serve(Pred pred)
  {
    const auto end = Clock::now() + kPatience;
    while (!pred())
    {
      if (Clock::now() > end)
        return false;
      mPlugin->PumpMainThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static bool Fail(std::string& failure, const char* what)
  {
    failure = what;
    return false;
  }

  std::filesystem::path mConfig;
  quorvel::host::HostedPlugin mPlugin;
  const clap_plugin_gui_t* mGui = nullptr;
  ParentWindow mWindow;
  FakeInput mInput{std::chrono::milliseconds(1)};
  int mCycles = 0;
};

// Argument: the number of cycles. The resident set after 10 cycles and at the end, and
// what it and the heap grew by per cycle from the 10th on, once the first editors have
// loaded everything that stays.
void BM_EditorCloseOpenMemory(benchmark::State& state)
{
  if (!Server().Running())
  {
    state.SkipWithError("no Xvfb");
    return;
  }
  EditorCycles cycles;
  std::string failure;
  if (!cycles.Ready())
    failure = "no X connection, or the module or its gui extension did not load";
  const int n = static_cast<int>(state.range(0));
  double rss10 = 0.0, heap10 = 0.0, mapped10 = 0.0;
  for (auto _ : state)
    for (int i = 1; i <= n && failure.empty(); ++i)
    {
      cycles.Cycle(failure);
      if (i == kFirstCycles)
      {
        rss10 = ResidentBytes();
        heap10 = HeapInUse();
        mapped10 = MappedBytes();
      }
    }
  if (!failure.empty())
    state.SkipWithError(failure.c_str());
  const double later = static_cast<double>(n - kFirstCycles);
  state.counters["rss_after_10"] = rss10;
  state.counters["rss_at_end"] = ResidentBytes();
  state.counters["rss_per_cycle"] = (ResidentBytes() - rss10) / later;
  state.counters["heap_per_cycle"] = (HeapInUse() - heap10) / later;
  state.counters["mapped_per_cycle"] = (MappedBytes() - mapped10) / later;
}

// 100 cycles for the figures; 12, a quick look that the smoke run takes instead.
BENCHMARK(BM_EditorCloseOpenMemory)
    ->Arg(kFirstCycles + 2)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
