// quorvel-host editor <module> [--scale S] [--size WxH] [--seconds N] [--screenshot FILE.png]:
// shows the plug-in's editor embedded in a top-level window of the host's own, the way a
// DAW embeds it through the gui extension (is_api_supported, create with "x11",
// set_scale, can_resize, get_size, set_parent, show; hide and destroy at the end). The
// host's window follows the editor's request_resize; a size the window takes otherwise
// (--size, or the user) goes to the plug-in through adjust_size and set_size. Every gui
// call is made on the main thread, which also answers request_callback with
// on_main_thread. Each size change is printed as it happens.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"
#include "tools/cli/EditorHostWindow.h"
#include "tools/cli/ProcessSupport.h"

namespace quorvel::cli
{

namespace
{

using Size = std::pair<uint32_t, uint32_t>;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

struct EditorOptions
{
  std::string modulePath;
  std::optional<double> scale;
  std::optional<Size> size;
  std::optional<double> seconds; // until the window is closed when absent
  std::string screenshot;
};

bool ParseSize(const std::string& text, Size& size)
{
  unsigned w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 16384 || h > 16384)
    return false;
  size = {w, h};
  return true;
}

bool ParseOptions(const Args& args, EditorOptions& options, std::string& why)
{
  if (args.empty())
    return why = "editor needs a module", false;
  options.modulePath = args[0];
  for (size_t i = 1; i < args.size(); i += 2)
  {
    const bool hasValue = i + 1 < args.size();
    double number = 0.0;
    Size size;
    if (args[i] == "--scale" && hasValue && ParsePositiveNumber(args[i + 1], number))
      options.scale = number;
    else if (args[i] == "--seconds" && hasValue && ParsePositiveNumber(args[i + 1], number))
      options.seconds = number;
    else if (args[i] == "--size" && hasValue && ParseSize(args[i + 1], size))
      options.size = size;
    else if (args[i] == "--screenshot" && hasValue && !args[i + 1].empty())
      options.screenshot = args[i + 1];
    else
      return why = "editor: cannot use " + args[i] + (hasValue ? " " + args[i + 1] : ""), false;
  }
  return true;
}

// request_resize may come on any thread; the host's window follows on the main thread.
class ResizeRequests
{
public:
  void Post(uint32_t w, uint32_t h)
  {
    std::lock_guard lock(mMutex);
    mLatest = Size{w, h};
    ++mCount;
  }
  std::optional<Size> Take()
  {
    std::lock_guard lock(mMutex);
    return std::exchange(mLatest, std::nullopt);
  }
  int Count()
  {
    std::lock_guard lock(mMutex);
    return mCount;
  }

private:
  std::mutex mMutex;
  std::optional<Size> mLatest;
  int mCount = 0;
};

// Creates the embedded editor, applies the options' scale and size, and shows it in the
// host's window, opened at the editor's size. On failure the editor is destroyed, why is
// printed and the exit code answered; else kExitOk.
int OpenEditor(host::HostedPlugin& plugin, const clap_plugin_gui_t& gui, const EditorOptions& options,
               EditorHostWindow& window)
{
  const clap_plugin_t* p = plugin->Plugin();
  if (!gui.is_api_supported(p, CLAP_WINDOW_API_X11, false) || !gui.create(p, CLAP_WINDOW_API_X11, false))
  {
    PrintError("the plug-in refuses an embedded x11 editor");
    return kExitRefused;
  }
  if (options.scale && !gui.set_scale(p, *options.scale))
    PrintError("warning: the plug-in ignores the scale " + FormatNumber(*options.scale));
  std::printf("can_resize: %s\n", gui.can_resize(p) ? "yes" : "no");
  if (options.size)
  {
    Size size = *options.size;
    gui.adjust_size(p, &size.first, &size.second);
    gui.set_size(p, size.first, size.second);
  }
  const auto refuse = [&](const std::string& why) {
    PrintError(why);
    gui.destroy(p);
    return kExitRefused;
  };
  Size size{0, 0};
  if (!gui.get_size(p, &size.first, &size.second) || size.first == 0 || size.second == 0)
    return refuse("the plug-in reports no editor size");
  std::string why;
  if (!window.Open(size.first, size.second, plugin->Descriptor().name, why))
    return refuse(why);
  clap_window_t parent{CLAP_WINDOW_API_X11, {}};
  parent.x11 = window.Id();
  if (!gui.set_parent(p, &parent) || !gui.show(p))
    return refuse("the plug-in's editor did not open");
  std::printf("editor open: %ux%u\n", window.Width(), window.Height());
  std::fflush(stdout);
  return kExitOk;
}

// Until the time is up or the window is closed: the main thread's work, the editor's
// resize requests into the host's window, and the window's other sizes into the editor.
void FollowSizes(host::HostedPlugin& plugin, const clap_plugin_gui_t& gui, const EditorOptions& options,
                 EditorHostWindow& window, ResizeRequests& requests)
{
  const clap_plugin_t* p = plugin->Plugin();
  // The sizes the host's window was given for the editor's own requests and has not yet
  // reported, in order: their arrival is no news for the editor. Two requests may come
  // before the window reports the first; taken for the user's, that first report would
  // size the editor back.
  std::deque<Size> ownResizes;
  const auto start = std::chrono::steady_clock::now();
  const auto timeUp = [&] {
    return options.seconds &&
           std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(*options.seconds);
  };
  while (!timeUp())
  {
    plugin->PumpMainThread();
    if (const auto request = requests.Take())
    {
      std::printf("request_resize: %ux%u\n", request->first, request->second);
      std::fflush(stdout);
      ownResizes.push_back(*request);
      window.Resize(request->first, request->second);
    }
    const EditorHostWindow::Events events = window.Poll();
    if (events.closed)
      break;
    const Size reported{events.width, events.height};
    const auto own = std::find(ownResizes.begin(), ownResizes.end(), reported);
    if (events.resized && own != ownResizes.end())
      ownResizes.erase(ownResizes.begin(), own + 1);
    else if (events.resized)
    {
      Size wanted = reported;
      gui.adjust_size(p, &wanted.first, &wanted.second);
      gui.set_size(p, wanted.first, wanted.second);
      ownResizes.clear();
      if (wanted != reported)
      {
        window.Resize(wanted.first, wanted.second);
        ownResizes.push_back(wanted);
      }
    }
    if (events.resized)
    {
      std::printf("window: %ux%u\n", events.width, events.height);
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

// The screenshot when asked for, then hide and destroy; answers kExitFile when the
// screenshot could not be written, else kExitOk.
int CloseEditor(host::HostedPlugin& plugin, const clap_plugin_gui_t& gui, const EditorOptions& options,
                EditorHostWindow& window, ResizeRequests& requests)
{
  const clap_plugin_t* p = plugin->Plugin();
  int code = kExitOk;
  std::string why;
  if (!options.screenshot.empty())
  {
    if (window.Screenshot(options.screenshot, why))
      std::printf("screenshot: %s (%ux%u)\n", options.screenshot.c_str(), window.Width(), window.Height());
    else
      PrintError(why), code = kExitFile;
  }
  Size final{0, 0};
  gui.get_size(p, &final.first, &final.second);
  gui.hide(p);
  gui.destroy(p);
  plugin->PumpMainThread();
  std::printf("editor closed: %ux%u, window %ux%u, %d resize requests\n", final.first, final.second, window.Width(),
              window.Height(), requests.Count());
  return code;
}

int RunEditorSession(const EditorOptions& options)
{
  ResizeRequests requests;
  host::HostedPlugin plugin;
  plugin.GetHost().SetResizeHandler([&requests](uint32_t w, uint32_t h) { requests.Post(w, h); });
  if (int code = OpenFirstPlugin(plugin, options.modulePath); code != kExitOk)
    return code;
  const auto* gui = plugin->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  if (!gui)
    return Fail(plugin->LastError());
  EditorHostWindow window;
  if (int code = OpenEditor(plugin, *gui, options, window); code != kExitOk)
    return code;
  FollowSizes(plugin, *gui, options, window, requests);
  const int code = CloseEditor(plugin, *gui, options, window, requests);
  ReportViolations(plugin.GetHost());
  return code;
}

} // namespace

int RunEditor(const Args& args)
{
  EditorOptions options;
  std::string why;
  if (!ParseOptions(args, options, why))
    return UsageError(why);
  return RunEditorSession(options);
}

} // namespace quorvel::cli
