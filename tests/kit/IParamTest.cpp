/*
 * Checks how IParam maps values to and from normalised 0–1 positions, including shaped ranges, and
 * how it clamps, rounds and rejects values. It also checks the display text it writes into a
 * caller's buffer of a given capacity. Each test builds a fresh Params, so no value carries from
 * one test to the next.
 */
#include "kit/IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using iplug::IParam;

namespace
{

struct Params
{
  Params()
  {
    // A linear range 32 wide: 0 lies a quarter of the way up, giving 0.25, and position 0.75 gives
    // -8 + 0.75 × 32 = 16.
    trim.InitDouble("input trim", 0.0, -8.0, 24.0, 0.1, "dB");
    // A power curve with exponent 2.5 over a 17990 Hz span, so position 0.5 maps to 10 + 17990 ×
    // 0.5^2.5.
    cutoff.InitDouble("cutoff filter frequency", 18000.0, 10.0, 18000.0, 1.0, "Hz", IParam::kFlagsNone, "",
                      IParam::ShapePowCurve(2.5));
    // With exponent 2, the way back from a value takes a square root: 0.5 maps to sqrt(0.5), and
    // so does the default of 0.5.
    rate.InitDouble("LFO 1 rate", 0.5, 0.0, 1.0, 0.01, "", IParam::kFlagsNone, "", IParam::ShapePowCurve(2.0));
    output.InitDouble("output", 1.0, 0.0, 2.0, 0.01);
    toggle.InitBool("drive enable", true);
    // Three choices, 0 to 2. Only the first two get texts, so choice 2 shows its number.
    shape.InitEnum("cutoff filter shape", 0, 3);
    shape.SetDisplayText(0, "low pass");
    shape.SetDisplayText(1, "wide band pass");
    plainEnum.InitEnum("plain", 0, 5);
  }
  IParam trim, cutoff, rate, output, toggle, shape, plainEnum;
};

// Prefills the buffer so that a refusal, shown as "<false>", cannot be mistaken for text. The
// capacity counts the terminating NUL: a capacity of 4 leaves room for three characters.
std::string Display(const IParam& param, double value, int capacity = 64)
{
  char text[64] = "untouched";
  return param.GetDisplay(value, text, capacity) ? std::string(text) : std::string("<false>");
}

} // namespace

TEST(IParam, ShapesMapBetweenValueAndNormalisedPosition)
{
  Params p;
  EXPECT_DOUBLE_EQ(p.cutoff.ToNormalized(18000.0), 1.0);
  EXPECT_DOUBLE_EQ(p.cutoff.ToNormalized(10.0), 0.0);
  EXPECT_NEAR(p.cutoff.FromNormalized(0.5), 10.0 + 17990.0 * std::pow(0.5, 2.5), 1e-9);
  EXPECT_NEAR(p.cutoff.ToNormalized(p.cutoff.FromNormalized(0.3)), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(p.rate.ToNormalized(0.5), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(p.trim.ToNormalized(0.0), 0.25);
  EXPECT_DOUBLE_EQ(p.trim.FromNormalized(0.75), 16.0);
  // Passing true asks for the default as a normalised position rather than as a value.
  EXPECT_DOUBLE_EQ(p.rate.GetDefault(true), std::sqrt(0.5));
}

TEST(IParam, OutOfRangeInputIsClampedBeforeTheShape)
{
  Params p;
  // Positions outside 0–1 and values outside the range land on the ends and never pass through the
  // curve unclamped.
  EXPECT_DOUBLE_EQ(p.cutoff.FromNormalized(-0.5), 10.0);
  EXPECT_DOUBLE_EQ(p.cutoff.FromNormalized(1.5), 18000.0);
  EXPECT_DOUBLE_EQ(p.cutoff.ToNormalized(-100.0), 0.0);
  EXPECT_DOUBLE_EQ(p.cutoff.ToNormalized(1e9), 1.0);
}

TEST(IParam, SteppedValuesRoundAndEveryValueIsLimited)
{
  Params p;
  // Steps round to the nearest whole choice, with a half going up (1.5 becomes 2), and then clamp
  // to 0–2.
  EXPECT_EQ(p.shape.Constrain(1.4), 1.0);
  EXPECT_EQ(p.shape.Constrain(1.5), 2.0);
  EXPECT_EQ(p.shape.Constrain(7.0), 2.0);
  EXPECT_EQ(p.shape.Constrain(-3.0), 0.0);
  EXPECT_EQ(p.toggle.Constrain(0.49), 0.0);

  // Numbers keep values between their steps.
  p.trim.Set(0.05);
  EXPECT_DOUBLE_EQ(p.trim.Value(), 0.05);
  p.output.Set(3.0);
  EXPECT_DOUBLE_EQ(p.output.Value(), 2.0);
}

TEST(IParam, NonFiniteValuesNeverReachTheParameter)
{
  Params p;
  p.output.Set(0.5);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
  {
    // A NaN or infinite Set is dropped, so the last good value of 0.5 remains.
    p.output.Set(bad);
    EXPECT_DOUBLE_EQ(p.output.Value(), 0.5);
  }
}

TEST(IParam, DisplayTexts)
{
  Params p;
  struct Case
  {
    const IParam* param;
    double value;
    const char* expected;
  } cases[] = {
      {&p.trim, 0.0, "0.0 dB"},       {&p.trim, -0.04, "0.0 dB"}, // no "-0.0"
      {&p.trim, -7.95, "-8.0 dB"},                                // rounded half away from zero
      {&p.cutoff, 3400.0, "3400 Hz"}, {&p.cutoff, 1234.6, "1235 Hz"}, {&p.rate, 0.5, "0.50"},
      {&p.toggle, 0.0, "off"},        {&p.toggle, 1.0, "on"},         {&p.shape, 1.0, "wide band pass"},
      {&p.shape, 2.0, "2"}, // a value without a text shows its number
      {&p.plainEnum, 3.0, "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Display(*c.param, c.value), c.expected) << c.param->GetName() << " " << c.value;

  // A capacity of 4 cuts "3400" to three characters, and a capacity of 0 leaves no room even for
  // the NUL, so GetDisplay refuses. A NaN value is refused too.
  EXPECT_EQ(Display(p.cutoff, 3400.0, 4), "340");
  EXPECT_EQ(Display(p.cutoff, 3400.0, 0), "<false>");
  EXPECT_EQ(Display(p.cutoff, std::numeric_limits<double>::quiet_NaN()), "<false>");
}
