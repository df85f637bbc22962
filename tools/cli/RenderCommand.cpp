// quorvel-host render <module> <output file> [options]: an audio file through the
// plug-in, as a DAW renders a track offline. Without --in a short demo phrase is
// generated. The input's channels pick the audio-port configuration (mono, stereo,
// stereo plus a mono or stereo sidechain); the output has the main output's channels.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"
#include "tools/cli/ProcessSupport.h"

namespace quorvel::cli
{

namespace
{

// Rate of the demo phrase when --rate is not given; a file always keeps its own rate.
constexpr double kDefaultRate = 48000.0;
constexpr double kDemoSeconds = 4.0;

struct Audio
{
  std::vector<float> samples; // interleaved
  uint32_t channels = 0;
  double sampleRate = 0.0;
  // Zero channels gives zero frames instead of a division by zero.
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

struct SndFileCloser
{
  // The unique_ptr deleter, so the file is closed on every return path.
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

bool ReadAudio(const std::string& path, Audio& audio, std::string& why)
{
  // Zeroed because libsndfile expects a cleared SF_INFO when reading; sf_open then fills in the
  // file's layout.
  SF_INFO info{};
  SndFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
  {
    // With a null handle, sf_strerror reports the error of the failed open.
    why = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.frames < 0)
  {
    why = path + " holds no audio";
    return false;
  }
  audio.channels = static_cast<uint32_t>(info.channels);
  audio.sampleRate = info.samplerate;
  audio.samples.resize(static_cast<size_t>(info.frames) * audio.channels);
  const sf_count_t read = sf_readf_float(file.get(), audio.samples.data(), info.frames);
  // Shrinks to the frames actually read, and a negative count leaves none. A file with no frames
  // gives empty audio, not an error.
  audio.samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)) * audio.channels);
  return true;
}

// Lowercases the extension after the last dot, so "Out.WAV" gives 32-bit float WAV. 0 means the
// extension is unknown or absent. FLAC gets 24-bit PCM because it stores integer samples.
int FormatForPath(const std::string& path)
{
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "wav")
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (ext == "aif" || ext == "aiff")
    return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  if (ext == "flac")
    return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  return 0;
}

bool WriteAudio(const std::string& path, const Audio& audio, std::string& why)
{
  SF_INFO info{};
  info.channels = static_cast<int>(audio.channels);
  // Rounded to whole hertz: 44100.4 becomes 44100.
  info.samplerate = static_cast<int>(std::lround(audio.sampleRate));
  info.format = FormatForPath(path);
  SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file)
  {
    why = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  // Integer formats clip at full scale instead of wrapping around.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto frames = static_cast<sf_count_t>(audio.Frames());
  // A short write counts as failure.
  if (sf_writef_float(file.get(), audio.samples.data(), frames) != frames)
  {
    why = "cannot write " + path + ": " + sf_strerror(file.get());
    return false;
  }
  return true;
}

Audio MakeDemo(double sampleRate, double seconds)
{
  Audio audio;
  audio.channels = 2;
  audio.sampleRate = sampleRate;
  audio.samples = MakeDemoPhrase(sampleRate, seconds);
  return audio;
}

void PrintLevels(const std::string& path, const Audio& audio)
{
  // Peak and RMS are taken over all channels together.
  double peak = 0.0, sumSquares = 0.0;
  for (float s : audio.samples)
  {
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
    sumSquares += static_cast<double>(s) * s;
  }
  const double rms = audio.samples.empty() ? 0.0 : std::sqrt(sumSquares / audio.samples.size());
  // 0 maps to minus infinity; 0.5 gives about -6.0 dBFS.
  const auto dBFS = [](double x) { return x > 0.0 ? 20.0 * std::log10(x) : -INFINITY; };
  std::printf("%s: %.2f s, %u channel%s at %g Hz, peak %.4f (%.1f dBFS), RMS %.4f (%.1f dBFS)\n", path.c_str(),
              audio.Frames() / audio.sampleRate, audio.channels, audio.channels == 1 ? "" : "s", audio.sampleRate, peak,
              dBFS(peak), rms, dBFS(rms));
}

// The input file, or without one the demo phrase; kExitOk or the exit code after printing why.
int LoadInput(const std::string& inPath, const ProcessOptions& options, double seconds, Audio& input)
{
  if (inPath.empty())
  {
    // The demo is generated at --rate, else at kDefaultRate.
    input = MakeDemo(options.sampleRate > 0.0 ? options.sampleRate : kDefaultRate, seconds);
    return kExitOk;
  }
  std::string why;
  if (!ReadAudio(inPath, input, why))
  {
    PrintError(why);
    return kExitFile;
  }
  // A file is processed at its own rate, so a different --rate is a usage error.
  if (options.sampleRate > 0.0 && options.sampleRate != input.sampleRate)
    return UsageError("--rate differs from the input file's " + FormatNumber(input.sampleRate) +
                      " Hz; render does not resample");
  return kExitOk;
}

// The input through the started instance, block by block, into output (the main output's
// channels); with a tempo, under a playing transport from the start, else free running.
int Render(host::PluginInstance& instance, const Audio& input, uint32_t blockSize, double tempo, Audio& output)
{
  auto buffers = instance.MakeBuffers(host::SampleFormat::kFloat32);
  const auto& ports = buffers->Ports();
  // Only the main output port, port 0, is rendered. A layout without outputs gives zero channels
  // and no samples.
  output.channels = ports.outputs.empty() ? 0 : ports.outputs[0];
  output.sampleRate = input.sampleRate;
  output.samples.resize(input.Frames() * output.channels);

  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  // The transport carries only a seconds timeline and is marked as playing.
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = tempo;

  for (size_t start = 0; start < input.Frames(); start += blockSize)
  {
    // The last block may be short: 1000 frames with block size 512 run as 512, then 488.
    const auto frames = static_cast<uint32_t>(std::min<size_t>(blockSize, input.Frames() - start));
    // File channels are dealt to ports in order: with ports {2, 1}, file channels 0 and 1 fill
    // port 0 and channel 2 fills port 1. This relies on the selected layout having as many input
    // channels as the file.
    uint32_t fileChannel = 0;
    for (uint32_t port = 0; port < ports.inputs.size(); ++port)
      for (uint32_t c = 0; c < ports.inputs[port]; ++c, ++fileChannel)
      {
        float* in = buffers->Input32(port, c);
        for (uint32_t i = 0; i < frames; ++i)
          in[i] = input.samples[(start + i) * input.channels + fileChannel];
      }
    // The block start in CLAP fixed-point seconds: frame 24000 at 48000 Hz is 0.5 times
    // CLAP_SECTIME_FACTOR.
    transport.song_pos_seconds =
        static_cast<clap_sectime>(std::llround(start / input.sampleRate * static_cast<double>(CLAP_SECTIME_FACTOR)));
    // The transport is sent only for a positive tempo. --tempo accepts only positive numbers, so
    // omitting it keeps tempo at 0 and the plug-in free running.
    if (instance.Process(*buffers, frames, nullptr, nullptr, tempo > 0.0 ? &transport : nullptr) == CLAP_PROCESS_ERROR)
      return Fail(instance.LastError());
    for (uint32_t c = 0; c < output.channels; ++c)
    {
      const float* out = buffers->Output32(0, c);
      for (uint32_t i = 0; i < frames; ++i)
        output.samples[(start + i) * output.channels + c] = out[i];
    }
  }
  return kExitOk;
}

} // namespace

int RunRender(const Args& args)
{
  if (args.size() < 2)
    return UsageError("render needs: <module> <output file> [options]");
  const std::string& modulePath = args[0];
  const std::string& outPath = args[1];
  ProcessOptions options;
  std::string inPath;
  double seconds = kDemoSeconds, tempo = 0.0;
  // The lambdas capture locals by reference and are used only within this call; --in takes any
  // text.
  const CommandOption own[] = {
      {"--in", true, [&inPath](const std::string& value) { return inPath = value, true; }},
      NumberOption("--seconds", seconds),
      NumberOption("--tempo", tempo),
  };
  if (int code = ParseCommandOptions("render", args, 2, options, own); code != kExitOk)
    return code;
  // Checked before any input is read or module loaded, so a bad output name fails early.
  if (FormatForPath(outPath) == 0)
    return UsageError("the output file must end in .wav, .aif, .aiff or .flac");

  Audio input;
  if (int code = LoadInput(inPath, options, seconds, input); code != kExitOk)
    return code;

  host::HostedPlugin plugin;
  if (int code = OpenFirstPlugin(plugin, modulePath); code != kExitOk)
    return code;
  host::PluginInstance& instance = *plugin.Instance();
  std::string why;
  // Both run before ActivateAndStart, since the port configuration can be chosen only while
  // inactive. Either refusal exits with kExitRefused.
  if (!SelectConfigForInputChannels(instance, input.channels, why) || !ApplyPresetAndParams(instance, options, why))
  {
    PrintError(why);
    return kExitRefused;
  }
  // Activated at the input's sample rate and the --block size used by Render.
  if (!instance.ActivateAndStart(input.sampleRate, options.blockSize))
    return Fail(instance.LastError());
  Audio output;
  if (int code = Render(instance, input, options.blockSize, tempo, output); code != kExitOk)
    return code;
  // Reported after the whole render and before the output file is written.
  ReportViolations(plugin.GetHost());

  if (!WriteAudio(outPath, output, why))
  {
    PrintError(why);
    return kExitFile;
  }
  PrintLevels(outPath, output);
  return kExitOk;
}

} // namespace quorvel::cli
