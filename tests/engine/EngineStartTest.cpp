// The values a host hands over when playback starts, through the built module: flushed
// before activation, or sent as events at frame 0 of the first process call (as hosts
// send their automation at every start and bounce), they sound the same to the bit;
// so do the same values handed over either way at a reset. For the default setting,
// every factory preset and settings that move each filter and phaser frequency, at the
// rates and block sizes hosts use.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace engine_test
{
namespace
{

constexpr double kSeconds = 0.5;
constexpr double kNoisePeak = 0.25; // -12 dBFS
constexpr int kNumFactoryPresets = 27;

// Each frequency away from its default, alone and in company.
const ParamValues kSettings[] = {
    {{kHighPassFrequency, 240}},
    {{kCutoffFilterEnable, 1}, {kCutoffFilterFrequency, 700}, {kResonance, 0.5}},
    {{kPhaserFrequency1, 700}},
    {{kPhaserFrequency2, 1800}},
    {{kPhaserFrequency3, 300}, {kPhaserFeedback, 0.9}},
    // Drive, input trim, high pass and output.
    {{kInputTrim, 6}, {kDriveEnable, 1}, {kDrive, 0.4}, {kHighPassFrequency, 120}, {kOutput, 0.7}},
    // A band pass with drive.
    {{kCutoffFilterEnable, 1},
     {kCutoffFilterShape, 1},
     {kCutoffFilterFrequency, 1500},
     {kDriveEnable, 1},
     {kDrive, 0.6}},
    // Every frequency moved and modulated, the limiter off.
    {{kCutoffFilterEnable, 1},
     {kCutoffFilterShape, 2},
     {kCutoffFilterFrequency, 900},
     {kCutoffFilterModulationSource, kSrcLFO1},
     {kCutoffFilterModulationStrength, 0.5},
     {kHighPassFrequency, 60},
     {kPhaserFrequency1, 2500},
     {kPhaserFrequency2, 40},
     {kPhaserFrequency3, 9000},
     {kPhaserFrequency1ModulationSource, kSrcEnvFollower},
     {kPhaserFrequency2ModulationSource, kSrcLFO1},
     {kChorusDelayModulationSource, kSrcLFO2},
     {kChorusDelayModulationStrength, 0.4},
     {kBrickwallLimit, 0}},
};

struct RateAndBlock
{
  double rate;
  uint32_t block;
};

void PrintTo(const RateAndBlock& r, std::ostream* os)
{
  *os << r.rate << " Hz, blocks of " << r.block;
}

// Both output channels of kSeconds of noise, in blocks; the first block carries what
// Send queued.
std::vector<double> Render(EngineHarness& h, double rate, uint32_t block)
{
  Noise left(41, kNoisePeak), right(42, kNoisePeak);
  const auto frames = static_cast<uint32_t>(kSeconds * rate);
  std::vector<double> out;
  out.reserve(2u * frames);
  for (uint32_t done = 0; done < frames; done += block)
  {
    const uint32_t n = std::min(block, frames - done);
    left.Fill(h.In(0, 0), n);
    right.Fill(h.In(0, 1), n);
    h.Process(n);
    out.insert(out.end(), h.Out(0), h.Out(0) + n);
    out.insert(out.end(), h.Out(1), h.Out(1) + n);
  }
  return out;
}

// Where two renders first part, or -1 when they are the same to the bit.
long FirstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
      return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

// An instance that has played on the defaults for a while, stopped.
void PlayOnTheDefaults(EngineHarness& h, double rate, uint32_t block)
{
  h.Restart({}, "0");
  Render(h, rate, block);
  h.Instance().StopProcessing();
}

class EngineStart : public testing::TestWithParam<RateAndBlock>
{};

// Two instances in step: the LFOs keep their phases through an activation, so each
// render starts where the same history left both.
TEST_P(EngineStart, ValuesAtTheFirstBlockSoundAsValuesFlushedBeforehand)
{
  const auto [rate, block] = GetParam();
  EngineHarness flushed, sent;
  flushed.Open(kStereo, {}, rate, block);
  sent.Open(kStereo, {}, rate, block);

  struct Setting
  {
    std::string name;
    HostValues values;
  };
  std::vector<Setting> settings;
  for (int preset = 0; preset < kNumFactoryPresets; ++preset)
  {
    flushed.Restart({}, std::to_string(preset).c_str());
    settings.push_back({"preset " + std::to_string(preset), flushed.Values()});
  }
  for (size_t k = 0; k < std::size(kSettings); ++k)
  {
    flushed.Restart(kSettings[k]);
    settings.push_back({"setting " + std::to_string(k), flushed.Values()});
  }

  for (const Setting& s : settings)
  {
    SCOPED_TRACE(s.name);
    // At activation: flushed before it, or at the first block after it.
    flushed.Send(s.values);
    flushed.Restart({}, "0");
    sent.Restart({}, "0");
    sent.Send(s.values);
    EXPECT_EQ(FirstDifference(Render(flushed, rate, block), Render(sent, rate, block)), -1)
        << "events at frame 0 after activation";

    // At a reset: flushed before it, or at the first block after it.
    PlayOnTheDefaults(flushed, rate, block);
    PlayOnTheDefaults(sent, rate, block);
    flushed.Send(s.values);
    flushed.FlushQueued();
    for (EngineHarness* h : {&flushed, &sent})
    {
      h->Instance().Reset();
      ASSERT_TRUE(h->Instance().StartProcessing());
    }
    sent.Send(s.values);
    EXPECT_EQ(FirstDifference(Render(flushed, rate, block), Render(sent, rate, block)), -1)
        << "events at frame 0 after a reset";
  }
}

// A stop and a start hold on to what has sounded: the filters keep their state through
// them, so values handed over in between (a preset or a state loaded while stopped) glide
// from the old frequencies as they do when they come while playing.
TEST(EngineStart, ValuesHandedOverWhileStoppedGlideAsWhilePlaying)
{
  constexpr double kRate = 48000.0;
  constexpr uint32_t kBlock = 512;
  const ParamValues before = {{kCutoffFilterEnable, 1}, {kCutoffFilterFrequency, 5000}, {kPhaserFrequency1, 3400}};
  const ParamValues after = {{kCutoffFilterFrequency, 300}, {kHighPassFrequency, 200}, {kPhaserFrequency1, 500}};
  EngineHarness playing, stopped;
  for (EngineHarness* h : {&playing, &stopped})
  {
    h->Open(kStereo, before, kRate, kBlock);
    Render(*h, kRate, kBlock);
    for (const auto& [param, value] : after)
      h->Set(param, value);
  }
  // The stopped one takes the values through a flush, as a host does while not processing.
  stopped.Instance().StopProcessing();
  stopped.FlushQueued();
  ASSERT_TRUE(stopped.Instance().StartProcessing());
  EXPECT_EQ(FirstDifference(Render(playing, kRate, kBlock), Render(stopped, kRate, kBlock)), -1);
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, EngineStart,
                         testing::Values(RateAndBlock{44100, 100}, RateAndBlock{48000, 256}, RateAndBlock{48000, 512},
                                         RateAndBlock{96000, 4096}));

} // namespace
} // namespace engine_test
