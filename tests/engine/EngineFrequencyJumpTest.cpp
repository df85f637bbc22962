// A filter frequency that a parameter sets, jumping while noise plays, through the built
// module: the high-pass and the cutoff filter in each shape. The output after one
// parameter event stays near what either setting makes on its own, in both directions.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

namespace engine_test
{
namespace
{

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr int kSettleBlocks = 47;   // about half a second before the jump
constexpr int kAfterBlocks = 47;    // and as long after it
constexpr double kNoisePeak = 0.25; // -12 dBFS

constexpr double kFrequencies[] = {10, 32, 76, 113, 196, 320, 748, 1134, 2342, 7379, 18000};

// Every stage off but the one under test, the limiter off.
ParamValues Chain(const ParamValues& more)
{
  return With({{kPhaserEnable, 0}, {kChorusEnable, 0}, {kBrickwallLimit, 0}}, more);
}

// The output peak, both channels, over the blocks after the settling ones, with the
// parameters at before until then and changed by change (if anything) at the first of them.
double PeakAfter(EngineHarness& h, const ParamValues& before, const ParamValues& change)
{
  h.Restart(before);
  Noise left(21, kNoisePeak), right(22, kNoisePeak);
  double peak = 0.0;
  for (int block = 0; block < kSettleBlocks + kAfterBlocks; ++block)
  {
    left.Fill(h.In(0, 0), kBlock);
    right.Fill(h.In(0, 1), kBlock);
    if (block == kSettleBlocks)
      for (const auto& [param, value] : change)
        h.Set(param, value);
    h.Process(kBlock);
    if (block < kSettleBlocks)
      continue;
    for (uint32_t i = 0; i < kBlock; ++i)
      peak = std::max({peak, std::fabs(h.Out(0)[i]), std::fabs(h.Out(1)[i])});
  }
  return peak;
}

double Db(double gain)
{
  return 20.0 * std::log10(gain);
}

struct JumpCase
{
  const char* name;
  ParamValues chain;
  int param;
};

// Each jump's peak over the louder of the two settings' steady peaks, in dB, as a table.
void ExpectNoBurst(const JumpCase& c)
{
  EngineHarness h;
  h.Open(kStereo, c.chain, kRate, kBlock);
  double steady[std::size(kFrequencies)];
  for (size_t k = 0; k < std::size(kFrequencies); ++k)
    steady[k] = PeakAfter(h, With(c.chain, {{c.param, kFrequencies[k]}}), {});

  std::string table = std::string(c.name) + ": jump peak over the louder steady peak, dB (rows from, columns to)\n";
  char cell[32];
  table += "        ";
  for (double to : kFrequencies)
    std::snprintf(cell, sizeof cell, "%7.0f", to), table += cell;
  table += "\n";
  double worst = -1e9;
  for (size_t a = 0; a < std::size(kFrequencies); ++a)
  {
    std::snprintf(cell, sizeof cell, "%7.0f ", kFrequencies[a]);
    table += cell;
    for (size_t b = 0; b < std::size(kFrequencies); ++b)
    {
      if (a == b)
      {
        table += "      -";
        continue;
      }
      const double over = Db(PeakAfter(h, With(c.chain, {{c.param, kFrequencies[a]}}), {{c.param, kFrequencies[b]}})) -
                          Db(std::max(steady[a], steady[b]));
      worst = std::max(worst, over);
      std::snprintf(cell, sizeof cell, "%7.1f", over);
      table += cell;
      EXPECT_LT(over, 6.0) << c.name << ", " << kFrequencies[a] << " Hz to " << kFrequencies[b] << " Hz";
    }
    table += "\n";
  }
  std::printf("%s  worst %.1f dB\n", table.c_str(), worst);
}

TEST(EngineFrequencyJump, HighPassJumpMakesNoBurst)
{
  ExpectNoBurst({"high pass frequency", Chain({}), kHighPassFrequency});
}

// Each shape at resonance 0 and 0.7, a test each, so that they run side by side.
class CutoffJump : public testing::TestWithParam<std::tuple<int, double>>
{};

TEST_P(CutoffJump, MakesNoBurst)
{
  const auto [shape, resonance] = GetParam();
  const std::string name = std::string("cutoff filter frequency, ") + kCutoffShapeTexts[shape] + ", resonance " +
                           (resonance > 0.0 ? "0.7" : "0");
  ExpectNoBurst({name.c_str(), Chain({{kCutoffFilterEnable, 1}, {kCutoffFilterShape, shape}, {kResonance, resonance}}),
                 kCutoffFilterFrequency});
}

INSTANTIATE_TEST_SUITE_P(ShapesAndResonances, CutoffJump,
                         testing::Combine(testing::Range(0, 3), testing::Values(0.0, 0.7)));

// The cutoff filter switched on, after a setting without it (at its highest frequency),
// with a lower frequency in the same block: it starts there, with nothing to sweep down
// from. Each shape at resonances from 0 to near self-oscillation, a test each.
class CutoffSwitchedOn : public testing::TestWithParam<std::tuple<int, double>>
{};

TEST_P(CutoffSwitchedOn, WithALowerFrequencyMakesNoBurst)
{
  const auto [shape, resonance] = GetParam();
  const ParamValues chain = Chain({{kCutoffFilterShape, shape}, {kResonance, resonance}});
  const ParamValues off = With(chain, {{kCutoffFilterEnable, 0}, {kCutoffFilterFrequency, 18000}});
  EngineHarness h;
  h.Open(kStereo, off, kRate, kBlock);
  const double steadyOff = PeakAfter(h, off, {});
  std::printf("%s, resonance %.1f, switched on at:", kCutoffShapeTexts[shape], resonance);
  for (double to : kFrequencies)
  {
    if (to == 18000)
      continue;
    const ParamValues on = {{kCutoffFilterEnable, 1}, {kCutoffFilterFrequency, to}};
    const double over = Db(PeakAfter(h, off, on)) - Db(std::max(steadyOff, PeakAfter(h, With(chain, on), {})));
    std::printf(" %.0f Hz %.1f dB,", to, over);
    EXPECT_LT(over, 6.0) << kCutoffShapeTexts[shape] << ", resonance " << resonance << ", " << to << " Hz";
  }
  std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndResonances, CutoffSwitchedOn,
                         testing::Combine(testing::Range(0, 3), testing::Values(0.0, 0.3, 0.7, 0.9)));

} // namespace
} // namespace engine_test
