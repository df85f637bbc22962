// Absurd but finite input, through the built module: one block of 1e30, one sample of it
// (in blocks of one sample), one block of noise at +80 dBFS, amid ordinary noise, in the
// default setting and every factory preset. Nothing latches: the output comes back to
// what the same render without the burst makes (behind a gate that any loud input holds
// open, to what the same burst at full scale leaves), stays under full scale with the
// limiter on and does not grow with it off.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace engine_test
{
namespace
{

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr int kBurstBlock = 24;                // half a second in
constexpr int kBlocks = kBurstBlock + 1 + 282; // and three seconds after it
constexpr double kNoisePeak = 0.25;            // -12 dBFS
// Levels over half a second: the modulated settings move their level by more than 3 dB
// within shorter windows, differently in two renders once a reset has parted them.
constexpr uint32_t kWindow = 24000;
constexpr double kBackWithinSeconds = 2.0;
constexpr int kNumFactoryPresets = 27; // key 0, "Empty", is the default setting

// Preset 22 ("Bass Shape") sounds only through a gate that opens at 0 dB and drives the
// ADSR of its output gain: any loud input opens it, and the ordinary noise, between the
// gate's thresholds, holds it open. There the burst must leave what the same burst at full
// scale leaves, not what no burst leaves.
constexpr int kGateHeldOpen = 22;

enum class Burst
{
  kNone,
  kBlockOf1e30,
  kSampleOf1e30,
  kLoudNoise,
};

// A render of ordinary noise with the burst at kBurstBlock: both channels of the output.
// With kSampleOf1e30 (and for the render without a burst that it is compared with,
// sampleBlocks) that block goes through in blocks of one sample, the burst in its first.
std::vector<double> Render(EngineHarness& h, Burst burst, bool sampleBlocks, double peak)
{
  Noise left(31, kNoisePeak), right(32, kNoisePeak), loud(33, peak);
  std::vector<double> out;
  out.reserve(2u * kBlocks * kBlock);
  std::vector<double> outL(kBlock), outR(kBlock);
  for (int block = 0; block < kBlocks; ++block)
  {
    left.Fill(h.In(0, 0), kBlock);
    right.Fill(h.In(0, 1), kBlock);
    if (block == kBurstBlock)
    {
      if (burst == Burst::kBlockOf1e30)
      {
        std::fill_n(h.In(0, 0), kBlock, peak);
        std::fill_n(h.In(0, 1), kBlock, peak);
      }
      else if (burst == Burst::kLoudNoise)
      {
        loud.Fill(h.In(0, 0), kBlock);
        loud.Fill(h.In(0, 1), kBlock);
      }
    }
    if (block == kBurstBlock && sampleBlocks)
    {
      // One sample a block: the host's buffers start at the block's first sample.
      std::vector<double> inL(h.In(0, 0), h.In(0, 0) + kBlock), inR(h.In(0, 1), h.In(0, 1) + kBlock);
      if (burst == Burst::kSampleOf1e30)
        inL[0] = inR[0] = peak;
      for (uint32_t i = 0; i < kBlock; ++i)
      {
        h.In(0, 0)[0] = inL[i];
        h.In(0, 1)[0] = inR[i];
        h.Process(1);
        outL[i] = h.Out(0)[0];
        outR[i] = h.Out(1)[0];
      }
    }
    else
    {
      h.Process(kBlock);
      std::copy_n(h.Out(0), kBlock, outL.begin());
      std::copy_n(h.Out(1), kBlock, outR.begin());
    }
    for (uint32_t i = 0; i < kBlock; ++i)
    {
      out.push_back(outL[i]);
      out.push_back(outR[i]);
    }
  }
  return out;
}

// Levels (RMS of both channels) of the windows after the burst block.
std::vector<double> Levels(const std::vector<double>& out)
{
  std::vector<double> levels;
  for (size_t start = 2u * (kBurstBlock + 1) * kBlock; start + 2u * kWindow <= out.size(); start += 2u * kWindow)
  {
    double sum = 0.0;
    for (size_t i = start; i < start + 2u * kWindow; ++i)
      sum += out[i] * out[i];
    levels.push_back(std::sqrt(sum / (2.0 * kWindow)));
  }
  return levels;
}

struct Outcome
{
  double recoverySeconds = 0.0; // from the end of the burst block until it stays within 3 dB
  double peakAfter = 0.0;       // the largest magnitude from the burst block on
  bool grows = false;           // a window above the render compared with louder than the one before
  bool finite = true;
};

Outcome Compare(const std::vector<double>& burst, const std::vector<double>& reference)
{
  Outcome o;
  for (size_t i = 2u * kBurstBlock * kBlock; i < burst.size(); ++i)
  {
    o.finite = o.finite && std::isfinite(burst[i]);
    o.peakAfter = std::max(o.peakAfter, std::fabs(burst[i]));
  }
  const std::vector<double> a = Levels(burst), b = Levels(reference);
  const double within = std::sqrt(2.0); // 3 dB
  size_t settled = a.size();
  while (settled > 0 && a[settled - 1] <= b[settled - 1] * within && a[settled - 1] >= b[settled - 1] / within)
    --settled;
  o.recoverySeconds = settled * kWindow / kRate;
  // Growing: a window louder than every one before it since the burst (by more than
  // 1 dB, which noise through a modulated setting can move), while it is too loud.
  double loudest = a.empty() ? 0.0 : a[0];
  for (size_t k = 1; k < a.size(); ++k)
  {
    if (a[k] > b[k] * within && a[k] > loudest * 1.122)
      o.grows = true;
    loudest = std::max(loudest, a[k]);
  }
  return o;
}

double PeakOf(Burst burst)
{
  return burst == Burst::kLoudNoise ? 1e4 : 1e30;
}

const char* Name(Burst burst)
{
  switch (burst)
  {
    case Burst::kBlockOf1e30: return "block of 1e30";
    case Burst::kSampleOf1e30: return "sample of 1e30";
    case Burst::kLoudNoise: return "+80 dBFS noise";
    default: return "none";
  }
}

// One factory preset a test, so that they run side by side; the default setting is key 0.
class EngineBurstRecovery : public testing::TestWithParam<int>
{};

TEST_P(EngineBurstRecovery, ComesBackAfterAbsurdInput)
{
  const int preset = GetParam();
  const bool gateHeldOpen = preset == kGateHeldOpen;
  std::printf("preset  burst            limiter  back after (s)  peak after  grows  as with\n");
  for (bool limiter : {true, false})
  {
    const std::string key = std::to_string(preset);
    const ParamValues params = {{kBrickwallLimit, limiter ? 1.0 : 0.0}};
    // Each render in an instance of its own: the LFOs keep their phase through an
    // activation, so renders one after another in one instance would not start in step.
    const auto render = [&](Burst burst, bool sampleBlocks, double peak) {
      EngineHarness h;
      h.Open(kStereo, {}, kRate, kBlock);
      h.Restart(params, key.c_str());
      return Render(h, burst, sampleBlocks, peak);
    };
    const std::vector<double> clean[2] = {render(Burst::kNone, false, 0.0), render(Burst::kNone, true, 0.0)};
    for (Burst burst : {Burst::kBlockOf1e30, Burst::kSampleOf1e30, Burst::kLoudNoise})
    {
      const bool sampleBlocks = burst == Burst::kSampleOf1e30;
      const Outcome o = Compare(render(burst, sampleBlocks, PeakOf(burst)),
                                gateHeldOpen ? render(burst, sampleBlocks, 1.0) : clean[sampleBlocks]);
      std::printf("%6d  %-15s  %-7s  %14.2f  %10.3g  %-5s  %s\n", preset, Name(burst), limiter ? "on" : "off",
                  o.recoverySeconds, o.peakAfter, o.grows ? "GROWS" : "", gateHeldOpen ? "full scale" : "no burst");
      SCOPED_TRACE(testing::Message() << "preset " << preset << ", " << Name(burst) << ", limiter "
                                      << (limiter ? "on" : "off"));
      EXPECT_TRUE(o.finite);
      EXPECT_LE(o.recoverySeconds, kBackWithinSeconds);
      if (limiter)
        EXPECT_LE(o.peakAfter, 1.0);
      else
        EXPECT_FALSE(o.grows);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FactoryPresets, EngineBurstRecovery, testing::Range(0, kNumFactoryPresets));

// The envelope follower ducking the output: silent while the follower is up, heard again
// once it has released. Where, from the end of one block of level (on every input sample
// of the main input or the sidechain), the output first sounds again, the input quiet
// noise after it; -1 when it stays silent.
long BackAfter(EngineHarness& h, bool sidechain, double level, double quiet)
{
  Noise noise(61, quiet);
  long back = -1;
  for (int block = 0; block < kBlocks && back < 0; ++block)
  {
    for (uint32_t port = 0; port < 2; ++port)
      for (uint32_t c = 0; c < 2; ++c)
        noise.Fill(h.In(port, c), kBlock);
    if (block == kBurstBlock)
      for (uint32_t c = 0; c < 2; ++c)
        std::fill_n(h.In(sidechain ? 1 : 0, c), kBlock, level);
    h.Process(kBlock);
    if (block <= kBurstBlock)
      continue;
    for (uint32_t i = 0; i < kBlock && back < 0; ++i)
      if (h.Out(0)[i] != 0.0)
        back = static_cast<long>((block - kBurstBlock - 1) * kBlock + i);
  }
  return back;
}

// Absurd input leaves the follower where the loudest input it can take leaves it (full
// scale at the highest "input trim"), and comes back in time at the default speed; a
// level below that is still told apart.
TEST(EngineFollower, ForgetsAbsurdInputAsTheLoudestInputItTakes)
{
  EngineHarness h;
  h.Open(kStereoSidechain, {}, kRate, kBlock);
  const double trimMax = kParamTable[kInputTrim].max;
  for (bool sidechain : {false, true})
    for (double speed : {kParamTable[kEnvelopeFollowerSpeed].defaultValue, kParamTable[kEnvelopeFollowerSpeed].min})
    {
      SCOPED_TRACE(testing::Message() << (sidechain ? "sidechain" : "main input") << ", speed " << speed);
      const ParamValues ducking = {{kOutputModulationSource, kSrcEnvFollower},
                                   {kOutputModulationStrength, -1.0},
                                   {kEnvelopeFollowerSpeed, speed},
                                   {kSidechainDetector, sidechain ? 1.0 : 0.0}};
      const auto back = [&](double trim, double level, double quiet) {
        h.Restart(With(ducking, {{kInputTrim, trim}}));
        const long frames = BackAfter(h, sidechain, level, quiet);
        EXPECT_GT(frames, 0) << "after " << level << ": silent to the end";
        return frames < 0 ? std::numeric_limits<long>::max() : frames;
      };
      const long fullScale = back(trimMax, 1.0, 1e-3);
      const long absurd = back(trimMax, 1e30, 1e-3);
      EXPECT_LE(absurd, fullScale + 1) << "slower than after full scale at +" << trimMax << " dB";
      EXPECT_LT(back(trimMax, 0.9, 1e-3), fullScale) << "full scale not told apart from less";

      const long ordinary = back(0.0, 1e30, kNoisePeak);
      std::printf("%-10s  speed %.2f: back %.2f s after full scale at +%.0f dB, %.2f s after 1e30; %.2f s after "
                  "1e30 into -12 dBFS noise at 0 dB\n",
                  sidechain ? "sidechain" : "main input", speed, fullScale / kRate, trimMax, absurd / kRate,
                  ordinary / kRate);
      if (speed == kParamTable[kEnvelopeFollowerSpeed].defaultValue)
      {
        EXPECT_LE(ordinary / kRate, kBackWithinSeconds);
      }
    }
}

} // namespace
} // namespace engine_test
