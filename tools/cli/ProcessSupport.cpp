/*
 * Turns command-line options into a ProcessOptions, applies it to a plug-in instance, and makes
 * the repeatable test signals the processing commands feed. ParseCommandOptions gives each
 * argument first to ParseProcessOption, then to the command's own CommandOption list. Before
 * activation, SelectConfigForInputChannels picks the audio-port layout. ApplyPresetAndParams then
 * loads the preset and sends the parameter values, so the values override the preset. Callers own
 * the NextRandom state, and MakeDemoPhrase seeds its own, so the phrase is the same on every call.
 */
#include "tools/cli/ProcessSupport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "tools/cli/CliSupport.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace quorvel::cli
{

namespace
{

// Sizes are compared first because three-iterator std::equal reads as many characters of other as
// a has. Bytes pass through unsigned char so std::tolower never sees a negative value.
bool SameNameIgnoringCase(const std::string& a, const char* b)
{
  const std::string other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Names win over ids: "gain" matches a parameter named "Gain", and one named "7" is found by name
// before id 7 is tried. The id path needs the whole text to be an unsigned decimal, so "7x" or
// "-7" match nothing.
std::optional<clap_param_info_t> FindParam(const std::vector<clap_param_info_t>& infos, const std::string& name)
{
  for (const auto& info : infos)
    if (SameNameIgnoringCase(name, info.name))
      return info;
  uint32_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (ec == std::errc() && end == name.data() + name.size())
    for (const auto& info : infos)
      if (info.id == id)
        return info;
  return std::nullopt;
}

// Loads key through the preset-load extension, found under either of its two ids, as a plug-in
// location with no location path.
bool LoadPreset(host::PluginInstance& instance, const std::string& key, std::string& why)
{
  const auto* presetLoad =
      instance.Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT);
  if (presetLoad == nullptr)
  {
    why = instance.LastError().message;
    return false;
  }
  const bool loaded =
      presetLoad->from_location(instance.Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
  instance.PumpMainThread();
  if (!loaded)
    why = "the plug-in could not load the preset '" + key + "'";
  return loaded;
}

} // namespace

// The whole text must be consumed: "1e3" gives 1000, while " 48000", "+1", "inf", "nan", "0" and
// "-5" fail. On failure value is left untouched.
bool ParsePositiveNumber(const std::string& text, double& value)
{
  double parsed = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed) || parsed <= 0.0)
    return false;
  value = parsed;
  return true;
}

bool ParseProcessOption(const std::vector<std::string>& args, size_t& i, ProcessOptions& options, std::string& why)
{
  const std::string& option = args[i];
  if (option != "--preset" && option != "--param" && option != "--rate" && option != "--block")
    return false;
  if (i + 1 >= args.size())
  {
    why = option + " needs a value";
    return false;
  }
  // i moves onto the value before it is checked, so i has advanced even when the value is refused.
  const std::string& value = args[++i];
  double number = 0.0;
  if (option == "--preset")
  {
    options.presetKey = value;
  }
  else if (option == "--param")
  {
    // Only the '=' is checked here; name and value are resolved against the plug-in in
    // ApplyPresetAndParams.
    if (value.find('=') == std::string::npos)
    {
      why = "--param needs NAME=VALUE, not '" + value + "'";
      return false;
    }
    options.params.push_back(value);
  }
  else if (option == "--rate")
  {
    if (!ParsePositiveNumber(value, number))
    {
      why = "--rate needs a sample rate in Hz, not '" + value + "'";
      return false;
    }
    options.sampleRate = number;
  }
  else
  {
    // Whole numbers up to 1 << 20: "512" and "512.0" give 512, while "1.5" and "2000000" fail.
    if (!ParsePositiveNumber(value, number) || number != std::floor(number) || number > 1 << 20)
    {
      why = "--block needs a whole number of frames from 1 to 1048576, not '" + value + "'";
      return false;
    }
    options.blockSize = static_cast<uint32_t>(number);
  }
  return true;
}

CommandOption NumberOption(std::string_view flag, double& number)
{
  // number must outlive the option; a refused text leaves it unchanged.
  return {flag, true, [&number](const std::string& value) { return ParsePositiveNumber(value, number); }};
}

CommandOption SwitchOption(std::string_view flag, bool& on)
{
  return {flag, false, [&on](const std::string&) { return on = true; }};
}

CommandOption TwoWayOption(std::string_view flag, std::string_view onWord, std::string_view offWord, bool& on)
{
  return {flag, true, [onWord, offWord, &on](const std::string& value) {
            if (value != onWord && value != offWord)
              return false;
            on = value == onWord;
            return true;
          }};
}

int ParseCommandOptions(std::string_view command, const std::vector<std::string>& args, size_t first,
                        ProcessOptions& options, std::span<const CommandOption> own)
{
  // Shared options are tried first, so an own option can never reuse a shared flag. Repeats
  // overwrite, except --param, which accumulates. For example, "--rate 44100 --in a.wav" sets the
  // rate, then reaches --in through own.
  for (size_t i = first; i < args.size(); ++i)
  {
    std::string why;
    if (ParseProcessOption(args, i, options, why))
      continue;
    // A non-empty why means a shared flag had a bad value; an empty one means the flag is not
    // shared.
    if (!why.empty())
      return UsageError(why);
    const bool hasValue = i + 1 < args.size();
    const auto option = std::find_if(own.begin(), own.end(), [&](const CommandOption& o) { return o.flag == args[i]; });
    if (option != own.end() && !option->hasValue && option->take(""))
      continue;
    // An own flag that needs a value but is last, or whose value take refuses, falls through to
    // the error.
    if (option != own.end() && option->hasValue && hasValue && option->take(args[i + 1]))
    {
      ++i;
      continue;
    }
    return UsageError(std::string(command) + " does not take '" + args[i] + "'" +
                      (hasValue ? "" : " (or it lacks its value)"));
  }
  return kExitOk;
}

uint32_t NextRandom(uint32_t& state)
{
  state = state * 1664525u + 1013904223u;
  return state;
}

float NoiseSample(uint32_t& state)
{
  // The state read as signed and divided by 2^31 lies in [-1, 1); halving it gives [-0.5, 0.5).
  return 0.5f * static_cast<float>(static_cast<int32_t>(NextRandom(state)) / 2147483648.0);
}

bool SelectConfigForInputChannels(host::PluginInstance& instance, uint32_t channels, std::string& why)
{
  // Channels per input port in order: 3 gives {2, 1}, a stereo main port and a mono second port.
  std::vector<uint32_t> wanted;
  switch (channels)
  {
    case 1: wanted = {1}; break;
    case 2: wanted = {2}; break;
    case 3: wanted = {2, 1}; break;
    case 4: wanted = {2, 2}; break;
    default:
      why = std::to_string(channels) + " channels: the input needs 1 (mono), 2 (stereo), or 3 or 4 "
                                       "(stereo, then a mono or stereo sidechain)";
      return false;
  }
  const uint32_t outputs = channels == 1 ? 1 : 2;
  for (const auto& config : instance.AudioPortsConfigs())
  {
    // This filter checks only the port count and the main ports, so a candidate can still have a
    // second input of the wrong width. The check after selection rejects such a candidate, and the
    // loop tries the next one.
    if (config.input_port_count != wanted.size() || config.main_input_channel_count != wanted[0] ||
        config.main_output_channel_count != outputs)
      continue;
    if (instance.SelectAudioPortsConfig(config.id) && instance.CurrentPortChannels().inputs == wanted)
      return true;
  }
  why = "the plug-in has no audio-port configuration for " + std::to_string(channels) + " input channels";
  return false;
}

bool ApplyPresetAndParams(host::PluginInstance& instance, const ProcessOptions& options, std::string& why)
{
  if (!options.presetKey.empty() && !LoadPreset(instance, options.presetKey, why))
    return false;
  if (options.params.empty())
    return true;

  const auto infos = instance.ParamInfos();
  host::InputEventList events;
  for (const std::string& setting : options.params)
  {
    // Split at the first '=': "mix=a=b" names "mix" with the text "a=b".
    const size_t eq = setting.find('=');
    const std::string name = setting.substr(0, eq);
    const std::string text = setting.substr(eq + 1);
    const auto info = FindParam(infos, name);
    if (!info)
    {
      why = "the plug-in has no parameter named '" + name + "'";
      return false;
    }
    // The plug-in's own text form: the host does not know how a number maps to the
    // value it exchanges (normalised positions, switch states).
    const auto value = instance.TextToValue(info->id, text);
    if (!value)
    {
      why = "the plug-in does not take '" + text + "' for " + info->name;
      return false;
    }
    // All values are queued at time 0 and sent in one Flush. A refused name or text sends none of
    // them, though the preset may already be loaded.
    events.AddParamValue(0, info->id, *value);
  }
  host::OutputEventList unused;
  if (!instance.Flush(events, unused))
  {
    why = instance.LastError().message;
    return false;
  }
  return true;
}

// Level changes for the follower and the gate, and harmonics for the filters.
std::vector<float> MakeDemoPhrase(double sampleRate, double seconds)
{
  static constexpr double kNotesHz[] = {110.0, 110.0, 130.81, 164.81, 196.0, 164.81, 130.81, 146.83};
  constexpr double kEighth = 0.25;
  const size_t frames = static_cast<size_t>(seconds * sampleRate);
  std::vector<float> samples(frames * 2);
  uint32_t noise = 0x1234567u;
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = i / sampleRate;
    // At t = 0.6 s, step is 2 and since is 0.1: the third 0.25 s note, 0.1 s in. The notes repeat
    // every eight steps.
    const int step = static_cast<int>(t / kEighth);
    const double since = t - step * kEighth;
    const double f = kNotesHz[step % 8];
    double saw = 0.0;
    // Partials stop at 24, or below 0.45 of the sample rate, so none lands above the Nyquist
    // frequency.
    for (int h = 1; h <= 24 && h * f < 0.45 * sampleRate; ++h)
      saw += std::sin(2.0 * std::numbers::pi * h * f * since) / h;
    // Each note has a 2 ms linear attack, then an exponential decay at rate 7 per second.
    const double pluck = 0.35 * saw * std::exp(-7.0 * since) * std::min(1.0, since / 0.002);
    const double white = static_cast<int32_t>(NextRandom(noise)) / 2147483648.0;
    // The tick sounds on even steps only and dies fast. The right channel gets half of it with the
    // opposite sign.
    const double tick = step % 2 == 0 ? 0.2 * white * std::exp(-60.0 * since) : 0.0;
    samples[2 * i] = static_cast<float>(pluck + tick);
    samples[2 * i + 1] = static_cast<float>(pluck - 0.5 * tick);
  }
  return samples;
}

} // namespace quorvel::cli
