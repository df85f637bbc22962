/*
 * Tests RampedParam, which starts idle at 0. SetTarget starts a linear ramp whose per-call step is
 * the constructor's argument, and each Ramp moves one step and reports whether it moved, with the
 * last step landing exactly on the target. A target equal to the current value ends a ramp, while
 * EndRamp and SetUnramped jump at once.
 */
#include "dsp/RampedParam.h"

#include <gtest/gtest.h>

namespace
{
int StepsToTarget(RampedParam& ramp)
{
  int steps = 0;
  while (ramp.Ramp())
    ++steps;
  return steps;
}
} // namespace

TEST(RampedParam, StartsIdleAtZero)
{
  RampedParam ramp(0.1);
  EXPECT_EQ(ramp.GetValue(), 0.0);
  EXPECT_FALSE(ramp.IsRamping());
  EXPECT_FALSE(ramp.Ramp());
}

TEST(RampedParam, GlidesLinearlyAndLandsExactlyOnTheTarget)
{
  RampedParam ramp(0.1);
  ramp.SetUnramped(551.25); // 12.5 ms at 44100 Hz
  ramp.SetTarget(2205.0);   // 50 ms
  ASSERT_TRUE(ramp.Ramp());
  EXPECT_DOUBLE_EQ(ramp.GetValue(), 551.35);
  // The distance of 1653.75 / 0.1 = 16537.5 steps means 16538 steps with a short last one; the +1
  // counts the first step, taken above.
  EXPECT_EQ(StepsToTarget(ramp) + 1, 16538); // 1653.75 samples at 0.1 per sample
  EXPECT_EQ(ramp.GetValue(), 2205.0);

  ramp.SetTarget(2204.95); // closer than one step: one step, then done
  EXPECT_TRUE(ramp.Ramp());
  EXPECT_EQ(ramp.GetValue(), 2204.95);
  EXPECT_FALSE(ramp.Ramp());
}

TEST(RampedParam, RampsDownFromAnySign)
{
  RampedParam ramp(0.5);
  ramp.SetUnramped(1.0);
  ramp.SetTarget(-1.0);
  EXPECT_EQ(StepsToTarget(ramp), 4);
  EXPECT_EQ(ramp.GetValue(), -1.0);
}

TEST(RampedParam, TargetEqualToTheValueStopsARunningRamp)
{
  RampedParam ramp(0.1);
  ramp.SetTarget(1.0);
  ramp.Ramp();
  ramp.SetTarget(ramp.GetValue());
  EXPECT_FALSE(ramp.IsRamping());
  EXPECT_FALSE(ramp.Ramp());
  EXPECT_DOUBLE_EQ(ramp.GetValue(), 0.1);
}

TEST(RampedParam, EndRampAndSetUnrampedJumpAtOnce)
{
  RampedParam ramp(5e-5);
  ramp.SetTarget(1.0);
  ramp.EndRamp();
  EXPECT_EQ(ramp.GetValue(), 1.0);
  EXPECT_FALSE(ramp.Ramp());

  ramp.SetTarget(0.0);
  ramp.SetUnramped(0.25);
  EXPECT_EQ(ramp.GetValue(), 0.25);
  EXPECT_EQ(ramp.GetTarget(), 0.25);
  EXPECT_FALSE(ramp.Ramp());
}
