/*
 * Holds the table of quorvel-host's subcommands and hands it out as a span. Each row joins a name
 * to its argument text, a one-line summary and the Run function called with the arguments after
 * that name. The table is a constexpr array with static storage, so the span Commands() answers
 * stays valid for the whole run.
 */
#include "tools/cli/Command.h"

namespace quorvel::cli
{

namespace
{
// Long usage texts are split into adjacent literals, which the compiler joins into one string per
// row.
constexpr Command kCommands[] = {
    {"info", "<module>", "describe every plug-in of a module: descriptor, parameters, audio ports", &RunInfo},
    {"state", "save <module> <file> | load <module> <file>",
     "save a fresh instance's state to a file, or load one and print the parameter values", &RunState},
    {"render",
     "<module> <output file> [--in <file>] [--preset <key>] [--param <name>=<value>]... [--rate <Hz>] "
     "[--block <frames>] [--seconds <s>] [--tempo <BPM>]",
     "render an audio file (or, without --in, a short demo phrase) through the plug-in; .wav, .aif or .flac",
     &RunRender},
    {"bench",
     "<module> [--input noise|silence] [--preset <key>] [--param <name>=<value>]... [--rate <Hz>] "
     "[--block <frames>] [--seconds <s>]",
     "time the plug-in on stereo noise or silence and print nanoseconds per frame", &RunBench},
    {"presets", "<module>", "list every preset the module's preset discovery offers, with the key --preset takes",
     &RunPresets},
    {"editor", "<module> [--scale <factor>] [--size <W>x<H>] [--seconds <s>] [--screenshot <file.png>]",
     "show the plug-in's editor embedded in a window of the host's own; the window follows the editor's size "
     "requests",
     &RunEditor},
    {"compare",
     "<module A> <module B> [--input demo|noise] [--automate] [--preset <key>] [--param <name>=<value>]... "
     "[--hand-over flush|events] [--rate <Hz>] [--block <frames>] [--seconds <s>] [--tempo <BPM>]",
     "run two builds side by side on the same input and changes and print how far their outputs differ", &RunCompare},
};
} // namespace

// The span refers to the array itself, in table order, so no copy is made.
std::span<const Command> Commands()
{
  return kCommands;
}

} // namespace quorvel::cli
