// What the window tests share: a small editor delegate whose layout fills the panel with
// a background and two swatches, a swatch control that records the input reaching it,
// and a "host" with its own X connection that owns the parent window and looks at the
// editor window from outside (pixels, geometry, properties).
#pragma once

#include "IGEditorDelegate.h"
#include "IGraphicsLinux.h"
#include "WDL_String.h"
#include "WaitFor.h"

// Before Xlib, whose macros (None, Bool) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quorvel_test
{

using namespace iplug::igraphics;

// An input event as a control saw it.
struct SeenEvent
{
  std::string kind; // "down", "up", "drag", "dbl", "wheel", "keydown", "keyup", "over", "out"
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f; // drag movement, or the wheel's delta
  float dY = 0.f;
  IMouseMod mod;
  IKeyPress key;
};

// A flat colour that turns to its "on" colour when its value is above 0.5.
class SwatchControl : public IControl
{
public:
  SwatchControl(const IRECT& bounds, IColor off, IColor on)
    : IControl(bounds),
      mOff(off),
      mOn(on)
  {}

  void Draw(IGraphics& g) override
  {
    g.FillRect(GetValue() > 0.5 ? mOn : mOff, mRECT);
    std::lock_guard lock(mMutex);
    ++mDraws;
  }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override { Record({"down", x, y, 0, 0, mod, {}}); }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override { Record({"up", x, y, 0, 0, mod, {}}); }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override
  {
    Record({"drag", x, y, dX, dY, mod, {}});
  }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { Record({"dbl", x, y, 0, 0, mod, {}}); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override
  {
    Record({"wheel", x, y, delta, 0, mod, {}});
  }
  // Hover reaches a control only where the layout turned mouse-over reporting on.
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    Record({"over", x, y, 0, 0, mod, {}});
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    Record({"out", 0, 0, 0, 0, {}, {}});
    IControl::OnMouseOut();
  }
  bool OnKeyDown(float x, float y, const IKeyPress& key) override
  {
    Record({"keydown", x, y, 0, 0, {}, key});
    return true;
  }
  bool OnKeyUp(float x, float y, const IKeyPress& key) override
  {
    Record({"keyup", x, y, 0, 0, {}, key});
    return true;
  }

  std::vector<SeenEvent> Events() const
  {
    std::lock_guard lock(mMutex);
    return mEvents;
  }
  size_t NumEvents() const
  {
    std::lock_guard lock(mMutex);
    return mEvents.size();
  }
  void ClearEvents()
  {
    std::lock_guard lock(mMutex);
    mEvents.clear();
  }
  int Draws() const
  {
    std::lock_guard lock(mMutex);
    return mDraws;
  }

private:
  void Record(const SeenEvent& e)
  {
    std::lock_guard lock(mMutex);
    mEvents.push_back(e);
  }

  IColor mOff;
  IColor mOn;
  mutable std::mutex mMutex;
  std::vector<SeenEvent> mEvents;
  int mDraws = 0;
};

// The panel of the tests: 790 x 350, a dark background, swatch A on the left and
// swatch B on the right.
inline const IRECT kSwatchA{100.f, 100.f, 200.f, 200.f};
inline const IRECT kSwatchB{500.f, 100.f, 600.f, 200.f};
inline const IColor kBackground{255, 30, 30, 30};
inline const IColor kBlue{255, 0, 0, 255};
inline const IColor kRed{255, 255, 0, 0};
inline const IColor kGreen{255, 0, 255, 0};

class PanelControl : public IControl
{
public:
  PanelControl(const IRECT& bounds)
    : IControl(bounds)
  {
    SetIgnoreMouse(true);
  }
  void Draw(IGraphics& g) override { g.FillRect(kBackground, mRECT); }
};

class TestDelegate : public IGEditorDelegate
{
public:
  TestDelegate()
  {
    mMakeGraphicsFunc = [this] { return MakeGraphics(*this, 790, 350, 60, mDrawScale); };
    mLayoutFunc = [this](IGraphics* g) {
      g->EnableMouseOver(mouseOver);
      g->AttachControl(new PanelControl(IRECT(0.f, 0.f, 790.f, 350.f)));
      swatchA = static_cast<SwatchControl*>(g->AttachControl(new SwatchControl(kSwatchA, kBlue, kRed)));
      swatchB = static_cast<SwatchControl*>(g->AttachControl(new SwatchControl(kSwatchB, kGreen, kRed)));
      ++layouts;
    };
  }

  float mDrawScale = 1.f;
  bool mouseOver = false;
  SwatchControl* swatchA = nullptr;
  SwatchControl* swatchB = nullptr;
  int layouts = 0;
};

// The host side: its own connection, a parent window on the root, and looks at windows.
class TestHost
{
public:
  TestHost() { mDisplay = XOpenDisplay(nullptr); }
  ~TestHost()
  {
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  Display* display() const { return mDisplay; }

  // A mapped top-level window at the root's origin, big enough for any editor.
  Window MakeParent(int width = 2100, int height = 1000)
  {
    const Window root = DefaultRootWindow(mDisplay);
    XSetWindowAttributes wa{};
    wa.override_redirect = True; // placed exactly where asked, as no window manager runs
    const Window parent =
        XCreateWindow(mDisplay, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &wa);
    XMapWindow(mDisplay, parent);
    XSync(mDisplay, False);
    return parent;
  }

  XWindowAttributes Attributes(Window w)
  {
    XWindowAttributes a{};
    XGetWindowAttributes(mDisplay, w, &a);
    return a;
  }

  // The window's parent and its number of children.
  Window ParentOf(Window w) { return QueryTree(w).first; }
  int NumChildren(Window w) { return QueryTree(w).second; }

  // The window's pixels as 0xRRGGBB values, row by row.
  std::vector<uint32_t> Grab(Window w)
  {
    const XWindowAttributes a = Attributes(w);
    std::vector<uint32_t> pixels;
    if (!Viewable(w))
      return pixels;
    XImage* image = XGetImage(mDisplay, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image)
      return pixels;
    pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffff);
    XDestroyImage(image);
    return pixels;
  }

  // XGetImage refuses a window that is not on screen yet, or a point outside it.
  bool Viewable(Window w, int x = 0, int y = 0)
  {
    const XWindowAttributes a = Attributes(w);
    return a.map_state == IsViewable && x >= 0 && y >= 0 && x < a.width && y < a.height;
  }

  uint32_t Pixel(Window w, int x, int y)
  {
    if (!Viewable(w, x, y))
      return 0xdeadbeef;
    XImage* image = XGetImage(mDisplay, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xdeadbeef;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return pixel;
  }

  bool WaitForPixel(Window w, int x, int y, uint32_t rgb)
  {
    return WaitFor([&] { return Pixel(w, x, y) == rgb; });
  }

private:
  std::pair<Window, int> QueryTree(Window w)
  {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    XQueryTree(mDisplay, w, &root, &parent, &children, &n);
    if (children)
      XFree(children);
    return {parent, static_cast<int>(n)};
  }

  Display* mDisplay = nullptr;
};

inline uint32_t RGB(const IColor& c)
{
  return static_cast<uint32_t>(c.R) << 16 | static_cast<uint32_t>(c.G) << 8 | static_cast<uint32_t>(c.B);
}

// Writes the window's pixels as a PNG into the folder named by QUORVEL_SCREENSHOTS, when
// it is set, for a person to look at.
inline void SaveScreenshot(TestHost& host, Window w, const std::string& name)
{
  const char* folder = std::getenv("QUORVEL_SCREENSHOTS");
  if (!folder || !*folder)
    return;
  std::vector<uint32_t> pixels = host.Grab(w);
  const XWindowAttributes a = host.Attributes(w);
  if (pixels.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.height))
    return;
  for (uint32_t& p : pixels)
    p |= 0xff000000u;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, a.width, a.height, a.width * 4);
  cairo_surface_write_to_png(surface, (std::string(folder) + "/" + name + ".png").c_str());
  cairo_surface_destroy(surface);
}

inline Window XWindowOf(void* handle)
{
  return static_cast<Window>(reinterpret_cast<uintptr_t>(handle));
}

} // namespace quorvel_test
