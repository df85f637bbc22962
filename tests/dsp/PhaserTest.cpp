#include "dsp/Phaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSignals.h"

namespace
{
constexpr double kRate = 48000.0;

Phaser MakePhaser()
{
  Phaser phaser;
  phaser.Reset(kRate);
  return phaser;
}

// The same structure assembled from plain all-passes: stage 1 at 880 Hz times
// the given scale, stages 2 to 4 at fixed corners.
class FixedChain
{
public:
  FixedChain(double f2, double f3, double f4, double feedback)
    : mFeedback(feedback)
  {
    const double hz[] = {880.0, f2, f3, f4};
    for (int k = 0; k < 4; ++k)
    {
      mStages[k].SetFreq(hz[k]);
      mStages[k].Reset(kRate);
    }
  }
  double Process(double x, double stage1Scale = 1.0)
  {
    double y = mStages[0].ProcessScaled(stage1Scale, x) + mFeedback * mLast;
    for (int k = 1; k < 4; ++k)
      y = mStages[k].Process(y);
    return mLast = y;
  }

private:
  OTAAllPass mStages[4];
  double mFeedback;
  double mLast = 0.0;
};
} // namespace

TEST(Phaser, LevelZeroOutputsTheInputExactly)
{
  Phaser phaser = MakePhaser();
  phaser.SetPhaserLevel(0.0);
  Noise noise;
  for (int i = 0; i < 4096; ++i)
  {
    const double inL = noise(), inR = noise();
    double l = inL, r = inR;
    phaser.ProcessNoLFO(&l, &r, 0.3, -0.2, 0.9);
    ASSERT_EQ(l, inL);
    ASSERT_EQ(r, inR);
  }
}

TEST(Phaser, SuperStereoOffCarriesOneWetSignalOnBothSides)
{
  Phaser phaser = MakePhaser();
  phaser.mSuperStereo = false;
  Noise noise;
  for (int i = 0; i < 4096; ++i)
  {
    double l = noise(), r = noise();
    phaser.ProcessNoLFO(&l, &r, 0.5, 0.5, 0.5);
    ASSERT_EQ(l, r);
  }
}

// Switched off for a while, super stereo leaves the right chain resting: switched
// back on, it goes on from the state it had, as a chain of its own would.
TEST(Phaser, SuperStereoRightChainMirrorsTheSweepsAndRestsWhileOff)
{
  Phaser phaser = MakePhaser();
  LFO lfo; // a twin of the phaser's own: triangle, one cycle every 2 s
  lfo.SetFreq(1.0);
  lfo.Reset(kRate);
  phaser.SetFreq1(1000.0);
  phaser.SetFreq2(200.0);
  phaser.SetFreq3(4000.0);
  phaser.mFeedback = 0.5;
  FixedChain left(8000.0, 100.0, 2000.0, 0.5); // 8^1, 8^-1/3, 8^-1/3
  FixedChain right(125.0, 400.0, 8000.0, 0.5); // the reciprocals
  Noise noise;
  for (int i = 0; i < 96000; ++i)
  {
    phaser.mSuperStereo = i < 30000 || i >= 50000;
    const double inL = noise(), inR = noise();
    double l = inL, r = inR;
    phaser.ProcessNoLFO(&l, &r, 1.0, -1.0 / 3.0, -1.0 / 3.0);
    const double x = (inL + inR) * 0.75;
    // Stage 1 sweeps 110..7040 Hz (880 x 8^lfo); the right chain half a cycle away.
    const double sweep = std::pow(8.0, lfo.Calc());
    const double sweepRight = std::pow(8.0, lfo.CalcPhaseOffset(0.5));
    ASSERT_NEAR(l, left.Process(x, sweep), 1e-9) << i;
    if (phaser.mSuperStereo)
      ASSERT_NEAR(r, right.Process(x, sweepRight), 1e-9) << i;
    else
      ASSERT_EQ(r, l) << i;
  }
}

TEST(Phaser, SweepsStayWithinTenHzTo18kHz)
{
  struct Case
  {
    double setHz, m, effectiveHz;
  };
  const Case cases[] = {
      {1000.0, 0.0, 1000.0},   {1000.0, 1.0, 8000.0},   {1000.0, -1.0, 125.0},   {5000.0, 1.0, 18000.0},
      {50.0, -1.0, 10.0},      {5.0, 0.0, 10.0},        {5.0, -1.0, 10.0},       {5.0, 1.0, 80.0},
      {20000.0, 0.0, 18000.0}, {20000.0, 1.0, 18000.0}, {20000.0, -1.0, 2250.0},
  };
  for (const Case& c : cases)
  {
    Phaser phaser = MakePhaser();
    phaser.SetLFOFreq(0.0);
    phaser.mSuperStereo = false;
    phaser.mFeedback = 0.0;
    phaser.SetFreq1(c.setHz);
    phaser.SetFreq2(3400.0);
    phaser.SetFreq3(110.0);
    FixedChain reference(c.effectiveHz, 3400.0, 110.0, 0.0);
    Noise noise;
    for (int i = 0; i < 1024; ++i)
    {
      const double x = noise();
      double l = x, r = x;
      phaser.ProcessNoLFO(&l, &r, c.m, 0.0, 0.0);
      ASSERT_NEAR(l, reference.Process(1.5 * x), 1e-9) << c.setHz << " Hz, m " << c.m;
    }
  }
}

TEST(Phaser, StagesTwoToFourStandStillUntilTheirFrequencyIsSet)
{
  Phaser phaser = MakePhaser();
  phaser.SetLFOFreq(0.0);
  phaser.mSuperStereo = false;
  FixedChain reference(3400.0, 110.0, 12000.0, 0.7);
  Noise noise;
  for (int i = 0; i < 1024; ++i)
  {
    const double x = noise();
    double l = x, r = x;
    phaser.ProcessNoLFO(&l, &r, 1.0, -1.0, 0.5);
    ASSERT_NEAR(l, reference.Process(1.5 * x), 1e-9);
  }
}

// Feedback 1 closes a unity loop around unity-gain all-passes: marginally stable,
// so its level creeps up like a random walk until the saturation holds it.
TEST(Phaser, StaysFiniteAndRecoversAfterReset)
{
  struct Case
  {
    bool superStereo;
    double feedback, bound;
  };
  for (const Case& c : {Case{false, 0.7, 10.0}, Case{true, 0.7, 10.0}, Case{false, 1.0, 1e4}, Case{true, 1.0, 1e4}})
  {
    Phaser phaser = MakePhaser();
    phaser.mSuperStereo = c.superStereo;
    phaser.mFeedback = c.feedback;
    phaser.SetFreq1(3400.0);
    phaser.SetFreq2(110.0);
    phaser.SetFreq3(12000.0);
    Noise noise;
    double peak = 0.0;
    for (int i = 0; i < 10 * 48000; ++i)
    {
      const bool silent = (i / 48000) % 2 == 1;
      double l = silent ? 0.0 : noise(), r = silent ? 0.0 : noise();
      const double m = std::sin(i * 1e-4);
      phaser.ProcessNoLFO(&l, &r, m, -m, 0.5 * m);
      peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    EXPECT_LT(peak, c.bound) << c.superStereo << " " << c.feedback; // also false for NaN

    double l = std::nan(""), r = 0.0;
    phaser.ProcessNoLFO(&l, &r, 0.0, 0.0, 0.0);
    phaser.Reset(kRate);
    l = r = 0.5;
    phaser.ProcessNoLFO(&l, &r, 0.0, 0.0, 0.0);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(r)) << c.superStereo;
  }
}

TEST(Phaser, LfoOnlyVariantRunsBothChains)
{
  Phaser phaser = MakePhaser();
  Noise noise;
  double difference = 0.0;
  for (int i = 0; i < 48000; ++i)
  {
    double l = noise(), r = l;
    phaser.Process(&l, &r);
    ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
    difference = std::max(difference, std::abs(l - r));
  }
  EXPECT_GT(difference, 0.01); // the right chain sweeps a quarter cycle away
}

// The engine's two passes, gains first and then the chain sample by sample, give the
// bits of one ProcessNoLFO call per sample, with and without super stereo (whose
// right chain must rest, not drift, while it is off).
TEST(Phaser, PreparedBlockMatchesSampleBySampleProcessing)
{
  constexpr int kBlock = 256;
  Phaser blockwise = MakePhaser(), reference = MakePhaser();
  blockwise.Reserve(kBlock);
  Noise noise;
  double wet[kBlock], m1[kBlock], m2[kBlock], m3[kBlock], l[kBlock], r[kBlock];
  for (int block = 0; block < 12; ++block)
  {
    const bool superStereo = block % 3 != 1;
    blockwise.mSuperStereo = reference.mSuperStereo = superStereo;
    for (int i = 0; i < kBlock; ++i)
    {
      wet[i] = 0.5 + 0.5 * noise();
      m1[i] = noise();
      m2[i] = block % 2 ? m1[i] : noise(); // shared sweeps share one exponential
      m3[i] = noise();
      l[i] = noise();
      r[i] = noise();
    }
    blockwise.PrepareBlock(wet, m1, m2, m3, kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
      const StereoSample y = blockwise.Tick({l[i], r[i]}, i);
      reference.SetPhaserLevel(wet[i]);
      reference.ProcessNoLFO(&l[i], &r[i], m1[i], m2[i], m3[i]);
      ASSERT_EQ(y.Left(), l[i]) << block << " " << i;
      ASSERT_EQ(y.Right(), r[i]) << block << " " << i;
    }
  }
}
