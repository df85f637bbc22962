// The X server going away under an open editor. Each case is a host of its own: a child
// process that gtest starts, which loads the built module, opens the editor through the
// gui extension in a private Xvfb and then stops that server. The host must live on and
// its later calls on the editor must return; a host with an X connection of its own
// keeps the I/O error handler it set for that connection.
#include "ProcessThreads.h"
#include "WaitFor.h"
#include "XvfbServer.h"
#include "tools/host/HostedPlugin.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Status) would break the headers above.
#include "EmbeddingSupport.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace
{

// The child's own checks: a failed one ends it with its message and code 2, which the
// parent reports.
void Require(bool condition, const char* what)
{
  if (condition)
    return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::fflush(stderr);
  std::_Exit(2);
}

// A host's side of one editor, in the child.
class Host
{
public:
  Host()
  {
    Require(server.StartAndExport(), "a private X server");
    Require(plugin.Open(QUORVEL_MODULE_PATH), "the module loads");
    gui = plugin->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    p = plugin->Plugin();
    Require(gui && gui->create(p, CLAP_WINDOW_API_X11, false), "the gui is created");
  }

  // Opens the editor in the window, which starts its display thread (and GL's own).
  void OpenIn(Window parent)
  {
    window.x11 = parent;
    const std::set<std::string> before = ThreadIds();
    Require(gui->set_parent(p, &window), "the editor opens");
    for (const std::string& id : ThreadIds())
      if (!before.count(id))
        openedWithEditor.insert(id);
    Require(!openedWithEditor.empty(), "the editor's display thread starts");
  }

  // Stops the server and waits until the editor has noticed: its display thread ends.
  // GL may start threads of its own meanwhile; the count of threads would not show it.
  void LoseServer()
  {
    server.Stop();
    Require(WaitFor([&] {
              const std::set<std::string> now = ThreadIds();
              return std::any_of(openedWithEditor.begin(), openedWithEditor.end(),
                                 [&](const std::string& id) { return !now.count(id); });
            }),
            "the editor's display thread ends");
  }

  quorvel_test::XvfbServer server;
  PrefsFolder prefs;
  quorvel::host::HostedPlugin plugin;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
  clap_window_t window{CLAP_WINDOW_API_X11, {}};
  std::set<std::string> openedWithEditor;
};

// A mapped window that outlives the connection that made it, so that the host holds no
// connection of its own while the editor is open.
Window MakeParentAndDisconnect()
{
  Display* display = XOpenDisplay(nullptr);
  Require(display, "a connection for the parent window");
  XSetCloseDownMode(display, RetainPermanent);
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2400, 1100, 0, 0, 0);
  XMapWindow(display, parent);
  XCloseDisplay(display);
  return parent;
}

void DeathTestsRunInAFreshProcess()
{
  // The child runs the test again from its start instead of forking this process, which
  // may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
}

void HostWithoutAConnection()
{
  alarm(120); // a call that hangs ends the child
  Host host;
  host.OpenIn(MakeParentAndDisconnect());
  host.LoseServer();
  // Another test's server, started meanwhile, may have taken the display's number; no
  // server has this one.
  setenv("DISPLAY", ":65535", 1);

  // Every later call returns; none can open a window again without a server.
  host.gui->set_size(host.p, 1000, 450);
  Require(host.gui->hide(host.p), "hide");
  Require(!host.gui->show(host.p), "no editor to show without a server");
  Require(!host.gui->set_parent(host.p, &host.window), "no parent to open in without a server");
  uint32_t width = 0;
  uint32_t height = 0;
  Require(host.gui->get_size(host.p, &width, &height), "get_size");
  host.gui->destroy(host.p);
  host.plugin.CloseInstance();
  Require(host.plugin.GetHost().AllViolations().empty(), "every host call on its thread");
  std::fprintf(stderr, "the host lived on\n");
  std::_Exit(0);
}

TEST(XServerLoss, AHostWithoutAConnectionLivesOnAndItsCallsReturn)
{
  DeathTestsRunInAFreshProcess();
  EXPECT_EXIT(HostWithoutAConnection(), testing::ExitedWithCode(0), "the host lived on");
}

Display* gHostDisplay = nullptr;

int HostIOErrorHandler(Display* display)
{
  std::fprintf(stderr, "the host's handler, for %s connection\n", display == gHostDisplay ? "its own" : "another");
  std::fflush(stderr);
  std::_Exit(display == gHostDisplay ? 42 : 43);
}

// The host set its handler before the editor opened; the editor's handler, installed over
// it, passes the host's connection on to it and keeps the editor's own.
void HostWithItsOwnConnection()
{
  alarm(120);
  Host host;
  gHostDisplay = XOpenDisplay(nullptr);
  Require(gHostDisplay, "the host's connection");
  XSetIOErrorHandler(HostIOErrorHandler);
  const Window parent = XCreateSimpleWindow(gHostDisplay, DefaultRootWindow(gHostDisplay), 0, 0, 2400, 1100, 0, 0, 0);
  XMapWindow(gHostDisplay, parent);
  XSync(gHostDisplay, False);
  host.OpenIn(parent);
  host.LoseServer();
  host.gui->set_size(host.p, 1000, 450);

  XSync(gHostDisplay, False); // the host meets the loss on its own connection
  std::fprintf(stderr, "the host's connection went on\n");
  std::_Exit(0);
}

TEST(XServerLoss, AHostsOwnConnectionKeepsItsIOErrorHandler)
{
  DeathTestsRunInAFreshProcess();
  EXPECT_EXIT(HostWithItsOwnConnection(), testing::ExitedWithCode(42), "the host's handler, for its own connection");
}

} // namespace
