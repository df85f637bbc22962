// The engine through the built module, as a host drives it: which channels carry what
// in each audio-port layout, the always-on high-pass, the non-finite guard and when a
// parameter change takes effect.

#include "EngineHarness.h"

#include "dsp/Filters.h"
#include "plugin/QuorvelParams.h"

#include <cmath>
#include <limits>

namespace engine_test
{
namespace
{

// The sample rate every instance here is opened at; the reference high-pass in the bare-chain test
// is reset to the same rate, so the two match sample for sample.
constexpr double kRate = 48000.0;

using Channels = std::vector<std::vector<double>>;

// Every stage that can be switched off, off: what is left is the 10 Hz high-pass.
const ParamValues kBareChain = {{kPhaserEnable, 0}, {kChorusEnable, 0}, {kBrickwallLimit, 0}};

// Runs blocks through a fresh instance: inputs[port][channel] hold the whole signal;
// answers the main output's channels.
Channels RunThrough(const PortChannels& layout, const ParamValues& params, const std::vector<Channels>& inputs,
                    uint32_t block = 512)
{
  // A new harness per call means no filter or parameter state carries from one run to the next, so
  // the exact-equality comparisons between runs rest on identical starting points.
  EngineHarness h;
  h.Open(layout, params, kRate, block);
  // The length comes from the first channel of the first port, so every channel passed in must be
  // at least this long.
  const size_t total = inputs[0][0].size();
  Channels out(layout.outputs[0], std::vector<double>(total));
  for (size_t start = 0; start < total; start += block)
  {
    // The last block may be short: 1000 samples in blocks of 512 run as 512, then 488.
    const auto n = static_cast<uint32_t>(std::min<size_t>(block, total - start));
    for (uint32_t port = 0; port < layout.inputs.size(); ++port)
      for (uint32_t c = 0; c < layout.inputs[port]; ++c)
        std::copy_n(inputs[port][c].begin() + start, n, h.In(port, c));
    h.Process(n);
    for (uint32_t c = 0; c < out.size(); ++c)
      std::copy_n(h.Out(c), n, out[c].begin() + start);
  }
  return out;
}

// Seeded noise makes two calls with the same seed give identical signals, which the equality tests
// between separate runs depend on.
std::vector<double> MakeNoise(uint32_t seed, size_t n, double amplitude = 0.5)
{
  std::vector<double> x(n);
  Noise(seed, amplitude).Fill(x.data(), static_cast<uint32_t>(n));
  return x;
}

// Sum of squares over the whole signal, used only to compare how loud two runs are, as in the
// ducking check against half the undetected energy.
double Energy(const std::vector<double>& x)
{
  double sum = 0.0;
  for (double v : x)
    sum += v * v;
  return sum;
}

TEST(EngineModule, EveryStageOffLeavesOnlyTheHighPass)
{
  const auto left = MakeNoise(1, 2048), right = MakeNoise(2, 2048);
  const Channels out = RunThrough(kStereo, kBareChain, {{left, right}});

  // A separate high-pass per channel, each set to 10 Hz and fed the same input, is the expected
  // chain when every switchable stage is off.
  HPF hpL, hpR;
  for (HPF* hp : {&hpL, &hpR})
  {
    hp->Reset(kRate);
    hp->SetFreq(10.0);
  }
  for (size_t i = 0; i < left.size(); ++i)
  {
    // ASSERT stops at the first sample that differs, so one mismatch does not report thousands of
    // failures.
    ASSERT_DOUBLE_EQ(out[0][i], hpL.Process(left[i])) << "left, sample " << i;
    ASSERT_DOUBLE_EQ(out[1][i], hpR.Process(right[i])) << "right, sample " << i;
  }
}

TEST(EngineModule, MonoOutputsCarryTheProcessedLeftChannel)
{
  // The default chain, which mixes and spreads the channels.
  const auto a = MakeNoise(3, 1536), b = MakeNoise(4, 1536);

  // A mono input feeds both channels.
  const Channels monoAsStereo = RunThrough(kStereo, {}, {{a, a}});
  // Exact equality: the mono layout must give bit-identical output to a stereo run with the same
  // signal on both channels.
  EXPECT_EQ(RunThrough(kMono, {}, {{a}})[0], monoAsStereo[0]);

  // A mono output drops the right channel, which was computed all the same.
  const Channels stereo = RunThrough(kStereo, {}, {{a, b}});
  EXPECT_EQ(RunThrough(kStereoToMono, {}, {{a, b}})[0], stereo[0]);
  // The channels must differ, or dropping the right one would show nothing.
  EXPECT_NE(stereo[0], stereo[1]);
}

TEST(EngineModule, DetectorListensToTheSidechainOnlyWhenOnAndConnected)
{
  // The output ducks as the envelope follower rises, so what the detector hears shows.
  const ParamValues ducking =
      With(kBareChain, {{kOutputModulationSource, kSrcEnvFollower}, {kOutputModulationStrength, -1.0}});
  const ParamValues sidechainOn = With(ducking, {{kSidechainDetector, 1}});
  const size_t n = 4096;
  const auto mainL = MakeNoise(5, n, 0.1), mainR = MakeNoise(6, n, 0.1);
  const auto side = MakeNoise(7, n, 0.8), silence = std::vector<double>(n, 0.0);

  const Channels mainOnly = RunThrough(kStereo, ducking, {{mainL, mainR}});
  // With the detector on but no sidechain port in the layout, the output must match the run
  // without it.
  EXPECT_EQ(RunThrough(kStereo, sidechainOn, {{mainL, mainR}}), mainOnly) << "no sidechain bus connected";
  EXPECT_EQ(RunThrough(kStereoSidechain, ducking, {{mainL, mainR}, {side, side}}), mainOnly) << "detector switched off";

  const Channels ducked = RunThrough(kStereoSidechain, sidechainOn, {{mainL, mainR}, {side, side}});
  // Ducking is judged by energy: the loud sidechain must take the main output below half of its
  // undetected energy.
  EXPECT_LT(Energy(ducked[0]), 0.5 * Energy(mainOnly[0]));
  EXPECT_EQ(RunThrough(kMonoSidechain, sidechainOn, {{mainL, mainR}, {side}}), ducked)
      << "a mono sidechain feeds both detector channels";
  // Silencing only the sidechain's right channel must change the result, so that channel reaches
  // the detector.
  EXPECT_NE(RunThrough(kStereoSidechain, sidechainOn, {{mainL, mainR}, {side, silence}}), ducked)
      << "a stereo sidechain's right channel is heard";
}

TEST(EngineModule, InPlaceBuffersGiveTheSameOutput)
{
  EngineHarness separate, inPlace;
  separate.Open(kStereo, {}, kRate, 512, SampleFormat::kFloat32);
  // The extra true argument opens the second instance with the in-place buffer setup, while every
  // other setting matches the first.
  inPlace.Open(kStereo, {}, kRate, 512, SampleFormat::kFloat32, true);
  Noise noise(8);
  for (int block = 0; block < 4; ++block)
  {
    for (uint32_t c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < 512; ++i)
        separate.Buffers().Input32(0, c)[i] = inPlace.Buffers().Input32(0, c)[i] = static_cast<float>(noise.Next());
    separate.Process(512);
    inPlace.Process(512);
    for (uint32_t c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < 512; ++i)
        ASSERT_EQ(inPlace.Buffers().Output32(0, c)[i], separate.Buffers().Output32(0, c)[i]);
  }
}

TEST(EngineModule, NonFiniteSampleSilencesItsPairAndResetsTheChain)
{
  constexpr uint32_t kBlock = 512, kBad = 200;
  const auto x1L = MakeNoise(9, kBlock), x1R = MakeNoise(10, kBlock);
  const auto x2L = MakeNoise(11, kBlock), x2R = MakeNoise(12, kBlock);

  // clean gives the reference for the first block, fresh the reference for the second, and
  // poisoned receives the NaN.
  EngineHarness clean, fresh, poisoned;
  for (EngineHarness* h : {&clean, &fresh, &poisoned})
    h->Open(kStereo, kBareChain, kRate, kBlock);
  const auto feed = [](EngineHarness& h, const std::vector<double>& l, const std::vector<double>& r) {
    std::copy(l.begin(), l.end(), h.In(0, 0));
    std::copy(r.begin(), r.end(), h.In(0, 1));
    h.Process(kBlock);
    // The output is copied out because the next Process call overwrites the harness buffers.
    return Channels{{h.Out(0), h.Out(0) + kBlock}, {h.Out(1), h.Out(1) + kBlock}};
  };

  const Channels reference = feed(clean, x1L, x1R);
  auto badL = x1L;
  // One NaN in the left channel at sample 200; the right channel stays clean.
  badL[kBad] = std::numeric_limits<double>::quiet_NaN();
  const Channels silenced = feed(poisoned, badL, x1R);
  for (uint32_t i = 0; i < kBlock; ++i)
    for (int c = 0; c < 2; ++c)
    {
      // The filter memory holds the NaN from there on, so every later pair is silenced.
      const double expected = i < kBad ? reference[c][i] : 0.0;
      // Both channels must be exactly zero from the bad sample on, and untouched before it.
      ASSERT_EQ(silenced[c][i], expected) << "channel " << c << ", sample " << i;
    }

  // The next block starts from clean filters, as a freshly activated instance does.
  EXPECT_EQ(feed(poisoned, x2L, x2R), feed(fresh, x2L, x2R));
}

TEST(EngineModule, FullChainRecoversFromAnInfiniteInput)
{
  EngineHarness h;
  // Cutoff filter and drive are switched on here, on top of the default chain.
  h.Open(kStereo, {{kCutoffFilterEnable, 1}, {kDriveEnable, 1}}, kRate, 256);
  Noise noise(13);
  for (int block = 0; block < 8; ++block)
  {
    noise.Fill(h.In(0, 0), 256);
    noise.Fill(h.In(0, 1), 256);
    // An infinity in the right channel, sample 17 of block 2.
    if (block == 2)
      h.In(0, 1)[17] = std::numeric_limits<double>::infinity();
    h.Process(256);
    // Blocks 0 to 2 are not checked; checking starts with block 3, the first after the bad sample.
    if (block < 3)
      continue;
    double energy = 0.0;
    for (uint32_t i = 0; i < 256; ++i)
    {
      ASSERT_TRUE(std::isfinite(h.Out(0)[i]) && std::isfinite(h.Out(1)[i])) << "block " << block;
      energy += h.Out(0)[i] * h.Out(0)[i];
    }
    // Non-zero energy shows the chain is not stuck silent after the infinity.
    EXPECT_GT(energy, 0.0) << "block " << block << " is sound again";
  }
}

TEST(EngineModule, ParameterEventTakesEffectFromTheBlocksFirstSample)
{
  constexpr uint32_t kBlock = 512;
  EngineHarness plain, changed;
  plain.Open(kStereo, kBareChain, kRate, kBlock);
  changed.Open(kStereo, kBareChain, kRate, kBlock);
  for (EngineHarness* h : {&plain, &changed})
  {
    Noise(14).Fill(h->In(0, 0), kBlock);
    Noise(15).Fill(h->In(0, 1), kBlock);
  }
  // Although 300 is passed as the event position, the expectation below halves every sample of the
  // block, including samples 0 to 299.
  changed.Set(kOutput, 0.5, 300);
  plain.Process(kBlock);
  changed.Process(kBlock);
  for (uint32_t i = 0; i < kBlock; ++i)
    for (uint32_t c = 0; c < 2; ++c)
      ASSERT_EQ(changed.Out(c)[i], 0.5 * plain.Out(c)[i]) << "channel " << c << ", sample " << i;
}

} // namespace
} // namespace engine_test
