// quorvel-host: a command-line CLAP host. It loads a .clap module and drives it through
// clap_entry as a DAW would; the subcommands are listed in Commands.cpp.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"

namespace
{

void PrintUsage(std::FILE* out)
{
  std::fprintf(out, "usage: quorvel-host <command> [arguments]\n\ncommands:\n");
  for (const auto& command : quorvel::cli::Commands())
    std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
  std::fprintf(out, "\nexit status: 0 done, 1 the plug-in refused a call, 2 bad arguments,\n"
                    "3 the module could not be loaded, 4 the plug-in could not be created or\n"
                    "started, 5 a file could not be read or written\n");
}

} // namespace

int main(int argc, char** argv)
{
  using namespace quorvel::cli;
  if (argc < 2)
  {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help")
  {
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const auto& command : Commands())
    if (name == command.name)
      return command.run(Args(argv + 2, argv + argc));
  return UsageError("unknown command '" + std::string(name) + "'");
}
