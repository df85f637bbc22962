// The editor's X error handlers: errors of its own connections are taken, every other
// connection's errors reach the handler installed before it, and that handler is back
// once the last connection is let go (the loss of a connection itself is tested with a
// real server going away, in the embedding tests).

#include "XErrorHandler.h"

#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{

using namespace iplug::linux_x11;

int gForeignErrors = 0;

int CountForeignError(Display*, XErrorEvent*)
{
  ++gForeignErrors;
  return 0;
}

// A request that the server refuses with BadWindow, made to arrive at once.
void ProvokeError(Display* display)
{
  XMapWindow(display, static_cast<Window>(0x7ffffff0));
  XSync(display, False);
}

TEST(XErrorHandler, TakesOwnErrorsAndPassesOthersOn)
{
  Display* own = XOpenDisplay(nullptr);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(own && other);
  XSetErrorHandler(CountForeignError);
  gForeignErrors = 0;

  TakeErrorsOf(own);
  ProvokeError(own);
  ProvokeError(own);
  EXPECT_EQ(ErrorsTakenOn(own), 2u);
  EXPECT_EQ(gForeignErrors, 0);

  ProvokeError(other);
  EXPECT_EQ(gForeignErrors, 1);
  EXPECT_EQ(ErrorsTakenOn(other), 0u);

  // A second editor's connection; the first one leaving keeps the handler in place.
  Display* second = XOpenDisplay(nullptr);
  TakeErrorsOf(second);
  ReleaseErrorsOf(own);
  ProvokeError(second);
  EXPECT_EQ(ErrorsTakenOn(second), 1u);
  ProvokeError(own);
  EXPECT_EQ(gForeignErrors, 2);

  // The last one leaving puts the previous handler back.
  XCloseDisplay(second);
  ReleaseErrorsOf(second);
  EXPECT_EQ(XSetErrorHandler(CountForeignError), &CountForeignError);

  XCloseDisplay(own);
  XCloseDisplay(other);
}

TEST(XErrorHandler, LaterHandlerOfSomeoneElseIsKept)
{
  Display* own = XOpenDisplay(nullptr);
  ASSERT_TRUE(own);
  XSetErrorHandler(nullptr);
  TakeErrorsOf(own);
  XSetErrorHandler(CountForeignError); // installed by someone else after the editor's
  ReleaseErrorsOf(own);
  EXPECT_EQ(XSetErrorHandler(nullptr), &CountForeignError);
  XCloseDisplay(own);
}

int HostIOError(Display*)
{
  return 0;
}

int LaterIOError(Display*)
{
  return 0;
}

// The I/O error handler in place, left in place.
XIOErrorHandler CurrentIOErrorHandler()
{
  const XIOErrorHandler current = XSetIOErrorHandler(nullptr);
  XSetIOErrorHandler(current);
  return current;
}

TEST(XErrorHandler, TheIOErrorHandlerBeforeIsBackAfterTheLastConnection)
{
  Display* own = XOpenDisplay(nullptr);
  ASSERT_TRUE(own);
  XSetIOErrorHandler(HostIOError);
  TakeErrorsOf(own);
  EXPECT_NE(CurrentIOErrorHandler(), &HostIOError);
  ReleaseErrorsOf(own);
  EXPECT_EQ(CurrentIOErrorHandler(), &HostIOError);

  TakeErrorsOf(own);
  XSetIOErrorHandler(LaterIOError); // installed by someone else after the editor's
  ReleaseErrorsOf(own);
  EXPECT_EQ(CurrentIOErrorHandler(), &LaterIOError);
  XSetIOErrorHandler(nullptr);
  XCloseDisplay(own);
}

} // namespace
