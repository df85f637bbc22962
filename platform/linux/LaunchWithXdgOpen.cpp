// The desktop opener: "xdg-open" started with one argument, no shell, from a
// detached thread that waits for it, so the caller never blocks.
#include "igraphics/IGraphicsPlatform.h"

#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace iplug::igraphics
{

namespace
{

// The launcher threads run this module's code after the caller has returned,
// and the opener may wait for the viewer it starts; a host that unloads the
// module meanwhile would leave them returning into unmapped code. So the
// module is pinned in memory before the first launch.
void PinModule()
{
  static std::once_flag once;
  std::call_once(once, [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&PinModule), &info) && info.dli_fname)
      (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  });
}

void RunOpener(const std::string& target)
{
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
    return;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
  {}
}

} // namespace

bool LaunchWithXdgOpen(const char* target)
{
  if (!target || !*target)
    return false;
  PinModule();
  try
  {
    std::thread(RunOpener, std::string(target)).detach();
  }
  catch (const std::system_error&)
  {
    return false;
  }
  return true;
}

} // namespace iplug::igraphics
