// The editor's picture after every change of size, as a user of a DAW meets it, under a
// private Xvfb at the host's scale 1 and 2: the real module's editor embedded through the
// gui extension and sized by set_size in a table of sequences (while shown, hidden
// between, before the first show, after an odd size). Each picture is compared, pixel
// for pixel, with that of an editor opened fresh at the size in a second instance. A host
// that refuses request_resize keeps the editor at its own size through a corner drag and
// a scale change; get_size answers the size the editor takes. A value entry or menu open
// while the host changes the size or the scale is closed by the change.
#include "HostedQuorvel.h"
#include "WaitFor.h"
#include "editor/PanelLayout.h"
#include "tools/host/Host.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, ResizeRequest) would break the headers above.
#include "EmbeddingSupport.h"
#include "XvfbEnvironment.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Size = std::pair<uint32_t, uint32_t>;

// Far beyond what a slow, shared machine (or a sanitizer's) needs for a few frames.
constexpr auto kLimit = 60s;
// What no panel pixel is: a host window's background that the editor has not covered.
constexpr unsigned long kMagenta = 0xFF00FF;
// The resonance knob's centre, and a modulation source switch (a menu of its choices).
constexpr float kKnobX = 59.f, kKnobY = 58.f;
constexpr float kSwitchX = 110.f, kSwitchY = 91.f;

// A window's pixels as 0xRRGGBB, row by row.
struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Whether a logical panel pixel lies on an LED's glow, a needle meter or a marker's circle:
// those take their first state from the instance's timer after the editor opens, which on
// a loaded machine may come after a fresh editor's first frame.
bool OnDisplay(float x, float y)
{
  constexpr float kGlowSize = 30.f, kMeterWidth = 160.f, kMeterHeight = 108.f, kMeterRadius = 92.f;
  for (const auto& led : quorvel::panel::kLEDs)
    if (x >= led.x - 1 && x < led.x + kGlowSize + 1 && y >= led.y - 1 && y < led.y + kGlowSize + 1)
      return true;
  for (const auto& meter : quorvel::panel::kMeters)
    if (x >= meter.x - 1 && x < meter.x + kMeterWidth + 1 && y >= meter.y - 1 && y < meter.y + kMeterHeight + 1)
      return true;
  const float dx = x - quorvel::panel::kMarkerCentreX, dy = y - quorvel::panel::kMarkerCentreY;
  return dx * dx + dy * dy <= (kMeterRadius + 1) * (kMeterRadius + 1);
}

// Pixels that differ away from the displays; every pixel of the larger when the sizes
// differ. total is the panel's window pixels per logical pixel.
int Differing(const Picture& a, const Picture& b, float total = 1.f)
{
  if (a.width != b.width || a.height != b.height)
    return std::max(a.width * a.height, b.width * b.height);
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
    {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
      n += a.pixels[i] != b.pixels[i] && !OnDisplay((x + 0.5f) / total, (y + 0.5f) / total);
    }
  return n;
}

bool Shows(const Picture& p, uint32_t colour)
{
  return std::find(p.pixels.begin(), p.pixels.end(), colour) != p.pixels.end();
}

// The window size of the panel at a draw scale and the host's scale, as the editor makes it.
Size PanelSize(float draw, float screen)
{
  const auto px = [&](int logical) {
    return static_cast<uint32_t>(std::trunc(std::trunc(static_cast<float>(logical) * draw) * screen));
  };
  return {px(790), px(350)};
}

std::string Name(Size s)
{
  return std::to_string(s.first) + "x" + std::to_string(s.second);
}

class EditorResize : public HostedQuorvel
{
protected:
  void SetUp() override
  {
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mDisplay, nullptr);
    // The pointer away from every editor: a hovered control draws otherwise.
    XTestFakeMotionEvent(mDisplay, -1, 2550, 1590, CurrentTime);
    XSync(mDisplay, False);
    Open();
    gui = instance().Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    p = instance().Plugin();
  }
  void TearDown() override
  {
    if (gui && p)
      gui->destroy(p);
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }

  static bool Attach(const clap_plugin_gui_t& g, const clap_plugin_t* plugin, const ParentWindow& window)
  {
    clap_window_t w{CLAP_WINDOW_API_X11, {}};
    w.x11 = window.Id();
    return g.set_parent(plugin, &w);
  }

  // A size as a host sets it, which adjust_size must accept unchanged.
  void SetSize(Size s)
  {
    Size adjusted = s;
    ASSERT_TRUE(gui->adjust_size(p, &adjusted.first, &adjusted.second));
    ASSERT_EQ(adjusted, s);
    ASSERT_TRUE(gui->set_size(p, s.first, s.second));
  }

  void Paint(const ParentWindow& window)
  {
    XSetWindowBackground(mDisplay, window.Id(), kMagenta);
    XClearWindow(mDisplay, window.Id());
    XSync(mDisplay, False);
  }

  Picture GrabEditor(ParentWindow& window)
  {
    Picture pic;
    const Window editor = window.EditorWindow();
    XWindowAttributes a{};
    if (!editor || !XGetWindowAttributes(mDisplay, editor, &a) || a.map_state != IsViewable)
      return pic;
    XImage* image = XGetImage(mDisplay, editor, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image)
      return pic;
    pic.width = a.width;
    pic.height = a.height;
    pic.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        pic.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
            image->bits_per_pixel == 32 ? reinterpret_cast<const uint32_t*>(
                                              image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line)[x] &
                                              0xFFFFFF
                                        : static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pic;
  }

  // The picture of an editor opened fresh at the size, at the host's scale, in a second
  // instance of the module: its first editor sized by set_size and hidden, the next one
  // opened at once at that size in a window of its own. Kept for the test's later looks.
  const Picture& Fresh(Size size, double screenScale)
  {
    const auto key = std::make_pair(size, screenScale);
    if (const auto it = mFresh.find(key); it != mFresh.end())
      return it->second;
    Picture& pic = mFresh[key];
    // Every fresh instance opens its first editor at scale 1, not at the last one's.
    std::filesystem::remove(prefs.File());
    quorvel::host::Host freshHost;
    quorvel::host::HostError error;
    auto fresh = quorvel::host::PluginInstance::Create(*plugin.Module(), freshHost, "", error);
    EXPECT_TRUE(fresh && fresh->Init()) << error.message;
    if (!fresh)
      return pic;
    const auto* g = fresh->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const clap_plugin_t* fp = fresh->Plugin();
    EXPECT_TRUE(g->create(fp, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(g->set_scale(fp, screenScale));
    {
      ParentWindow first;
      EXPECT_TRUE(Attach(*g, fp, first));
      EXPECT_TRUE(g->set_size(fp, size.first, size.second));
      EXPECT_TRUE(g->hide(fp));
    }
    ParentWindow window;
    Paint(window);
    EXPECT_TRUE(Attach(*g, fp, window));
    // The window is black until its first frame, which draws the whole panel: once
    // neither the host's background nor one colour alone shows, it is all there.
    EXPECT_TRUE(WaitFor(
        [&] {
          pic = GrabEditor(window);
          return pic.width == static_cast<int>(size.first) && pic.height == static_cast<int>(size.second) &&
                 !Shows(pic, kMagenta) &&
                 std::any_of(pic.pixels.begin(), pic.pixels.end(), [&](uint32_t px) { return px != pic.pixels[0]; });
        },
        kLimit))
        << "a fresh editor at " << Name(size) << " never showed";
    g->destroy(fp);
    fresh.reset();
    std::filesystem::remove(prefs.File());
    return pic;
  }

  // Waits until the editor's window shows what a fresh editor at the size shows.
  ::testing::AssertionResult ShowsAsFresh(Size size, double screenScale)
  {
    const Picture& expected = Fresh(size, screenScale);
    // The panel fills a size that a scale fits; one that none fits has it at scale 1.
    const float fitted = static_cast<float>(size.first) / 790.f;
    const float total =
        std::abs(fitted - static_cast<float>(size.second) / 350.f) < 0.01f ? fitted : static_cast<float>(screenScale);
    Picture seen;
    if (WaitFor([&] { return Differing(seen = GrabEditor(parent), expected, total) == 0; }, kLimit))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << Name(size) << " the window (" << seen.width << "x" << seen.height
                                         << ") differs from a fresh editor in " << Differing(seen, expected, total)
                                         << " pixels";
  }

  void Pointer(float x, float y)
  {
    XTestFakeMotionEvent(mDisplay, -1, static_cast<int>(x), static_cast<int>(y), CurrentTime);
    XSync(mDisplay, False);
  }
  void Button(bool press)
  {
    XTestFakeButtonEvent(mDisplay, 1, press ? True : False, CurrentTime);
    XSync(mDisplay, False);
  }
  void ShiftClick(float x, float y)
  {
    Pointer(x, y);
    const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
    XTestFakeKeyEvent(mDisplay, shift, True, CurrentTime);
    Button(true);
    Button(false);
    XTestFakeKeyEvent(mDisplay, shift, False, CurrentTime);
    Pointer(2550, 1590);
  }
  void Key(KeySym sym)
  {
    XSetInputFocus(mDisplay, parent.EditorWindow(), RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(mDisplay, sym);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
  }

  PrefsFolder prefs;
  ParentWindow parent;
  Display* mDisplay = nullptr;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
  std::map<std::pair<Size, double>, Picture> mFresh;
};

// How the host comes to each size of the table.
enum class Order
{
  kWhileShown,      // set_size on the open editor
  kHiddenBetween,   // hide, set_size, show
  kBeforeFirstShow, // destroy, create, set_size, set_parent, show: a host restoring its window
  kAfterOddSize,    // while shown, after a size that no scale fits
};

class EditorResizeTable : public EditorResize, public ::testing::WithParamInterface<std::tuple<double, Order>>
{};

TEST_P(EditorResizeTable, EachSizeShowsAsAFreshEditorAtThatSize)
{
  const auto [scale, order] = GetParam();
  const float s = static_cast<float>(scale);
  const Size opening = PanelSize(1.f, s);
  // The largest that the test's screen holds at this scale, a smaller one, another aspect.
  const Size larger = PanelSize(scale == 1.0 ? 2.f : 1.5f, s);
  const Size smaller = PanelSize(0.75f, s);
  const Size wider{static_cast<uint32_t>(1000 * scale), static_cast<uint32_t>(350 * scale)};
  const std::vector<std::vector<Size>> table = {
      {larger}, {smaller}, {wider}, {larger, smaller}, {opening}, // the last two: one right after the other
  };
  // Every picture expected, before this test's editor opens: the fresh ones save their
  // scale in the preferences, which only a first opening reads.
  for (const Size& size : {opening, larger, smaller, wider, Size(600, 600)})
    Fresh(size, scale);

  ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(gui->set_scale(p, scale));
  if (order != Order::kBeforeFirstShow)
  {
    ASSERT_TRUE(Attach(*gui, p, parent));
    ASSERT_TRUE(gui->show(p));
    EXPECT_TRUE(ShowsAsFresh(opening, scale));
  }
  if (order == Order::kAfterOddSize)
  {
    SetSize({600, 600});
    EXPECT_TRUE(ShowsAsFresh({600, 600}, scale));
  }

  for (const auto& sizes : table)
  {
    SCOPED_TRACE("to " + Name(sizes.back()) + (sizes.size() > 1 ? " right after " + Name(sizes.front()) : ""));
    if (order == Order::kHiddenBetween)
    {
      ASSERT_TRUE(gui->hide(p));
    }
    if (order == Order::kBeforeFirstShow)
    {
      gui->destroy(p);
      ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
      ASSERT_TRUE(gui->set_scale(p, scale));
    }
    for (const Size& size : sizes)
      SetSize(size);
    if (order == Order::kBeforeFirstShow)
    {
      ASSERT_TRUE(Attach(*gui, p, parent));
    }
    if (order == Order::kHiddenBetween || order == Order::kBeforeFirstShow)
    {
      ASSERT_TRUE(gui->show(p));
    }

    EXPECT_TRUE(ShowsAsFresh(sizes.back(), scale));
    Size reported{0, 0};
    ASSERT_TRUE(gui->get_size(p, &reported.first, &reported.second));
    EXPECT_EQ(reported, sizes.back());
    EXPECT_EQ(parent.EditorSize(), sizes.back());
  }
}

std::string TableCaseName(const ::testing::TestParamInfo<std::tuple<double, Order>>& info)
{
  static const char* const kOrders[] = {"WhileShown", "HiddenBetween", "BeforeFirstShow", "AfterOddSize"};
  return std::string(std::get<0>(info.param) == 1.0 ? "OneX" : "TwoX") +
         kOrders[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(HostScaleAndOrder, EditorResizeTable,
                         ::testing::Combine(::testing::Values(1.0, 2.0),
                                            ::testing::Values(Order::kWhileShown, Order::kHiddenBetween,
                                                              Order::kBeforeFirstShow, Order::kAfterOddSize)),
                         TableCaseName);

class EditorResizeAtScale : public EditorResize, public ::testing::WithParamInterface<double>
{
protected:
  void OpenAt(double scale)
  {
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_scale(p, scale));
    ASSERT_TRUE(Attach(*gui, p, parent));
    ASSERT_TRUE(gui->show(p));
  }
};

TEST_P(EditorResizeAtScale, AHostThatRefusesTheGripsSizesKeepsTheEditorAtItsOwn)
{
  const double scale = GetParam();
  const float s = static_cast<float>(scale);
  const Size opening = PanelSize(1.f, s);
  Fresh(opening, scale);
  host().SetResizeAnswer(false);
  OpenAt(scale);
  ASSERT_TRUE(ShowsAsFresh(opening, scale)); // drawn, so the display loop takes input

  // The grip, at the panel's bottom-right corner, dragged outward by a third.
  Pointer(780 * s, 340 * s);
  Button(true);
  for (float f = 1.02f; f <= 1.34f; f += 0.04f)
    Pointer(780 * s * f, 340 * s * f);
  EXPECT_TRUE(WaitFor([&] { return !host().Calls().resizeRequests.empty(); }, kLimit)) << "the drag asked nothing";
  Button(false);
  Pointer(2550, 1590);

  // Refused: the window, get_size and the picture are those of the host's size, once the
  // release has drawn the grip idle again.
  EXPECT_TRUE(ShowsAsFresh(opening, scale));
  EXPECT_EQ(parent.EditorSize(), opening);
  Size reported{0, 0};
  ASSERT_TRUE(gui->get_size(p, &reported.first, &reported.second));
  EXPECT_EQ(reported, opening);
}

// A value entry and a menu, each open when the host sets another size or scale: the
// change closes it, and the picture is a fresh editor's; Escape afterwards changes nothing.
TEST_P(EditorResizeAtScale, AValueEntryOrMenuOpenDuringAHostsChangeIsClosedByIt)
{
  const double scale = GetParam();
  const float s = static_cast<float>(scale);
  const double other = scale == 1.0 ? 2.0 : 1.0;
  const Size opening = PanelSize(1.f, s);
  const Size larger = PanelSize(1.5f, s);
  for (const auto& [size, screen] : {std::pair{opening, scale}, {larger, scale}, {PanelSize(1.f, float(other)), other}})
    Fresh(size, screen);
  OpenAt(scale);
  ASSERT_TRUE(ShowsAsFresh(opening, scale));

  struct Case
  {
    const char* name;
    float x, y;
    std::function<void()> change;
    Size size;
    double screen;
  };
  const Case cases[] = {
      {"an entry, then set_size", kKnobX, kKnobY, [&] { SetSize(larger); }, larger, scale},
      {"an entry, then set_scale", kKnobX, kKnobY, [&] { ASSERT_TRUE(gui->set_scale(p, other)); },
       PanelSize(1.f, float(other)), other},
      {"a menu, then set_size", kSwitchX, kSwitchY, [&] { SetSize(larger); }, larger, scale},
      {"a menu, then set_scale", kSwitchX, kSwitchY, [&] { ASSERT_TRUE(gui->set_scale(p, other)); },
       PanelSize(1.f, float(other)), other},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ShiftClick(c.x * s, c.y * s);
    ASSERT_TRUE(WaitFor([&] { return Differing(GrabEditor(parent), Fresh(opening, scale), s) > 0; }, kLimit))
        << "nothing opened";
    c.change();
    EXPECT_TRUE(ShowsAsFresh(c.size, c.screen));
    Key(XK_Escape);
    EXPECT_TRUE(ShowsAsFresh(c.size, c.screen));
    // Back to the opening size and scale for the next case.
    ASSERT_TRUE(gui->set_scale(p, scale));
    SetSize(opening);
    ASSERT_TRUE(ShowsAsFresh(opening, scale));
  }
}

INSTANTIATE_TEST_SUITE_P(HostScale, EditorResizeAtScale, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "OneX" : "TwoX"; });

// get_size answers the size the editor then takes, also before it opens and when the
// host refuses what a new scale asks for.
TEST_F(EditorResize, GetSizeAnswersTheSizeTheEditorTakes)
{
  host().SetResizeAnswer(false);
  auto reported = [&] {
    Size s{0, 0};
    EXPECT_TRUE(gui->get_size(p, &s.first, &s.second));
    return s;
  };
  ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(gui->set_scale(p, 2.0));
  EXPECT_EQ(reported(), Size(1580, 700));
  ASSERT_TRUE(Attach(*gui, p, parent));
  EXPECT_TRUE(WaitFor([&] { return parent.EditorSize() == Size(1580, 700); }, kLimit));
  EXPECT_EQ(reported(), Size(1580, 700));

  ASSERT_TRUE(gui->hide(p));
  ASSERT_TRUE(gui->set_scale(p, 1.0));
  EXPECT_EQ(reported(), Size(790, 350));
  ASSERT_TRUE(gui->show(p));
  EXPECT_TRUE(WaitFor([&] { return parent.EditorSize() == Size(790, 350); }, kLimit));

  // Open, the host refuses the larger window of its new scale: the editor stays at the
  // host's size, now drawn at half the draw scale.
  ASSERT_TRUE(gui->set_scale(p, 2.0));
  EXPECT_EQ(reported(), Size(790, 350));
  EXPECT_TRUE(WaitFor([&] { return parent.EditorSize() == Size(790, 350); }, kLimit));
  EXPECT_FALSE(host().Calls().resizeRequests.empty());
}

} // namespace
