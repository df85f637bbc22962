// A typed value, in the editor's value entry or the host's parameter field:
// what a user may type, what is refused, and where an accepted value lands.

#include "kit/TypedValue.h"

#include <gtest/gtest.h>

#include <optional>

using iplug::IParam;
using iplug::ParseTypedValue;

namespace
{

struct Params
{
  Params()
  {
    frequency.InitDouble("phaser frequency 1", 3400, 10, 18000, 1, "Hz", IParam::kFlagsNone, "",
                         IParam::ShapePowCurve(2.5));
    strength.InitDouble("drive", 0, -1, 1, 0.01, "");
    source.InitEnum("drive", 2, 5);
    const char* names[] = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};
    for (int i = 0; i < 5; ++i)
      source.SetDisplayText(i, names[i]);
    toggle.InitBool("chorus enable", true, "", IParam::kFlagsNone, "", "off", "on");
    trim.InitDouble("input trim", 0, -8, 24, 0.1, "dB");
  }
  IParam frequency, strength, source, toggle, trim;
};

TEST(TypedValue, AcceptsNumbersWithTheirUnitAndValueNames)
{
  Params p;
  struct Case
  {
    const IParam& param;
    const char* text;
    double value;
  } const cases[] = {
      {p.frequency, "3400 Hz", 3400}, {p.frequency, "3400", 3400},  {p.frequency, " 3400hz ", 3400},
      {p.frequency, "+3400HZ", 3400}, {p.frequency, "3.4e3", 3400}, {p.frequency, "3400.4", 3400},
      {p.frequency, "99999", 18000},  {p.frequency, "-5", 10},      {p.frequency, "1e300", 18000},
      {p.strength, "0.374", 0.37},    {p.strength, "-.5", -0.5},    {p.strength, "7", 1},
      {p.source, "env follower", 3},  {p.source, "LFO 2", 4},       {p.source, "lfo 1", 0},
      {p.source, "2.6", 3},           {p.toggle, "off", 0},         {p.toggle, "1", 1},
      {p.trim, "-6.5 dB", -6.5},      {p.trim, "-3.25", -3.3},      {p.trim, "-0", 0},
  };
  for (const auto& c : cases)
  {
    const std::optional<double> value = ParseTypedValue(c.param, c.text);
    ASSERT_TRUE(value.has_value()) << "\"" << c.text << "\"";
    EXPECT_NEAR(*value, c.value, 1e-12) << "\"" << c.text << "\"";
  }
}

TEST(TypedValue, RefusesEmptyGarbageAndNonFiniteText)
{
  Params p;
  for (const char* text :
       {"",   "   ", "nan",  "NaN",      "-nan", "inf", "-inf", "infinity", "3,4", "3400 kHz", "3400 Hz x",
        "Hz", "abc", "0x10", "1e400000", "+-3",  "+",   "-",    ".",        "1e",  "3400Hzz",  "3 400"})
    EXPECT_FALSE(ParseTypedValue(p.frequency, text).has_value()) << "\"" << text << "\"";
  // A label the parameter does not have is garbage too.
  EXPECT_FALSE(ParseTypedValue(p.strength, "0.5 Hz").has_value());
  EXPECT_FALSE(ParseTypedValue(p.source, "LFO 3").has_value());
  // A decimal comma, or anything after the number but its unit, is no value: reading
  // "-6,5" as -6 would set a value the user never typed.
  for (const char* text : {"-6,5", "-6,5 dB", "3,4", "-6 dB!", "-6 dB dB", "6 dBx", "6 - 2"})
    EXPECT_FALSE(ParseTypedValue(p.trim, text).has_value()) << "\"" << text << "\"";
}

} // namespace
