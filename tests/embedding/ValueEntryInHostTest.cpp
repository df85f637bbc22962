// The value entry of the real module's editor, embedded as a DAW embeds it, under a private
// Xvfb at the host's scale 1 and 2: a knob Shift-clicked and a long number typed with XTest
// keys; the caret and the last digit typed stay in the 40 x 16 box, as its pixels show. A
// text pasted from another X client's CLIPBOARD that does not fit is cut to fit at a
// character boundary, as the entry's own text, copied back out, shows. Any bytes pasted
// leave well-formed text that draws, and the panel as it was once the entry closes.
#include "HostedQuorvel.h"
#include "IllFormedText.h"
#include "SecondClient.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, ResizeRequest) would break the headers above.
#include "EmbeddingSupport.h"
#include "XvfbEnvironment.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The cutoff knob, 48 logical pixels at (174, 64); its value entry box, centred on it.
constexpr float kKnobCentreX = 198.f, kKnobCentreY = 88.f;
constexpr float kBoxL = 178.f, kBoxT = 80.f, kBoxR = 218.f, kBoxB = 96.f;
// The background of the entry's selected text, as 0xRRGGBB.
constexpr uint32_t kSelectionColour = 0x96bef0;

// Window pixels as 0xRRGGBB, row by row, of a rectangle of the editor window.
struct Region
{
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint32_t> pixels;

  bool operator==(const Region& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>((y - top) * width + (x - left))]; }
};

// Where two pictures of the same region differ, in window pixels.
struct Difference
{
  int count = 0;
  int left = 1 << 30, right = -1;
};

Difference Compare(const Region& a, const Region& b)
{
  Difference d;
  for (int y = a.top; y < a.top + a.height; ++y)
    for (int x = a.left; x < a.left + a.width; ++x)
      if (a.At(x, y) != b.At(x, y))
      {
        ++d.count;
        d.left = std::min(d.left, x);
        d.right = std::max(d.right, x);
      }
  return d;
}

class ValueEntryInHost : public HostedQuorvel, public ::testing::WithParamInterface<double>
{
protected:
  void SetUp() override
  {
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_NE(client.display(), nullptr);
    Open();
    gui = instance().Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    p = instance().Plugin();
    scale = GetParam();

    ASSERT_TRUE(ShowEditorIn(*gui, p, parent.Id(), scale));
    const auto size = std::pair<uint32_t, uint32_t>(Px(790), Px(350));
    ASSERT_TRUE(WaitFor([&] { return parent.EditorSize() == size; }));
    editor = parent.EditorWindow();
    // The panel where the box will be, as the editor's first frame draws it: the window
    // is one colour until then, and the first frame draws the whole panel.
    ASSERT_TRUE(WaitFor([&] {
      closed = Box();
      return std::any_of(closed.pixels.begin(), closed.pixels.end(),
                         [&](uint32_t px) { return px != closed.pixels[0]; });
    }));
    XSetInputFocus(mDisplay, editor, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
  }

  void TearDown() override
  {
    if (gui && p)
      gui->destroy(p);
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }

  int Px(float logical) const { return static_cast<int>(std::floor(logical * scale)); }

  // The box and one window pixel around it.
  Region Box() { return Grab(Px(kBoxL) - 1, Px(kBoxT) - 1, Px(kBoxR) + 2, Px(kBoxB) + 2); }

  Region Grab(int l, int t, int r, int b)
  {
    Region region{l, t, r - l, b - t, {}};
    XImage* image = XGetImage(mDisplay, editor, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t),
                              AllPlanes, ZPixmap);
    if (!image)
      return region;
    for (int y = 0; y < region.height; ++y)
      for (int x = 0; x < region.width; ++x)
        region.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffff);
    XDestroyImage(image);
    return region;
  }

  // The whole panel.
  Region Panel() { return Grab(0, 0, Px(790), Px(350)); }

  // The entry covers most of the panel's pixels where it opens.
  bool BoxOpen() { return Compare(Box(), closed).count > closed.width * closed.height / 2; }

  void Key(KeySym sym, KeySym modifier = 0)
  {
    const KeyCode code = XKeysymToKeycode(mDisplay, sym);
    const KeyCode mod = modifier ? XKeysymToKeycode(mDisplay, modifier) : 0;
    if (mod)
      XTestFakeKeyEvent(mDisplay, mod, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    if (mod)
      XTestFakeKeyEvent(mDisplay, mod, False, CurrentTime);
    XSync(mDisplay, False);
  }

  // A key whose effect shows in the box: answers whether the box changed from before
  // within the limit, and leaves the new picture in after.
  bool KeyChangesTheBox(KeySym sym, KeySym modifier = 0)
  {
    const Region before = Box();
    Key(sym, modifier);
    return WaitFor([&] { return !(Box() == before); });
  }

  // Clicks that follow each other closely pair as a double click unless they land far
  // enough apart: dx moves this one sideways, in logical pixels.
  void ShiftClickTheKnob(float dx = 0.f)
  {
    XTestFakeMotionEvent(mDisplay, -1, Px(kKnobCentreX + dx), Px(kKnobCentreY), CurrentTime);
    const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
    XTestFakeKeyEvent(mDisplay, shift, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XTestFakeKeyEvent(mDisplay, shift, False, CurrentTime);
    XSync(mDisplay, False);
  }

  // What the open entry holds, copied to the CLIPBOARD with Ctrl+A, Ctrl+C and read there
  // by the other client; it is left all selected.
  std::optional<std::string> EntryText()
  {
    Key(XK_a, XK_Control_L);
    Key(XK_c, XK_Control_L);
    const Atom clipboard = client.AtomOf("CLIPBOARD");
    if (!WaitFor([&] { return XGetSelectionOwner(client.display(), clipboard) == editor; }))
      return std::nullopt;
    const auto reply = client.Request(clipboard, client.AtomOf("UTF8_STRING"), client.AtomOf("QUORVEL_TEST_REPLY"));
    return reply.answered ? std::optional(reply.bytes) : std::nullopt;
  }

  // Whether the box shows the entry's selection.
  bool ShowsSelection()
  {
    const Region box = Box();
    return std::find(box.pixels.begin(), box.pixels.end(), kSelectionColour) != box.pixels.end();
  }

  // Empties the open entry, pastes the other client's bytes into it, and answers what it
  // holds then; it is left all selected. A paste waits about 100 ms for the answer: a try
  // whose answer may have come later, counted from before the Ctrl+V, is made again.
  std::optional<std::string> PasteIntoTheEmptiedEntry(const std::string& bytes)
  {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSurelyInTime = std::chrono::milliseconds(60);
    for (int tries = 0; tries < 100; ++tries)
    {
      if (!client.Own(client.AtomOf("CLIPBOARD")))
        return std::nullopt;
      Key(XK_a, XK_Control_L);
      Key(XK_BackSpace);
      if (!WaitFor([&] { return !ShowsSelection(); }))
        return std::nullopt;
      const Clock::time_point start = Clock::now();
      Key(XK_v, XK_Control_L);
      const auto request = client.TakeRequest();
      if (!request)
        return std::nullopt;
      client.Answer(*request, bytes);
      const bool inTime = Clock::now() - start < kSurelyInTime;
      const std::optional<std::string> held = EntryText();
      if (inTime || !held)
        return held;
    }
    return std::nullopt;
  }

  // The box's neighbourhood as a PNG in the folder named by QUORVEL_SCREENSHOTS, when set.
  void Screenshot(const std::string& name)
  {
    const char* folder = std::getenv("QUORVEL_SCREENSHOTS");
    if (!folder || !*folder)
      return;
    Region r = Grab(Px(kBoxL - 40), Px(kBoxT - 30), Px(kBoxR + 40), Px(kBoxB + 30));
    if (r.pixels.empty())
      return;
    for (uint32_t& px : r.pixels)
      px |= 0xff000000u;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(r.pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, r.width, r.height, r.width * 4);
    const std::string file = std::string(folder) + "/" + name + "-" + std::to_string(static_cast<int>(scale)) + "x.png";
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
  }

  PrefsFolder prefs;
  ParentWindow parent;
  quorvel_test::SecondClient client;
  Display* mDisplay = nullptr;
  Window editor = 0;
  Region closed; // the box's place with no entry open
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
  double scale = 1.0;
};

TEST_P(ValueEntryInHost, TheCaretAndTheLastDigitTypedStayInTheBox)
{
  ShiftClickTheKnob();
  ASSERT_TRUE(WaitFor([&] { return BoxOpen(); })) << "no value entry";

  // Sixteen digits, about three times the box's width; each one shows as it is typed.
  const std::string digits = "3141592653589793";
  for (const char c : digits)
    ASSERT_TRUE(KeyChangesTheBox(XK_0 + (c - '0'))) << "typing " << c << " changed nothing in the box";
  const Region typed = Box();
  Screenshot("value-entry-long");

  // The caret is in view: moving it one digit left, with the text unchanged, shows.
  ASSERT_TRUE(KeyChangesTheBox(XK_Left)) << "the caret is out of view";
  const int caretLeft = Compare(typed, Box()).left;
  ASSERT_TRUE(KeyChangesTheBox(XK_Right));
  EXPECT_TRUE(WaitFor([&] { return Box() == typed; }));

  // The last digit is in view: another digit of the same width in its place shows, and
  // only in the box's right part, beside the caret.
  ASSERT_TRUE(KeyChangesTheBox(XK_BackSpace));
  ASSERT_TRUE(KeyChangesTheBox(XK_7)) << "the digit typed last is out of view";
  const Difference lastDigit = Compare(typed, Box());
  EXPECT_GT(lastDigit.count, 0);
  EXPECT_GE(lastDigit.left, caretLeft - Px(10)) << "more than the last digit moved";
  EXPECT_GE(lastDigit.left, Px((kBoxL + kBoxR) * 0.5f));
  EXPECT_LE(lastDigit.right, Px(kBoxR));

  // Home shows the start of the text instead; End the end again.
  ASSERT_TRUE(KeyChangesTheBox(XK_Home));
  Screenshot("value-entry-home");
  ASSERT_TRUE(KeyChangesTheBox(XK_End));
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return Box() == closed; }));
}

TEST_P(ValueEntryInHost, APasteThatDoesNotFitIsCutToFitAtACharacterBoundary)
{
  const Atom clipboard = client.AtomOf("CLIPBOARD");
  const Atom utf8 = client.AtomOf("UTF8_STRING");
  std::string accents; // two bytes each
  for (int i = 0; i < 200; ++i)
    accents += "\xC3\xA9";

  ShiftClickTheKnob();
  ASSERT_TRUE(WaitFor([&] { return BoxOpen(); })) << "no value entry";
  ASSERT_TRUE(KeyChangesTheBox(XK_1));
  ASSERT_TRUE(KeyChangesTheBox(XK_2));
  ASSERT_TRUE(KeyChangesTheBox(XK_Left, XK_Shift_L)); // "2" selected: 255 bytes free once it goes

  // Another client's 402 bytes; 126 of the two-byte characters fit after "34".
  ASSERT_TRUE(client.Own(clipboard));
  const Region before = Box();
  Key(XK_v, XK_Control_L);
  const auto request = client.TakeRequest();
  ASSERT_TRUE(request.has_value()) << "the paste asked nothing";
  client.Answer(*request, "34" + accents);
  ASSERT_TRUE(WaitFor([&] { return !(Box() == before); })) << "the paste changed nothing";
  Screenshot("value-entry-paste");

  // The entry's text, copied to the CLIPBOARD and read there by the other client.
  ASSERT_TRUE(KeyChangesTheBox(XK_a, XK_Control_L));
  Key(XK_c, XK_Control_L);
  ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(client.display(), clipboard) == editor; }));
  const auto reply = client.Request(clipboard, utf8, client.AtomOf("QUORVEL_TEST_REPLY"));
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(reply.bytes, "134" + accents.substr(0, 252));
  EXPECT_EQ(reply.bytes.size(), 255u) << "a 256th byte would split a character";
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return Box() == closed; }));
}

// Whatever bytes another client's CLIPBOARD holds: the emptied entry keeps well-formed text without
// control characters, each ill-formed sequence and noncharacter as U+FFFD, and draws it as
// it draws the same text pasted well-formed; Escape leaves the panel as it was, and a
// later entry draws what is typed. (Before, one such paste put the editor's drawing in
// error for good: the entry went blank and a white box stayed on the panel.)
TEST_P(ValueEntryInHost, AnyBytesPastedLeaveTextThatDrawsAndThePanelAsItWas)
{
  const Region panel = Panel();
  int clicks = 0;
  auto pictureOfAPaste = [&](const std::string& bytes, const std::string& kept) {
    ShiftClickTheKnob(clicks++ % 2 ? 10.f : 0.f);
    EXPECT_TRUE(WaitFor([&] { return BoxOpen(); })) << "no value entry";
    EXPECT_EQ(PasteIntoTheEmptiedEntry(bytes), kept);
    // The entry's last state, all selected, is the only one since it was emptied that
    // shows a selection: once that shows, the picture is whole.
    EXPECT_TRUE(WaitFor([&] { return ShowsSelection(); })) << "the entry does not draw its selection";
    const Region picture = Box();
    Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return Panel() == panel; })) << "the panel once the entry closed";
    return picture;
  };
  for (const quorvel_test::IllFormedText& c : quorvel_test::IllFormedTexts())
  {
    SCOPED_TRACE(c.name);
    const Region pasted = pictureOfAPaste(c.bytes, c.kept);
    EXPECT_TRUE(pasted == pictureOfAPaste(c.kept, c.kept)) << "not drawn as the same text pasted well-formed";
  }

  ShiftClickTheKnob(clicks++ % 2 ? 10.f : 0.f);
  ASSERT_TRUE(WaitFor([&] { return BoxOpen(); })) << "no value entry";
  for (const KeySym key : {XK_0, XK_period, XK_2, XK_5})
    ASSERT_TRUE(KeyChangesTheBox(key)) << "a later entry does not draw what is typed";
  Screenshot("value-entry-after-bad-pastes");
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return Panel() == panel; }));
}

INSTANTIATE_TEST_SUITE_P(HostScale, ValueEntryInHost, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "OneX" : "TwoX"; });

} // namespace
