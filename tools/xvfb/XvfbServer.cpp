// Xvfb writes its display number to the pipe once it listens, which is the moment the
// tests may connect; reading it with a time limit keeps a broken server from hanging
// a test run.

#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel_test
{

namespace
{

// The tests' usual patience: on a starved machine the server has taken over 20 s to start.
constexpr int kStartLimitMs = 60000;

} // namespace

bool XvfbServer::Start()
{
  Stop();
  mError.clear();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
  {
    mError = "pipe: ";
    mError += std::strerror(errno);
    return false;
  }
  // The child's end must survive exec: it gets a fixed number without close-on-exec.
  constexpr int kChildFd = 3;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  const std::string fdArg = std::to_string(kChildFd);
  // -r: no key auto-repeat. A test presses and releases a key through XTest, and a loaded
  // machine may hold its thread up for seconds between the two: with auto-repeat, the
  // server would type a key held longer than 660 ms again and again.
  const char* argv[] = {"Xvfb",      "-displayfd", fdArg.c_str(), "-screen", "0",    "2560x1600x24",
                        "-nolisten", "tcp",        "-noreset",    "-r",      nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0)
  {
    close(fds[0]);
    mError = "Xvfb could not be started: ";
    mError += std::strerror(spawned);
    return false;
  }
  mPid = pid;

  std::string number;
  pollfd reader{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos)
  {
    if (poll(&reader, 1, kStartLimitMs) <= 0)
      break;
    char buffer[32];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0)
      break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);

  const size_t end = number.find('\n');
  if (end == std::string::npos || end == 0)
  {
    mError = "Xvfb did not report a display number";
    Stop();
    return false;
  }
  mDisplayName = number.substr(0, end);
  mDisplayName.insert(mDisplayName.begin(), ':');
  return true;
}

void XvfbServer::Stop()
{
  if (mPid > 0)
  {
    kill(mPid, SIGTERM);
    int status = 0;
    while (waitpid(mPid, &status, 0) < 0 && errno == EINTR)
    {}
  }
  mPid = -1;
  mDisplayName.clear();
}

bool XvfbServer::StartAndExport()
{
  if (!Start())
    return false;
  setenv("DISPLAY", mDisplayName.c_str(), 1);
  return true;
}

} // namespace quorvel_test
