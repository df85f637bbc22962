// `quorvel-host editor` with the real module under a private Xvfb: the editor appears at
// the right pixel size for the host's scale, a corner drag made with XTest (xdotool)
// resizes it and the host's window follows its request, and the scale the editor had
// when it closed is the one the next first opening uses.
#include <gtest/gtest.h>

// Last: Xlib's macros would break the headers above.
#include "EmbeddingSupport.h"
#include "XvfbEnvironment.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

struct HostRun
{
  int exitCode = -1;
  std::string out;
};

// Runs the host's editor command; onLine sees each line of its output as it comes.
HostRun RunEditor(const std::string& options, const std::function<void(const std::string&)>& onLine = {})
{
  // The host program unloads Mesa's GL driver when the editor's connection closes, and
  // what the driver keeps for the process then looks leaked at exit; the in-process gui
  // tests keep the driver loaded and check leaks instead.
  const std::string command = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '") +
                              QUORVEL_HOST + "' editor '" + QUORVEL_MODULE_PATH + "' " + options;
  HostRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return run;
  char line[512];
  while (std::fgets(line, sizeof line, pipe))
  {
    run.out += line;
    if (onLine)
      onLine(line);
  }
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Closes the host's window as a window manager would, with WM_DELETE_WINDOW: the host
// then closes the editor. The window is the top-level one named after the plug-in.
bool CloseHostWindow()
{
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    return false;
  bool sent = false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !sent; ++i)
  {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name && std::string(name) == "Quorvel")
    {
      XEvent close{};
      close.xclient.type = ClientMessage;
      close.xclient.window = children[i];
      close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      close.xclient.format = 32;
      close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
      close.xclient.data.l[1] = CurrentTime;
      sent = XSendEvent(d, children[i], False, NoEventMask, &close) != 0;
    }
    if (name)
      XFree(name);
  }
  if (children)
    XFree(children);
  XCloseDisplay(d);
  return sent;
}

// A PNG file's width and height, from its header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const auto be = [&](int at) {
    return static_cast<uint32_t>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return in ? std::pair{be(16), be(20)} : std::pair{0u, 0u};
}

std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The host's window is closed once it has the editor's size, however long that took on a
// busy machine; the time limit only ends a run that went wrong.
TEST(EditorCommand, TheEditorAppearsAtThePixelSizeOfTheHostsScaleOrSize)
{
  PrefsFolder prefs;
  struct Case
  {
    const char* options;
    const char* ready;  // the line after which the window has its size
    const char* closed; // the size line at the end
  };
  const Case cases[] = {
      {"--scale 1.0", "editor open: 790x350", "editor closed: 790x350, window 790x350"},
      {"--scale 1.5", "editor open: 1185x525", "editor closed: 1185x525, window 1185x525"},
      {"--scale 2.0", "editor open: 1580x700", "editor closed: 1580x700, window 1580x700"},
      {"--size 1580x700", "editor open: 1580x700", "editor closed: 1580x700, window 1580x700"},
  };
  for (const Case& c : cases)
  {
    const std::string shot = prefs.Path() + "/shot.png";
    bool closed = false;
    const HostRun run =
        RunEditor(std::string(c.options) + " --seconds 120 --screenshot " + shot, [&](const std::string& line) {
          if (!closed && line.rfind(c.ready, 0) == 0)
          {
            closed = CloseHostWindow();
            EXPECT_TRUE(closed);
          }
        });
    EXPECT_EQ(run.exitCode, 0) << c.options << "\n" << run.out;
    EXPECT_NE(run.out.find(c.closed), std::string::npos) << c.options << "\n" << run.out;
    std::string w, h;
    std::istringstream(std::string(c.closed).substr(std::string(c.closed).rfind(' ') + 1)) >> w;
    const auto size = PngSize(shot);
    EXPECT_EQ(std::to_string(size.first) + "x" + std::to_string(size.second), w) << c.options;
    // The plug-in broke no CLAP rule the host checks.
    EXPECT_EQ(run.out.find("broke a CLAP rule"), std::string::npos) << run.out;
  }
}

TEST(EditorCommand, ACornerDragResizesTheEditorAndTheScaleIsRememberedAtTheNextOpening)
{
  PrefsFolder prefs;
  // The grip at 100 % is the square (751, 311)-(789, 349); dragged from (780, 340) to
  // 1.5 times that position, the panel grows to 150 % and stays there at the release.
  // The host's window is closed once the drag is over and the editor asked for its new
  // size, however long that took; the time limit only ends a run that went wrong.
  bool dragged = false, closed = false;
  const HostRun run = RunEditor("--seconds 120", [&](const std::string& line) {
    if (line.rfind("editor open:", 0) == 0)
      dragged = std::system("xdotool mousemove 780 340 sleep 0.3 mousedown 1 sleep 0.2 mousemove 900 392 sleep 0.2 "
                            "mousemove 1170 510 sleep 0.3 mouseup 1") == 0;
    if (dragged && !closed && line.rfind("request_resize: 1185x525", 0) == 0)
    {
      closed = CloseHostWindow();
      EXPECT_TRUE(closed);
    }
  });
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("request_resize: 1185x525"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("editor closed: 1185x525, window 1185x525"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(prefs.File()), "1.5000\n");

  // A new instance's first editor opens at the stored scale and asks for its size.
  closed = false;
  const HostRun again = RunEditor("--seconds 120", [&](const std::string& line) {
    if (!closed && line.rfind("request_resize:", 0) == 0)
    {
      closed = CloseHostWindow();
      EXPECT_TRUE(closed);
    }
  });
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_NE(again.out.find("request_resize: 1185x525"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("editor closed: 1185x525, window 1185x525"), std::string::npos) << again.out;
}

} // namespace
