// quorvel-host's arguments and exit codes, and its info and state commands on the
// built module.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Runs quorvel-host through the shell with all output discarded and gives its exit code, or -1
// when it did not exit normally; the quotes keep a path with spaces as one word.
int RunHost(const std::string& arguments)
{
  const std::string command = std::string("'") + QUORVEL_HOST + "' " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuorvelHostCli, ExitCodes)
{
  struct Case
  {
    const char* arguments;
    int exitCode;
  };
  const std::string noEntry = std::string("'") + NO_ENTRY_MODULE + "'";
  // The codes these cases bear out: 0 for help, 2 for missing, extra or unknown arguments and
  // option values, and 3 when the module cannot be opened. A state load with missing files gives
  // 5, while a state save with the same missing files gives 3.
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
      {"compare", 2},
      {"compare a", 2},
      {"compare /nonexistent/A.clap /nonexistent/B.clap --input speech", 2},
      {"compare /nonexistent/A.clap /nonexistent/B.clap --hand-over later", 2},
      {"compare /nonexistent/A.clap /nonexistent/B.clap", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunHost(c.arguments), c.exitCode) << c.arguments;
  // The NO_ENTRY_MODULE file gives the same 3 as a missing module.
  EXPECT_EQ(RunHost("info " + noEntry), 3);
}

#ifdef QUORVEL_MODULE
TEST(QuorvelHostCli, InfoAndStateRoundTripOnTheModule)
{
  namespace fs = std::filesystem;
  // The process id in the folder's name keeps parallel runs from sharing files; an ASSERT that
  // stops the test early leaves the folder behind.
  const fs::path dir = fs::temp_directory_path() / ("quorvel_host_cli_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string module = std::string("'") + QUORVEL_MODULE + "'";
  const fs::path saved = dir / "state.bin";
  const fs::path cut = dir / "cut.bin";

  EXPECT_EQ(RunHost("info " + module), 0);
  ASSERT_EQ(RunHost("state save " + module + " '" + saved.string() + "'"), 0);
  // More than one byte, so the file cut one byte short below still holds bytes.
  ASSERT_GT(fs::file_size(saved), 1u);
  EXPECT_EQ(RunHost("state load " + module + " '" + saved.string() + "'"), 0);

  // One byte short: the plug-in refuses it.
  std::vector<char> bytes(fs::file_size(saved));
  std::ifstream(saved, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
  EXPECT_EQ(RunHost("state load " + module + " '" + cut.string() + "'"), 1);
  fs::remove_all(dir);
}

// A module compared with itself, the full chain moving at every block, its settings
// flushed or sent at the first block: identical.
TEST(QuorvelHostCli, CompareFindsAModuleIdenticalToItself)
{
  const std::string module = std::string("'") + QUORVEL_MODULE + "'";
  for (const char* handOver : {"flush", "events"})
  {
    const std::string command = std::string("'") + QUORVEL_HOST + "' compare " + module + " " + module +
                                " --seconds 0.2 --automate --input noise --param 'cutoff filter enable=on'"
                                " --param 'drive enable=on' --param 'cutoff filter shape=narrow band pass'"
                                " --hand-over " +
                                handOver + " 2>&1";
    // The 2>&1 merges stderr into the pipe, so a failing run shows everything it printed; the pipe
    // is read to its end before pclose gives the exit status.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    // The sample count is matched as printed, so changing --seconds changes the expected text.
    EXPECT_NE(output.find("0 of 19200 samples differ, identical"), std::string::npos) << handOver << ": " << output;
  }
}
#endif

} // namespace
