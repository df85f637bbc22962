// The engine's skewed stage loop against a plain one: each stage over the whole block,
// one stage after the other, from the same blocks and settings. Both must give the same
// output to the bit, for every choice of enabled stages and for blocks shorter and longer
// than the skew, where the loop fills and drains it.

#include "plugin/quorvel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// A plug-in without a host, whose stages run on blocks the test gives them.
class StagesProbe : public Quorvel
{
public:
  using Stages = Quorvel::Stages;

  StagesProbe()
    : Quorvel(iplug::InstanceInfo{nullptr, nullptr, true})
  {
    // Every destination of the stages modulated, by sources that move within a block,
    // the band-pass shape (its high-pass under the ladder), resonance and feedback high,
    // so that each sample's settings differ and a sample's setting used for another shows.
    const struct
    {
      int param;
      double normalized;
    } settings[] = {
        {kLFO1Rate, 1.0},
        {kLFO2Rate, 0.9},
        {kCutoffFilterShape, 0.5},
        {kCutoffFilterModulationSource, 0.0}, // LFO 1
        {kCutoffFilterModulationStrength, 0.95},
        {kCutoffFilterFrequency, 0.6},
        {kResonance, 0.9},
        {kDriveModulationSource, 0.75}, // the envelope follower
        {kDriveModulationStrength, 0.9},
        {kDrive, 0.7},
        {kDriveFeedback, 0.8},
        {kPhaserWetModulationStrength, 0.9},
        {kPhaserFrequency1ModulationStrength, 0.9},
        {kPhaserFrequency2ModulationStrength, 0.9},
        {kPhaserFrequency3ModulationStrength, 0.9},
        {kPhaserFeedback, 0.9},
        {kChorusWetModulationStrength, 0.9},
        {kChorusDelayModulationStrength, 0.9},
        {kChorusSpread, 0.8},
    };
    for (const auto& s : settings)
    {
      GetParam(s.param)->SetNormalized(s.normalized);
      OnParamChange(s.param);
    }
    SetSampleRate(48000.0);
    SetBlockSize(64);
    OnReset();
  }

  // One block through the enabled stages, skewed as the engine runs them or plainly;
  // the input is a hot stereo signal, the output what the last stage left.
  void Run(Stages on, bool plain, const double* inL, const double* inR, double* outL, double* outR, int n)
  {
    ResizeBuffers(n);
    for (int i = 0; i < n; ++i)
    {
      mWorkL[i] = mDetectorL[i] = inL[i];
      mWorkR[i] = mDetectorR[i] = inR[i];
    }
    const BlockSources src = CalcBlockSources(n);
    const double* drive = PrepareStages(on, src, n);
    if (plain)
    {
      const bool enabled[] = {true, on.drive, on.phaser, on.chorus}; // the high-pass is always on
      for (int stage = 0; stage < 4; ++stage)
        for (int i = 0; enabled[stage] && i < n; ++i)
          RunStage(stage, on, drive, i);
    }
    else
    {
      RunStages(on, drive, n);
    }
    for (int i = 0; i < n; ++i)
    {
      outL[i] = mWorkL[i];
      outR[i] = mWorkR[i];
    }
    AdvanceLFOs(n);
  }
};

// Noise with its peaks past the inter-stage clip, the channels different.
std::vector<double> HotNoise(uint32_t seed, int n)
{
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x)
  {
    seed = seed * 1664525u + 1013904223u;
    v = 6.0 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
  }
  return x;
}

bool SameBits(double a, double b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(EngineStages, SkewedLoopGivesThePlainLoopsOutputToTheBit)
{
  // Many blocks in a row, so that what one block's drain leaves is what the next reads;
  // a whole number of blocks of every size.
  constexpr int kTotal = 960;
  const std::vector<double> inL = HotNoise(1, kTotal), inR = HotNoise(2, kTotal);
  for (const int block : {1, 2, 3, 4, 5, 64})
  {
    for (int mask = 0; mask < 16; ++mask)
    {
      const StagesProbe::Stages on{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
      StagesProbe skewed, plain;
      std::vector<double> skewedL(kTotal), skewedR(kTotal), plainL(kTotal), plainR(kTotal);
      for (int start = 0; start < kTotal; start += block)
      {
        skewed.Run(on, false, &inL[start], &inR[start], &skewedL[start], &skewedR[start], block);
        plain.Run(on, true, &inL[start], &inR[start], &plainL[start], &plainR[start], block);
      }
      int first = 0;
      while (first < kTotal && SameBits(skewedL[first], plainL[first]) && SameBits(skewedR[first], plainR[first]))
        ++first;
      EXPECT_EQ(first, kTotal) << "blocks of " << block << ", filter " << on.filter << " drive " << on.drive
                               << " phaser " << on.phaser << " chorus " << on.chorus << ": sample " << first
                               << " differs";
    }
  }
}

} // namespace
