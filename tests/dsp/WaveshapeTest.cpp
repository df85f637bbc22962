/*
 * Tests the waveshaping pieces. DriveCurve is piecewise, with matching values and slopes at -1, 0
 * and 1, and has a two-lane StereoSample form. Driver adds drive × (dry, or shaped with feedback)
 * × an envelope to the dry signal. BrickwallLimit passes |x| ≤ 0.5 unchanged and bends to
 * kBrickwallCeiling at |x| ≥ 2. ApplyBrickwall limits a buffer in place.
 */
#include "dsp/Waveshape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "TestSignals.h"

// --- DriveCurve ------------------------------------------------------------

TEST(DriveCurve, ReferenceValues)
{
  struct Case
  {
    double in, out;
  };
  // The curve is not symmetric: -2 maps to about -1.0417 but 2 maps to about 0.9149. At the joins
  // it gives exactly 0, -1 and 0.875.
  for (const Case& c : {Case{-2.0, -1.041667}, Case{-0.5, -0.839348}, Case{0.5, 0.741561}, Case{2.0, 0.914948}})
    EXPECT_NEAR(DriveCurve(c.in), c.out, 1e-6) << c.in;
  EXPECT_EQ(DriveCurve(0.0), 0.0);
  EXPECT_EQ(DriveCurve(-1.0), -1.0);
  EXPECT_EQ(DriveCurve(1.0), 0.875);
}

TEST(DriveCurve, ContinuousWithContinuousSlopeAtTheJoins)
{
  constexpr double h = 1e-7;
  // These are one-sided difference quotients with h = 1e-7; equal left and right slopes at -1, 0
  // and 1 within 1e-4 mean the joins have no corner.
  auto slope = [](double a, double side) { return (DriveCurve(a + side * h) - DriveCurve(a)) / (side * h); };
  for (double join : {-1.0, 0.0, 1.0})
  {
    EXPECT_NEAR(DriveCurve(join - h), DriveCurve(join + h), 1e-6) << join;
    EXPECT_NEAR(slope(join, -1.0), slope(join, 1.0), 1e-4) << join;
  }
  EXPECT_NEAR(slope(0.0, 1.0), 3.875, 1e-4);
  EXPECT_NEAR(slope(2.0, 1.0), 0.03125 / 0.78225806451613, 1e-6);
  EXPECT_NEAR(slope(-2.0, 1.0), 0.03125 / 0.75, 1e-6);
}

// --- Driver ----------------------------------------------------------------

TEST(Driver, ZeroDrivePassesTheInputExactly)
{
  Driver driver;
  driver.Reset(48000.0);
  Noise noise;
  for (bool feedback : {false, true})
  {
    driver.SetFeedback(feedback);
    for (int i = 0; i < 4096; ++i)
    {
      // Drive 1 for the first 2048 samples fills the envelope and filter state, so the exact
      // pass-through from sample 2048 on must hold with that state nonzero.
      driver.SetDrive(i < 2048 ? 1.0 : 0.0); // the envelope and ladders keep running
      double l = noise(), r = noise();
      const double inL = l, inR = r;
      driver.Process(&l, &r);
      if (i >= 2048)
      {
        ASSERT_EQ(l, inL);
        ASSERT_EQ(r, inR);
      }
    }
  }
}

TEST(Driver, FirstSampleFollowsTheEnvelopeFormula)
{
  // With the filter off one sample can be computed by hand.
  const double coefficient = std::exp(-1.0 / (48000.0 * 0.0005));
  for (bool feedback : {false, true})
  {
    Driver driver;
    driver.SetFilter(false);
    driver.Reset(48000.0);
    driver.SetDrive(0.5);
    driver.SetFeedback(feedback);
    double l = 0.4, r = -0.2;
    driver.Process(&l, &r);

    const double sL = DriveCurve(1.5 * 0.4), sR = DriveCurve(1.5 * -0.2);
    // At drive 0.5 the curve sees 1.5 times the input. The envelope starts at zero and takes one
    // one-pole step toward the shaped sum, with coefficient exp(-1/(48000 × 0.0005)). The output
    // then adds drive × (shaped with feedback, else dry) × envelope to the dry sample.
    const double envelope = std::abs((sL + sR) * (1.0 - coefficient));
    EXPECT_DOUBLE_EQ(l, 0.4 + 0.5 * (feedback ? sL : 0.4) * envelope) << feedback;
    EXPECT_DOUBLE_EQ(r, -0.2 + 0.5 * (feedback ? sR : -0.2) * envelope) << feedback;
  }
}

// After 0.1 s of full drive on noise, one second of silence must bring the output within 1e-9 of
// zero, so no state keeps ringing or holding an offset.
TEST(Driver, SilenceDecaysToTheInput)
{
  Driver driver;
  driver.Reset(48000.0);
  driver.SetDrive(1.0);
  Noise noise;
  for (int i = 0; i < 4800; ++i)
  {
    double l = noise(), r = noise();
    driver.Process(&l, &r);
  }
  double l = 0.0, r = 0.0;
  for (int i = 0; i < 48000; ++i)
  {
    l = r = 0.0;
    driver.Process(&l, &r);
  }
  EXPECT_NEAR(l, 0.0, 1e-9);
  EXPECT_NEAR(r, 0.0, 1e-9);
}

TEST(Driver, StaysBoundedOnFullScaleNoiseAndRecoversAfterReset)
{
  for (bool feedback : {false, true})
  {
    Driver driver;
    driver.Reset(44100.0);
    driver.SetDrive(1.0);
    driver.SetFeedback(feedback);
    Noise noise;
    double peak = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
      double l = noise(), r = noise();
      driver.Process(&l, &r);
      peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    EXPECT_LT(peak, 4.0) << feedback;

    // A NaN sample may poison the internal state; Reset must clear it so that the next sample
    // comes out finite.
    double l = std::nan(""), r = 0.5;
    driver.Process(&l, &r);
    driver.Reset(44100.0);
    l = r = 0.5;
    driver.Process(&l, &r);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(r)) << feedback;
  }
}

// --- Brickwall -------------------------------------------------------------

TEST(BrickwallLimit, KneeValues)
{
  constexpr double C = kBrickwallCeiling;
  struct Case
  {
    double in, out, tolerance;
  };
  // 0.5 passes exactly, 2 and above give the ceiling exactly, and the knee between is
  // odd-symmetric, for example ±0.75 → ±0.697407. The ceiling is -0.1 dB.
  for (const Case& c : {Case{0.0, 0.0, 0.0}, Case{0.5, 0.5, 0.0}, Case{-0.5, -0.5, 0.0}, Case{0.75, 0.697407, 1e-6},
                        Case{-0.75, -0.697407, 1e-6}, Case{1.0, 0.823152, 1e-6}, Case{1.5, 0.954147, 1e-6},
                        Case{2.0, C, 0.0}, Case{-2.0, -C, 0.0}, Case{5.0, C, 0.0}})
    EXPECT_NEAR(BrickwallLimit(c.in), c.out, c.tolerance) << c.in;
  EXPECT_NEAR(C, std::pow(10.0, -0.1 / 20.0), 1e-12);
}

TEST(BrickwallLimit, LeavesTheIdentitySmoothlyAndRisesMonotonically)
{
  EXPECT_NEAR(BrickwallLimit(0.5 + 1e-6), 0.5 + 1e-6, 1e-11);
  EXPECT_NEAR(BrickwallLimit(2.0 - 1e-4), kBrickwallCeiling, 1e-8);
  double previous = 0.5;
  for (double x = 0.501; x < 2.0; x += 0.001)
  {
    const double y = BrickwallLimit(x);
    ASSERT_GT(y, previous) << x;
    ASSERT_LE(y, kBrickwallCeiling) << x;
    previous = y;
  }
}

TEST(ApplyBrickwall, LimitsInPlaceAndReportsTheOvershoot)
{
  constexpr double C = kBrickwallCeiling;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    std::vector<double> in, out;
    double overshoot;
  };
  // The returned overshoot is how far the largest magnitude passed 0.5, capped at 1: 0.75 gives
  // 0.25, -1.25 gives 0.75, and 3 or infinity give 1.
  const std::vector<Case> cases = {
      {{0.1, -0.5, 0.5, 0.0}, {0.1, -0.5, 0.5, 0.0}, 0.0},
      {{2.0, -3.0}, {C, -C}, 1.0},
      {{0.75}, {BrickwallLimit(0.75)}, 0.25},
      {{-0.2, -1.25, 0.9}, {-0.2, BrickwallLimit(-1.25), BrickwallLimit(0.9)}, 0.75},
      {{inf, -inf}, {C, -C}, 1.0},
  };
  for (const Case& c : cases)
  {
    std::vector<double> buffer = c.in;
    EXPECT_DOUBLE_EQ(ApplyBrickwall(buffer.data(), static_cast<int>(buffer.size())), c.overshoot);
    EXPECT_EQ(buffer, c.out);
  }

  double untouched[2] = {3.0, nan};
  EXPECT_EQ(ApplyBrickwall(untouched, 0), 0.0);
  EXPECT_EQ(untouched[0], 3.0);
  EXPECT_EQ(ApplyBrickwall(untouched + 1, 1), 0.0);
  EXPECT_TRUE(std::isnan(untouched[1]));
}

// The branch-free two-channel curve takes, lane by lane, the scalar curve's bits
// (the sign of a zero included; a NaN stays a NaN).
TEST(DriveCurve, BothChannelsAtOnceMatchTheScalarCurve)
{
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {-inf,   -1e300, -2.0,  -1.0, -0.999, -0.5,  -1e-300, -0.0,        0.0,
                                1e-300, 0.5,    0.999, 1.0,  2.0,    1e300, inf,     std::nan("")};
  Noise noise;
  for (int i = 0; i < 2000; ++i)
    values.push_back(3.0 * noise());
  const auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (size_t i = 0; i < values.size(); ++i)
  {
    // Pairing each value with its mirror from the end puts different regions of the curve in the
    // two lanes, with the NaN beside -inf.
    const double l = values[i], r = values[values.size() - 1 - i];
    const StereoSample y = DriveCurve(StereoSample(l, r));
    EXPECT_TRUE(same(y.Left(), DriveCurve(l))) << l;
    EXPECT_TRUE(same(y.Right(), DriveCurve(r))) << r;
  }
}
