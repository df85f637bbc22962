// Pointer and key input for the embedding tests, faked through XTest as a hand gives it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <chrono>
#include <thread>

// Input as the X server delivers it to whichever window it concerns, from a connection
// of its own (so that a thread other than the host's main thread can drive it).
class FakeInput
{
public:
  // The pace of a pointer move; a button waits three times as long, a key twice.
  explicit FakeInput(std::chrono::milliseconds pace = std::chrono::milliseconds(20))
    : mDisplay(XOpenDisplay(nullptr)),
      mPace(pace)
  {}
  ~FakeInput()
  {
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  Display* Get() const { return mDisplay; }

  // The sleeps only pace the input, as a hand would.
  void Move(int x, int y) { Move(x, y, mPace); }
  void Move(int x, int y, std::chrono::milliseconds pace)
  {
    XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
    Sync(pace);
  }
  void Button(unsigned button, bool press)
  {
    XTestFakeButtonEvent(mDisplay, button, press ? True : False, CurrentTime);
    Sync(3 * mPace);
  }
  void Click(unsigned button = 1)
  {
    Button(button, true);
    Button(button, false);
  }
  // Two clicks in one burst: paced like the others, a loaded machine could space them
  // beyond a double click's interval, which the server's time stamps measure.
  void DoubleClick()
  {
    DoubleClickAndHold();
    Button(1, false);
  }
  // The same up to the second press, whose button stays down.
  void DoubleClickAndHold()
  {
    for (const bool press : {true, false, true})
      XTestFakeButtonEvent(mDisplay, 1, press ? True : False, CurrentTime);
    Sync(3 * mPace);
  }
  void Key(KeySym sym, bool press)
  {
    XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, sym), press ? True : False, CurrentTime);
    Sync(2 * mPace);
  }
  void Tap(KeySym sym)
  {
    Key(sym, true);
    Key(sym, false);
  }
  // One wheel step up or down.
  void Wheel(bool up) { Click(up ? 4 : 5); }

  // Whether the pointer shows as anything but the blank cursor a held knob sets.
  bool PointerShown()
  {
    XFixesCursorImage* image = XFixesGetCursorImage(mDisplay);
    if (!image)
      return false;
    const bool blank = std::all_of(image->pixels, image->pixels + image->width * image->height,
                                   [](unsigned long px) { return (px >> 24) == 0; });
    XFree(image);
    return !blank;
  }

private:
  void Sync(std::chrono::milliseconds pace)
  {
    XSync(mDisplay, False);
    std::this_thread::sleep_for(pace);
  }

  Display* mDisplay = nullptr;
  const std::chrono::milliseconds mPace;
};
