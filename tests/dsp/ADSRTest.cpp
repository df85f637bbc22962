/*
 * Drives the ADSR envelope one sample at a time at 48 kHz and checks its stage timing, curve
 * shapes and edge cases. Envelope returns an envelope reset to kRate with the given times in
 * milliseconds. Render collects n successive Calc outputs, and SamplesUntilSustaining steps the
 * envelope until it holds. Each test combines these helpers with Start, End, Restart, Kill and the
 * setters. All sample counts follow from 48 samples per millisecond, and the tests hold every
 * stage to at least 4 ms, which is 192 samples.
 */
#include "dsp/ADSR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kRate = 48000.0; // 48 samples per ms: a 4 ms stage is 192 samples

ADSR Envelope(double delay, double attack, double decay, double sustain, double release)
{
  ADSR env;
  env.Reset(kRate);
  env.SetADSR(delay, attack, decay, sustain, release);
  return env;
}

std::vector<double> Render(ADSR& env, int n)
{
  std::vector<double> out(n);
  for (double& v : out)
    v = env.Calc();
  return out;
}

// Samples until the envelope holds its sustain level.
int SamplesUntilSustaining(ADSR& env, int limit = 1000000)
{
  // The limit caps the loop, so an envelope that never reaches its sustain ends the test instead
  // of hanging; in that case the limit is returned.
  int n = 0;
  while (!env.IsSustaining() && n < limit)
  {
    env.Calc();
    ++n;
  }
  return n;
}
} // namespace

// Each table holds 8192 entries that must all lie in 0..1; index 4096 is the midpoint and 7168 is
// seven eighths of the way along.
TEST(ADSR, CurveTablesHoldTheirCharacteristicPoints)
{
  const float* decay = ADSR::MakeDefaultDecayCache();
  const float* attack = ADSR::MakeDefaultAttackCache();
  const float* inv = ADSR::MakeDefaultInvAttackCache();
  EXPECT_EQ(decay[0], 0.0f);
  EXPECT_NEAR(decay[4096], 0.1901, 1e-4);
  EXPECT_EQ(decay[7168], 0.75f);
  EXPECT_EQ(attack[0], 1.0f);
  EXPECT_NEAR(attack[8191], 0.0000212, 1e-7);
  EXPECT_EQ(inv[0], 1.0f);
  EXPECT_EQ(inv[8191], 0.0f);
  EXPECT_EQ(inv[4095], 0.22052001953125f);
  EXPECT_NEAR(inv[static_cast<int>(0.3 * 8191)], 0.368, 1e-3);
  for (const float* table : {decay, attack, inv})
    for (int i = 0; i < 8192; ++i)
      ASSERT_TRUE(std::isfinite(table[i]) && table[i] >= 0.0f && table[i] <= 1.0f) << i;
  // A second call returns the same pointer, so the table is built once and shared.
  EXPECT_EQ(ADSR::MakeDefaultDecayCache(), decay);
}

TEST(ADSR, RunsThroughEveryStageInOrder)
{
  ADSR env = Envelope(10.0, 20.0, 30.0, 0.4, 50.0);
  env.Start(1.0);
  // A delay of 10 ms, attack of 20 ms and decay of 30 ms at 48 samples per ms are 480, 960 and
  // 1440 samples; the 10 extra samples fall in the sustain.
  const std::vector<double> out = Render(env, 480 + 960 + 1440 + 10);

  for (int i = 0; i < 480; ++i)
    ASSERT_EQ(out[i], 0.0) << i; // delay
  for (int i = 481; i < 480 + 960; ++i)
    ASSERT_GE(out[i], out[i - 1]) << i;   // attack rises...
  EXPECT_NEAR(out[480 + 959], 1.0, 1e-3); // ...to the peak in 20 ms
  for (int i = 480 + 962; i < 480 + 960 + 1440; ++i)
    ASSERT_LE(out[i], out[i - 1]) << i; // decay falls...
  EXPECT_NEAR(out[480 + 960 + 1439], 0.4, 1e-3);
  EXPECT_EQ(out.back(), 0.4); // ...to the held sustain
  EXPECT_TRUE(env.IsSustaining());

  env.End();
  EXPECT_TRUE(env.IsReleasing());
  std::vector<double> release;
  while (env.IsActive() && release.size() < 3000)
    release.push_back(env.Calc());
  // 2400 samples is 50 ms, counted from End until IsActive turns false; the 3000 cap stops the
  // loop if it never does.
  EXPECT_NEAR(release.size(), 2400.0, 1.0); // 50 ms
  EXPECT_NEAR(release[0], 0.4, 1e-3);
  for (std::size_t i = 1; i < release.size(); ++i)
    ASSERT_LE(release[i], release[i - 1]) << i;
  EXPECT_EQ(release.back(), 0.0); // the last release step returns 0 and ends
  env.End();
  EXPECT_FALSE(env.IsActive());
  EXPECT_EQ(env.Calc(), 0.0);
}

TEST(ADSR, EndReleasesFromWhereverTheEnvelopeIs)
{
  struct Case
  {
    const char* stage;
    double attack, decay;
    int samples;
  };
  // Each count lands inside one stage. 700 is 220 samples into the 960-sample attack after the
  // 480-sample delay, 1500 is inside the decay, and 5000 is in the sustain. With attack and decay
  // at 0, sample 580 falls inside the 192-sample fade-in that begins at 480.
  for (const Case& c : {Case{"attack", 20.0, 30.0, 700}, Case{"decay", 20.0, 30.0, 1500},
                        Case{"fade-in", 0.0, 0.0, 580}, Case{"sustain", 20.0, 30.0, 5000}})
  {
    ADSR env = Envelope(10.0, c.attack, c.decay, 0.4, 50.0);
    env.Start(1.0);
    Render(env, c.samples);
    const double level = env.GetLevel();
    ASSERT_GT(level, 0.0) << c.stage;
    env.End();
    EXPECT_TRUE(env.IsReleasing()) << c.stage;
    // The first release sample starts from the level already reached, so ending the envelope never
    // makes it jump.
    EXPECT_NEAR(env.Calc(), level, 1e-3) << c.stage;
  }
  // Still inside the delay the level is 0: nothing to release.
  ADSR env = Envelope(10.0, 20.0, 30.0, 0.4, 50.0);
  env.Start(1.0);
  Render(env, 100);
  env.End();
  EXPECT_FALSE(env.IsActive());
  EXPECT_EQ(env.Calc(), 0.0);
}

TEST(ADSR, ZeroAttackAndDecayFadeInOverFourMilliseconds)
{
  ADSR env = Envelope(0.0, 0.0, 0.0, 0.5, 10.0);
  env.Start(1.0);
  // With no attack or decay, the envelope still takes about 192 samples to climb to the 0.5
  // sustain and stays below it until then; index 194 allows a few samples of slack.
  const std::vector<double> out = Render(env, 200);
  EXPECT_LT(out[0], 1e-3);
  for (int i = 1; i < 190; ++i)
  {
    ASSERT_GE(out[i], out[i - 1]) << i;
    ASSERT_LT(out[i], 0.5) << i;
  }
  EXPECT_EQ(out[194], 0.5);
  EXPECT_EQ(out[199], 0.5);
  EXPECT_TRUE(env.IsSustaining());
}

TEST(ADSR, ZeroAttackDecayAndSustainEndAtOnce)
{
  ADSR env = Envelope(0.0, 0.0, 0.0, 0.0, 10.0);
  env.Start(1.0);
  // With a sustain of 0 and no attack or decay there is nothing to play, so the first Calc returns
  // 0 and the envelope stops at once.
  EXPECT_EQ(env.Calc(), 0.0);
  EXPECT_FALSE(env.IsActive());
}

TEST(ADSR, NoStageIsShorterThanFourMilliseconds)
{
  // An attack of 0 is stretched to the 4 ms minimum, and a release of 0 is stretched the same way
  // below.
  ADSR env = Envelope(0.0, 0.0, 100.0, 0.5, 0.0);
  env.Start(1.0);
  const std::vector<double> out = Render(env, 400);
  int peak = 0;
  for (int i = 1; i < 400; ++i)
    if (out[i] > out[peak])
      peak = i;
  EXPECT_NEAR(peak, 191, 1); // the attack ends after 192 samples, not at once

  env.End(); // a release of 0 ms also takes 4 ms
  int n = 0;
  while (env.IsActive())
  {
    env.Calc();
    ++n;
  }
  EXPECT_NEAR(n, 192, 1);
}

TEST(ADSR, StartResumesTheAttackFromTheCurrentLevel)
{
  // From the sustain hold at 0.3 and 0.5.
  for (double level : {0.3, 0.5})
  {
    ADSR env = Envelope(0.0, 10.0, 10.0, level, 10.0);
    env.Start(1.0);
    SamplesUntilSustaining(env);
    env.Calc();
    env.Start(1.0);
    // Restarting from the hold carries on from the held level instead of dropping back to 0.
    EXPECT_NEAR(env.Calc(), level, 1e-3) << level;
  }
  // No level below the peak is left without an attack position to resume from.
  const float* inv = ADSR::MakeDefaultInvAttackCache();
  for (int i = 1; i < 8191; ++i)
    ASSERT_GT(inv[i], 0.0f) << i;
}

TEST(ADSR, SustainChangesApplyWhileHolding)
{
  ADSR env = Envelope(0.0, 5.0, 5.0, 0.6, 10.0);
  env.Start(0.5); // a peak below 1 scales the held level too
  SamplesUntilSustaining(env);
  // The 0.6 sustain times the 0.5 peak gives 0.3; SetSustain(0.2) then gives 0.2 × 0.5 = 0.1 on
  // the very next sample.
  EXPECT_DOUBLE_EQ(env.Calc(), 0.3);
  env.SetADSR(0.0, 5.0, 5.0, 0.6, 10.0); // the same settings every block
  EXPECT_DOUBLE_EQ(env.Calc(), 0.3);
  env.SetSustain(0.2);
  EXPECT_DOUBLE_EQ(env.Calc(), 0.1);
}

// A stage whose rate a new setting turns to 0 must end, not hold the envelope.
TEST(ADSR, StageLosingItsRateEndsInsteadOfFreezing)
{
  {
    ADSR env = Envelope(100.0, 10.0, 10.0, 0.5, 10.0);
    env.Start(1.0);
    // 100 samples is about 2 ms into the 100 ms delay; once the delay is removed, the attack must
    // start on the following samples.
    Render(env, 100); // inside the delay
    env.SetADSR(0.0, 10.0, 10.0, 0.5, 10.0);
    env.Calc();
    EXPECT_GT(env.Calc(), 0.0); // the attack runs
  }
  {
    ADSR env = Envelope(0.0, 50.0, 50.0, 0.5, 10.0);
    env.Start(1.0);
    Render(env, 100); // inside the attack
    env.SetADSR(0.0, 0.0, 0.0, 0.5, 10.0);
    EXPECT_EQ(env.Calc(), 0.5);
    EXPECT_TRUE(env.IsSustaining());
  }
  {
    ADSR env = Envelope(0.0, 0.0, 0.0, 0.5, 10.0);
    env.Start(1.0);
    Render(env, 50); // inside the fade-in
    env.SetADSR(0.0, 0.0, 0.0, 0.0, 10.0);
    EXPECT_EQ(env.Calc(), 0.0);
    EXPECT_FALSE(env.IsActive());
  }
}

TEST(ADSR, RestartFadesOutThenAttacksFromTheBeginning)
{
  ADSR env = Envelope(0.0, 10.0, 10.0, 0.5, 10.0);
  env.Start(1.0);
  SamplesUntilSustaining(env);
  // Restart first fades the held 0.5 down over 192 samples, then runs the 480-sample attack from
  // 0, so the peak arrives at index 192 + 479.
  env.Restart(1.0);
  const std::vector<double> out = Render(env, 192 + 480);
  EXPECT_NEAR(out[0], 0.5, 1e-3);
  for (int i = 1; i < 192; ++i)
    ASSERT_LE(out[i], out[i - 1]) << i;
  EXPECT_LT(out[191], 1e-3);
  EXPECT_LT(out[193], 1e-3); // the attack starts from 0
  EXPECT_NEAR(out[192 + 479], 1.0, 1e-3);
}

TEST(ADSR, TriggerHelpers)
{
  ADSR env = Envelope(0.0, 5.0, 5.0, 0.5, 5.0);
  // EndIfOn and StartIfOff report whether they acted. End is refused while idle or already
  // releasing; Start is refused while running but allowed during a release.
  EXPECT_FALSE(env.EndIfOn());
  EXPECT_TRUE(env.StartIfOff());
  EXPECT_FALSE(env.StartIfOff()); // already running
  Render(env, 100);
  EXPECT_TRUE(env.EndIfOn());
  EXPECT_FALSE(env.EndIfOn());   // already releasing
  EXPECT_TRUE(env.StartIfOff()); // a release may be restarted
  Render(env, 10);
  env.Kill();
  EXPECT_FALSE(env.IsActive());
  EXPECT_EQ(env.GetLevel(), 0.0);
  EXPECT_EQ(env.Calc(), 0.0);
}

TEST(ADSR, ResetSilencesAndFollowsTheNewRate)
{
  ADSR env = Envelope(0.0, 10.0, 10.0, 0.5, 10.0);
  env.Start(1.0);
  Render(env, 100);
  env.Reset(96000.0);
  EXPECT_FALSE(env.IsActive());
  EXPECT_EQ(env.Calc(), 0.0);
  env.Start(1.0);
  const std::vector<double> out = Render(env, 960);
  EXPECT_LT(out[479], 0.9); // 10 ms is now 960 samples
  EXPECT_NEAR(out[959], 1.0, 1e-3);
}

TEST(ADSR, OutOfRangeAndNonFiniteInputsStayInsideTheTables)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ADSR env = Envelope(0.0, 5.0, 5.0, 2.0, 5.0);
  env.SetADSR(nan, 5.0, 5.0, 0.5, 5.0); // refused
  env.SetADSR(0.0, 5.0, 5.0, std::numeric_limits<double>::infinity(), 5.0);
  env.Start(3.0);
  SamplesUntilSustaining(env, 2000);
  // 6 is the peak of 3 times a sustain of 2. Neither the NaN delay nor the infinite sustain moved
  // the sustain away from 2.
  EXPECT_EQ(env.Calc(), 6.0);
  env.Start(3.0); // a level above 1 still finds an attack position
  for (double v : Render(env, 1000))
    ASSERT_TRUE(std::isfinite(v));
  env.End();
  // After Start(nan), the check rules out only infinities.
  env.Start(nan);
  for (double v : Render(env, 1000))
    ASSERT_FALSE(std::isinf(v));
  env.Reset(nan);
  env.Reset(0.0);
  env.Start(1.0);
  for (double v : Render(env, 1000))
    ASSERT_TRUE(std::isfinite(v));
}
