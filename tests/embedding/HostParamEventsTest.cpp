// What a host that records automation hears while a user works the panel: the real
// module's editor embedded through the gui extension under a private Xvfb, driven by
// real pointer and key input through XTest, the host answering request_callback and
// request_flush on its main thread and collecting the events of every process and
// flush. Each edit reaches the host once, in order and in time: a gesture is one begin
// and one end with a value between, an input that changes nothing sends nothing, and
// the host ends on the plug-in's own value.
#include "HostParamEventRecorder.h"
#include "HostedQuorvel.h"
#include "WaitFor.h"
#include "plugin/QuorvelParams.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, ResizeRequest) would break the headers above.
#include "EmbeddingSupport.h"
#include "FakeInput.h"
#include "XvfbEnvironment.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using namespace std::chrono_literals;
using quorvel::host::SampleFormat;

constexpr uint32_t kBlock = 256;
// Centres of controls in the panel at 100 %: the 48-pixel cutoff knob, the 20-pixel
// resonance knob, the cutoff filter's on/off toggle and the 42 x 40 input trim knob.
constexpr int kCutoffX = 198, kCutoffY = 88;
constexpr int kResonanceX = 59, kResonanceY = 58;
constexpr int kToggleX = 100, kToggleY = 13;
constexpr int kTrimX = 397, kTrimY = 106;

class HostHearsEdits : public HostedQuorvel
{
protected:
  void SetUp() override
  {
    ASSERT_NE(input.Get(), nullptr);
    Open();
    gui = instance().Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    p = instance().Plugin();
    ASSERT_TRUE(instance().Activate(48000.0, 1, kBlock));
    buffers = instance().MakeBuffers(SampleFormat::kFloat32);
    Embed();
  }
  void TearDown() override
  {
    if (gui && p)
      gui->destroy(p);
    if (instance().GetState() == quorvel::host::PluginInstance::State::kProcessing)
      instance().StopProcessing();
  }

  void Embed()
  {
    ASSERT_TRUE(ShowEditorIn(*gui, p, parent.Id()));
    ASSERT_TRUE(WaitFor([&] { return parent.EditorSize() == std::pair<uint32_t, uint32_t>(790, 350); }));
    // The display loop takes input once the editor has drawn: wait for its first frame.
    ASSERT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
  }

  // The host's main thread at work: answers request_callback and request_flush, and
  // while processing, runs a block. Everything the plug-in sends goes to the recorder.
  void Serve()
  {
    quorvel::host::OutputEventList out;
    instance().PumpMainThread(&out);
    heard.Take(out);
    if (instance().GetState() == quorvel::host::PluginInstance::State::kProcessing)
    {
      quorvel::host::OutputEventList block;
      EXPECT_NE(instance().Process(*buffers, kBlock, nullptr, &block), CLAP_PROCESS_ERROR);
      heard.Take(block);
    }
  }
  // Serves until the condition holds, at most the limit.
  bool ServeUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit = kPatience)
  {
    return WaitFor(
        [&] {
          Serve();
          return condition();
        },
        limit);
  }

  double PluginValue(clap_id param) { return instance().ParamValue(param).value_or(-1.0); }

  // A wheel step on the resonance knob that the host hears once every input before it
  // has been taken by the editor and reached the host.
  bool Marker()
  {
    const size_t before = heard.For(kResonance).size();
    input.Move(kResonanceX, kResonanceY);
    input.Wheel(PluginValue(kResonance) < 0.5);
    return ServeUntil([&]() -> bool { return heard.For(kResonance).size() > before; });
  }

  // A press on the cutoff knob and a few steps down, heard by the host.
  void HoldAndDragCutoff()
  {
    input.Move(kCutoffX, kCutoffY);
    input.Button(1, true);
    for (int y = kCutoffY + 2; y <= kCutoffY + 20; y += 2)
      input.Move(kCutoffX, y);
    ASSERT_TRUE(ServeUntil([&] { return heard.Sequence(kCutoffFilterFrequency) == "BV"; }))
        << heard.Sequence(kCutoffFilterFrequency);
    ASSERT_TRUE(WaitFor([&] { return !input.PointerShown(); })) << "the held knob shows the pointer";
  }

  // The cutoff knob's pixels as the editor window shows them now.
  std::vector<unsigned long> CutoffKnobPixels()
  {
    std::vector<unsigned long> pixels;
    if (XImage* image = XGetImage(input.Get(), parent.EditorWindow(), 174, 64, 48, 48, AllPlanes, ZPixmap))
    {
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          pixels.push_back(XGetPixel(image, x, y));
      XDestroyImage(image);
    }
    return pixels;
  }

  // The host moves a parameter, as an automation lane would, through a flush.
  void HostSets(clap_id param, double value)
  {
    quorvel::host::InputEventList in;
    in.AddParamValue(0, param, value);
    quorvel::host::OutputEventList out;
    ASSERT_TRUE(instance().Flush(in, out));
    heard.Take(out);
  }

  void ExpectWellFormed(clap_id param)
  {
    EXPECT_EQ(heard.Problems(param, PluginValue(param)), "") << heard.Sequence(param);
  }

  FakeInput input;
  PrefsFolder prefs;
  ParentWindow parent;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
  std::unique_ptr<quorvel::host::AudioBuffers> buffers;
  HostParamEventRecorder heard;
};

struct InputCase
{
  const char* name;
  clap_id param;
  std::function<void(FakeInput&)> act;
  const char* heard; // the parameter's events, a run of values as one V
};

// Each input, then a marker edit on another knob: once the host hears the marker, it
// has heard everything the input sent.
TEST_F(HostHearsEdits, EachInputSendsOneWellFormedEditOrNothing)
{
  const InputCase cases[] = {
      {"a drag with Ctrl, Shift and a letter pressed midway is one gesture", kCutoffFilterFrequency,
       [](FakeInput& in) {
         in.Move(kCutoffX, kCutoffY);
         in.Button(1, true);
         int y = kCutoffY;
         for (KeySym key : {XK_Control_L, XK_Shift_L, XK_a})
         {
           for (int i = 0; i < 4; ++i)
             in.Move(kCutoffX, y += 3);
           in.Key(key, true);
           for (int i = 0; i < 4; ++i)
             in.Move(kCutoffX, y += 3);
           in.Key(key, false);
         }
         in.Button(1, false);
       },
       "BVE"},
      {"a key pressed over a knob sends nothing", kCutoffFilterFrequency,
       [](FakeInput& in) {
         in.Move(kCutoffX, kCutoffY);
         in.Tap(XK_a);
         in.Tap(XK_Control_L);
       },
       ""},
      {"a Shift-click on a knob opens its value entry and sends nothing", kCutoffFilterFrequency,
       [](FakeInput& in) {
         in.Move(kCutoffX, kCutoffY);
         in.Key(XK_Shift_L, true);
         in.Click();
         in.Key(XK_Shift_L, false);
         in.Tap(XK_Escape);
       },
       ""},
      {"a value typed into the entry is one gesture", kInputTrim,
       [](FakeInput& in) {
         in.Move(kTrimX, kTrimY);
         in.Key(XK_Shift_L, true);
         in.Click();
         in.Key(XK_Shift_L, false);
         for (KeySym key : {XK_minus, XK_6, XK_period, XK_5, XK_Return})
           in.Tap(key);
       },
       "BVE"},
      {"a wheel step over a switch sends nothing", kCutoffFilterEnable,
       [](FakeInput& in) {
         in.Move(kToggleX, kToggleY);
         in.Wheel(true);
         in.Wheel(false);
       },
       ""},
      {"a click on a switch is one gesture", kCutoffFilterEnable,
       [](FakeInput& in) {
         in.Move(kToggleX, kToggleY);
         in.Click();
       },
       "BVE"},
      {"a wheel step over a knob is a value without a gesture", kInputTrim,
       [](FakeInput& in) {
         in.Move(kTrimX, kTrimY);
         in.Wheel(true);
       },
       "V"},
      {"a double click on a knob away from its default is one gesture", kInputTrim,
       [](FakeInput& in) {
         in.Move(kTrimX, kTrimY);
         in.DoubleClick();
       },
       "BVE"},
  };
  for (const InputCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const size_t before = heard.For(c.param).size();
    c.act(input);
    ASSERT_TRUE(Marker()) << "the host never heard the marker";
    const std::string s = heard.Sequence(c.param, before);
    EXPECT_EQ(s, c.heard);
    ExpectWellFormed(c.param);
  }
  ExpectWellFormed(kResonance);
}

// The release comes after the host's last process call and before its stop_processing:
// no block is coming to take the gesture's end, so the plug-in asks for a flush.
TEST_F(HostHearsEdits, AReleaseAfterTheLastBlockReachesTheHostThroughAFlush)
{
  ASSERT_TRUE(instance().StartProcessing());
  HoldAndDragCutoff();
  input.Button(1, false);
  // The knob shows the pointer again at its release: the editor has taken it.
  ASSERT_TRUE(WaitFor([&] { return input.PointerShown(); }));
  instance().StopProcessing();
  EXPECT_TRUE(ServeUntil([&] { return heard.Ended(kCutoffFilterFrequency); }))
      << "the host heard " << heard.Sequence(kCutoffFilterFrequency);
  EXPECT_EQ(heard.Sequence(kCutoffFilterFrequency), "BVE");
  ExpectWellFormed(kCutoffFilterFrequency);
}

struct LostCapture
{
  const char* name;
  std::function<void()> lose;
  bool windowStays;
};

// A held knob whose capture is lost ends as a release would: the gesture ends, the
// pointer shows again, the bubble goes; the button's real release later sends nothing.
// Once the host has moved the knob back where it stood, the knob shows as the editor
// first drew it: no bubble left over.
TEST_F(HostHearsEdits, ALostCaptureEndsTheInteractionAsAReleaseWould)
{
  const double opening = PluginValue(kCutoffFilterFrequency);
  // The editor's first frame draws the whole panel.
  const std::vector<unsigned long> fresh = CutoffKnobPixels();
  ASSERT_FALSE(fresh.empty());
  const LostCapture cases[] = {
      {"the host sets another size", [this] { ASSERT_TRUE(gui->set_size(p, 1580, 700)); }, true},
      {"another client grabs the keyboard",
       [this] {
         ASSERT_EQ(XGrabKeyboard(input.Get(), DefaultRootWindow(input.Get()), False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime),
                   GrabSuccess);
         XSync(input.Get(), False);
       },
       true},
      {"the host closes the editor", [this] { gui->destroy(p); }, false},
      {"the host unmaps its window, so the release goes elsewhere",
       [this] {
         XUnmapWindow(input.Get(), parent.Id());
         XSync(input.Get(), False);
         input.Button(1, false);
         XMapWindow(input.Get(), parent.Id());
         XSync(input.Get(), False);
         ASSERT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
         input.Move(kCutoffX + 1, kCutoffY + 30);
       },
       true},
  };
  for (const LostCapture& c : cases)
  {
    SCOPED_TRACE(c.name);
    heard.Clear();
    HoldAndDragCutoff();
    c.lose();
    EXPECT_TRUE(ServeUntil([&] { return heard.Ended(kCutoffFilterFrequency); }))
        << "the host heard " << heard.Sequence(kCutoffFilterFrequency);
    if (c.windowStays)
    {
      EXPECT_TRUE(WaitFor([&] { return input.PointerShown(); })) << "the pointer stays hidden";
    }
    input.Button(1, false);
    XUngrabKeyboard(input.Get(), CurrentTime);
    XSync(input.Get(), False);
    // Back to the panel as it was for the marker and the next case.
    if (!c.windowStays)
      Embed();
    ASSERT_TRUE(gui->set_size(p, 790, 350));
    ASSERT_TRUE(WaitFor([&] { return parent.EditorSize() == std::pair<uint32_t, uint32_t>(790, 350); }));
    ASSERT_TRUE(Marker());
    EXPECT_EQ(heard.Sequence(kCutoffFilterFrequency), "BVE");
    ExpectWellFormed(kCutoffFilterFrequency);

    HostSets(kCutoffFilterFrequency, opening);
    input.Move(1000, 600); // away from the editor, which draws no hover
    EXPECT_TRUE(WaitFor([&] { return CutoffKnobPixels() == fresh; })) << "the value bubble stays";
  }
}

// The host's main thread stalls for 8 s (no process, no flush, no on_main_thread) while
// a 700-step drag runs; afterwards the host hears one gesture ending on the plug-in's
// own value.
TEST_F(HostHearsEdits, ALongDragWhileTheHostStallsEndsOnThePluginsValue)
{
  const double before = PluginValue(kInputTrim);
  std::atomic<bool> dragged{false};
  const auto stallEnd = std::chrono::steady_clock::now() + 8s;
  std::thread hand([&] {
    FakeInput in;
    in.Move(kTrimX, kTrimY);
    in.Button(1, true);
    // Down and up by 100 pixels, one pixel a step: every step moves the trim.
    int y = kTrimY;
    for (int step = 0; step < 700; ++step)
      in.Move(kTrimX, (step / 100) % 2 ? --y : ++y, 10ms);
    in.Button(1, false);
    dragged = true;
  });
  // The stall: the host's main thread does nothing for the agreed time.
  EXPECT_TRUE(WaitFor([&] { return dragged && std::chrono::steady_clock::now() >= stallEnd; }));
  hand.join();
  EXPECT_TRUE(ServeUntil([&] { return heard.Ended(kInputTrim); })) << "the host heard " << heard.Sequence(kInputTrim);
  EXPECT_EQ(heard.Sequence(kInputTrim), "BVE");
  EXPECT_NE(PluginValue(kInputTrim), before);
  ExpectWellFormed(kInputTrim);
}

} // namespace
