// Every test program that includes this runs against its own Xvfb, started before the
// first test and stopped after the last, with DISPLAY pointed at it.
#pragma once

#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

// Mesa unloads its GL driver when the last connection that used it closes, and what the
// driver keeps for the whole process then looks leaked to LeakSanitizer at exit. The
// tests keep the driver loaded for the whole run instead.
inline void KeepGLDriverLoaded()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return;
  int attributes[] = {GLX_RGBA, None};
  if (XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes))
    XFree(visual);
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
  XCloseDisplay(display);
}

class XvfbEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    ASSERT_TRUE(mServer.StartAndExport()) << mServer.Error();
    KeepGLDriverLoaded();
  }
  void TearDown() override { mServer.Stop(); }

private:
  quorvel_test::XvfbServer mServer;
};

inline ::testing::Environment* const gXvfbEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
