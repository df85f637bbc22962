#include "tools/cli/Command.h"

namespace quorvel::cli {

namespace {
constexpr Command kCommands[] = {
    {"info", "<module>", "describe every plug-in of a module: descriptor, parameters, audio ports",
     &RunInfo},
    {"state", "save <module> <file> | load <module> <file>",
     "save a fresh instance's state to a file, or load one and print the parameter values",
     &RunState},
};
}  // namespace

std::span<const Command> Commands() { return kCommands; }

}  // namespace quorvel::cli
