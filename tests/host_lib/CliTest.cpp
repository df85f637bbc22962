// quorvel-host's arguments and exit codes on the paths that need no plug-in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Quotes the binary path for the shell, drops all output and returns the exit code, or -1 when the
// process did not exit normally.
int RunHost(const std::string& arguments) {
  const std::string command = std::string("'") + QUORVEL_HOST + "' " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuorvelHostCli, ExitCodes) {
  struct Case {
    const char* arguments;
    int exitCode;
  };
  const std::string noEntry = std::string("'") + NO_ENTRY_MODULE + "'";
  // 2 is a usage error (no or unknown command, wrong argument count), 3 a module that cannot be
  // loaded, 0 the help; state load with missing paths gives 5.
  const Case cases[] = {
      {"", 2},
      {"--help", 0},
      {"render-everything", 2},
      {"info", 2},
      {"info a b", 2},
      {"info /nonexistent/Quorvel.clap", 3},
      {"info /dev/null", 3},
      {"state", 2},
      {"state copy a b", 2},
      {"state load /nonexistent/Quorvel.clap /nonexistent/state.bin", 5},
      {"state save /nonexistent/Quorvel.clap /nonexistent/state.bin", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunHost(c.arguments), c.exitCode) << c.arguments;
  // A shared object without clap_entry fails with 3, like a missing module.
  EXPECT_EQ(RunHost("info " + noEntry), 3);
}

}  // namespace
