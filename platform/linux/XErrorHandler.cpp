// The registry of displays whose errors are taken: a small list under a mutex. The
// previous handler is called outside the mutex so that it may itself use Xlib freely.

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
  bool installed = false;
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

} // namespace

void TakeErrorsOf(Display* display)
{
  if (!display)
    return;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.displays.push_back({display, 0});
  if (!registry.installed)
  {
    registry.previous = XSetErrorHandler(HandleError);
    registry.installed = true;
  }
}

void ReleaseErrorsOf(Display* display)
{
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.displays, [display](const TakenDisplay& taken) { return taken.display == display; });
  if (!registry.displays.empty() || !registry.installed)
    return;

  // Someone who installed a handler after ours keeps theirs; it still chains to ours,
  // which now passes everything to the previous one.
  const XErrorHandler current = XSetErrorHandler(registry.previous);
  if (current != HandleError)
  {
    XSetErrorHandler(current);
    return;
  }
  registry.previous = nullptr;
  registry.installed = false;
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
