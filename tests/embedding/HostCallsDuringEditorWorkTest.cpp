// A host's calls while the editor's display thread is busy with the grip: a move of its
// drag, its release, a double click on it, or the host's own answer to the request_resize
// a move makes. The plug-in is linked into this program and hosted through its own
// clap_entry; its editor is embedded in a window of the host's under a private Xvfb and
// the grip worked through XTest. That work is held on purpose, at the point the case
// names, until the test lets it go: so a call that waits for it waits for as long as the
// test holds it, however fast or slow the machine is. The hook is the first control a
// resize or a rescale reaches, so the work gets there whatever the panel's strips cost to
// load. Every call must return while it is held, and the panel, the plug-in and the host
// must still agree once it goes on.
#include "ThreadCheckedPlugin.h"
#include "WaitFor.h"
#include "editor/PanelLayout.h"
#include "kit/ClapHelpersPlugin.h"
#include "kit/igraphics/IControl.h"
#include "kit/igraphics/IGraphics.h"
#include "plugin/quorvel.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "EmbeddingSupport.h"
#include "FakeInput.h"
#include "XvfbEnvironment.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using namespace std::chrono_literals;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using quorvel::host::InputEventList;
using quorvel::host::OutputEventList;
using quorvel::host::SampleFormat;

constexpr uint32_t kBlock = 256;
constexpr double kTolerance = 1e-9;
// The factory preset the host loads: "chorus delay" 0.27.
constexpr const char* kPresetKey = "13";

// Where the editor's work is held.
enum class Hook
{
  kNone,
  kResize,       // a control hears of a new size
  kRescale,      // a control chooses its strips again
  kRequestResize // the host is asked for a new window size
};

// The display thread's work, held at one hook when the test arms it, until the test lets
// it go.
class HeldWork
{
public:
  // The hook holds the work the (skip + 1)-th time it is reached from now on.
  void Arm(Hook hook, int skip = 0)
  {
    std::lock_guard lock(mMutex);
    mArmed = hook;
    mSkip = skip;
  }
  // Reached by the work (display thread): waits here while it is the armed hook's turn.
  void At(Hook hook)
  {
    std::unique_lock lock(mMutex);
    if (hook != mArmed || mSkip-- > 0)
      return;
    mArmed = Hook::kNone;
    mHolding = true;
    mWake.wait(lock, [&] { return mLetGo; });
    mHolding = false;
  }
  // The work waits at the hook, and has not been let go.
  bool Holding()
  {
    std::lock_guard lock(mMutex);
    return mHolding && !mLetGo;
  }
  void LetGo()
  {
    std::lock_guard lock(mMutex);
    mArmed = Hook::kNone;
    mLetGo = true;
    mWake.notify_all();
  }

private:
  std::mutex mMutex;
  std::condition_variable mWake;
  Hook mArmed = Hook::kNone;
  int mSkip = 0;
  bool mHolding = false;
  bool mLetGo = false;
};

// An invisible control, attached before the panel's, that takes the size and rescale hooks
// to the held work: a resize or rescale reaches it first, before any control of the panel
// (the strips it would load at scale 2 take a long while on a busy machine).
class HookControl : public IControl
{
public:
  explicit HookControl(HeldWork& work)
    : IControl(iplug::igraphics::IRECT()),
      mWork(work)
  {}
  void Draw(IGraphics&) override {}
  void OnResize() override { mWork.At(Hook::kResize); }
  void OnRescale() override { mWork.At(Hook::kRescale); }

private:
  HeldWork& mWork;
};

// Attached right after the hook, before the panel's controls: counts the rescales that
// reach it, so that one the close cut short after the hook shows.
class RescaleCounter : public IControl
{
public:
  explicit RescaleCounter(std::atomic<int>& count)
    : IControl(iplug::igraphics::IRECT()),
      mCount(count)
  {}
  void Draw(IGraphics&) override {}
  void OnRescale() override { ++mCount; }

private:
  std::atomic<int>& mCount;
};

// What the user does to the grip, and where the work that follows is held.
struct Case
{
  const char* name;
  Hook hook;
  int skip;
  float screenScale;
};
void PrintTo(const Case& c, std::ostream* os)
{
  *os << c.name << " at scale " << c.screenScale;
}

class HostCallsDuringEditorWork : public ::testing::TestWithParam<Case>
{
protected:
  void SetUp() override
  {
    ASSERT_NE(input.Get(), nullptr);
    plugin.GetHost().SetResizeHandler([this](uint32_t, uint32_t) { work.At(Hook::kRequestResize); });
    ASSERT_TRUE(plugin.LoadInProcess(clap_entry, QUORVEL_MODULE_PATH)) << plugin.LastError().message;
    ASSERT_TRUE(plugin.Create()) << plugin.LastError().message;
    ASSERT_TRUE(plugin->Activate(48000.0, 1, kBlock));
    buffers = plugin->MakeBuffers(SampleFormat::kFloat32);
    quorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(plugin->Plugin()->plugin_data));
    const auto state = plugin->SaveState();
    ASSERT_TRUE(state);
    defaults = *state;

    // The panel lays itself out after the two; it finds its own controls by tag.
    auto layout = quorvel->mLayoutFunc;
    quorvel->mLayoutFunc = [this, layout](IGraphics* g) {
      g->AttachControl(new HookControl(work));
      g->AttachControl(new RescaleCounter(rescalesAfterHook));
      layout(g);
    };
    gui = plugin->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(ShowEditorIn(*gui, plugin->Plugin(), parent.Id(), GetParam().screenScale));
    ASSERT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
  }

  void TearDown() override
  {
    // Whatever failed, the display thread is not left waiting, nor the button down.
    work.LetGo();
    input.Button(1, false);
    if (gui)
      gui->destroy(plugin->Plugin());
  }

  // The grip, at the panel's bottom-right corner, in the window's pixels.
  void Pointer(float logicalX, float logicalY)
  {
    const float s = GetParam().screenScale;
    input.Move(static_cast<int>(std::lround(logicalX * s)), static_cast<int>(std::lround(logicalY * s)));
  }
  // Pressed and moved once, to 120 %: each move is a resize and a whole redraw at the new
  // scale, which the display thread works through before a release reaches the hook, so
  // a drag of many moves would make that wait depend on how fast the machine draws.
  void DragGripOutward()
  {
    Pointer(780.f, 340.f);
    input.Button(1, true);
    Pointer(780.f * 1.2f, 340.f * 1.2f);
  }

  // A host call on this thread, the host's main thread. Should it not return within the
  // usual patience, the editor's work is let go so that it can, and it counts as having
  // waited: it returned in time only if the work is still held when it does.
  ::testing::AssertionResult ReturnsWhileHeld(const char* name, const std::function<void()>& call)
  {
    std::atomic<bool> returned{false};
    std::thread watchdog([&] {
      if (!WaitFor([&] { return returned.load(); }))
        work.LetGo();
    });
    call();
    returned = true;
    watchdog.join();
    if (!work.Holding())
      return ::testing::AssertionFailure() << name << " waited for the editor's work";
    return ::testing::AssertionSuccess();
  }

  // The parameter's control in the open editor.
  IControl& Control(EParams param)
  {
    IControl* control = nullptr;
    quorvel->GetUI()->ForControlWithParam(param, [&](IControl& c) { control = &c; });
    if (!control)
      throw std::logic_error("no control");
    return *control;
  }
  double PresetValue(EParams param)
  {
    double value = 0.0;
    quorvel->GetPreset(std::stoi(kPresetKey))->mChunk.Get(&value, param * static_cast<int>(sizeof(double)));
    return quorvel->GetParam(param)->ToNormalized(value);
  }

  HeldWork work;
  std::atomic<int> rescalesAfterHook{0};
  FakeInput input{10ms};
  PrefsFolder prefs;
  ParentWindow parent;
  ThreadCheckedPlugin plugin;
  Quorvel* quorvel = nullptr;
  const clap_plugin_gui_t* gui = nullptr;
  std::unique_ptr<quorvel::host::AudioBuffers> buffers;
  std::vector<uint8_t> defaults;
};

TEST_P(HostCallsDuringEditorWork, EveryCallReturnsWhileTheWorkIsHeld)
{
  const Case& c = GetParam();
  const clap_plugin_t* p = plugin->Plugin();
  const auto* presetLoad = plugin->Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  ASSERT_NE(presetLoad, nullptr);

  work.Arm(c.hook, c.skip);
  if (c.hook == Hook::kRescale && c.skip == 0)
  {
    DragGripOutward();
    input.Button(1, false);
  }
  else if (c.hook == Hook::kRescale)
  {
    Pointer(780.f, 340.f);
    input.DoubleClick();
  }
  else
  {
    DragGripOutward();
  }
  ASSERT_TRUE(WaitFor([&] { return work.Holding(); })) << "the editor's work never reached the hook";

  ASSERT_TRUE(ReturnsWhileHeld("a preset load", [&] {
    EXPECT_TRUE(presetLoad->from_location(p, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, kPresetKey));
  }));
  EXPECT_NEAR(Control(kChorusDelay).GetValue(), PresetValue(kChorusDelay), kTolerance)
      << "the knob, once the preset was loaded";
  ASSERT_TRUE(ReturnsWhileHeld("a state load", [&] { EXPECT_TRUE(plugin->LoadState(defaults)); }));
  EXPECT_NEAR(Control(kChorusDelay).GetValue(), quorvel->GetParam(kChorusDelay)->GetDefault(true), kTolerance)
      << "the knob, once the state was loaded";
  ASSERT_TRUE(ReturnsWhileHeld("a state save", [&] { EXPECT_TRUE(plugin->SaveState().has_value()); }));
  ASSERT_TRUE(ReturnsWhileHeld("get_value", [&] { EXPECT_TRUE(plugin->ParamValue(kChorusDelay).has_value()); }));
  // The instance timer hands a flushed value to its knob: it waits for the editor neither.
  ASSERT_TRUE(ReturnsWhileHeld("a flush, and its value on the knob", [&] {
    InputEventList in;
    in.AddParamValue(0, kChorusDelay, 0.4);
    OutputEventList out;
    EXPECT_TRUE(plugin->Flush(in, out));
    EXPECT_TRUE(WaitFor([&] { return std::fabs(Control(kChorusDelay).GetValue() - 0.4) < kTolerance; }));
  }));
  ASSERT_TRUE(ReturnsWhileHeld("a block", [&] {
    ASSERT_TRUE(plugin->StartProcessing());
    EXPECT_NE(plugin->Process(*buffers, kBlock), CLAP_PROCESS_ERROR);
    plugin->StopProcessing();
  }));
  ASSERT_TRUE(ReturnsWhileHeld("the gui's get_size, can_resize and adjust_size", [&] {
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(gui->get_size(p, &width, &height));
    (void)gui->can_resize(p);
    EXPECT_TRUE(gui->adjust_size(p, &width, &height));
  }));

  // Let go, the work ends and the editor draws again; the knob, the plug-in and its state
  // agree on the host's last value.
  work.LetGo();
  input.Button(1, false);
  ASSERT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
  EXPECT_NEAR(Control(kChorusDelay).GetValue(), 0.4, kTolerance);
  EXPECT_NEAR(plugin->ParamValue(kChorusDelay).value_or(-1.0), 0.4, kTolerance);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      name += *c;
  return name + (info.param.screenScale == 1.f ? "Scale1" : "Scale2");
}

std::vector<Case> AllCases()
{
  std::vector<Case> cases;
  for (float scale : {1.f, 2.f})
  {
    cases.push_back({"a move of the grip", Hook::kResize, 0, scale});
    cases.push_back({"the grip's release", Hook::kRescale, 0, scale});
    // The first click's release chooses the strips once; the double click, a second time.
    cases.push_back({"a double click on the grip", Hook::kRescale, 1, scale});
    cases.push_back({"the host's answer to a move", Hook::kRequestResize, 0, scale});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(GripWork, HostCallsDuringEditorWork, ::testing::ValuesIn(AllCases()), CaseName);

// The host hides the editor while the grip's release rescales it: the close waits for the
// control at hand and the rescale goes no further; shown again, the editor draws whole.
using HideDuringEditorWork = HostCallsDuringEditorWork;

TEST_P(HideDuringEditorWork, TheRescaleEndsAfterTheControlAtHand)
{
  const clap_plugin_t* p = plugin->Plugin();
  work.Arm(Hook::kRescale);
  DragGripOutward();
  input.Button(1, false);
  ASSERT_TRUE(WaitFor([&] { return work.Holding(); })) << "the editor's work never reached the hook";
  const int rescales = rescalesAfterHook;

  // The editor lives until the close has joined its display thread, which the hook holds.
  IGraphics* editor = quorvel->GetUI();
  std::thread letGo([&] {
    EXPECT_TRUE(WaitFor([&] { return editor->IsClosing(); })) << "the hide never began the close";
    work.LetGo();
  });
  EXPECT_TRUE(gui->hide(p));
  letGo.join();
  EXPECT_EQ(rescalesAfterHook, rescales) << "the rescale went on after the close began";

  ASSERT_TRUE(gui->show(p));
  EXPECT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
}

INSTANTIATE_TEST_SUITE_P(GripRelease, HideDuringEditorWork,
                         ::testing::Values(Case{"the grip's release", Hook::kRescale, 0, 1.f},
                                           Case{"the grip's release", Hook::kRescale, 0, 2.f}),
                         CaseName);

} // namespace
