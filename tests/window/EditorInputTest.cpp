// Input through the editor window at screen scale 2: real input from the X server
// (XTest) and synthetic events sent to the window reach the controls with the right
// buttons, modifiers and logical coordinates; the double-click edges; the key table
// with text, the keypad and a non-Latin letter; exposures; cursors, warp and capture.

#include "EditorWindowHarness.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{

using namespace quorvel_test;

constexpr float kScale = 2.f; // screen scale 2, draw scale 1

class EditorInput : public ::testing::Test
{
protected:
  void SetUp() override
  {
    d = host.display();
    parent = host.MakeParent();
    editor = std::make_unique<IGraphicsLinux>(delegate, 790, 350, 1000, 1.f);
    editor->SetScreenScale(kScale);
    window = XWindowOf(editor->OpenWindow(reinterpret_cast<void*>(parent)));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(host.WaitForPixel(window, 300, 300, RGB(kBlue)));
    swatch = delegate.swatchA;
  }

  void TearDown() override
  {
    if (editor)
      editor->CloseWindow();
  }

  void Send(XEvent event)
  {
    event.xany.window = window;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
  }

  static XEvent Button(int type, unsigned button, int x, int y, unsigned state = 0, Time time = CurrentTime)
  {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.button = button;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    e.xbutton.time = time;
    e.xbutton.same_screen = True;
    return e;
  }

  static XEvent Motion(int x, int y, unsigned state)
  {
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    e.xmotion.same_screen = True;
    return e;
  }

  XEvent Key(int type, KeyCode code, unsigned state)
  {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.keycode = code;
    e.xkey.state = state;
    e.xkey.same_screen = True;
    return e;
  }

  void Click(unsigned button, int x, int y, Time time, unsigned state = 0)
  {
    Send(Button(ButtonPress, button, x, y, state, time));
    Send(Button(ButtonRelease, button, x, y, state | (button == 1 ? Button1Mask : Button3Mask), time));
  }

  bool WaitEvents(size_t n)
  {
    if (WaitFor([&] { return swatch->NumEvents() >= n; }))
      return true;
    for (const SeenEvent& e : swatch->Events())
      std::printf("seen %s %g %g %g %g\n", e.kind.c_str(), e.x, e.y, e.dX, e.dY);
    return false;
  }

  // Presses and double clicks seen (a double click ends the capture, so its release
  // reaches no control).
  bool WaitPresses(size_t n)
  {
    return WaitFor([&] { return Seen({"down", "dbl"}).size() >= n; });
  }

  // Events of the kinds given, in order.
  std::vector<SeenEvent> Seen(std::initializer_list<const char*> kinds)
  {
    std::vector<SeenEvent> out;
    for (const SeenEvent& e : swatch->Events())
      for (const char* k : kinds)
        if (e.kind == k)
          out.push_back(e);
    return out;
  }

  void PointerTo(int x, int y)
  {
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
  }

  TestHost host;
  Display* d = nullptr;
  Window parent = 0;
  Window window = 0;
  TestDelegate delegate;
  std::unique_ptr<IGraphicsLinux> editor;
  SwatchControl* swatch = nullptr;
};

TEST_F(EditorInput, RealClickDragWheelAndKeysThroughTheServer)
{
  int major = 0, minor = 0, eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor));
  // The parent sits at the root's origin, so root and window pixels agree.
  XTestFakeMotionEvent(d, -1, 300, 300, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(1));
  // The press grabbed the pointer for the editor.
  EXPECT_EQ(XGrabPointer(d, parent, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime), AlreadyGrabbed);
  XTestFakeMotionEvent(d, -1, 320, 310, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(3));
  // The release gives the pointer back.
  ASSERT_TRUE(WaitFor([&] {
    return XGrabPointer(d, parent, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  }));
  XUngrabPointer(d, CurrentTime);
  XTestFakeButtonEvent(d, 4, True, 0);
  XTestFakeButtonEvent(d, 4, False, 0);
  XTestFakeButtonEvent(d, 5, True, 0);
  XTestFakeButtonEvent(d, 5, False, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(5));

  const std::vector<SeenEvent> seen = swatch->Events();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].kind, "down");
  EXPECT_FLOAT_EQ(seen[0].x, 150.f);
  EXPECT_FLOAT_EQ(seen[0].y, 150.f);
  EXPECT_TRUE(seen[0].mod.L);
  EXPECT_FALSE(seen[0].mod.R || seen[0].mod.S || seen[0].mod.C || seen[0].mod.A);
  EXPECT_EQ(seen[1].kind, "drag");
  EXPECT_FLOAT_EQ(seen[1].x, 160.f);
  EXPECT_FLOAT_EQ(seen[1].dX, 10.f);
  EXPECT_FLOAT_EQ(seen[1].dY, 5.f);
  EXPECT_TRUE(seen[1].mod.L);
  EXPECT_EQ(seen[2].kind, "up");
  EXPECT_FLOAT_EQ(seen[2].x, 160.f);
  EXPECT_FLOAT_EQ(seen[2].y, 155.f);
  EXPECT_EQ(seen[3].kind, "wheel");
  EXPECT_FLOAT_EQ(seen[3].dX, 1.f);
  EXPECT_EQ(seen[4].kind, "wheel");
  EXPECT_FLOAT_EQ(seen[4].dX, -1.f);

  // Shift+a with the focus on the editor and the pointer over the swatch.
  swatch->ClearEvents();
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  const KeyCode a = XKeysymToKeycode(d, XK_a);
  XTestFakeKeyEvent(d, shift, True, 0);
  XTestFakeKeyEvent(d, a, True, 0);
  XTestFakeKeyEvent(d, a, False, 0);
  XTestFakeKeyEvent(d, shift, False, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(4));
  const std::vector<SeenEvent> keys = Seen({"keydown"});
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key.VK, 16);
  EXPECT_EQ(keys[1].key.VK, 65);
  EXPECT_STREQ(keys[1].key.utf8, "A");
  EXPECT_TRUE(keys[1].key.S);
  EXPECT_FALSE(keys[1].key.C || keys[1].key.A);
  EXPECT_FLOAT_EQ(keys[1].x, 160.f); // the pointer's place, logical
  EXPECT_FLOAT_EQ(keys[1].y, 155.f);
  EXPECT_EQ(Seen({"keyup"}).size(), 2u);
}

TEST_F(EditorInput, SyntheticButtonsCarryModifiersAndLogicalPositions)
{
  Send(Button(ButtonPress, 1, 200, 240, ShiftMask | ControlMask | Mod1Mask | Button3Mask, 5000));
  Send(Motion(210, 250, Button1Mask | Button3Mask));
  Send(Motion(210, 250, Button1Mask)); // no movement: the kit hands controls moves only
  Send(Button(ButtonRelease, 1, 210, 250, Button1Mask, 5000));
  // A drag with the right button; motion with only the middle button held is hover.
  Send(Button(ButtonPress, 3, 300, 300, 0, 90000));
  Send(Motion(300, 280, Button3Mask));
  Send(Button(ButtonRelease, 3, 300, 280, Button3Mask, 90000));
  Send(Motion(310, 310, Button2Mask));
  Send(Button(ButtonPress, 2, 310, 310, 0, 200000));
  Send(Button(ButtonPress, 6, 310, 310, 0, 200000));
  Send(Button(ButtonPress, 7, 310, 310, 0, 200000));
  Send(Button(ButtonPress, 4, 310, 310, ControlMask, 200000));
  // A last wheel step, taken in order after them: nothing else came of the events above.
  Send(Button(ButtonPress, 5, 300, 300));
  ASSERT_TRUE(WaitEvents(8));
  const std::vector<SeenEvent> seen = swatch->Events();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[7].kind, "wheel");
  EXPECT_FALSE(seen[7].mod.C);

  EXPECT_EQ(seen[0].kind, "down");
  EXPECT_FLOAT_EQ(seen[0].x, 100.f);
  EXPECT_FLOAT_EQ(seen[0].y, 120.f);
  EXPECT_TRUE(seen[0].mod.L && seen[0].mod.R && seen[0].mod.S && seen[0].mod.C && seen[0].mod.A);
  EXPECT_EQ(seen[1].kind, "drag");
  EXPECT_FLOAT_EQ(seen[1].dX, 5.f);
  EXPECT_FLOAT_EQ(seen[1].dY, 5.f);
  EXPECT_TRUE(seen[1].mod.L && seen[1].mod.R);
  EXPECT_FALSE(seen[1].mod.S);
  EXPECT_EQ(seen[2].kind, "up");
  EXPECT_EQ(seen[3].kind, "down");
  EXPECT_TRUE(seen[3].mod.R);
  EXPECT_FALSE(seen[3].mod.L);
  EXPECT_EQ(seen[4].kind, "drag");
  EXPECT_FLOAT_EQ(seen[4].dY, -10.f);
  EXPECT_TRUE(seen[4].mod.R && !seen[4].mod.L);
  EXPECT_EQ(seen[5].kind, "up");
  EXPECT_EQ(seen[6].kind, "wheel");
  EXPECT_FLOAT_EQ(seen[6].dX, 1.f);
  EXPECT_TRUE(seen[6].mod.C);
}

TEST_F(EditorInput, DoubleClickEdges)
{
  // Window pixels at scale 2: 9 px are 4.5 logical pixels, 10 px are 5.
  const struct
  {
    const char* what;
    unsigned first, second;
    Time dt;
    int dx;
    const char* expected;
  } cases[] = {
      {"249 ms, 4.5 px", 1, 1, 249, 9, "down dbl"}, {"250 ms", 1, 1, 250, 0, "down down"},
      {"5 px", 1, 1, 100, 10, "down down"},         {"other button", 1, 3, 100, 0, "down down"},
      {"right twice", 3, 3, 249, 0, "down dbl"},
  };
  Time base = 100000;
  for (const auto& c : cases)
  {
    swatch->ClearEvents();
    Click(c.first, 300, 300, base);
    Click(c.second, 300 + c.dx, 300, base + c.dt);
    ASSERT_TRUE(WaitPresses(2)) << c.what;
    std::string kinds;
    for (const SeenEvent& e : Seen({"down", "dbl"}))
      kinds += (kinds.empty() ? "" : " ") + e.kind;
    EXPECT_EQ(kinds, c.expected) << c.what;
    base += 100000;
  }

  // Across the wrap of the server clock (32 ms apart in truth): two presses. Then a
  // triple click: single, double, single (the stored time is 0 after a double click).
  swatch->ClearEvents();
  Click(1, 300, 300, 0xfffffff0ul);
  Click(1, 300, 300, 0x10);
  Click(1, 300, 300, base);
  Click(1, 300, 300, base + 100);
  Click(1, 300, 300, base + 110);
  ASSERT_TRUE(WaitPresses(5));
  std::string kinds;
  for (const SeenEvent& e : Seen({"down", "dbl"}))
    kinds += (kinds.empty() ? "" : " ") + e.kind;
  EXPECT_EQ(kinds, "down down down dbl down");
}

TEST_F(EditorInput, KeysTextKeypadFunctionKeysAndANonLatinLetter)
{
  PointerTo(300, 300);
  // A spare key code becomes the Cyrillic short i, as a Russian layout would make it.
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeyCode spare = 0;
  for (int code = maxCode; code >= minCode && !spare; --code)
    if (XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
      spare = static_cast<KeyCode>(code);
  ASSERT_NE(spare, 0);
  KeySym shortI = XK_Cyrillic_shorti;
  // Every client hears of the new mapping before any event sent after the change.
  XChangeKeyboardMapping(d, spare, 1, &shortI, 1);
  XSync(d, False);

  // Num Lock's modifier bit, as the server's map says.
  unsigned numLock = 0;
  XModifierKeymap* map = XGetModifierMapping(d);
  const KeyCode numLockCode = XKeysymToKeycode(d, XK_Num_Lock);
  for (int m = 0; m < 8; ++m)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (numLockCode && map->modifiermap[m * map->max_keypermod + k] == numLockCode)
        numLock = 1u << m;
  XFreeModifiermap(map);
  ASSERT_NE(numLock, 0u);

  Send(Key(KeyPress, XKeysymToKeycode(d, XK_F1), 0)); // no text, no table entry: dropped
  Send(Key(KeyPress, XKeysymToKeycode(d, XK_a), ShiftMask));
  Send(Key(KeyPress, XKeysymToKeycode(d, XK_KP_Begin), numLock));
  Send(Key(KeyPress, spare, 0));
  Send(Key(KeyPress, XKeysymToKeycode(d, XK_Return), ControlMask | Mod1Mask));
  Send(Key(KeyRelease, XKeysymToKeycode(d, XK_a), 0));
  // A wheel step, taken in order after them: the F1 key gave nothing.
  Send(Button(ButtonPress, 4, 300, 300));
  ASSERT_TRUE(WaitEvents(6));
  const std::vector<SeenEvent> seen = swatch->Events();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[5].kind, "wheel");

  EXPECT_EQ(seen[0].kind, "keydown");
  EXPECT_EQ(seen[0].key.VK, 65);
  EXPECT_STREQ(seen[0].key.utf8, "A");
  EXPECT_TRUE(seen[0].key.S);
  EXPECT_FLOAT_EQ(seen[0].x, 150.f);
  EXPECT_FLOAT_EQ(seen[0].y, 150.f);
  EXPECT_EQ(seen[1].key.VK, 101);
  EXPECT_STREQ(seen[1].key.utf8, "5");
  EXPECT_EQ(seen[2].key.VK, 0);
  EXPECT_STREQ(seen[2].key.utf8, "\xd0\xb9");
  EXPECT_EQ(seen[3].key.VK, 13);
  EXPECT_TRUE(seen[3].key.C && seen[3].key.A && !seen[3].key.S);
  EXPECT_EQ(seen[4].kind, "keyup");
  EXPECT_EQ(seen[4].key.VK, 65);
}

// The editor's pointer grab lasts until it has read the release; a wheel step that the
// server handles in between still reaches it. The host holds the server meanwhile, so
// that the editor cannot read the release first.
TEST_F(EditorInput, AWheelStepBeforeTheEditorReadTheReleaseReachesIt)
{
  XTestFakeMotionEvent(d, -1, 300, 300, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(1));
  XGrabServer(d);
  XTestFakeButtonEvent(d, 1, False, 0);
  XTestFakeButtonEvent(d, 4, True, 0);
  XTestFakeButtonEvent(d, 4, False, 0);
  XUngrabServer(d);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(3));
  std::vector<std::string> kinds;
  for (const SeenEvent& e : swatch->Events())
    kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"down", "up", "wheel"}));
}

TEST_F(EditorInput, ExposeSeriesRepaintsOnceOnItsLastEvent)
{
  const auto expose = [](int count) {
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.width = 10;
    e.xexpose.height = 10;
    e.xexpose.count = count;
    return e;
  };
  // A wheel step marks the end of a tick's events; the tick after the next marker has
  // certainly finished drawing.
  const auto settle = [&](size_t& markers) {
    Send(Button(ButtonPress, 4, 300, 300));
    ASSERT_TRUE(WaitEvents(++markers));
    Send(Button(ButtonPress, 4, 300, 300));
    ASSERT_TRUE(WaitEvents(++markers));
  };
  size_t markers = 0;
  settle(markers);
  // What one redraw of everything costs in draws of the swatch (regions overlap).
  int draws = swatch->Draws();
  editor->SetAllControlsDirty();
  settle(markers);
  const int fullRedraw = swatch->Draws() - draws;
  ASSERT_GT(fullRedraw, 0);

  draws = swatch->Draws();
  Send(expose(2));
  Send(expose(1));
  settle(markers);
  EXPECT_EQ(swatch->Draws(), draws);
  Send(expose(0));
  settle(markers);
  EXPECT_EQ(swatch->Draws(), draws + fullRedraw);
}

// The cursor the server shows at the pointer, as pixels.
std::vector<unsigned long> ShownCursor(Display* d)
{
  std::vector<unsigned long> pixels;
  if (XFixesCursorImage* image = XFixesGetCursorImage(d))
  {
    // Xlib hands each 32-bit ARGB pixel over in a long, sign-extended.
    for (const unsigned long pixel : std::span(image->pixels, image->width * image->height))
      pixels.push_back(pixel & 0xfffffffful);
    pixels.push_back(static_cast<unsigned long>(image->width) << 16 | image->height);
    XFree(image);
  }
  return pixels;
}

// A host cursor the test draws itself: a still image it knows to the pixel. A font cursor
// would not do, as a cursor theme may animate it (the watch spins), and any frame
// of it would pass for the cursor the editor sets next.
constexpr unsigned kHostCursorSide = 8;

Cursor MakeHostCursor(Display* d, Window w)
{
  const unsigned char bits[kHostCursorSide] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  const Pixmap square =
      XCreateBitmapFromData(d, w, reinterpret_cast<const char*>(bits), kHostCursorSide, kHostCursorSide);
  XColor white{};
  white.red = white.green = white.blue = 0xffff;
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(d, square, square, &white, &black, 0, 0);
  XFreePixmap(d, square);
  return cursor;
}

// That cursor as ShownCursor gives it: opaque white, then its size.
std::vector<unsigned long> HostCursorImage()
{
  std::vector<unsigned long> pixels(kHostCursorSide * kHostCursorSide, 0xfffffffful);
  pixels.push_back(kHostCursorSide << 16 | kHostCursorSide);
  return pixels;
}

// A read the server refused is no cursor, and so not a blank one either.
bool IsBlank(const std::vector<unsigned long>& cursor)
{
  if (cursor.empty())
    return false;
  for (size_t i = 0; i + 1 < cursor.size(); ++i)
    if (cursor[i] & 0xff000000ul)
      return false;
  return true;
}

TEST_F(EditorInput, CursorsHideShowWarpAndPointerQuery)
{
  int eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XFixesQueryExtension(d, &eventBase, &errorBase));
  // The host's own cursor on its window, seen where the editor does not reach. The shown
  // cursor may follow the warp late, so the wait is for that very image.
  const Cursor hostCursor = MakeHostCursor(d, parent);
  XDefineCursor(d, parent, hostCursor);
  PointerTo(2000, 900);
  const std::vector<unsigned long> parentCursor = HostCursorImage();
  ASSERT_TRUE(WaitFor([&] { return ShownCursor(d) == parentCursor; }));
  PointerTo(300, 300);

  // Hiding before any cursor was set, then showing, gives the parent's cursor back.
  editor->HideMouseCursor(true);
  EXPECT_TRUE(WaitFor([&] { return IsBlank(ShownCursor(d)); }));
  editor->HideMouseCursor(true); // the blank cursor is made once
  editor->HideMouseCursor(false);
  EXPECT_TRUE(WaitFor([&] { return ShownCursor(d) == parentCursor; }));

  EXPECT_EQ(editor->SetMouseCursor(ECursor::ARROW), ECursor::ARROW);
  std::vector<unsigned long> arrow;
  ASSERT_TRUE(WaitFor([&] { return !(arrow = ShownCursor(d)).empty() && arrow != parentCursor; }));
  EXPECT_EQ(editor->SetMouseCursor(ECursor::SIZENWSE), ECursor::ARROW);
  std::vector<unsigned long> corner;
  ASSERT_TRUE(WaitFor([&] { return !(corner = ShownCursor(d)).empty() && corner != arrow; }));
  EXPECT_EQ(editor->SetMouseCursor(static_cast<ECursor>(99)), ECursor::SIZENWSE);
  EXPECT_TRUE(WaitFor([&] { return ShownCursor(d) == arrow; }));
  editor->SetMouseCursor(ECursor::SIZENWSE);
  editor->HideMouseCursor(true);
  EXPECT_TRUE(WaitFor([&] { return IsBlank(ShownCursor(d)); }));
  editor->HideMouseCursor(false);
  EXPECT_TRUE(WaitFor([&] { return ShownCursor(d) == corner; }));

  // Warp and query in logical pixels: (100, 50) is window pixel (200, 100) at scale 2.
  editor->MoveMouseCursor(100.f, 50.f);
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  ASSERT_TRUE(WaitFor([&] {
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &wx, &wy, &mask);
    return rootX == 200 && rootY == 100;
  }));
  float x = -1.f, y = -1.f;
  editor->GetMouseLocation(x, y);
  EXPECT_FLOAT_EQ(x, 100.f);
  EXPECT_FLOAT_EQ(y, 50.f);
  XFreeCursor(d, hostCursor);
}

TEST_F(EditorInput, ReleasingTheCaptureUngrabsThePointer)
{
  PointerTo(300, 300);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  ASSERT_TRUE(WaitEvents(1));
  EXPECT_EQ(XGrabPointer(d, parent, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime), AlreadyGrabbed);
  editor->ReleaseMouseCapture();
  EXPECT_EQ(XGrabPointer(d, parent, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime), GrabSuccess);
  XUngrabPointer(d, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
}

// Motion stops at the window's edge: only the leave tells the control last under the
// pointer that the pointer has gone, whether it left at once or at the end of a drag.
TEST(EditorHover, LeavingTheWindowEndsTheHover)
{
  TestHost host;
  Display* d = host.display();
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  delegate.mouseOver = true;
  IGraphicsLinux editor(delegate, 790, 350, 1000, 1.f);
  const Window window = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kBlue)));
  const SwatchControl& swatch = *delegate.swatchA;
  auto count = [&swatch](const char* kind) {
    const std::vector<SeenEvent> seen = swatch.Events();
    return std::count_if(seen.begin(), seen.end(), [kind](const SeenEvent& e) { return e.kind == kind; });
  };
  auto pointer = [d](int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
  };
  auto button = [d](bool press) {
    XTestFakeButtonEvent(d, 1, press ? True : False, CurrentTime);
    XSync(d, False);
  };
  for (bool held : {false, true})
  {
    const auto overs = count("over");
    const auto outs = count("out");
    pointer(150, 150);
    ASSERT_TRUE(WaitFor([&] { return count("over") > overs; })) << (held ? "held" : "straight");
    if (held)
    {
      button(true);
      ASSERT_TRUE(WaitFor([&] { return count("down") > 0; }));
    }
    pointer(1200, 600); // outside the editor, over the host's window
    if (held)
      button(false);
    EXPECT_TRUE(WaitFor([&] { return count("out") > outs; })) << (held ? "after a drag" : "straight out");
  }
  editor.CloseWindow();
}

TEST(EditorInputClosed, CursorCallsOnAClosedWindowMakeNoXCall)
{
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 18, 1.f);
  EXPECT_EQ(editor.SetMouseCursor(ECursor::HAND), ECursor::ARROW);
  EXPECT_EQ(editor.SetMouseCursor(ECursor::ARROW), ECursor::HAND); // recorded while closed
  editor.HideMouseCursor(true);
  editor.MoveMouseCursor(10.f, 10.f);
  float x = 7.f, y = 8.f;
  editor.GetMouseLocation(x, y);
  EXPECT_EQ(x, 7.f);
  EXPECT_EQ(y, 8.f);
  editor.ReleaseMouseCapture();
}

} // namespace
