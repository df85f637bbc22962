// A top-level X window of the caller's own for the editor to be embedded in, as a host's,
// with a look at the editor window inside it. Needs no test framework: the benchmarks
// open editors in it too.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <utility>

// A mapped window at the root's origin, big enough for any editor, on its own connection.
class ParentWindow
{
public:
  ParentWindow()
  {
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay)
      return;
    XSetWindowAttributes wa{};
    wa.override_redirect = True;
    mWindow = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 2400, 1100, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect, &wa);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  ~ParentWindow()
  {
    if (!mDisplay)
      return;
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
  }
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  unsigned long Id() const { return mWindow; }

  // The editor's window: the parent's only child, or 0.
  Window EditorWindow()
  {
    XSync(mDisplay, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    XQueryTree(mDisplay, mWindow, &root, &parent, &children, &n);
    const Window child = n == 1 ? children[0] : 0;
    if (children)
      XFree(children);
    return child;
  }
  // Whether the editor has drawn: its top-left corner shows more than one colour.
  bool EditorDrawn()
  {
    const Window editor = EditorWindow();
    XWindowAttributes a{};
    if (!editor || !XGetWindowAttributes(mDisplay, editor, &a))
      return false;
    XImage* image = XGetImage(mDisplay, editor, 0, 0, 40, 40, AllPlanes, ZPixmap);
    if (!image)
      return false;
    bool varied = false;
    for (int y = 0; y < 40 && !varied; ++y)
      for (int x = 0; x < 40 && !varied; ++x)
        varied = XGetPixel(image, x, y) != XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return varied;
  }
  std::pair<uint32_t, uint32_t> EditorSize()
  {
    const Window child = EditorWindow();
    XWindowAttributes a{};
    if (!child || !XGetWindowAttributes(mDisplay, child, &a))
      return {0, 0};
    return {static_cast<uint32_t>(a.width), static_cast<uint32_t>(a.height)};
  }

private:
  Display* mDisplay = nullptr;
  Window mWindow = 0;
};
