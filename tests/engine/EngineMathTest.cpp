// Unit tables of the engine's pure parts: the inter-stage clip, the tempo-sync
// arithmetic and the destination curves.

#include "plugin/ClipAndTempoSync.h"
#include "plugin/quorvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
double Clip(double x)
{
  double l = x, r = -x;
  ApplyOverloadClip(l, r);
  EXPECT_EQ(r, -l) << "the clip is odd-symmetric";
  return l;
}

TEST(OverloadClip, KeepsTheLinearRangeAndBendsAboveIt)
{
  // 3 lies on the curve at 4 sqrt(6) - 7 (about 2.798); 4.5 at its middle, t = 1/2.
  const struct
  {
    double in, out;
  } cases[] = {
      {0.0, 0.0}, {1.9, 1.9}, {2.0, 2.0},  {3.0, 4.0 * std::sqrt(6.0) - 7.0},
      {4.5, 3.5}, {8.0, 4.0}, {10.0, 4.0}, {1e300, 4.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Clip(c.in), c.out) << "x = " << c.in;

  // Every point of the quadratic Bezier from (2, 2) through (4, 4) to (8, 4) is on it.
  for (double t = 0.0; t <= 1.0; t += 1.0 / 64)
  {
    const double x = 2.0 + 4.0 * t + 2.0 * t * t;
    const double y = 2.0 + 4.0 * t - 2.0 * t * t;
    EXPECT_NEAR(Clip(x), y, 1e-12) << "t = " << t;
  }

  // Continuous with slope 1 at 2 and slope 0 at 8, rising in between.
  EXPECT_NEAR(Clip(2.0 + 1e-7), 2.0 + 1e-7, 1e-12);
  EXPECT_NEAR(Clip(8.0 - 1e-6), 4.0, 1e-10);
  double last = 2.0;
  for (double x = 2.01; x < 8.0; x += 0.01)
  {
    EXPECT_GT(Clip(x), last);
    last = Clip(x);
  }
}

TEST(OverloadClip, ClipsEachChannelAloneAndPassesNaN)
{
  double l = 10.0, r = 1.5;
  ApplyOverloadClip(l, r);
  EXPECT_EQ(l, 4.0);
  EXPECT_EQ(r, 1.5);

  l = std::numeric_limits<double>::quiet_NaN();
  r = -std::numeric_limits<double>::infinity();
  ApplyOverloadClip(l, r);
  EXPECT_TRUE(std::isnan(l));
  EXPECT_EQ(r, -4.0);
}

TEST(TempoSync, DivisionIndexOfARate)
{
  const struct
  {
    double rate;
    int index;
  } cases[] = {
      {-1.0, 0}, {0.0, 0}, {0.02, 0},   {0.021, 1}, {0.1, 2}, {0.2, 3},          {0.5, 4},
      {0.6, 5},  {0.8, 6}, {0.9999, 6}, {1.0, 7},   {2.0, 7}, {std::nan(""), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Quorvel::QuantizeTempoSyncLFO(c.rate), c.index) << "rate = " << c.rate;
}

TEST(TempoSync, FrequencyAndPeriodOfEachDivision)
{
  // At 120 BPM (2 beats a second) index k completes one cycle in 4, 3, 2, 1, 2/3,
  // 1/2, 1/3 or 1/4 beats; an LFO of frequency f cycles f / 2 times a second.
  const double rates[8] = {0.0, 0.03, 0.1, 0.2, 0.4, 0.6, 0.8, 1.0};
  const double beatsPerCycle[8] = {4.0, 3.0, 2.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25};
  for (int k = 0; k < 8; ++k)
  {
    const double f = TempoSyncedFreq(120.0, rates[k]);
    EXPECT_NEAR(2.0 / f, beatsPerCycle[k] * 0.5, 1e-12) << "index " << k;
  }

  EXPECT_DOUBLE_EQ(TempoSyncedFreq(120.0, 0.1), 2.0);
  EXPECT_EQ(SyncPeriod(48000.0, 2.0), 48000); // LFO 1
  EXPECT_EQ(SyncPeriod(48000.0, 1.0), 96000); // LFO 3, half the rate
  EXPECT_DOUBLE_EQ(TempoSyncedFreq(90.0, 1.0), 8.0 * 1.5);
  EXPECT_DOUBLE_EQ(TempoSyncedFreq(120.0, 0.9999), 6.0 * 2.0);
  // The period is twice the truncated half cycle, so always even.
  EXPECT_EQ(SyncPeriod(44100.0, 3.0), 2 * 14700);
  EXPECT_EQ(SyncPeriod(44100.0, 7.0), 2 * 6300);
  EXPECT_EQ(SyncPeriod(48000.0, 0.0), 0);
  EXPECT_EQ(SyncPeriod(48000.0, -1.0), 0);
}

TEST(TempoSync, TempoThatIsNoTempoMeans120)
{
  for (double tempo :
       {0.0, -60.0, std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    EXPECT_DOUBLE_EQ(TempoSyncedFreq(tempo, 0.1), 2.0) << "tempo " << tempo;
}

TEST(TempoSync, AbsurdValuesSaturateInsteadOfOverflowing)
{
  // Beyond 32 bits: a tempo of a millionth BPM, or a transport days in.
  const int64_t longPeriod = SyncPeriod(48000.0, TempoSyncedFreq(1e-6, 0.0));
  EXPECT_GT(longPeriod, int64_t{1} << 40);
  EXPECT_EQ(longPeriod % 2, 0);
  EXPECT_EQ(SyncPeriod(48000.0, 1e-300), SyncPeriod(48000.0, 1e-200)) << "saturated";
  EXPECT_GT(SyncPeriod(48000.0, 1e-300), 0);
  EXPECT_EQ(SyncPeriod(48000.0, 1e300), 0) << "shorter than a sample: free running";

  EXPECT_EQ(SaturatingSamples(std::nan("")), 0);
  EXPECT_EQ(SaturatingSamples(-1.0), -1);
  EXPECT_EQ(SaturatingSamples(2.9), 2);
  EXPECT_EQ(SaturatingSamples(-2.9), -2);
  EXPECT_EQ(SaturatingSamples(1e300), -SaturatingSamples(-1e300));
  EXPECT_EQ(SaturatingSamples(3.0e9), 3000000000);
}

TEST(TempoSync, CountdownAfterATransportMove)
{
  const struct
  {
    int64_t pos;
    int n;
    int64_t period, countdown;
  } cases[] = {
      {10512, 512, 1000, 0},   // d = 10000 is a multiple: restart on sample 0
      {10513, 512, 1000, 999}, // d = 10001: one sample past a restart
      {10511, 512, 1000, 1},   // d = 9999: restart on sample 0, as d + 0 + 1 = 10000
      {512, 512, 1000, 0},     // d = 0
      {0, 512, 1000, 512},     // d = -512: the next multiple of the period at sample 511
      {-1, 64, 48000, 65},     // d = -65: at sample 64
      {10512, 512, 0, 0},      // free running
      {int64_t{5} << 40, 4096, 48000, 48000 - 1 - (((int64_t{5} << 40) - 4097) % 48000)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResyncCountdown(c.pos, c.n, c.period), c.countdown) << "pos " << c.pos << " P " << c.period;

  // The restart then falls on every sample i where pos - n + i + 1 is a multiple of P.
  const int64_t P = 700;
  for (int64_t pos = 3000; pos < 4500; pos += 37)
  {
    const int n = 256;
    const int64_t c = ResyncCountdown(pos, n, P);
    const int64_t first = std::max<int64_t>(0, c - 1);
    const int64_t d = pos - n;
    EXPECT_TRUE((d + first + 1) % P == 0 || (first == 0 && d % P == 0)) << "pos " << pos;
  }
}

// Destination curves: a block of five samples of each source.
struct Sources
{
  std::vector<double> env{0.0, 0.25, 0.5, 0.75, 1.0};
  std::vector<double> adsr{1.0, 0.8, 0.6, 0.4, 0.2};
  std::vector<double> lfoA{-0.5, -0.25, 0.0, 0.25, 0.5};
  std::vector<double> lfoB{0.5, 0.25, 0.0, -0.25, -0.5};
};

ModSrc MakeMod(int source, double strength, int n)
{
  ModSrc mod;
  mod.source = source;
  mod.strength = strength;
  mod.output.Resize(n);
  return mod;
}

TEST(ModDest, NoModulationGivesTheBaseEvenOutsideTheRange)
{
  Sources s;
  for (int source : {int(kSrcNone), -3, 9})
  {
    ModSrc mod = MakeMod(source, 1.0, 5);
    const double* out =
        Quorvel::CalcModDest(mod, 0.0, 2.0, 2.5, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(out[i], 2.5);
    EXPECT_DOUBLE_EQ(mod.displayPosition, 1.25);
  }

  ModSrc freq = MakeMod(kSrcNone, 1.0, 5);
  Quorvel::CalcModDest(freq, -1.0, 1.0, 0.0, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
  EXPECT_DOUBLE_EQ(freq.displayPosition, 0.5) << "a phaser frequency offset at rest";

  ModSrc cutoff = MakeMod(kSrcNone, 1.0, 5);
  const double* c = Quorvel::CalcModDestShaped(cutoff, 10.0, 18000.0, 1000.0, s.env.data(), s.adsr.data(),
                                               s.lfoA.data(), s.lfoB.data(), 5, 2.5);
  EXPECT_EQ(c[0], 1000.0);
  EXPECT_DOUBLE_EQ(cutoff.displayPosition, std::pow(990.0 / 17990.0, 1.0 / 2.5));
}

TEST(ModDest, FullStrengthLFOSpansHalfTheRangeEachWayAndClips)
{
  Sources s;
  // LFO values of +-0.5 (an LFO at +-1, halved) at strength 1 on 0..2 around 1.0.
  ModSrc mod = MakeMod(kSrcLFO1, 1.0, 5);
  const double* out =
      Quorvel::CalcModDest(mod, 0.0, 2.0, 1.0, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
  const double spanned[5] = {0.0, 0.5, 1.0, 1.5, 2.0};
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(out[i], spanned[i]);
  EXPECT_DOUBLE_EQ(mod.displayPosition, 1.0);

  // Mirrored at strength -1; cut at the range ends when the base sits off centre.
  mod = MakeMod(kSrcLFO1, -1.0, 5);
  out = Quorvel::CalcModDest(mod, 0.0, 2.0, 1.5, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
  const double mirrored[5] = {2.0, 2.0, 1.5, 1.0, 0.5};
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(out[i], mirrored[i]);

  // Each source picks its own buffer; LFO B is the second LFO.
  const struct
  {
    int source;
    const std::vector<double>& buffer;
  } picks[] = {{kSrcEnvFollower, s.env}, {kSrcADSR, s.adsr}, {kSrcLFO2, s.lfoB}};
  for (const auto& pick : picks)
  {
    mod = MakeMod(pick.source, 0.5, 5);
    out = Quorvel::CalcModDest(mod, -1.0, 1.0, 0.0, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
    for (int i = 0; i < 5; ++i)
      EXPECT_DOUBLE_EQ(out[i], pick.buffer[i]) << "source " << pick.source;
  }

  // Strength 0 leaves the base, limited to the range.
  mod = MakeMod(kSrcLFO1, 0.0, 5);
  out = Quorvel::CalcModDest(mod, 0.0, 1.0, 1.5, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5);
  EXPECT_EQ(out[2], 1.0);
}

TEST(ModDest, ShapedCurveMovesAlongTheKnobTravel)
{
  Sources s;
  const double base = 10.0 + 17990.0 * std::pow(0.5, 2.5); // knob at half travel
  ModSrc mod = MakeMod(kSrcLFO1, 1.0, 5);
  const double* out = Quorvel::CalcModDestShaped(mod, 10.0, 18000.0, base, s.env.data(), s.adsr.data(), s.lfoA.data(),
                                                 s.lfoB.data(), 5, 2.5);
  // LFO values -0.5..0.5 at strength 1 sweep the whole knob travel: from the range's
  // bottom through the base to its top, a quarter travel from the middle reaching the
  // frequency a knob at 3/4 shows (3^2.5 times that at 1/4).
  EXPECT_NEAR(out[0], 10.0, 1e-9);
  EXPECT_NEAR(out[2], base, 1e-9);
  EXPECT_NEAR(out[4], 18000.0, 1e-9);
  EXPECT_NEAR((out[3] - 10.0) / (out[1] - 10.0), std::pow(3.0, 2.5), 1e-9);
  for (int i = 1; i < 5; ++i)
    EXPECT_GT(out[i], out[i - 1]);
  EXPECT_NEAR(mod.displayPosition, 1.0, 1e-12);

  // Strength 0 keeps the base up to rounding.
  mod = MakeMod(kSrcADSR, 0.0, 5);
  out = Quorvel::CalcModDestShaped(mod, 0.0, 50.0, 12.5, s.env.data(), s.adsr.data(), s.lfoA.data(), s.lfoB.data(), 5,
                                   1.5);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(out[i], 12.5, 1e-12);
  EXPECT_NEAR(mod.displayPosition, std::pow(0.25, 1.0 / 1.5), 1e-12);
}
} // namespace
