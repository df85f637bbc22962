#include "dsp/Chorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "TestSignals.h"

namespace
{
constexpr double kRate = 48000.0;

Chorus MakeChorus()
{
  Chorus chorus;
  chorus.Reset(kRate);
  return chorus;
}

OTAAllPass MakeDryAllPass()
{
  OTAAllPass ap;
  ap.SetFreq(880.0);
  ap.Reset(kRate);
  return ap;
}
} // namespace

TEST(Chorus, LineHoldsPointTwoSecondsOfSilenceAfterReset)
{
  Chorus chorus = MakeChorus();
  EXPECT_EQ(chorus.GetDelayLength(), 9600);

  Noise noise;
  for (int i = 0; i < 9600; ++i)
  {
    double l = noise(), r = noise();
    chorus.Process(&l, &r);
  }
  chorus.Reset(kRate);
  double peak = 0.0;
  for (int i = 0; i < 9600; ++i)
  {
    double l = 0.0, r = 0.0;
    chorus.Process(&l, &r);
    peak = std::max({peak, std::abs(l), std::abs(r)});
  }
  EXPECT_LT(peak, 1e-8); // only the all-passes' denormal guards remain
}

TEST(Chorus, VoiceDepthZeroLeavesTheDryAllPasses)
{
  Chorus chorus = MakeChorus();
  chorus.SetVoiceDepth(0.0);
  OTAAllPass dryL = MakeDryAllPass(), dryR = MakeDryAllPass();
  Noise noise;
  for (int i = 0; i < 4096; ++i)
  {
    const double inL = noise(), inR = noise();
    double l = inL, r = inR;
    chorus.Process(&l, &r);
    ASSERT_EQ(l, dryL.Process(inL));
    ASSERT_EQ(r, dryR.Process(inR));
  }
}

// With d = 0.5 the input is scaled by 2/3; the wet part weighs d with super
// stereo on and d squared with it off, and without it both sides carry the
// left voices.
TEST(Chorus, WetWeightIsDepthOrDepthSquared)
{
  Chorus on = MakeChorus(), off = MakeChorus();
  off.mSuperStereo = false;
  for (Chorus* chorus : {&on, &off})
  {
    chorus->SetVoiceDepth(0.5);
    chorus->SetBaseDelay(5.0);
  }
  OTAAllPass dryL = MakeDryAllPass(), dryR = MakeDryAllPass();
  Noise noise;
  double wetSeen = 0.0;
  for (int i = 0; i < 9600; ++i)
  {
    const double inL = noise(), inR = noise();
    double l1 = inL, r1 = inR, l2 = inL, r2 = inR;
    on.Process(&l1, &r1);
    off.Process(&l2, &r2);
    const double dl = dryL.Process(inL * 2.0 / 3.0);
    const double dr = dryR.Process(inR * 2.0 / 3.0);
    ASSERT_NEAR(l2 - dl, r2 - dr, 1e-12);
    ASSERT_NEAR(l1 - dl, 2.0 * (l2 - dl), 1e-12);
    wetSeen = std::max(wetSeen, std::abs(l1 - dl));
  }
  EXPECT_GT(wetSeen, 0.1);
}

TEST(Chorus, SuperStereoGivesTheRightChannelItsOwnTaps)
{
  Chorus chorus = MakeChorus();
  double difference = 0.0;
  for (int i = 0; i < 48000; ++i)
  {
    double l = Sine(440.0, kRate, i), r = l;
    chorus.Process(&l, &r);
    difference = std::max(difference, std::abs(l - r));
  }
  EXPECT_GT(difference, 0.01);
}

TEST(Chorus, TapsReadTheBaseDelayWhenTheSwingIsZero)
{
  for (double delayMs : {0.0, 10.0, 12.5, 50.0})
  {
    Chorus chorus = MakeChorus();
    chorus.SetLFODepth(0.0);
    chorus.SetBaseDelay(delayMs);
    double l = 0.0, r = 0.0;
    for (int i = 0; i < 40000; ++i) // both glides end well within this
    {
      l = r = 0.0;
      chorus.Process(&l, &r);
    }
    // An impulse on the dry side shows at once; the four taps bring it back
    // delay samples later (the same call for a delay of 0).
    OTAAllPass dry = MakeDryAllPass();
    for (int i = 0; i < 40000; ++i)
      dry.Process(0.0);
    const int expected = static_cast<int>(delayMs * 0.001 * kRate);
    int arrival = -1;
    for (int i = 0; i <= expected + 4 && arrival < 0; ++i)
    {
      l = r = (i == 0) ? 1.0 : 0.0;
      chorus.Process(&l, &r);
      if (std::abs(l - dry.Process(i == 0 ? 0.5 : 0.0)) > 0.1)
        arrival = i;
    }
    EXPECT_EQ(arrival, expected) << delayMs << " ms";
  }
}

TEST(Chorus, BaseDelayIsLimitedAndGlides)
{
  Chorus chorus = MakeChorus();
  EXPECT_EQ(chorus.GetBaseDelay(), 12.5);
  chorus.SetBaseDelay(80.0);
  EXPECT_EQ(chorus.GetBaseDelay(), 50.0);
  chorus.SetBaseDelay(-3.0);
  EXPECT_EQ(chorus.GetBaseDelay(), 0.0);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
  {
    chorus.SetBaseDelay(bad);
    EXPECT_EQ(chorus.GetBaseDelay(), 0.0);
  }
}

// Whatever the settings, every tap reads inside the line (the sanitizer build
// checks the reads) and the output stays finite; also across a reset after a
// non-finite output and across sample-rate changes.
TEST(Chorus, TapsStayInsideTheLineUnderAnySettings)
{
  Chorus chorus = MakeChorus();
  Noise noise;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double settings[] = {0.0, 50.0, 80.0, -20.0, nan, 1e300, -1e300, 25.0};
  int step = 0;
  for (double rate : {48000.0, 96000.0, 22050.0, 44100.0, 8000.0})
  {
    chorus.Reset(rate);
    for (double ms : settings)
    {
      chorus.SetBaseDelay(ms);
      chorus.SetLFODepth(step % 2 ? 1.0 : 5.0);
      chorus.SetSpread(step % 3 ? 1.0 : 0.0);
      chorus.SetVoiceDepth(step % 2 ? 1.0 : 0.0);
      chorus.mSuperStereo = step % 2 == 0;
      ++step;
      for (int i = 0; i < 8000; ++i)
      {
        double l = i % 2000 < 1000 ? 0.0 : noise(), r = noise();
        chorus.Process(&l, &r);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << rate << " Hz, " << ms << " ms";
      }
    }
    double l = nan, r = 0.0;
    chorus.Process(&l, &r);
    chorus.Reset(rate);
    l = r = 0.5;
    chorus.Process(&l, &r);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(r)) << rate;
  }
}

TEST(Chorus, LineLengthFollowsTheRate)
{
  Chorus chorus = MakeChorus();
  double l = 0.0, r = 0.0;
  chorus.Process(&l, &r);
  chorus.Reset(96000.0);
  EXPECT_EQ(chorus.GetDelayLength(), 19200);
  chorus.Reset(48000.0);
  EXPECT_EQ(chorus.GetDelayLength(), 9600);
  chorus.Reset(0.0); // not a rate: the previous one stays
  EXPECT_EQ(chorus.GetDelayLength(), 9600);
}

// The engine's two passes, taps first and then the line sample by sample, give the
// bits of SetVoiceDepth, SetBaseDelay and Process at every sample, with and without
// super stereo, across the wrap of the delay line and with gliding delays.
TEST(Chorus, PreparedBlockMatchesSampleBySampleProcessing)
{
  constexpr int kBlock = 512;
  Chorus blockwise = MakeChorus(), reference = MakeChorus();
  blockwise.Reserve(kBlock);
  Noise noise;
  double depth[kBlock], delay[kBlock], l[kBlock], r[kBlock];
  const int blocks = 2 * blockwise.GetDelayLength() / kBlock + 2;
  for (int block = 0; block < blocks; ++block)
  {
    const bool superStereo = block % 4 != 2;
    blockwise.mSuperStereo = reference.mSuperStereo = superStereo;
    for (int i = 0; i < kBlock; ++i)
    {
      depth[i] = 0.5 + 0.5 * noise();
      delay[i] = block % 5 == 3 ? 50.0 * (0.5 + 0.5 * noise()) : 12.5 + 10.0 * std::sin((block * kBlock + i) * 1e-4);
      l[i] = noise();
      r[i] = noise();
    }
    blockwise.PrepareBlock(depth, delay, kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
      const StereoSample y = blockwise.Tick({l[i], r[i]}, i);
      reference.SetVoiceDepth(depth[i]);
      reference.SetBaseDelay(delay[i]);
      reference.Process(&l[i], &r[i]);
      ASSERT_EQ(y.Left(), l[i]) << block << " " << i;
      ASSERT_EQ(y.Right(), r[i]) << block << " " << i;
    }
  }
}
