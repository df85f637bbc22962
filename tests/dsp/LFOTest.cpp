/*
 * Checks the table-driven LFO from outside. MakeLFOCache hands out one shared table per shape, and
 * the triangle for anything unknown. Calc first moves the phase by frequency / (2 × sample rate),
 * wrapping into [0, 1), then reads the table with linear interpolation, the last interval blending
 * toward entry 0. CalcBuf fills a block without moving the phase until Advance commits it, and
 * CalcPairs and CalcPhaseOffset add an offset read. The setters ignore non-finite values and
 * non-positive rates.
 */
#include "dsp/LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int kN = LFO::kTableSize;

// An LFO whose first Calc lands exactly on phase p: at a sample rate of 1 Hz the
// increment is half the frequency.
LFO AtPhase(LFO::ELFOShape shape, double p)
{
  LFO lfo;
  lfo.SetShape(LFO::MakeLFOCache(shape));
  lfo.Reset(1.0);
  // Reset(1.0) makes the increment 2p / 2 = p, so the first Calc from phase 0 reads phase p; for
  // example, p = 0.125 gives SetFreq(0.25).
  lfo.SetFreq(2.0 * p);
  return lfo;
}

struct TableEntry
{
  LFO::ELFOShape shape;
  int index;
  double value;
};

std::string TableEntryName(const testing::TestParamInfo<TableEntry>& info)
{
  static const char* const names[] = {"Sine", "Triangle", "Bezier", "Saw", "Square"};
  return std::string(names[info.param.shape]) + "_" + std::to_string(info.param.index);
}

class LFOTableValues : public testing::TestWithParam<TableEntry>
{};
} // namespace

TEST_P(LFOTableValues, HoldTheirCharacteristicPoints)
{
  const TableEntry e = GetParam();
  EXPECT_NEAR(LFO::MakeLFOCache(e.shape)[e.index], e.value, 1e-6) << "shape " << e.shape << " entry " << e.index;
}

// Sine and triangle reach 0, 1, 0 and -1 at entries 0, 2048, 4096 and 6144, the quarter points of
// an 8192-entry table. The triangle climbs back from -1 by 4/kN per entry, so entry 8191 is -4/kN.
// The saw's edge rises 1/64 per entry from -1 at 8128 to 1 at 64, so entry 8191 is -1/64 =
// -128/kN. The square's middle edge spans entries 4032 to 4160.
INSTANTIATE_TEST_SUITE_P(Shapes, LFOTableValues,
                         testing::Values(TableEntry{LFO::kSine, 0, 0.0}, TableEntry{LFO::kSine, 2048, 1.0},
                                         TableEntry{LFO::kSine, 4096, 0.0}, TableEntry{LFO::kSine, 6144, -1.0},
                                         TableEntry{LFO::kTriangle, 0, 0.0}, TableEntry{LFO::kTriangle, 1024, 0.5},
                                         TableEntry{LFO::kTriangle, 2048, 1.0}, TableEntry{LFO::kTriangle, 6144, -1.0},
                                         TableEntry{LFO::kTriangle, 8191, -4.0 / kN},
                                         TableEntry{LFO::kBezier, 2048, 1.0}, TableEntry{LFO::kBezier, 6144, -1.0},
                                         // Saw: rising edge of 1/128 cycle around phase 0, then a fall from +1 to -1.
                                         TableEntry{LFO::kSaw, 0, 0.0}, TableEntry{LFO::kSaw, 32, 0.5},
                                         TableEntry{LFO::kSaw, 64, 1.0}, TableEntry{LFO::kSaw, 4096, 0.0},
                                         TableEntry{LFO::kSaw, 8128, -1.0}, TableEntry{LFO::kSaw, 8191, -128.0 / kN},
                                         // Square: edges of 1/64 cycle centred on phase 0 and phase 0.5.
                                         TableEntry{LFO::kSquare, 0, 0.0}, TableEntry{LFO::kSquare, 64, 1.0},
                                         TableEntry{LFO::kSquare, 4031, 1.0}, TableEntry{LFO::kSquare, 4032, 1.0},
                                         TableEntry{LFO::kSquare, 4096, 0.0}, TableEntry{LFO::kSquare, 4160, -1.0},
                                         TableEntry{LFO::kSquare, 8128, -1.0},
                                         TableEntry{LFO::kSquare, 8191, -128.0 / kN}),
                         TableEntryName);

// The Bezier alone does not start at 0: it opens near -0.2462, crosses zero upward between entries
// 504 and 505, and crosses downward between 3591 and 3592.
TEST(LFO, BezierStartsBelowZeroAndCrossesWhereExpected)
{
  const float* bez = LFO::MakeLFOCache(LFO::kBezier);
  EXPECT_NEAR(bez[0], -0.2462, 1e-4);
  EXPECT_LT(bez[504], 0.0f);
  EXPECT_GT(bez[505], 0.0f);
  EXPECT_GT(bez[3591], 0.0f);
  EXPECT_LT(bez[3592], 0.0f);
}

TEST(LFO, EveryTableIsFiniteAndWithinUnitRange)
{
  for (int shape = 0; shape < LFO::kNumShapes; ++shape)
  {
    const float* table = LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(shape));
    for (int i = 0; i < kN; ++i)
    {
      ASSERT_TRUE(std::isfinite(table[i])) << shape << " " << i;
      ASSERT_LE(std::fabs(table[i]), 1.0f) << shape << " " << i;
    }
  }
}

TEST(LFO, UnknownShapesGiveTheTriangleAndTablesAreShared)
{
  const float* tri = LFO::MakeTriCache();
  for (int shape : {1, 5, -1})
    EXPECT_EQ(LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(shape)), tri) << shape;
  EXPECT_EQ(LFO::MakeLFOCache(LFO::kSaw), LFO::MakeLFOCache(LFO::kSaw));
  EXPECT_EQ(LFO().GetTable(), tri);
}

// At 48000 Hz, SetFreq(2.0) moves the phase 1/48000 a sample. After 12000 Calls the phase is 0.25,
// the sine's peak, and 36000 more close the cycle at phase 0 with value 0.
TEST(LFO, FrequencyTwoMakesOneCyclePerSecond)
{
  LFO lfo;
  lfo.SetShape(LFO::MakeLFOCache(LFO::kSine));
  lfo.Reset(48000.0);
  lfo.SetFreq(2.0);
  double value = 0.0;
  for (int i = 0; i < 12000; ++i)
    value = lfo.Calc();
  EXPECT_NEAR(value, 1.0, 1e-6);
  for (int i = 0; i < 36000; ++i)
    value = lfo.Calc();
  EXPECT_NEAR(lfo.GetPhase(), 0.0, 1e-9);
  EXPECT_NEAR(value, 0.0, 1e-6);
}

TEST(LFO, LastTableIntervalInterpolatesTowardEntryZero)
{
  LFO lfo = AtPhase(LFO::kSaw, (kN - 0.5) / kN);
  const float* saw = LFO::MakeSawCache();
  EXPECT_DOUBLE_EQ(lfo.Calc(), 0.5 * saw[kN - 1] + 0.5 * saw[0]);
}

TEST(LFO, InterpolatesLinearlyBetweenEntries)
{
  LFO lfo = AtPhase(LFO::kTriangle, 100.25 / kN);
  const float* tri = LFO::MakeTriCache();
  EXPECT_DOUBLE_EQ(lfo.Calc(), 0.75 * tri[100] + 0.25 * tri[101]);
}

// Each block checks three things: CalcBuf matches n single Calls on a twin, a second CalcBuf
// repeats the same block because the phase has not moved, and Advance(n) then brings the phase
// level with the twin.
TEST(LFO, CalcBufRepeatsUntilAdvanceCommitsThePhase)
{
  for (int shape = 0; shape < LFO::kNumShapes; ++shape)
  {
    LFO buffered, stepped;
    for (LFO* lfo : {&buffered, &stepped})
    {
      lfo->SetShape(LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(shape)));
      lfo->Reset(48000.0);
      lfo->SetFreq(7.3);
    }
    for (int block = 0; block < 20; ++block)
    {
      const int n = 517;
      const std::vector<double> first(buffered.CalcBuf(n), buffered.CalcBuf(n) + n);
      const double* again = buffered.CalcBuf(n);
      for (int k = 0; k < n; ++k)
      {
        ASSERT_EQ(again[k], first[k]);
        ASSERT_NEAR(first[k], stepped.Calc(), 1e-9) << "shape " << shape << " sample " << k;
      }
      buffered.Advance(n);
      ASSERT_NEAR(buffered.GetPhase(), stepped.GetPhase(), 1e-9);
    }
  }
}

// The block reads take two table reads at a time; each must be the single call's to the bit.
TEST(LFO, CalcBufAndCalcPairsGiveTheCallsValuesToTheBit)
{
  const auto start = [](LFO& lfo, LFO::ELFOShape shape) {
    lfo.SetShape(LFO::MakeLFOCache(shape));
    lfo.Reset(48000.0);
    lfo.SetFreq(311.0);
  };
  for (const int n : {1, 2, 301})
  {
    LFO buffered, called;
    start(buffered, LFO::kSine);
    start(called, LFO::kSine);
    const double* values = buffered.CalcBuf(n);
    for (int k = 0; k < n; ++k)
      ASSERT_EQ(values[k], called.Calc()) << n << " " << k;
  }
  // CalcPairs must fill every stride-th pair with the value one Calc gives on the left and, on the
  // right, the CalcPhaseOffset taken after it. Unlike CalcBuf, it must also commit the phase
  // itself.
  for (const double offset : {0.25, 0.5, 0.875})
  {
    LFO paired, called;
    start(paired, LFO::kBezier);
    start(called, LFO::kBezier);
    constexpr int n = 301;
    constexpr int stride = 3;
    std::vector<StereoSample> pairs(n * stride);
    paired.CalcPairs(n, offset, pairs.data(), stride);
    for (int k = 0; k < n; ++k)
    {
      const double left = called.Calc();
      ASSERT_EQ(pairs[k * stride].Left(), left) << offset << " " << k;
      ASSERT_EQ(pairs[k * stride].Right(), called.CalcPhaseOffset(offset)) << offset << " " << k;
    }
    EXPECT_EQ(paired.GetPhase(), called.GetPhase());
  }
}

// The increment is 20 / (2 × 1000) = 0.01. Restart discards both the 0.37 from Advance(37) and the
// pending block, so Advance(10) ends at 0.1, not 0.47.
TEST(LFO, RestartBetweenCalcBufAndAdvanceCountsFromZero)
{
  LFO lfo;
  lfo.Reset(1000.0);
  lfo.SetFreq(20.0); // increment 0.01
  lfo.Advance(37);
  lfo.CalcBuf(10);
  lfo.Restart();
  lfo.Advance(10);
  EXPECT_NEAR(lfo.GetPhase(), 0.1, 1e-12);
}

// The block buffer only grows: zero samples before any growth give null, and after growing to 64,
// counts of 16, -3 or 64 return the same storage.
TEST(LFO, CalcBufGrowsItsBufferOnly)
{
  LFO lfo;
  EXPECT_EQ(lfo.CalcBuf(0), nullptr);
  const double* big = lfo.CalcBuf(64);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(lfo.CalcBuf(16), big);
  EXPECT_EQ(lfo.CalcBuf(-3), big);
  EXPECT_EQ(lfo.CalcBuf(64), big);
}

// Whatever the LFO had advanced, a zero frequency leaves it at phase 0, so each Calc returns the
// table's entry 0: zero for every shape except the Bezier.
TEST(LFO, StoppedLFOSitsAtTheStartOfEachShape)
{
  const double expected[] = {0.0, 0.0, LFO::MakeBezCache()[0], 0.0, 0.0};
  for (int shape = 0; shape < LFO::kNumShapes; ++shape)
  {
    LFO lfo;
    lfo.SetShape(LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(shape)));
    lfo.SetFreq(3.0);
    lfo.Advance(1234);
    lfo.SetFreq(0.0);
    EXPECT_EQ(lfo.Calc(), expected[shape]) << shape;
    EXPECT_EQ(lfo.Calc(), expected[shape]) << shape;
    EXPECT_EQ(lfo.GetPhase(), 0.0);
  }
  EXPECT_NEAR(expected[LFO::kBezier], -0.2462, 1e-4);
}

// The sine stops at phase 0.125, and the next Calc reaches 0.25 on the triangle, its peak. A null
// table falls back to the triangle.
TEST(LFO, ShapeChangeContinuesFromTheSamePhase)
{
  LFO lfo = AtPhase(LFO::kSine, 0.125);
  lfo.Calc();
  lfo.SetShape(LFO::MakeLFOCache(LFO::kTriangle));
  EXPECT_DOUBLE_EQ(lfo.Calc(), 1.0); // phase 0.25: the triangle's peak
  lfo.SetShape(nullptr);
  EXPECT_EQ(lfo.GetTable(), LFO::MakeTriCache());
}

// SetFreq must recompute the increment even for an unchanged frequency, because Reset changed the
// rate: 2 / (2 × 48000) = 1/48000, not the 1/44100 set before.
TEST(LFO, SameFrequencyAfterResetKeepsTheNewIncrement)
{
  LFO lfo;
  lfo.SetFreq(2.0);
  lfo.Reset(48000.0);
  lfo.SetFreq(2.0);
  lfo.Calc();
  EXPECT_DOUBLE_EQ(lfo.GetPhase(), 1.0 / 48000.0);
}

TEST(LFO, ResetKeepsThePhase)
{
  LFO lfo;
  lfo.SetFreq(2.0);
  lfo.Advance(1000);
  const double phase = lfo.GetPhase();
  lfo.Reset(96000.0);
  EXPECT_EQ(lfo.GetPhase(), phase);
}

// CalcPhaseOffset reads where the next Calc lands plus the offset, leaving the phase alone. Here
// 0.125 + 0.5 = 0.625, where the triangle is -0.5, and 0.125 + 0.875 wraps to 0.
TEST(LFO, PhaseOffsetReadsAheadWithoutMoving)
{
  LFO lfo = AtPhase(LFO::kTriangle, 0.125);
  const double right = lfo.CalcPhaseOffset(0.5); // 0.125 + 0.5
  EXPECT_EQ(lfo.GetPhase(), 0.0);
  EXPECT_DOUBLE_EQ(right, -0.5);
  EXPECT_DOUBLE_EQ(lfo.CalcPhaseOffset(0.875), 0.0); // wraps past 1 to phase 0
  EXPECT_DOUBLE_EQ(lfo.Calc(), 0.5);
}

// Negative and absurd rates, and offsets as large as infinities and NaN, must still keep the phase
// in [0, 1) and every value within ±1 through each read path.
TEST(LFO, NoRateOrOffsetReadsOutsideTheTable)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double hz : {-5.0, 1.0e6, 3.0e5, 1.0e300, -1.0e300})
  {
    LFO lfo;
    lfo.SetShape(LFO::MakeLFOCache(LFO::kSine));
    lfo.Reset(48000.0);
    lfo.SetFreq(hz);
    for (int i = 0; i < 100; ++i)
    {
      const double value = lfo.Calc();
      ASSERT_TRUE(std::isfinite(value) && std::fabs(value) <= 1.0) << hz;
      ASSERT_TRUE(lfo.GetPhase() >= 0.0 && lfo.GetPhase() < 1.0) << hz;
    }
    for (double offset : {-0.25, -3.7, 2.5, 1.0e300, inf, -inf, nan})
      ASSERT_LE(std::fabs(lfo.CalcPhaseOffset(offset)), 1.0) << hz << " " << offset;
    for (int n : {1, 4096})
    {
      const double* block = lfo.CalcBuf(n);
      lfo.Advance(n);
      ASSERT_LE(std::fabs(block[n - 1]), 1.0) << hz;
      ASSERT_TRUE(lfo.GetPhase() >= 0.0 && lfo.GetPhase() < 1.0) << hz;
    }
  }
}

// Non-finite frequencies and non-finite, zero or negative rates are ignored, so the frequency
// stays 2 and the default rate holds: one Calc moves 2 / (2 × 44100) = 1/44100.
TEST(LFO, SettersRefuseNonFiniteValues)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LFO lfo;
  lfo.SetFreq(2.0);
  for (double bad : {nan, inf, -inf})
  {
    lfo.SetFreq(bad);
    lfo.Reset(bad);
  }
  lfo.Reset(0.0);
  lfo.Reset(-48000.0);
  EXPECT_EQ(lfo.GetFreq(), 2.0);
  lfo.Calc();
  EXPECT_DOUBLE_EQ(lfo.GetPhase(), 1.0 / 44100.0);
}
