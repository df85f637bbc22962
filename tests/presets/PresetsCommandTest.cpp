// quorvel-host presets on the built module: every factory preset listed with its load key.
#include "FactoryPresetData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

struct HostRun
{
  int exitCode = -1;
  std::string output;
};

// The host path is single-quoted and stderr is discarded, so output holds stdout alone. exitCode
// stays -1 if popen fails or the child does not exit normally.
HostRun RunHost(const std::string& arguments)
{
  HostRun run;
  const std::string command = std::string("'") + QUORVEL_HOST + "' " + arguments + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return run;
  char block[4096];
  size_t n;
  // Reads until end of file, in blocks of up to 4096 bytes.
  while ((n = std::fread(block, 1, sizeof block, pipe)) > 0)
    run.output.append(block, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

} // namespace

TEST(PresetsCommand, ListsEveryFactoryPresetWithItsKey)
{
  const HostRun run = RunHost(std::string("presets '") + QUORVEL_MODULE_PATH + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("location  \"Factory Presets\"  inside the plug-in  flags factory"), std::string::npos);
  size_t from = 0;
  for (int i = 0; i < kNumFactorySlots; ++i)
  {
    // "   3  [DRUM]  Dirt Mover  factory  clap:...", in slot order
    char row[128];
    // The leading space keeps " 1" from matching the tail of "21". The spaces after the index and
    // name bound the match on the right.
    std::snprintf(row, sizeof row, " %d  %s ", i, kPresetNames[i]);
    const size_t at = run.output.find(row, from);
    ASSERT_NE(at, std::string::npos) << row << "\n" << run.output;
    // Each search starts past the last match, so the rows must come in slot order.
    from = at + std::strlen(row);
  }
  EXPECT_NE(run.output.find("\n27 presets\n"), std::string::npos);
}

TEST(PresetsCommand, ExitCodes)
{
  // Exit code 2 for a wrong argument count, 3 for a module that cannot be loaded.
  EXPECT_EQ(RunHost("presets").exitCode, 2);
  EXPECT_EQ(RunHost("presets a b").exitCode, 2);
  EXPECT_EQ(RunHost("presets /nonexistent/Quorvel.clap").exitCode, 3);
}
