#pragma once
// A private X server for window tests and benchmarks: Xvfb on a display number it picks
// itself (-displayfd), so a run never depends on, nor disturbs, a DISPLAY the machine
// happens to have. The server lives as long as the object.

#include <string>
#include <sys/types.h>

namespace quorvel_test
{

class XvfbServer
{
public:
  XvfbServer() = default;
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts "Xvfb -displayfd ... -screen 0 2560x1600x24 -nolisten tcp -noreset -r" (no key
  // auto-repeat) and waits until it accepts connections. False (with Error() telling
  // why) when it cannot be started.
  bool Start();

  // Terminates the server and waits for it.
  void Stop();

  bool Running() const { return mPid > 0; }
  pid_t Pid() const { return mPid; }
  const std::string& DisplayName() const { return mDisplayName; } // ":N"
  const std::string& Error() const { return mError; }

  // Starts a server and points this process's DISPLAY at it.
  bool StartAndExport();

private:
  pid_t mPid = -1;
  std::string mDisplayName;
  std::string mError;
};

} // namespace quorvel_test
