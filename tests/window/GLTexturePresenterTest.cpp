// The GL texture presenter on a real GLX window: the image reaches the window the right
// way up, and a partial upload changes only the rows it names.

#include "GLTexturePresenter.h"

#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace
{

using iplug::linux_window::GLTexturePresenter;
using iplug::linux_window::ImageView;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Each test gets its own connection, a mapped 64 x 48 GLX window and a direct context made current
// on this thread, so the presenter's GL calls draw into that window.
class GLWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_TRUE(mDisplay);
    int attributes[] = {GLX_RGBA, GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
    XVisualInfo* visual = glXChooseVisual(mDisplay, DefaultScreen(mDisplay), attributes);
    ASSERT_TRUE(visual);
    const Window root = RootWindow(mDisplay, DefaultScreen(mDisplay));
    XSetWindowAttributes wa{};
    // A visual differing from the root's needs a colormap made for it, or XCreateWindow with that
    // visual and depth fails.
    wa.colormap = mColormap = XCreateColormap(mDisplay, root, visual->visual, AllocNone);
    mWindow = XCreateWindow(mDisplay, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                            CWColormap, &wa);
    mContext = glXCreateContext(mDisplay, visual, nullptr, True);
    XFree(visual);
    ASSERT_TRUE(mContext);
    XMapWindow(mDisplay, mWindow);
    // The sync makes the server create and map the window before the context is bound to it.
    XSync(mDisplay, False);
    glXMakeCurrent(mDisplay, mWindow, mContext);
  }

  void TearDown() override
  {
    // TearDown still runs when an ASSERT in SetUp stopped it, so with no display there is nothing
    // to free.
    if (!mDisplay)
      return;
    // The texture is released while the context is still current, as GL deletes objects only
    // through a current context.
    mPresenter.ReleaseTexture();
    glXMakeCurrent(mDisplay, 0, nullptr);
    if (mContext)
      glXDestroyContext(mDisplay, mContext);
    XDestroyWindow(mDisplay, mWindow);
    XFreeColormap(mDisplay, mColormap);
    XCloseDisplay(mDisplay);
  }

  // Rows are a half-open range: Show(10, 20) uploads rows 10 to 19 of the 256-byte-stride image,
  // then swaps and waits so the window holds the frame before XGetImage reads it.
  void Show(int firstRow, int endRow)
  {
    const ImageView image{reinterpret_cast<const uint8_t*>(mPixels.data()), kWidth, kHeight, kWidth * 4};
    mPresenter.Present(image, firstRow, endRow, kWidth, kHeight);
    glXSwapBuffers(mDisplay, mWindow);
    glXWaitGL();
  }

  uint32_t WindowPixel(int x, int y)
  {
    XImage* image = XGetImage(mDisplay, mWindow, x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask drops the top byte, so the default 0xff0000ff fill reads back as 0x0000ff.
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return pixel;
  }

  // Changes only the CPU copy; nothing reaches the window until Show uploads those rows.
  void FillRows(int first, int end, uint32_t argb)
  {
    for (int y = first; y < end; ++y)
      for (int x = 0; x < kWidth; ++x)
        mPixels[static_cast<size_t>(y * kWidth + x)] = argb;
  }

  Display* mDisplay = nullptr;
  Window mWindow = 0;
  Colormap mColormap = 0;
  GLXContext mContext = nullptr;
  GLTexturePresenter mPresenter;
  std::vector<uint32_t> mPixels = std::vector<uint32_t>(kWidth * kHeight, 0xff0000ff);
};

TEST_F(GLWindow, ImageIsShownUprightAndPartialUploadsChangeOnlyTheirRows)
{
  ASSERT_TRUE(mPresenter.Load());
  FillRows(0, 8, 0xffff0000); // red band at the top
  Show(0, 0);                 // a new texture takes the whole image whatever the rows
  EXPECT_EQ(WindowPixel(5, 2), 0xff0000u);
  EXPECT_EQ(WindowPixel(5, 40), 0x0000ffu);

  FillRows(10, 20, 0xff00ff00);
  FillRows(30, 40, 0xff00ff00);
  Show(10, 20);
  EXPECT_EQ(WindowPixel(7, 15), 0x00ff00u);
  EXPECT_EQ(WindowPixel(7, 35), 0x0000ffu); // changed in memory, not uploaded
  EXPECT_EQ(WindowPixel(7, 2), 0xff0000u);  // kept from the first upload
}

} // namespace
