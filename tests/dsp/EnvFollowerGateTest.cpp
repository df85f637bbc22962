#include "dsp/EnvFollower.h"
#include "dsp/Gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(EnvFollower, InstantTimesGiveTheRectifiedInput)
{
  EnvFollower follower;
  for (double x : {0.5, -0.25, 1.5, 0.0, -2.0, 0.1})
    EXPECT_EQ(follower.Process(x), std::fabs(x));
}

TEST(EnvFollower, AttackTimeConstantAndRelease)
{
  EnvFollower follower;
  follower.SetAttackSpeed(10.0);
  follower.SetReleaseSpeed(100.0);
  follower.Reset(48000.0);
  double level = 0.0;
  for (int i = 0; i < 480; ++i)
    level = follower.Process(1.0);
  EXPECT_NEAR(level, 1.0 - std::exp(-1.0), 1e-9);
  EXPECT_EQ(follower.mValue, level);

  // A constant input equal to the level leaves it unchanged.
  EXPECT_EQ(follower.Process(level), level);
  EXPECT_EQ(follower.Process(-level), level);

  // Falling: the release time constant of 100 ms.
  for (int i = 0; i < 4800; ++i)
    follower.Process(0.0);
  EXPECT_NEAR(follower.mValue, level * std::exp(-1.0), 1e-9);
}

TEST(EnvFollower, ResetClearsTheLevelAndKeepsAZeroTime)
{
  EnvFollower follower;
  follower.SetAttackSpeed(10.0);
  follower.SetReleaseSpeed(10.0);
  follower.Process(1.0);
  follower.SetAttackSpeed(0.0);
  follower.SetReleaseSpeed(0.0);
  follower.SetAttackSpeed(std::numeric_limits<double>::quiet_NaN()); // ignored
  follower.Reset(48000.0);
  EXPECT_EQ(follower.mValue, 0.0);
  EXPECT_EQ(follower.Process(0.7), 0.7); // still instant after the reset
  EXPECT_EQ(follower.Process(0.2), 0.2);
}

namespace
{
// A gate whose follower is instant, so its level is |x|.
Gate InstantGate(double on, double off, double holdMs, double sampleRate)
{
  Gate gate;
  gate.SetAttackSpeed(0.0);
  gate.SetReleaseSpeed(0.0);
  gate.Reset(sampleRate);
  gate.SetThreshold(on, off);
  gate.SetHold(holdMs);
  return gate;
}

std::vector<int> Feed(Gate& gate, const std::vector<double>& levels)
{
  std::vector<int> out;
  for (double x : levels)
    out.push_back(gate.Process(x));
  return out;
}
} // namespace

TEST(Gate, ThresholdsAreStrict)
{
  Gate gate = InstantGate(0.5, 0.25, 0.0, 1000.0);
  EXPECT_EQ(Feed(gate, {0.5, 0.5, 0.51, 0.25, 0.25, 0.2499, 0.3}), (std::vector<int>{0, 0, 1, 1, 1, 0, 0}));
  EXPECT_FALSE(gate.mOpen);
  EXPECT_FALSE(gate.mHolding);
}

TEST(Gate, ZeroThresholdsOpenOnTheFirstSoundAndNeverClose)
{
  Gate gate = InstantGate(0.0, 0.0, 0.0, 1000.0);
  EXPECT_EQ(gate.Process(0.0), 0);
  EXPECT_EQ(gate.Process(1e-9), 1);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(gate.Process(0.0), 1);
}

TEST(Gate, HoldsForTheHoldLengthThenCloses)
{
  Gate gate = InstantGate(0.5, 0.25, 10.0, 1000.0); // 10 samples
  gate.Process(1.0);
  std::vector<int> out = Feed(gate, std::vector<double>(11, 0.0));
  EXPECT_EQ(out, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_FALSE(gate.mOpen);
}

TEST(Gate, LevelBackAtTheOffThresholdCancelsTheHold)
{
  Gate gate = InstantGate(0.5, 0.25, 10.0, 1000.0);
  gate.Process(1.0);
  Feed(gate, std::vector<double>(5, 0.0));
  EXPECT_TRUE(gate.mHolding);
  EXPECT_EQ(gate.Process(0.25), 1); // exactly the off threshold: cancels
  EXPECT_FALSE(gate.mHolding);
  EXPECT_TRUE(gate.mOpen);
  // The next fall starts a full hold again.
  std::vector<int> out = Feed(gate, std::vector<double>(11, 0.0));
  EXPECT_EQ(out[9], 1);
  EXPECT_EQ(out[10], 0);
}

TEST(Gate, ShorterHoldCutsTheRunningCount)
{
  Gate gate = InstantGate(0.5, 0.25, 10.0, 1000.0);
  gate.Process(1.0);
  Feed(gate, std::vector<double>(3, 0.0)); // count now 8
  gate.SetHold(4.0);
  EXPECT_EQ(Feed(gate, std::vector<double>(4, 0.0)), (std::vector<int>{1, 1, 1, 0}));

  gate = InstantGate(0.5, 0.25, 10.0, 1000.0);
  gate.Process(1.0);
  gate.Process(0.0);
  gate.SetHold(0.0);
  EXPECT_EQ(gate.Process(0.0), 0); // the cut hold ends at the next low sample

  gate = InstantGate(0.5, 0.25, 10.0, 1000.0);
  gate.Process(1.0);
  gate.Process(0.0);
  gate.SetHold(0.0);
  EXPECT_EQ(gate.Process(0.3), 1); // back above the off threshold: the hold is cancelled
  EXPECT_EQ(gate.Process(0.0), 0); // and without a hold the next fall closes at once
}

TEST(Gate, ResetClosesAndFollowsTheNewRate)
{
  Gate gate = InstantGate(0.5, 0.25, 10.0, 1000.0);
  gate.Process(1.0);
  gate.Process(0.0);
  gate.Reset(2000.0); // 10 ms is now 20 samples
  EXPECT_FALSE(gate.mOpen);
  EXPECT_FALSE(gate.mHolding);
  EXPECT_EQ(gate.mFollower.mValue, 0.0);
  gate.Process(1.0);
  std::vector<int> out = Feed(gate, std::vector<double>(21, 0.0));
  EXPECT_EQ(out[19], 1);
  EXPECT_EQ(out[20], 0);
}

TEST(Gate, UnusableSettingsAreRefusedOrLimited)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Gate gate = InstantGate(0.5, 0.25, 2.0, 1000.0);
  gate.SetThreshold(nan, 0.1);
  gate.SetHold(nan);
  EXPECT_EQ(Feed(gate, {0.5, 0.6, 0.2, 0.2, 0.2}), (std::vector<int>{0, 1, 1, 1, 0}));
  gate.SetHold(1.0e300); // far beyond any count: held, not overflowed
  gate.Process(1.0);
  EXPECT_EQ(Feed(gate, std::vector<double>(1000, 0.0)), std::vector<int>(1000, 1));
  gate.SetHold(-5.0); // no hold
  EXPECT_EQ(gate.Process(0.0), 0);
}
