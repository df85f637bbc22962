/*
 * Wraps one Xlib connection and one top-level window behind a pimpl, so the header needs no X11
 * types. Open connects, creates and maps the window, and waits for MapNotify. Resize only sends a
 * request to the server. Poll drains the event queue and updates the cached width and height from
 * ConfigureNotify, so Width and Height lag behind a Resize until Poll has seen its result.
 * Screenshot reads the window back with XGetImage and writes it as PNG through libpng's simplified
 * API. The destructor frees whatever Open managed to create.
 */
#include "tools/cli/EditorHostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace quorvel::cli
{

struct EditorHostWindow::Impl
{
  Display* display = nullptr;
  Window window = 0;
  // The WM_DELETE_WINDOW atom, registered as a protocol so that a close from the window manager
  // arrives as a ClientMessage, which Poll turns into closed.
  Atom deleteWindow = 0;
  // Last known size: set by Open and by Poll from ConfigureNotify, never by Resize.
  uint32_t width = 0;
  uint32_t height = 0;
};

EditorHostWindow::EditorHostWindow()
  : mImpl(std::make_unique<Impl>())
{}

EditorHostWindow::~EditorHostWindow()
{
  // Open never connected, or failed to, so there is neither a window nor a display to free.
  if (!mImpl->display)
    return;
  if (mImpl->window)
    XDestroyWindow(mImpl->display, mImpl->window);
  XCloseDisplay(mImpl->display);
}

bool EditorHostWindow::Open(uint32_t width, uint32_t height, const char* title, std::string& why)
{
  Impl& x = *mImpl;
  x.display = XOpenDisplay(nullptr);
  if (!x.display)
  {
    why = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  XSetWindowAttributes attributes{};
  // StructureNotifyMask selects MapNotify and ConfigureNotify, the events that Open and Poll act
  // on.
  attributes.event_mask = StructureNotifyMask;
  attributes.background_pixel = BlackPixel(x.display, DefaultScreen(x.display));
  x.window = XCreateWindow(x.display, DefaultRootWindow(x.display), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWEventMask | CWBackPixel, &attributes);
  x.width = width;
  x.height = height;
  XStoreName(x.display, x.window, title);
  x.deleteWindow = XInternAtom(x.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(x.display, x.window, &x.deleteWindow, 1);
  // Mapping is asynchronous, so the loop below blocks in XWindowEvent until MapNotify arrives. It
  // consumes any earlier structure events for this window on the way.
  XMapWindow(x.display, x.window);
  // The editor is embedded into a window that exists on the server.
  for (XEvent event{}; XWindowEvent(x.display, x.window, StructureNotifyMask, &event), event.type != MapNotify;)
  {}
  return true;
}

unsigned long EditorHostWindow::Id() const
{
  return mImpl->window;
}

uint32_t EditorHostWindow::Width() const
{
  return mImpl->width;
}

uint32_t EditorHostWindow::Height() const
{
  return mImpl->height;
}

void EditorHostWindow::Resize(uint32_t width, uint32_t height)
{
  XResizeWindow(mImpl->display, mImpl->window, width, height);
  // XFlush sends the request at once instead of leaving it in Xlib's output buffer.
  XFlush(mImpl->display);
}

EditorHostWindow::Events EditorHostWindow::Poll()
{
  Impl& x = *mImpl;
  Events events;
  while (XPending(x.display) > 0)
  {
    XEvent event{};
    XNextEvent(x.display, &event);
    // Only a real size change counts: a ConfigureNotify that just moves the window, or repeats the
    // cached size, leaves resized false. When several changes are queued, the last one is the size
    // reported.
    if (event.type == ConfigureNotify && event.xconfigure.window == x.window &&
        (static_cast<uint32_t>(event.xconfigure.width) != x.width ||
         static_cast<uint32_t>(event.xconfigure.height) != x.height))
    {
      x.width = static_cast<uint32_t>(event.xconfigure.width);
      x.height = static_cast<uint32_t>(event.xconfigure.height);
      events.resized = true;
      events.width = x.width;
      events.height = x.height;
    }
    else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == x.deleteWindow)
    {
      events.closed = true;
    }
  }
  return events;
}

bool EditorHostWindow::Screenshot(const std::string& path, std::string& why)
{
  Impl& x = *mImpl;
  // XSync waits until the server has handled every request sent so far on this connection, so the
  // read-back reflects them.
  XSync(x.display, False);
  XImage* image = XGetImage(x.display, x.window, 0, 0, x.width, x.height, AllPlanes, ZPixmap);
  if (!image)
  {
    why = "the window's pixels cannot be read";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(x.width) * x.height * 3);
  for (uint32_t row = 0; row < x.height; ++row)
    for (uint32_t col = 0; col < x.width; ++col)
    {
      const unsigned long pixel = XGetPixel(image, static_cast<int>(col), static_cast<int>(row));
      uint8_t* out = &rgb[(static_cast<size_t>(row) * x.width + col) * 3];
      // Red comes from bits 16–23, green from 8–15 and blue from 0–7. For example, pixel 0x336699
      // becomes the bytes 0x33, 0x66, 0x99.
      out[0] = static_cast<uint8_t>(pixel >> 16);
      out[1] = static_cast<uint8_t>(pixel >> 8);
      out[2] = static_cast<uint8_t>(pixel);
    }
  XDestroyImage(image);

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = x.width;
  png.height = x.height;
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 means the rows are packed at width × 3 bytes each. On failure, png.message
  // carries libpng's reason.
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr))
  {
    why = "cannot write " + path + ": " + png.message;
    return false;
  }
  return true;
}

} // namespace quorvel::cli
