// The tail the module reports against the sound it really makes once its input stops:
// noise blocks, then silence, 48 kHz, float buffers, as a host that puts quiet effects
// to sleep drives it. After the tail reported at the end of the input has passed, every
// quiet block stays below -60 dBFS; the tail is not absurdly longer than that decay;
// it is infinite exactly where a stage sustains itself. Also: the host hears of a
// changed tail on the audio thread, and constant channels are marked.
#include "HostedQuorvel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using quorvel::host::CallThread;
using quorvel::host::InputEventList;
using quorvel::host::OutputEventList;
using quorvel::host::PluginInstance;
using quorvel::host::SampleFormat;

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr uint32_t kNoiseBlocks = 94; // about a second
constexpr float kQuiet = 0.001f;      // -60 dBFS
constexpr uint32_t kInfinite = INT32_MAX;
constexpr int kNumFactoryPresets = 26;

using Settings = std::vector<std::pair<std::string, std::string>>;

// Each parameter by name and a value in its own units or one of its texts, applied
// through a params flush as a host would; false when the plug-in refuses one.
bool Apply(PluginInstance& instance, const Settings& settings)
{
  const auto infos = instance.ParamInfos();
  InputEventList events;
  for (const auto& [name, text] : settings)
  {
    const auto info = std::find_if(infos.begin(), infos.end(), [&](const auto& i) { return name == i.name; });
    const auto value = info == infos.end() ? std::nullopt : instance.TextToValue(info->id, text);
    if (!value)
    {
      ADD_FAILURE() << "no value " << text << " for " << name;
      return false;
    }
    events.AddParamValue(0, info->id, *value);
  }
  OutputEventList out;
  return instance.Flush(events, out);
}

bool LoadPreset(PluginInstance& instance, int index)
{
  const auto* presetLoad = instance.Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  const std::string key = std::to_string(index);
  return presetLoad &&
         presetLoad->from_location(instance.Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
}

// What the quiet/noisy pattern showed: the tail the plug-in reported at the end of
// the input, the samples of silence until the output fell below -60 dBFS for good
// (within what was listened to), and whether the last quiet block still sounded.
struct Decay
{
  uint32_t reportedTail = 0;
  uint64_t decaySamples = 0;
  bool soundsAtEnd = false;
};

// Noise at this peak level, then silence for the reported tail and a second more
// (at most listenSeconds).
Decay NoiseThenSilence(PluginInstance& instance, float level, double listenSeconds)
{
  Decay decay;
  EXPECT_TRUE(instance.ActivateAndStart(kSampleRate, kBlock)) << instance.LastError().message;
  auto buffers = instance.MakeBuffers(SampleFormat::kFloat32);
  std::mt19937 random(19);
  std::uniform_real_distribution<float> noise(-level, level);
  for (uint32_t block = 0; block < kNoiseBlocks; ++block)
  {
    for (uint32_t c = 0; c < buffers->Ports().inputs[0]; ++c)
      std::generate_n(buffers->Input32(0, c), kBlock, [&] { return noise(random); });
    EXPECT_EQ(instance.Process(*buffers, kBlock), CLAP_PROCESS_TAIL);
  }
  decay.reportedTail = instance.Tail().value_or(0);

  buffers->Clear();
  const double listen = std::min(listenSeconds * kSampleRate, static_cast<double>(decay.reportedTail) + kSampleRate);
  uint64_t done = 0;
  for (; done < listen; done += kBlock)
  {
    instance.Process(*buffers, kBlock);
    decay.soundsAtEnd = false;
    for (uint32_t c = 0; c < buffers->Ports().outputs[0]; ++c)
      for (uint32_t i = 0; i < kBlock; ++i)
        if (std::fabs(buffers->Output32(0, c)[i]) >= kQuiet)
        {
          decay.decaySamples = std::max(decay.decaySamples, done + i + 1);
          decay.soundsAtEnd = true;
        }
  }
  return decay;
}

// Loud noise can close what quieter noise leaves open (a gate-driven wet level, a
// follower-driven gain), so the decay is the longest over the input levels.
constexpr float kNoiseLevels[] = {1.0f, 0.3f, 0.1f, 0.03f}; // 0 to -30 dBFS

class Tail : public HostedQuorvel
{
protected:
  // A fresh instance with the preset and settings applied.
  void Start(int preset, const Settings& settings)
  {
    if (!plugin.Module())
      Load();
    plugin.CloseInstance();
    Create();
    ASSERT_TRUE(LoadPreset(instance(), preset));
    ASSERT_TRUE(Apply(instance(), settings));
  }

  // At every noise level the output falls below -60 dBFS before the reported tail
  // ends and stays there; the tail is at most ten times the longest of those decays
  // (a decay under 10 ms counting as 10 ms, so a nearly dry setting keeps a short
  // tail). Returns the tail and the longest decay.
  std::pair<uint32_t, uint64_t> ExpectTrueTail(int preset, const Settings& settings)
  {
    uint32_t tail = 0;
    uint64_t longest = 0;
    for (const float level : kNoiseLevels)
    {
      SCOPED_TRACE(testing::Message() << "noise at " << level);
      Start(preset, settings);
      const Decay d = NoiseThenSilence(instance(), level, 60.0);
      EXPECT_LT(d.reportedTail, kInfinite);
      EXPECT_FALSE(d.soundsAtEnd) << "still sounding a second after the tail";
      EXPECT_LE(d.decaySamples, d.reportedTail) << "sounds past the reported tail";
      tail = d.reportedTail;
      longest = std::max(longest, d.decaySamples);
    }
    EXPECT_LE(tail, 10 * std::max<uint64_t>(longest, kSampleRate / 100)) << "tail far longer than the decay";
    return {tail, longest};
  }
};

// Every stage on and ringing hard, in each cutoff shape.
Settings FullChain(const char* shape, const char* resonance, const char* phaserFeedback, const char* cutoff = "400")
{
  return {{"cutoff filter enable", "on"},
          {"cutoff filter shape", shape},
          {"cutoff filter frequency", cutoff},
          {"resonance", resonance},
          {"high pass frequency", "10"},
          {"drive enable", "on"},
          {"drive", "0.8"},
          {"phaser enable", "on"},
          {"phaser feedback", phaserFeedback},
          {"chorus enable", "on"},
          {"chorus delay", "1"}};
}

} // namespace

TEST_F(Tail, DefaultsAndEveryFactoryPresetAreCoveredAndNotOverstated)
{
  for (int preset = 0; preset <= kNumFactoryPresets; ++preset)
  {
    SCOPED_TRACE("preset " + std::to_string(preset));
    const auto [tail, decay] = ExpectTrueTail(preset, {});
    RecordProperty("preset" + std::to_string(preset), std::to_string(tail) + " / " + std::to_string(decay));
  }
}

TEST_F(Tail, TheFullChainWithStrongResonanceAndFeedback)
{
  for (const char* shape : {"low pass", "wide band pass", "narrow band pass"})
  {
    SCOPED_TRACE(shape);
    ExpectTrueTail(0, FullChain(shape, "0.9", "0.9"));
  }
}

// Full resonance self-oscillates (low and high cutoffs; around 5 kHz the ladder's
// tuning fit leaves it just short of it) and full phaser feedback keeps circulating:
// the tail is infinite, and the sound really goes on.
TEST_F(Tail, AStageThatSustainsItselfMakesItInfinite)
{
  const auto fullResonance = [](const char* cutoff) { return FullChain("low pass", "1", "0", cutoff); };
  for (const auto& [what, settings] :
       {std::pair{"full resonance at 20 Hz", fullResonance("20")},
        std::pair{"full resonance at 400 Hz", fullResonance("400")},
        std::pair{"full resonance at 12 kHz", fullResonance("12000")},
        std::pair{"full phaser feedback", Settings{{"phaser enable", "on"}, {"phaser feedback", "1"}}}})
  {
    SCOPED_TRACE(what);
    Start(0, settings);
    const Decay d = NoiseThenSilence(instance(), 1.0f, 3.0);
    EXPECT_GE(d.reportedTail, kInfinite);
    EXPECT_TRUE(d.soundsAtEnd);
  }
}

// A tail changed by the parameters of a block is told once, from process on the audio
// thread; a host whose tail extension lacks changed is not called.
TEST_F(Tail, AChangedTailIsToldToTheHostFromTheAudioThread)
{
  Start(0, {});
  ASSERT_TRUE(instance().ActivateAndStart(kSampleRate, kBlock));
  auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
  const uint32_t before = instance().Tail().value_or(0);
  instance().Process(*buffers, kBlock);
  EXPECT_TRUE(host().Calls().tailChanges.empty());

  InputEventList events;
  events.AddParamValue(0, 18, 1.0); // "cutoff filter enable"
  events.AddParamValue(0, 23, 0.9); // "resonance", normalised
  instance().Process(*buffers, kBlock, &events);
  instance().Process(*buffers, kBlock);
  EXPECT_EQ(host().Calls().tailChanges, std::vector<CallThread>{CallThread::kAudio});
  EXPECT_NE(instance().Tail().value_or(0), before);

  plugin.CloseInstance();
  host().ClearCalls();
  host().Extensions().tail.changed = nullptr;
  Create();
  ASSERT_TRUE(instance().ActivateAndStart(kSampleRate, kBlock));
  instance().Process(*buffers, kBlock, &events);
  EXPECT_TRUE(host().Calls().tailChanges.empty());
}

// Silence through the bare high-pass settles on a constant denormal guard, and the
// host may skip those channels; noise is never marked.
TEST_F(Tail, ExactlyConstantOutputChannelsAreMarked)
{
  Start(1, {}); // "Full Bypass"
  ASSERT_TRUE(instance().ActivateAndStart(kSampleRate, kBlock));
  auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
  buffers->Clear();
  for (int block = 0; block < 100; ++block) // a second for the guard value to settle
    instance().Process(*buffers, kBlock);
  EXPECT_EQ(buffers->OutputRecords()[0].constant_mask, 0b11u);

  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::generate_n(buffers->Input32(0, 1), kBlock, [&] { return noise(random); });
  instance().Process(*buffers, kBlock);
  EXPECT_EQ(buffers->OutputRecords()[0].constant_mask, 0b01u); // noise on the right only
}
