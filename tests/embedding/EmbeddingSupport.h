// What the embedding tests share: a temporary preferences folder that the editor reads
// and writes instead of the user's, the host's side of the embedding, a top-level X
// window of the test's own with a look at the editor window inside it, and the calls
// that open the editor there.
#pragma once

#include "clap/clap.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// XDG_CONFIG_HOME pointed at a fresh folder for the object's life.
class PrefsFolder
{
public:
  PrefsFolder()
  {
    char pattern[] = "/tmp/quorvel-embedding-XXXXXX";
    mPath = mkdtemp(pattern);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old)
      mOld = old;
    setenv("XDG_CONFIG_HOME", mPath.c_str(), 1);
  }
  ~PrefsFolder()
  {
    mOld ? setenv("XDG_CONFIG_HOME", mOld->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  PrefsFolder(const PrefsFolder&) = delete;
  PrefsFolder& operator=(const PrefsFolder&) = delete;

  const std::string& Path() const { return mPath; }
  std::filesystem::path File() const
  {
    return std::filesystem::path(mPath) / "Brannholt Audio/Preferences/Quorvel-display-scale.txt";
  }

private:
  std::string mPath;
  std::optional<std::string> mOld;
};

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

// What a host does to open the plug-in's editor in its window: create, set_scale when a
// scale is given, set_parent, show; fails naming the first call the plug-in refuses.
inline ::testing::AssertionResult ShowEditorIn(const clap_plugin_gui_t& gui, const clap_plugin_t* p,
                                               unsigned long window, std::optional<double> scale = std::nullopt)
{
  if (!gui.create(p, CLAP_WINDOW_API_X11, false))
    return ::testing::AssertionFailure() << "create refused";
  if (scale && !gui.set_scale(p, *scale))
    return ::testing::AssertionFailure() << "set_scale refused";
  clap_window_t w{CLAP_WINDOW_API_X11, {}};
  w.x11 = window;
  if (!gui.set_parent(p, &w))
    return ::testing::AssertionFailure() << "set_parent refused";
  if (!gui.show(p))
    return ::testing::AssertionFailure() << "show refused";
  return ::testing::AssertionSuccess();
}
