// The editor window on a private Xvfb with Mesa's GLX: it opens inside the host's window
// at the pixel size of the scale rules and shows what the panel draws; a dirty control
// is redrawn at the next tick and nothing else changes; it closes and reopens without
// leaving anything behind, stops drawing when the host destroys its window first and
// still closes, and fails cleanly without an X server.

#include "EditorWindowHarness.h"
#include "ProcessThreads.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace
{

using namespace quorvel_test;
using namespace std::chrono_literals;

int CountEntries(const char* folder)
{
  int n = 0;
  if (DIR* dir = opendir(folder))
  {
    while (readdir(dir))
      ++n;
    closedir(dir);
  }
  return n;
}

int OpenFiles()
{
  return CountEntries("/proc/self/fd");
}

int Threads()
{
  return CountEntries("/proc/self/task");
}

struct SizeCase
{
  float drawScale;
  float screenScale;
  int width;
  int height;
};

class WindowSize : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(WindowSize, OpensInsideTheParentAtThePixelSizeAndShowsThePanel)
{
  const SizeCase c = GetParam();
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, c.drawScale);
  editor.SetScreenScale(c.screenScale);

  const Window window = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(editor.WindowIsOpen());
  EXPECT_EQ(XWindowOf(editor.GetWindow()), window);
  EXPECT_STREQ(editor.GetPlatformAPIStr(), "X11");

  const XWindowAttributes a = host.Attributes(window);
  EXPECT_EQ(a.width, c.width);
  EXPECT_EQ(a.height, c.height);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(host.ParentOf(window), parent);

  // Swatch A's centre and the background, in window pixels.
  const float f = c.drawScale * c.screenScale;
  ASSERT_TRUE(host.WaitForPixel(window, static_cast<int>(150 * f), static_cast<int>(150 * f), RGB(kBlue)));
  EXPECT_EQ(host.Pixel(window, static_cast<int>(550 * f), static_cast<int>(150 * f)), RGB(kGreen));
  EXPECT_EQ(host.Pixel(window, 5, 5), RGB(kBackground));
  EXPECT_EQ(host.Pixel(window, c.width - 1, c.height - 1), RGB(kBackground));
  SaveScreenshot(host, window, "window-" + std::to_string(c.width) + "x" + std::to_string(c.height));
  editor.CloseWindow();
  EXPECT_FALSE(editor.WindowIsOpen());
  EXPECT_EQ(editor.GetWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ScaleRules, WindowSize,
                         ::testing::Values(SizeCase{1.f, 1.f, 790, 350}, SizeCase{1.25f, 1.f, 987, 437},
                                           SizeCase{2.5f, 1.f, 1975, 875}, SizeCase{1.25f, 2.f, 1974, 874}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(EditorWindow, DirtyControlIsRedrawnAtTheNextTickAndNothingElseChanges)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window window = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kBlue)));
  // Nothing is dirty any more once the first frame is up: further ticks draw nothing.
  const int drawsA = delegate.swatchA->Draws();
  const int drawsB = delegate.swatchB->Draws();
  const std::vector<uint32_t> before = host.Grab(window);

  delegate.swatchA->SetValue(1.0);
  delegate.swatchA->SetDirty(false);
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kRed)));
  const std::vector<uint32_t> after = host.Grab(window);

  ASSERT_EQ(before.size(), after.size());
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 790; ++x)
    {
      const size_t i = static_cast<size_t>(y * 790 + x);
      const uint32_t expected = kSwatchA.Contains(static_cast<float>(x), static_cast<float>(y)) ? RGB(kRed) : before[i];
      ASSERT_EQ(after[i], expected) << x << "," << y;
    }
  // Swatch A's drawing is looked at once (it changed) and then made; B is left alone.
  EXPECT_EQ(delegate.swatchA->Draws(), drawsA + 2);
  EXPECT_EQ(delegate.swatchB->Draws(), drawsB);
}

// A control marked dirty that would draw what it drew (the idle hook marks every meter on
// each tick) is looked at, and the tick draws, uploads and swaps nothing.
TEST(EditorWindow, ADirtyControlThatWouldDrawTheSameIsNotShownAgain)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window window = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kBlue)));
  // Each look is at a tick of its own (the mark is taken once per tick), and a look is seen
  // only after the tick of the look before it has finished.
  auto look = [&] {
    const int draws = delegate.swatchA->Draws();
    delegate.swatchA->SetDirty(false);
    return WaitFor([&] { return delegate.swatchA->Draws() > draws; });
  };
  // The first frame's count, and the repaint of an exposure that the server sent with the
  // mapping but the editor may read a tick later, are behind three looks.
  for (int tick = 0; tick < 3; ++tick)
    ASSERT_TRUE(look());
  const uint64_t frames = editor.FramesPresented();
  for (int tick = 0; tick < 3; ++tick)
    ASSERT_TRUE(look());
  EXPECT_EQ(editor.FramesPresented(), frames);

  delegate.swatchA->SetValue(1.0);
  delegate.swatchA->SetDirty(false);
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kRed)));
  EXPECT_TRUE(WaitFor([&] { return editor.FramesPresented() > frames; }));
}

TEST(EditorWindow, TopLevelWithoutParentTakesPartInTheCloseProtocol)
{
  TestHost host;
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window window = XWindowOf(editor.OpenWindow(nullptr));
  ASSERT_NE(window, 0u);
  Display* d = host.display();
  EXPECT_EQ(host.ParentOf(window), DefaultRootWindow(d));

  char* name = nullptr;
  ASSERT_TRUE(XFetchName(d, window, &name));
  EXPECT_STREQ(name, "iPlug2 Plugin");
  XFree(name);

  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(d, window, &protocols, &count));
  const Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], wmDelete);
  XFree(protocols);

  // XdndAware = 5 and XdndProxy = the window itself.
  const auto property = [&](const char* atom, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, window, XInternAtom(d, atom, False), 0, 1, False, type, &actualType, &format, &n, &after,
                       &data);
    const long value = data && n == 1 ? *reinterpret_cast<long*>(data) : -1;
    if (data)
      XFree(data);
    return value;
  };
  EXPECT_EQ(property("XdndAware", XA_ATOM), 5);
  EXPECT_EQ(property("XdndProxy", XA_WINDOW), static_cast<long>(window));

  ASSERT_TRUE(WaitFor([&] { return host.Attributes(window).map_state == IsViewable; }));
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(wmDelete);
  XSendEvent(d, window, False, NoEventMask, &close);
  XFlush(d);
  EXPECT_TRUE(WaitFor([&] { return host.Attributes(window).map_state == IsUnmapped; }));
  EXPECT_TRUE(editor.WindowIsOpen()); // unmapped, open until the host closes it
}

TEST(EditorWindow, CloseAndReopenFiftyTimesLeavesNothingBehind)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  delegate.mDrawScale = 1.25f;

  // The first round loads what stays for the process (GL driver, Xlib's locale data).
  ASSERT_TRUE(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
  delegate.CloseWindow();
  const int files = OpenFiles();
  const int threads = Threads();

  for (int i = 0; i < 50; ++i)
  {
    const Window window = XWindowOf(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
    ASSERT_NE(window, 0u) << "round " << i;
    if (i % 10 == 0)
    {
      ASSERT_TRUE(host.WaitForPixel(window, 150 * 5 / 4, 150 * 5 / 4, RGB(kBlue))) << "round " << i;
    }
    delegate.CloseWindow();
  }
  EXPECT_EQ(delegate.layouts, 51);
  EXPECT_EQ(OpenFiles(), files);
  EXPECT_EQ(Threads(), threads);

  EXPECT_EQ(host.NumChildren(parent), 0); // every editor window is gone from the host's window
}

TEST(EditorWindow, OpeningAnOpenWindowBuildsANewOne)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window first = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  const Window second = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(delegate.layouts, 2);
  EXPECT_EQ(host.ParentOf(second), parent);
  EXPECT_EQ(host.NumChildren(parent), 1); // the first window is gone (its id may come back for the second)
  ASSERT_TRUE(host.WaitForPixel(second, 150, 150, RGB(kBlue)));
}

// A host may destroy its window, and the editor's inside it, before it closes the editor.
// The editor then draws no more: its display thread ends, so GL is never made current on
// a window that is gone. The close returns, and a new host window takes a new editor.
TEST(EditorWindow, AfterTheHostDestroyedItsWindowTheEditorStopsDrawingAndCloses)
{
  TestHost host;
  Window parent = host.MakeParent();
  TestDelegate delegate;
  // The first round starts what GL keeps for the process.
  ASSERT_TRUE(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
  delegate.CloseWindow();
  const std::set<std::string> before = ThreadIds();
  ASSERT_TRUE(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
  std::set<std::string> openedWithEditor;
  for (const std::string& id : ThreadIds())
    if (!before.count(id))
      openedWithEditor.insert(id);
  const Window window = XWindowOf(delegate.GetUI()->GetWindow());
  ASSERT_TRUE(host.WaitForPixel(window, 150, 150, RGB(kBlue)));

  XDestroyWindow(host.display(), parent);
  XSync(host.display(), False);
  // GL's own threads for the window's context live until the close.
  EXPECT_TRUE(WaitFor([&] {
    const std::set<std::string> now = ThreadIds();
    return std::any_of(openedWithEditor.begin(), openedWithEditor.end(),
                       [&](const std::string& id) { return !now.count(id); });
  })) << "the editor's display thread goes on";
  delegate.CloseWindow();

  // Still alive, and a new host window takes a new editor.
  parent = host.MakeParent();
  const Window again = XWindowOf(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(host.WaitForPixel(again, 150, 150, RGB(kBlue)));
  delegate.CloseWindow();
}

TEST(EditorWindow, ParentThatIsGoneFailsTheOpen)
{
  TestHost host;
  const Window parent = host.MakeParent();
  XDestroyWindow(host.display(), parent);
  XSync(host.display(), False);
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  EXPECT_EQ(editor.OpenWindow(reinterpret_cast<void*>(parent)), nullptr);
  EXPECT_FALSE(editor.WindowIsOpen());
}

TEST(EditorWindow, WithoutADisplayTheOpenFailsAndLeavesNothing)
{
  const std::string display = std::getenv("DISPLAY");
  unsetenv("DISPLAY");
  const int files = OpenFiles();
  const int threads = Threads();
  {
    TestDelegate delegate;
    IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
    EXPECT_EQ(editor.OpenWindow(nullptr), nullptr);
    EXPECT_FALSE(editor.WindowIsOpen());
    EXPECT_EQ(editor.GetWindow(), nullptr);
    EXPECT_EQ(delegate.layouts, 0);
    EXPECT_EQ(Threads(), threads); // no display thread
    editor.CloseWindow();          // closing what never opened makes no X call
    editor.PlatformResize(false);
  }
  EXPECT_EQ(OpenFiles(), files);
  setenv("DISPLAY", display.c_str(), 1);
}

TEST(EditorWindow, HostResizesWhileTheDisplayThreadDraws)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 1000, 1.f); // a tick every millisecond
  const Window window = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
  ASSERT_NE(window, 0u);

  const float scales[] = {1.f, 1.25f, 2.f, 0.75f, 1.5f};
  for (int i = 0; i < 100; ++i)
  {
    editor.Resize(790, 350, scales[i % 5], false);
    if (i % 7 == 0)
      std::this_thread::sleep_for(2ms);
  }
  editor.Resize(790, 350, 2.f, false);
  ASSERT_TRUE(WaitFor([&] { return host.Attributes(window).width == 1580; }));
  EXPECT_EQ(host.Attributes(window).height, 700);
  EXPECT_TRUE(host.WaitForPixel(window, 300, 300, RGB(kBlue)));
  EXPECT_TRUE(host.WaitForPixel(window, 1579, 699, RGB(kBackground)));
}

TEST(EditorWindow, IdleHookNeverReachesAnEditorBeingClosed)
{
  // The instance timer's idle hook, as the kit runs it: under the editor lock, through
  // the delegate's current editor, while the host opens and closes the editor.
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  std::atomic<bool> stop{false};
  std::atomic<int> touched{0};
  std::thread idle([&] {
    while (!stop)
    {
      {
        std::lock_guard lock(delegate.EditorLock());
        if (IGraphics* ui = delegate.GetUI())
          for (int i = 0; i < ui->NControls(); ++i)
          {
            ui->GetControl(i)->SetValueFromDelegate(touched % 2);
            ++touched;
          }
      }
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int i = 0; i < 10; ++i)
  {
    ASSERT_TRUE(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
    // The hook reaches this editor before it closes.
    const int before = touched;
    EXPECT_TRUE(WaitFor([&] { return touched > before; }));
    delegate.CloseWindow();
  }
  stop = true;
  idle.join();
}

TEST(EditorWindow, DisplayTimerPeriodFromTheFrameRate)
{
  TestDelegate delegate;
  const struct
  {
    int fps;
    uint32_t ms;
  } cases[] = {{18, 55}, {0, 1000}, {1, 1000}, {2000, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(IGraphicsLinux(delegate, 790, 350, c.fps, 1.f).DisplayTimerPeriodMs(), c.ms) << c.fps;
}

TEST(EditorWindow, PromptsAnswerAtOnce)
{
  TestDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 18, 1.f);
  int answered = -1;
  EXPECT_EQ(editor.ShowMessageBox("text", "caption", kMB_OK, [&](int r) { answered = r; }), kOK);
  EXPECT_EQ(answered, kOK);
  EXPECT_EQ(editor.ShowMessageBox("text", "caption", kMB_YESNO, [&](int r) { answered = r; }), kCANCEL);
  EXPECT_EQ(answered, kCANCEL);

  WDL_String file, path, folder;
  file.Set("old.txt");
  path.Set("/old");
  folder.Set("/old");
  bool fileDone = false, folderDone = false;
  editor.PromptForFile(file, path, EFileAction::Open, "txt", [&](const WDL_String& f, const WDL_String& p) {
    fileDone = f.GetLength() == 0 && p.GetLength() == 0;
  });
  editor.PromptForDirectory(
      folder, [&](const WDL_String& f, const WDL_String& p) { folderDone = f.GetLength() == 0 && p.GetLength() == 0; });
  EXPECT_TRUE(fileDone);
  EXPECT_TRUE(folderDone);
  EXPECT_EQ(folder.GetLength(), 0);
  IColor color = kRed;
  EXPECT_FALSE(editor.PromptForColor(color, "colour"));
}

} // namespace
