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

// Runs two phasers on the same noise, a's modulation values against b's, and fails at
// the first sample where their outputs part. A property of the phaser against itself,
// so the test does not rebuild its stages.
void ExpectSameOutput(Phaser& a, const double (&ma)[3], Phaser& b, const double (&mb)[3], int samples, bool rightOfA)
{
  Noise noise;
  for (int i = 0; i < samples; ++i)
  {
    const double inL = noise(), inR = noise();
    double al = inL, ar = inR, bl = inL, br = inR;
    a.ProcessNoLFO(&al, &ar, ma[0], ma[1], ma[2]);
    b.ProcessNoLFO(&bl, &br, mb[0], mb[1], mb[2]);
    ASSERT_NEAR(rightOfA ? ar : al, bl, 1e-9) << "sample " << i;
  }
}

Phaser MakeStillPhaser(double f2, double f3, double f4, double feedback)
{
  Phaser phaser = MakePhaser();
  phaser.SetLFOFreq(0.0);
  phaser.mSuperStereo = false;
  phaser.mFeedback = feedback;
  phaser.SetFreq1(f2);
  phaser.SetFreq2(f3);
  phaser.SetFreq3(f4);
  return phaser;
}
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

TEST(Phaser, SuperStereoRightChainIsTheLeftWithMirroredSweeps)
{
  // With the LFO stopped at phase 0, stage 1 of both chains sits unswept (the triangle
  // is 0 at phase 0 and half a cycle on), so the right chain under m is the left under -m.
  Phaser stereo = MakePhaser();
  Phaser mirrored = MakePhaser();
  for (Phaser* phaser : {&stereo, &mirrored})
  {
    phaser->SetLFOFreq(0.0);
    phaser->SetFreq1(1000.0);
    phaser->SetFreq2(200.0);
    phaser->SetFreq3(4000.0);
    phaser->mFeedback = 0.5;
  }
  ExpectSameOutput(stereo, {1.0, -1.0 / 3.0, 0.25}, mirrored, {-1.0, 1.0 / 3.0, -0.25}, 96000, true);

  // With the LFO running, the right chain's stage 1 sweeps elsewhere: the sides part
  // even on a mono input with no modulation.
  Phaser running = MakePhaser();
  Noise noise;
  double difference = 0.0;
  for (int i = 0; i < 48000; ++i)
  {
    double l = noise(), r = l;
    running.ProcessNoLFO(&l, &r, 0.0, 0.0, 0.0);
    difference = std::max(difference, std::abs(l - r));
  }
  EXPECT_GT(difference, 0.01);
}

TEST(Phaser, SweepsStayWithinTenHzTo18kHz)
{
  // A stage set to setHz and swept by m sounds as one set to effectiveHz and not swept:
  // m moves it by 8^m, within 10 Hz to 18 kHz.
  struct Case
  {
    double setHz, m, effectiveHz;
  };
  const Case cases[] = {
      {1000.0, 1.0, 8000.0},   {1000.0, -1.0, 125.0},   {5000.0, 1.0, 18000.0}, {50.0, -1.0, 10.0},
      {5.0, 0.0, 10.0},        {5.0, -1.0, 10.0},       {5.0, 1.0, 80.0},       {20000.0, 0.0, 18000.0},
      {20000.0, 1.0, 18000.0}, {20000.0, -1.0, 2250.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.setHz << " Hz, m " << c.m);
    Phaser swept = MakeStillPhaser(c.setHz, 3400.0, 110.0, 0.0);
    Phaser set = MakeStillPhaser(c.effectiveHz, 3400.0, 110.0, 0.0);
    ExpectSameOutput(swept, {c.m, 0.0, 0.0}, set, {0.0, 0.0, 0.0}, 1024, false);
  }
}

TEST(Phaser, StagesTwoToFourStandStillUntilTheirFrequencyIsSet)
{
  Phaser modulated = MakePhaser();
  Phaser still = MakePhaser();
  for (Phaser* phaser : {&modulated, &still})
  {
    phaser->SetLFOFreq(0.0);
    phaser->mSuperStereo = false;
  }
  ExpectSameOutput(modulated, {1.0, -1.0, 0.5}, still, {0.0, 0.0, 0.0}, 1024, false);

  // Once set, the same modulation moves them.
  modulated.SetFreq1(3400.0);
  still.SetFreq1(3400.0);
  double ml = 0.5, mr = 0.5, sl = 0.5, sr = 0.5;
  for (int i = 0; i < 64; ++i)
  {
    modulated.ProcessNoLFO(&ml, &mr, 1.0, 0.0, 0.0);
    still.ProcessNoLFO(&sl, &sr, 0.0, 0.0, 0.0);
  }
  EXPECT_GT(std::abs(ml - sl), 1e-6);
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

// Super stereo switched off for a while leaves the right chain resting: back on, the
// right side goes on as if the pause had not been (the LFO stands still, so stage 1
// does not move meanwhile either).
TEST(Phaser, RightChainRestsWhileSuperStereoIsOff)
{
  Phaser paused = MakePhaser();
  Phaser straight = MakePhaser();
  for (Phaser* phaser : {&paused, &straight})
  {
    phaser->SetLFOFreq(0.0);
    phaser->mFeedback = 0.6;
  }
  Noise noise, other(7);
  for (int i = 0; i < 30000; ++i)
  {
    const double inL = noise(), inR = noise();
    double pl = inL, pr = inR, sl = inL, sr = inR;
    paused.ProcessNoLFO(&pl, &pr, 0.3, -0.5, 0.8);
    straight.ProcessNoLFO(&sl, &sr, 0.3, -0.5, 0.8);
  }
  paused.mSuperStereo = false;
  for (int i = 0; i < 5000; ++i)
  {
    double l = other(), r = other();
    paused.ProcessNoLFO(&l, &r, -0.7, 0.1, 0.4);
  }
  paused.mSuperStereo = true;
  for (int i = 0; i < 20000; ++i)
  {
    const double inL = noise(), inR = noise();
    double pl = inL, pr = inR, sl = inL, sr = inR;
    paused.ProcessNoLFO(&pl, &pr, 0.3, -0.5, 0.8);
    straight.ProcessNoLFO(&sl, &sr, 0.3, -0.5, 0.8);
    ASSERT_EQ(pr, sr) << i;
  }
}

// A glide moves a stage's corner by the ratio a sample until it lands, the sweep applied
// around the moving corner on both chains, mirrored on the right one by the sweep alone:
// it sounds as the stage set at the new corner and swept by the glide's offset too (a
// factor f is a sweep of log8 f), added on the left chain, taken away on the right.
TEST(Phaser, GlideMovesTheCornerByTheRatioASampleUnderTheSweep)
{
  constexpr double kFrom = 1000.0, kTo = 8000.0, kRatio = 1.002, kSweep = 0.3;
  for (const bool superStereo : {false, true})
  {
    SCOPED_TRACE(superStereo ? "right chain" : "left chain");
    Phaser gliding = MakeStillPhaser(kFrom, 3400.0, 110.0, 0.5), set = MakeStillPhaser(kTo, 3400.0, 110.0, 0.5);
    gliding.mSuperStereo = set.mSuperStereo = superStereo;
    gliding.GlideToFreqs(kTo, 3400.0, 110.0, kRatio);
    Noise noise;
    double corner = kFrom;
    for (int i = 0; i < 1500; ++i) // the glide takes 1040 samples
    {
      corner = std::min(corner * kRatio, kTo);
      const double offset = std::log(corner / kTo) / std::log(8.0);
      const double inL = noise(), inR = noise();
      double gl = inL, gr = inR, sl = inL, sr = inR;
      gliding.ProcessNoLFO(&gl, &gr, kSweep, 0.0, 0.0);
      set.ProcessNoLFO(&sl, &sr, superStereo ? kSweep - offset : kSweep + offset, 0.0, 0.0);
      ASSERT_NEAR(superStereo ? gr : gl, superStereo ? sr : sl, 1e-9) << "sample " << i;
    }
  }
}

// Only a glide under way can differ from the corners set at once: an unchanged corner,
// a glide cut short by SetFreq1..3 or by a reset sound as if there had been none.
TEST(Phaser, GlideEndsAtOnceOnSetFreqOrResetAndNeverStartsForAnUnchangedCorner)
{
  // Each case: the corners before a glide to 700, 3400 and 110 Hz, and what follows it.
  struct Case
  {
    const char* name;
    double before[3];
    void (*after)(Phaser&);
  };
  const Case cases[] = {
      {"unchanged corners", {700.0, 3400.0, 110.0}, [](Phaser&) {}},
      {"set at once",
       {5000.0, 20.0, 9000.0},
       [](Phaser& p) { p.SetFreq1(700.0), p.SetFreq2(3400.0), p.SetFreq3(110.0); }},
      {"reset", {5000.0, 20.0, 9000.0}, [](Phaser& p) { p.Reset(kRate); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Phaser glided = MakeStillPhaser(c.before[0], c.before[1], c.before[2], 0.7);
    glided.GlideToFreqs(700.0, 3400.0, 110.0, 1.001);
    c.after(glided);
    Phaser set = MakeStillPhaser(700.0, 3400.0, 110.0, 0.7);
    ExpectSameOutput(glided, {0.2, -0.4, 0.1}, set, {0.2, -0.4, 0.1}, 2048, false);
  }
}

// The engine's two passes, gains first and then the chain sample by sample, give the
// bits of one ProcessNoLFO call per sample, with and without super stereo (whose
// right chain must rest, not drift, while it is off), and while the corners glide.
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
    if (block % 4 == 2)
      for (Phaser* phaser : {&blockwise, &reference})
        phaser->GlideToFreqs(300.0 * (block + 1), 5000.0 / (block + 1), 40.0 * block, 1.01);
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
