// The subcommands of quorvel-host. Each lives in its own file (XxxCommand.cpp) with a
// `int RunXxx(const Args&)` declared below and one row in the table of Commands.cpp;
// main dispatches on the first argument. CliSupport.h has the shared exit codes.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace quorvel::cli
{

using Args = std::vector<std::string>; // the arguments after the subcommand's name

struct Command
{
  const char* name;
  const char* usage;   // arguments, e.g. "<module>"
  const char* summary; // one line
  int (*run)(const Args& args);
};

std::span<const Command> Commands();

int RunInfo(const Args& args);
int RunState(const Args& args);
int RunRender(const Args& args);
int RunBench(const Args& args);
int RunPresets(const Args& args);
int RunEditor(const Args& args);
int RunCompare(const Args& args);

} // namespace quorvel::cli
