// What render and bench share: choosing the audio-port configuration for a channel
// count, a factory preset and parameter values named on the command line, and process
// calls made straight from the instance's audio thread in a loop.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clap/clap.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/PluginInstance.h"

namespace quorvel::cli
{

// The options render, bench and compare take besides their own.
struct ProcessOptions
{
  std::string presetKey;           // --preset KEY; empty for none
  std::vector<std::string> params; // --param NAME=VALUE, in the order given
  double sampleRate = 0.0;         // --rate HZ; 0 when not given
  uint32_t blockSize = 512;        // --block FRAMES
};

// Reads one of the shared options at args[i] (advancing i past its value). False with
// why set for a shared option without a usable value; unknown options are left alone
// (answering false with why empty).
bool ParseProcessOption(const std::vector<std::string>& args, size_t& i, ProcessOptions& options, std::string& why);
bool ParsePositiveNumber(const std::string& text, double& value);

// An option a command takes besides the shared ones. With a value, take gets the
// argument after the flag and answers whether it can use it; without, take gets "".
struct CommandOption
{
  std::string_view flag;
  bool hasValue;
  std::function<bool(const std::string& value)> take;
};
// A positive finite number (ParsePositiveNumber).
CommandOption NumberOption(std::string_view flag, double& number);
// A flag without a value that sets on to true.
CommandOption SwitchOption(std::string_view flag, bool& on);
// One of two words: on becomes whether it is the first (onWord) or the second (offWord).
CommandOption TwoWayOption(std::string_view flag, std::string_view onWord, std::string_view offWord, bool& on);

// The option loop of the commands that process audio: args[first] onwards are the
// shared options and the command's own, in any order. Answers kExitOk, or prints why
// (a shared option's own message, else "<command> does not take '<argument>'") and
// answers the usage exit code.
int ParseCommandOptions(std::string_view command, const std::vector<std::string>& args, size_t first,
                        ProcessOptions& options, std::span<const CommandOption> own);

// The commands' random numbers: one step of a linear congruential generator, the same
// sequence on every machine, so that a render or a comparison can be repeated.
uint32_t NextRandom(uint32_t& state);
// The next sample of white noise at -6 dBFS peak.
float NoiseSample(uint32_t& state);

// Selects the configuration whose input ports carry this many channels: 1 mono in and
// out, 2 stereo in and out, 3 and 4 stereo plus a mono or stereo sidechain, stereo out.
// Only while the instance is not active.
bool SelectConfigForInputChannels(host::PluginInstance& instance, uint32_t channels, std::string& why);

// Loads the factory preset, then sets each NAME=VALUE (the parameter's name or id, and
// a value in its own units or one of its display texts), before activation.
bool ApplyPresetAndParams(host::PluginInstance& instance, const ProcessOptions& options, std::string& why);

// The demo phrase render and compare feed when given no file: interleaved stereo, a
// bass line of plucked saws in eighths at 120 BPM with a noise tick on each beat.
std::vector<float> MakeDemoPhrase(double sampleRate, double seconds);

} // namespace quorvel::cli
