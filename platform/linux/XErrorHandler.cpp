// The registry of displays whose errors are taken: a small list under a mutex. The
// previous handlers are called outside the mutex so that they may themselves use Xlib
// freely.
//
// Xlib (1.7 and later) ends a broken connection in two steps: the process-wide I/O error
// handler, then the connection's own exit handler, which by default exits. The default
// I/O handler exits as well, so ours returns for the editors' connections (their exit
// handler only notes the loss) and chains to the previous one for every other.

#include "XErrorHandler.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace iplug::linux_x11
{

namespace
{

struct TakenDisplay
{
  Display* display;
  unsigned long errors;
};

struct Registry
{
  std::mutex mutex;
  std::vector<TakenDisplay> displays;
  XErrorHandler previous = nullptr;
  XIOErrorHandler previousIO = nullptr;
  bool installed = false;
  bool installedIO = false;
};

Registry& TheRegistry()
{
  // Never destroyed: a late error at process exit still finds a valid registry.
  static Registry* registry = new Registry;
  return *registry;
}

int HandleError(Display* display, XErrorEvent* event)
{
  Registry& registry = TheRegistry();
  XErrorHandler previous;
  {
    std::lock_guard lock(registry.mutex);
    auto it = std::find_if(registry.displays.begin(), registry.displays.end(),
                           [display](const TakenDisplay& taken) { return taken.display == display; });
    if (it != registry.displays.end())
    {
      ++it->errors;
      return 0;
    }
    previous = registry.previous;
  }
  return previous ? previous(display, event) : 0;
}

int HandleIOError(Display* display)
{
  Registry& registry = TheRegistry();
  XIOErrorHandler previous;
  {
    std::lock_guard lock(registry.mutex);
    if (std::any_of(registry.displays.begin(), registry.displays.end(),
                    [display](const TakenDisplay& taken) { return taken.display == display; }))
      return 0; // the connection's exit handler comes next
    previous = registry.previousIO;
  }
  return previous ? previous(display) : 0;
}

void NoteConnectionLost(Display* display, void* lost)
{
  // Before the handlers, Xlib locked the connection for the thread that met the loss and
  // left it locked, expecting the process to exit: any other thread would then wait on
  // it for ever, the host's thread closing the editor among them. This thread lets it go.
  XUnlockDisplay(display);
  if (lost)
    static_cast<std::atomic<bool>*>(lost)->store(true);
}

} // namespace

void TakeErrorsOf(Display* display, std::atomic<bool>* lost)
{
  if (!display)
    return;
  XSetIOErrorExitHandler(display, NoteConnectionLost, lost);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.displays.push_back({display, 0});
  if (!registry.installed)
  {
    registry.previous = XSetErrorHandler(HandleError);
    registry.installed = true;
  }
  if (!registry.installedIO)
  {
    registry.previousIO = XSetIOErrorHandler(HandleIOError);
    registry.installedIO = true;
  }
}

void ReleaseErrorsOf(Display* display)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.displays, [display](const TakenDisplay& taken) { return taken.display == display; });
  if (!registry.displays.empty())
    return;

  // Someone who installed a handler after ours keeps theirs; it may still chain to ours,
  // which now passes everything to the previous one, and ours stays installed below it.
  if (registry.installed)
  {
    const XErrorHandler current = XSetErrorHandler(registry.previous);
    if (current != HandleError)
      XSetErrorHandler(current);
    else
      registry.installed = false;
  }
  if (registry.installedIO)
  {
    const XIOErrorHandler current = XSetIOErrorHandler(registry.previousIO);
    if (current != HandleIOError)
      XSetIOErrorHandler(current);
    else
      registry.installedIO = false;
  }
}

unsigned long ErrorsTakenOn(Display* display)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const TakenDisplay& taken : registry.displays)
    if (taken.display == display)
      return taken.errors;
  return 0;
}

} // namespace iplug::linux_x11
