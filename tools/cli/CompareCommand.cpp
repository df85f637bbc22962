// quorvel-host compare <module A> <module B> [options]: whether two builds of the plug-in
// compute the same output. Both instances get the same settings, the same input and the
// same parameter changes, block by block, through 64-bit buffers, so the comparison sees
// every bit the engine produces; it prints the largest difference relative to the
// larger output peak and whether the two outputs are identical. The settings (--preset,
// --param) are flushed before activation, or with --hand-over events sent as every
// parameter's value at frame 0 of the first process call to an instance activated on the
// defaults, as hosts send their automation when playback starts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"
#include "tools/cli/ProcessSupport.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace quorvel::cli
{

namespace
{

constexpr double kDefaultRate = 48000.0;
constexpr double kDefaultSeconds = 1.0;

// Parameters moved by --automate: the continuous ones every stage reads, and switches
// that change a stage's path (a switch takes a random value of 0..1, so on or off).
constexpr const char* kAutomated[] = {"cutoff filter frequency",
                                      "resonance",
                                      "high pass frequency",
                                      "drive",
                                      "phaser wet",
                                      "phaser frequency 1",
                                      "phaser frequency 2",
                                      "phaser frequency 3",
                                      "phaser feedback",
                                      "chorus wet",
                                      "chorus delay",
                                      "chorus spread",
                                      "output",
                                      "input trim",
                                      "LFO 1 rate",
                                      "LFO 2 rate",
                                      "envelope follower speed",
                                      "ADSR attack",
                                      "ADSR release",
                                      "phaser super stereo",
                                      "chorus super stereo",
                                      "drive feedback",
                                      "cutoff filter shape"};

struct Side
{
  host::HostedPlugin plugin;
  std::unique_ptr<host::AudioBuffers> buffers;
  std::vector<double> output[2];
  // What the first process call sends besides the automation: the settings, with
  // --hand-over events.
  std::vector<std::pair<clap_id, double>> atFirstBlock;
};

// Takes the settings the instance has been given back to the defaults, keeping every
// parameter's value for the first block.
bool MoveSettingsToFirstBlock(host::PluginInstance& instance, Side& side, std::string& why)
{
  host::InputEventList defaults;
  for (const auto& info : instance.ParamInfos())
  {
    const auto value = instance.ParamValue(info.id);
    if (!value)
    {
      why = instance.LastError().message;
      return false;
    }
    side.atFirstBlock.emplace_back(info.id, *value);
    defaults.AddParamValue(0, info.id, info.default_value);
  }
  host::OutputEventList unused;
  if (!instance.Flush(defaults, unused))
  {
    why = instance.LastError().message;
    return false;
  }
  return true;
}

// Opens, configures and starts one side; kExitOk or the exit code after printing why.
int Start(Side& side, const std::string& path, const ProcessOptions& options, double sampleRate, bool handOverAsEvents)
{
  if (int code = OpenFirstPlugin(side.plugin, path); code != kExitOk)
    return code;
  host::PluginInstance& instance = *side.plugin.Instance();
  std::string why;
  if (!SelectConfigForInputChannels(instance, 2, why) || !ApplyPresetAndParams(instance, options, why) ||
      (handOverAsEvents && !MoveSettingsToFirstBlock(instance, side, why)))
  {
    PrintError(path + ": " + why);
    return kExitRefused;
  }
  if (!instance.ActivateAndStart(sampleRate, options.blockSize))
    return Fail(instance.LastError());
  side.buffers = instance.MakeBuffers(host::SampleFormat::kFloat64);
  return kExitOk;
}

// The demo phrase, or in its place white noise at -6 dBFS peak, new in every block;
// interleaved stereo.
std::vector<float> MakeInput(double sampleRate, double seconds, bool noise)
{
  std::vector<float> input = MakeDemoPhrase(sampleRate, seconds);
  if (noise)
  {
    uint32_t state = 0x9e3779b9u;
    for (float& x : input)
      x = NoiseSample(state);
  }
  return input;
}

// The ids of the parameters --automate moves, as the plug-in names them.
std::vector<clap_id> AutomatedParams(host::PluginInstance& instance)
{
  std::vector<clap_id> automated;
  for (const auto& info : instance.ParamInfos())
    for (const char* name : kAutomated)
      if (std::strcmp(info.name, name) == 0)
        automated.push_back(info.id);
  return automated;
}

// The same input and the same parameter changes through both sides, block by block,
// each side's output kept; kExitOk or the exit code of a failed process call.
int ProcessBoth(Side (&sides)[2], const std::vector<float>& input, uint32_t blockSize, double sampleRate, double tempo,
                const std::vector<clap_id>& automated)
{
  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = tempo;

  const size_t frames = input.size() / 2;
  uint32_t changes = 0x2545f491u;
  for (size_t start = 0; start < frames; start += blockSize)
  {
    const auto n = static_cast<uint32_t>(std::min<size_t>(blockSize, frames - start));
    // Three parameters move to new values at the start of every block.
    std::vector<std::pair<clap_id, double>> moves;
    for (int k = 0; k < 3 && !automated.empty(); ++k)
    {
      const clap_id id = automated[NextRandom(changes) % automated.size()];
      moves.emplace_back(id, (NextRandom(changes) >> 8) / 16777216.0);
    }
    transport.song_pos_seconds =
        static_cast<clap_sectime>(std::llround(start / sampleRate * static_cast<double>(CLAP_SECTIME_FACTOR)));
    for (Side& side : sides)
    {
      host::InputEventList events;
      if (start == 0)
        for (const auto& [id, value] : side.atFirstBlock)
          events.AddParamValue(0, id, value);
      for (const auto& [id, value] : moves)
        events.AddParamValue(0, id, value);
      for (uint32_t c = 0; c < 2; ++c)
      {
        double* in = side.buffers->Input64(0, c);
        for (uint32_t i = 0; i < n; ++i)
          in[i] = input[(start + i) * 2 + c];
      }
      host::PluginInstance& instance = *side.plugin.Instance();
      if (instance.Process(*side.buffers, n, &events, nullptr, tempo > 0.0 ? &transport : nullptr) ==
          CLAP_PROCESS_ERROR)
        return Fail(instance.LastError());
      for (uint32_t c = 0; c < 2; ++c)
      {
        const double* out = side.buffers->Output64(0, c);
        side.output[c].insert(side.output[c].end(), out, out + n);
      }
    }
  }
  return kExitOk;
}

// How far the two outputs differ, relative to the larger peak.
void PrintComparison(const Side (&sides)[2], size_t frames)
{
  double peak = 0.0, largest = 0.0;
  size_t where = 0, differing = 0;
  int channel = 0;
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < frames; ++i)
    {
      const double a = sides[0].output[c][i], b = sides[1].output[c][i];
      peak = std::max({peak, std::fabs(a), std::fabs(b)});
      if (std::memcmp(&a, &b, sizeof a) != 0)
        ++differing;
      // A NaN on one side only counts as the largest possible difference.
      const double d = std::isnan(a) != std::isnan(b) ? INFINITY : std::fabs(a - b);
      if (d > largest)
        largest = d, where = i, channel = c;
    }
  const double relative = peak > 0.0 ? largest / peak : largest;
  std::printf("%zu frames, peak %.6g, %zu of %zu samples differ", frames, peak, differing, 2 * frames);
  if (differing == 0)
    std::printf(", identical\n");
  else
    std::printf(", largest difference %.3g at frame %zu channel %d, %.3g of the peak\n", largest, where, channel,
                relative);
}

} // namespace

int RunCompare(const Args& args)
{
  if (args.size() < 2)
    return UsageError("compare needs: <module A> <module B> [options]");
  ProcessOptions options;
  double seconds = kDefaultSeconds, tempo = 0.0;
  bool noise = false, automate = false, handOverAsEvents = false;
  const CommandOption own[] = {
      TwoWayOption("--input", "noise", "demo", noise),
      TwoWayOption("--hand-over", "events", "flush", handOverAsEvents),
      NumberOption("--seconds", seconds),
      NumberOption("--tempo", tempo),
      SwitchOption("--automate", automate),
  };
  if (int code = ParseCommandOptions("compare", args, 2, options, own); code != kExitOk)
    return code;
  const double sampleRate = options.sampleRate > 0.0 ? options.sampleRate : kDefaultRate;
  const std::vector<float> input = MakeInput(sampleRate, seconds, noise);

  Side sides[2];
  for (int s = 0; s < 2; ++s)
    if (int code = Start(sides[s], args[s], options, sampleRate, handOverAsEvents); code != kExitOk)
      return code;
  const std::vector<clap_id> automated =
      automate ? AutomatedParams(*sides[0].plugin.Instance()) : std::vector<clap_id>{};
  if (int code = ProcessBoth(sides, input, options.blockSize, sampleRate, tempo, automated); code != kExitOk)
    return code;
  for (Side& side : sides)
    ReportViolations(side.plugin.GetHost());
  PrintComparison(sides, input.size() / 2);
  return kExitOk;
}

} // namespace quorvel::cli
