// The whole panel as a user meets it in a DAW, under a private Xvfb: the real module's
// editor embedded through the gui extension, a knob dragged with the pointer through
// XTest, the meters moved by processed audio, a knob moved by the host, and many opens
// and closes, also after the host destroyed its own window first.
#include "HostedQuorvel.h"
#include "WaitFor.h"
#include "editor/PanelLayout.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, ResizeRequest) would break the headers above.
#include "EmbeddingSupport.h"
#include "XvfbEnvironment.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

using quorvel::host::AudioBuffers;
using quorvel::host::SampleFormat;

constexpr clap_id kResonanceParam = 23;
constexpr clap_id kCutoffParam = 22;
constexpr uint32_t kBlock = 512;
// An LED's glow, and a circle about the meters' centre holding both needles and every marker.
constexpr int kGlowSize = 30;
constexpr float kMeterRadius = 92.f;
constexpr int kOuterMeterWidth = 160;
constexpr int kOuterMeterHeight = 108;

// The panel's pixels as 0xRRGGBB, row by row.
struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Pixels that differ, as the rectangle that holds them all (empty when none).
struct Changed
{
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Within(int l, int t, int r, int b) const { return left >= l && top >= t && right <= r && bottom <= b; }
};

// Whether a panel pixel lies on an LED's glow, a needle meter or a marker's circle.
bool OnDisplay(int x, int y)
{
  for (const auto& led : quorvel::panel::kLEDs)
    if (x >= led.x && x < led.x + kGlowSize && y >= led.y && y < led.y + kGlowSize)
      return true;
  for (const auto& meter : quorvel::panel::kMeters)
    if (x >= meter.x && x < meter.x + kOuterMeterWidth && y >= meter.y && y < meter.y + kOuterMeterHeight)
      return true;
  const float dx = x + 0.5f - quorvel::panel::kMarkerCentreX, dy = y + 0.5f - quorvel::panel::kMarkerCentreY;
  return dx * dx + dy * dy <= kMeterRadius * kMeterRadius;
}

// The pixels that differ, all of them or only those away from the displays.
Changed Compare(const Picture& a, const Picture& b, bool awayFromDisplays = false)
{
  Changed c;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y) && !(awayFromDisplays && OnDisplay(x, y)))
      {
        ++c.count;
        c.left = std::min(c.left, x);
        c.top = std::min(c.top, y);
        c.right = std::max(c.right, x);
        c.bottom = std::max(c.bottom, y);
      }
  return c;
}

int ChangedAwayFromDisplays(const Picture& a, const Picture& b)
{
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      changed += a.At(x, y) != b.At(x, y) && !OnDisplay(x, y);
  return changed;
}

class PanelInHost : public HostedQuorvel
{
protected:
  void SetUp() override
  {
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mDisplay, nullptr);
    Open();
    gui = instance().Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    p = instance().Plugin();
  }
  void TearDown() override
  {
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }

  void Embed(ParentWindow& window)
  {
    ASSERT_TRUE(ShowEditorIn(*gui, p, window.Id()));
    ASSERT_TRUE(WaitFor([&] { return window.EditorSize() == std::pair<uint32_t, uint32_t>(790, 350); },
                        std::chrono::seconds(5)));
  }

  // Each round in a window of its own, which goes first when hostWindowFirst; the instance
  // still works and a new editor still opens afterwards.
  void OpenAndCloseFiftyTimes(bool hostWindowFirst)
  {
    for (int i = 0; i < 50; ++i)
    {
      auto window = std::make_unique<ParentWindow>();
      ASSERT_TRUE(ShowEditorIn(*gui, p, window->Id()));
      if (hostWindowFirst)
        window.reset();
      gui->destroy(p);
    }
    Embed(parent);
    gui->destroy(p);
  }

  // What the editor's window shows once it has presented its first frame, which draws the
  // whole panel: the window is one colour until then.
  Picture FirstFrame()
  {
    Picture now;
    EXPECT_TRUE(WaitFor([&] {
      now = GrabOnce();
      return std::any_of(now.pixels.begin(), now.pixels.end(), [&](uint32_t px) { return px != now.pixels[0]; });
    })) << "the editor never drew";
    return now;
  }

  // Waits until the window's picture, compared with before, shows what a change must
  // produce; answers the last picture looked at.
  Picture WaitForPicture(const Picture& before, const std::function<bool(const Picture&, const Picture&)>& shows)
  {
    Picture now;
    (void)WaitFor([&] {
      now = GrabOnce();
      return now.width == before.width && now.height == before.height && shows(before, now);
    });
    return now;
  }

  Picture GrabOnce()
  {
    Picture pic;
    const Window editor = parent.EditorWindow();
    XWindowAttributes a{};
    if (!editor || !XGetWindowAttributes(mDisplay, editor, &a))
      return pic;
    XImage* image = XGetImage(mDisplay, editor, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
      return pic;
    pic.width = a.width;
    pic.height = a.height;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        pic.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pic;
  }

  // Input through the server, which hands it to the editor in order, whenever the
  // editor's display loop reads it.
  void Pointer(int x, int y)
  {
    XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
    XSync(mDisplay, False);
  }
  void Button(bool press)
  {
    XTestFakeButtonEvent(mDisplay, 1, press ? True : False, CurrentTime);
    XSync(mDisplay, False);
  }

  // Blocks of a loud square wave, or of silence; answers the parameter events the plug-in sent.
  std::vector<clap_event_param_value_t> Process(int blocks, double level, const quorvel::host::InputEventList* in)
  {
    if (!mBuffers)
    {
      EXPECT_TRUE(instance().ActivateAndStart(48000.0, kBlock));
      mBuffers = instance().MakeBuffers(SampleFormat::kFloat32);
    }
    std::vector<clap_event_param_value_t> values;
    for (int b = 0; b < blocks; ++b)
    {
      for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < kBlock; ++i)
          mBuffers->Input32(0, c)[i] = static_cast<float>(level * ((i / 32) % 2 ? 1.0 : -1.0));
      quorvel::host::OutputEventList out;
      EXPECT_NE(instance().Process(*mBuffers, kBlock, b == 0 ? in : nullptr, &out), CLAP_PROCESS_ERROR);
      for (uint32_t i = 0; i < out.Size(); ++i)
        if (out.Get(i)->type == CLAP_EVENT_PARAM_VALUE)
          values.push_back(*out.GetParamValue(i));
    }
    return values;
  }

  PrefsFolder prefs;
  ParentWindow parent;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
  Display* mDisplay = nullptr;
  std::unique_ptr<AudioBuffers> mBuffers;
};

TEST_F(PanelInHost, ADraggedKnobChangesItsParameterForTheHostAndTheSavedState)
{
  Embed(parent);
  auto savedCutoff = [this] {
    double hz = 0.0;
    const auto state = instance().SaveState();
    EXPECT_TRUE(state.has_value());
    if (state)
      std::memcpy(&hz, state->data() + kCutoffParam * sizeof(double), sizeof(double));
    return hz;
  };
  const double before = *instance().ParamValue(kCutoffParam);
  const double savedBefore = savedCutoff();
  FirstFrame(); // the editor draws, so its display loop takes input
  // The cutoff knob, 48 pixels at (174, 64), stands at its top: dragged down from its centre.
  Pointer(198, 88);
  Button(true);
  for (int y = 90; y <= 150; y += 4)
    Pointer(198, y);
  Button(false);
  // The display loop takes the drag at its next frames.
  EXPECT_TRUE(WaitFor([&] { return *instance().ParamValue(kCutoffParam) < before; }));

  const auto values = Process(1, 0.0, nullptr);
  const double after = *instance().ParamValue(kCutoffParam);
  EXPECT_LT(after, before);
  bool sent = false;
  for (const auto& v : values)
    sent |= v.param_id == kCutoffParam && v.value == after;
  EXPECT_TRUE(sent) << "the host saw no lowered cutoff";
  EXPECT_LT(savedCutoff(), savedBefore);
  gui->destroy(p);
}

TEST_F(PanelInHost, AudioMovesTheMetersAndLightsTheLEDsAndNothingElse)
{
  Embed(parent);
  Process(4, 0.0, nullptr);
  const Picture quiet = FirstFrame();
  Process(40, 0.9, nullptr);
  const Picture loud = WaitForPicture(quiet, [](const Picture& before, const Picture& now) {
    return Compare(before, now).count > 0 && ChangedAwayFromDisplays(before, now) == 0;
  });
  const Changed c = Compare(quiet, loud);
  EXPECT_GT(c.count, 0) << "the panel did not move";
  // Every changed pixel lies on an LED's glow, a meter or a marker's circle.
  EXPECT_EQ(ChangedAwayFromDisplays(quiet, loud), 0) << "pixels changed away from the LEDs and meters";
  gui->destroy(p);
}

TEST_F(PanelInHost, AChangeFromTheHostMovesItsKnob)
{
  Embed(parent);
  Process(1, 0.0, nullptr);
  const Picture before = FirstFrame();
  quorvel::host::InputEventList in;
  in.AddParamValue(0, kResonanceParam, 0.95);
  Process(1, 0.0, &in);
  // The LEDs and meters may move as processing starts.
  const Picture after = WaitForPicture(before, [](const Picture& was, const Picture& now) {
    const Changed c = Compare(was, now, true);
    return c.count > 0 && c.Within(45, 44, 73, 72);
  });
  const Changed c = Compare(before, after, true);
  // The resonance knob: 20 pixels at (49, 48), its value bubble not shown.
  EXPECT_GT(c.count, 0);
  EXPECT_TRUE(c.Within(45, 44, 73, 72)) << "changed " << c.left << "," << c.top << " to " << c.right << "," << c.bottom;
  gui->destroy(p);
}

TEST_F(PanelInHost, APresetLoadedByTheHostMovesTheKnobs)
{
  Embed(parent);
  Process(1, 0.0, nullptr);
  const Picture before = FirstFrame();
  const auto* presetLoad = instance().Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  ASSERT_NE(presetLoad, nullptr);
  ASSERT_TRUE(presetLoad->from_location(p, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "3"));
  Process(1, 0.0, nullptr);
  const Picture after = WaitForPicture(
      before, [](const Picture& was, const Picture& now) { return ChangedAwayFromDisplays(was, now) > 0; });
  EXPECT_GT(ChangedAwayFromDisplays(before, after), 0) << "no knob or switch moved";
  gui->destroy(p);
}

// Two tests, not one loop after the other, so that the two halves run side by side.
TEST_F(PanelInHost, OpensAndClosesManyTimes)
{
  OpenAndCloseFiftyTimes(false);
}

TEST_F(PanelInHost, OpensAndClosesManyTimesAfterTheHostsWindowIsGone)
{
  OpenAndCloseFiftyTimes(true);
}

} // namespace
