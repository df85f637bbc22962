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

// The entry of a display whose errors are taken, or null; the caller holds the mutex.
TakenDisplay* FindTaken(Registry& registry, Display* display)
{
  auto it = std::find_if(registry.displays.begin(), registry.displays.end(),
                         [display](const TakenDisplay& taken) { return taken.display == display; });
  return it != registry.displays.end() ? &*it : nullptr;
}

int HandleError(Display* display, XErrorEvent* event)
{
  Registry& registry = TheRegistry();
  XErrorHandler previous;
  {
    std::lock_guard lock(registry.mutex);
    if (TakenDisplay* taken = FindTaken(registry, display))
    {
      ++taken->errors;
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
    if (FindTaken(registry, display))
      return 0; // the connection's exit handler comes next
    previous = registry.previousIO;
  }
  return previous ? previous(display) : 0;
}

// Installs ours (XSetErrorHandler or XSetIOErrorHandler's kind) over the current one, once.
template <typename Handler>
void Install(Handler (*set)(Handler), Handler ours, Handler& previous, bool& installed)
{
  if (installed)
    return;
  previous = set(ours);
  installed = true;
}

// Puts the previous handler back, unless someone installed one after ours: theirs stays,
// and may still chain to ours, which now passes everything to the previous one and so
// stays installed below it.
template <typename Handler>
void PutBack(Handler (*set)(Handler), Handler ours, Handler previous, bool& installed)
{
  if (!installed)
    return;
  const Handler current = set(previous);
  if (current != ours)
    set(current);
  else
    installed = false;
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
  Install(XSetErrorHandler, HandleError, registry.previous, registry.installed);
  Install(XSetIOErrorHandler, HandleIOError, registry.previousIO, registry.installedIO);
}

void ReleaseErrorsOf(Display* display)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.displays, [display](const TakenDisplay& taken) { return taken.display == display; });
  if (!registry.displays.empty())
    return;
  PutBack(XSetErrorHandler, HandleError, registry.previous, registry.installed);
  PutBack(XSetIOErrorHandler, HandleIOError, registry.previousIO, registry.installedIO);
}

unsigned long ErrorsTakenOn(Display* display)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const TakenDisplay* taken = FindTaken(registry, display);
  return taken ? taken->errors : 0;
}

} // namespace iplug::linux_x11
