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
#include <cstring>
#include <functional>
#include <map>
#include <string>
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

// A rectangle of a picture, row by row; empty when the picture does not hold it.
std::vector<uint32_t> Crop(const Picture& pic, int left, int top, int width, int height)
{
  std::vector<uint32_t> pixels;
  if (left < 0 || top < 0 || left + width > pic.width || top + height > pic.height)
    return pixels;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      pixels.push_back(pic.At(x, y));
  return pixels;
}

// The knobs that turn with their modulation while the motor runs, as the panel places them.
struct MotorizedKnob
{
  clap_id param;
  int x, y, width, height;

  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

std::vector<MotorizedKnob> MotorizedKnobs()
{
  std::vector<MotorizedKnob> knobs;
  for (const quorvel::panel::ParamRow& row : quorvel::panel::kParamControls)
    if (row.kind == quorvel::panel::EKind::kMotorizedKnob)
    {
      const auto& strip = quorvel::art::kStrips[row.strip];
      knobs.push_back({static_cast<clap_id>(row.param), static_cast<int>(row.x), static_cast<int>(row.y), strip.width,
                       strip.height});
    }
  return knobs;
}

// Each motorized knob's pixels, in the order of MotorizedKnobs().
using KnobPictures = std::vector<std::vector<uint32_t>>;

KnobPictures KnobsIn(const Picture& pic)
{
  KnobPictures knobs;
  for (const MotorizedKnob& k : MotorizedKnobs())
    knobs.push_back(Crop(pic, k.x, k.y, k.width, k.height));
  return knobs;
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
    ASSERT_TRUE(WaitFor([&] { return window.EditorSize() == std::pair<uint32_t, uint32_t>(790, 350); }));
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

  // Paints the host's window in one colour. A new editor window shows what lay below it
  // until its first frame: an earlier editor's last picture must not pass for its own.
  void WipeParent()
  {
    XSetWindowBackground(mDisplay, parent.Id(), 0xff00ff);
    XClearWindow(mDisplay, parent.Id());
    XSync(mDisplay, False);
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

  // Every motorized knob's parameter at the same fraction of its range.
  std::map<clap_id, double> KnobsAt(double fraction)
  {
    std::map<clap_id, double> values;
    for (const MotorizedKnob& k : MotorizedKnobs())
    {
      const auto info = instance().ParamInfo(k.param);
      EXPECT_TRUE(info.has_value());
      if (info)
        values[k.param] = info->min_value + fraction * (info->max_value - info->min_value);
    }
    return values;
  }

  // What the motorized knobs look like in a fresh editor of an instance that never
  // processed, at each set of values.
  std::vector<KnobPictures> FreshKnobs(const std::vector<std::map<clap_id, double>>& valueSets)
  {
    std::vector<KnobPictures> pictures;
    ThreadCheckedPlugin fresh;
    EXPECT_TRUE(fresh.Open(QUORVEL_MODULE_PATH)) << fresh.LastError().message;
    const auto* freshGui = fresh->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    if (!freshGui)
      return pictures;
    for (const auto& values : valueSets)
    {
      EXPECT_TRUE(Flush(*fresh.Instance(), values));
      WipeParent();
      EXPECT_TRUE(ShowEditorIn(*freshGui, fresh->Plugin(), parent.Id()));
      EXPECT_TRUE(WaitFor([&] { return parent.EditorSize() == std::pair<uint32_t, uint32_t>(790, 350); }));
      pictures.push_back(KnobsIn(FirstFrame()));
      freshGui->destroy(fresh->Plugin());
    }
    return pictures;
  }

  // Parameter changes from a host that is not processing.
  static bool Flush(quorvel::host::PluginInstance& to, const std::map<clap_id, double>& values)
  {
    quorvel::host::InputEventList in;
    for (const auto& [param, value] : values)
      in.AddParamValue(0, param, value);
    quorvel::host::OutputEventList out;
    return to.Flush(in, out);
  }

  // Waits for every motorized knob to look as given; names those that never did.
  void ExpectKnobsShow(const KnobPictures& expected, const char* when)
  {
    const std::vector<MotorizedKnob> knobs = MotorizedKnobs();
    std::string differing;
    const bool same = WaitFor([&] {
      const KnobPictures now = KnobsIn(GrabOnce());
      differing.clear();
      for (size_t k = 0; k < knobs.size(); ++k)
        if (k >= now.size() || k >= expected.size() || now[k].empty() || now[k] != expected[k])
          differing.append(" ").append(std::to_string(knobs[k].param));
      return differing.empty();
    });
    EXPECT_TRUE(same) << when << ", the knobs of parameters" << differing << " differ from a fresh editor's";
  }

  // Whether the pointer is free to grab: the editor has handled the release that ends its
  // own grab. The test's grab also leaves any older grab time behind, so that the editor
  // cannot end a later press's grab with a release it handles late.
  bool PointerFree()
  {
    if (XGrabPointer(mDisplay, DefaultRootWindow(mDisplay), False, 0, GrabModeAsync, GrabModeAsync, 0, 0,
                     CurrentTime) != GrabSuccess)
      return false;
    XUngrabPointer(mDisplay, CurrentTime);
    XSync(mDisplay, False);
    return true;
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
// A host that stops processing sends no more blocks, so the engine's own flags stay as
// the last block left them; the knobs must still show their values once the motor is
// off, follow the host and the pointer, and do so again in a new editor.
TEST_F(PanelInHost, WithProcessingStoppedAndTheMotorOffEveryModulatedKnobShowsItsValue)
{
  const std::map<clap_id, double> fromHost = KnobsAt(0.3), fromHostAgain = KnobsAt(0.65), lowest = KnobsAt(0.0);
  const std::vector<KnobPictures> fresh = FreshKnobs({fromHost, fromHostAgain, lowest});
  ASSERT_EQ(fresh.size(), 3u);

  Embed(parent);
  // The motor on with every stage running and the knobs high; the phaser's three turn with LFO 2.
  quorvel::host::InputEventList in;
  for (const auto& [param, value] : KnobsAt(0.9))
    in.AddParamValue(0, param, value);
  for (clap_id param : {kMotorizedKnobs, kCutoffFilterEnable, kDriveEnable, kChorusEnable, kPhaserEnable})
    in.AddParamValue(0, param, 1.0);
  Process(8, 0.0, &in);
  instance().StopProcessing();

  // The host moves every knob, then the user switches the motor off on the panel.
  ASSERT_TRUE(Flush(instance(), fromHost));
  const auto& motorButton = quorvel::art::kStrips[quorvel::panel::kStripMotorButton];
  const quorvel::panel::ParamRow& motorSwitch = quorvel::panel::kParamControls[0];
  ASSERT_EQ(motorSwitch.param, kMotorizedKnobs);
  FirstFrame(); // the editor draws, so its display loop takes input
  Pointer(static_cast<int>(motorSwitch.x) + motorButton.width / 2,
          static_cast<int>(motorSwitch.y) + motorButton.height / 2);
  Button(true);
  Button(false);
  ASSERT_TRUE(WaitFor([&] { return *instance().ParamValue(kMotorizedKnobs) == 0.0; }));
  ExpectKnobsShow(fresh[0], "with the motor switched off");

  ASSERT_TRUE(Flush(instance(), fromHostAgain));
  ExpectKnobsShow(fresh[1], "after the host's change");

  // Each knob dragged down well past the bottom of its travel, one after the other as a
  // hand would: the next press only once the editor has let go of the pointer.
  for (const MotorizedKnob& k : MotorizedKnobs())
  {
    Pointer(k.CentreX(), k.CentreY());
    Button(true);
    for (int dy = 20; dy <= 400; dy += 20)
      Pointer(k.CentreX(), k.CentreY() + dy);
    Button(false);
    EXPECT_TRUE(WaitFor([&] { return *instance().ParamValue(k.param) == lowest.at(k.param); }))
        << "parameter " << k.param << " not dragged to its lowest";
    EXPECT_TRUE(WaitFor([&] { return PointerFree(); }));
  }
  ExpectKnobsShow(fresh[2], "after the drags");

  gui->destroy(p);
  WipeParent();
  Embed(parent);
  ExpectKnobsShow(fresh[2], "in a reopened editor");
  gui->destroy(p);
}

// Motion stops at the window's edge; the grip lit by the pointer goes dark once the
// pointer has left the window, at either screen scale.
TEST_F(PanelInHost, TheGripsHighlightGoesWhenThePointerLeavesTheWindowFromIt)
{
  for (int scale : {1, 2})
  {
    WipeParent();
    ASSERT_TRUE(ShowEditorIn(*gui, p, parent.Id(), scale));
    const auto size = std::pair<uint32_t, uint32_t>(790 * scale, 350 * scale);
    ASSERT_TRUE(WaitFor([&] { return parent.EditorSize() == size; })) << scale;
    // The grip's hit square, 38 logical pixels in the panel's bottom-right corner.
    auto grip = [scale](const Picture& pic) { return Crop(pic, 751 * scale, 311 * scale, 38 * scale, 38 * scale); };
    Pointer(1800, 900); // off the editor at either scale
    const std::vector<uint32_t> idle = grip(FirstFrame());
    ASSERT_FALSE(idle.empty()) << scale;

    Pointer(780 * scale, 340 * scale);
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<uint32_t> now = grip(GrabOnce());
      return !now.empty() && now != idle;
    })) << "the grip never lit at scale "
        << scale;
    Pointer(1800, 900);
    EXPECT_TRUE(WaitFor([&] { return grip(GrabOnce()) == idle; })) << "the grip stayed lit at scale " << scale;
    gui->destroy(p);
  }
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
