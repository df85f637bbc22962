/*
 * Tests the biquad filters through the factory, the setters, Reset and Process. Wire is a biquad
 * that outputs its input unchanged, so the output guard can be probed with exact values. SineGain
 * resets a filter to a rate, lets it settle for one second on a unit sine, then returns the peak
 * of its output. The tests cover the 1e-10 guard that replaces tiny outputs, refused types, setter
 * limits and non-finite input, response to DC, gain at the design frequency, what retuning and
 * Reset do to the filter's state, and stability up to 18 kHz at rates where that lies above
 * Nyquist.
 */
#include "dsp/Filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
// A biquad whose only coefficient is b0 = 1, so the output guard can be probed
// with exact values.
class Wire : public BiquadFilter
{
public:
  Wire()
    : BiquadFilter(kBiquadLPF)
  {
    // Called here because a call made inside the BiquadFilter constructor runs before Wire exists
    // and cannot reach this override.
    CalcCoeffs();
  }
  void CalcCoeffs() override { mB0 = 1.0; }
};

// Steady-state peak of a filter's response to a unit sine.
double SineGain(BiquadFilter& filter, double hz, double sampleRate)
{
  filter.Reset(sampleRate);
  // A second of samples lets the start-up transient die out. The peak is then taken over 4800 more
  // samples, which is 100 ms at 48 kHz and covers whole cycles of both 1 kHz and 8 kHz.
  const int settle = static_cast<int>(sampleRate);
  double peak = 0.0;
  for (int i = 0; i < settle + 4800; ++i)
  {
    const double y = filter.Process(std::sin(6.283185307179586 * hz * i / sampleRate));
    if (i >= settle)
      peak = std::max(peak, std::fabs(y));
  }
  return peak;
}
} // namespace

TEST(BiquadFilter, SilenceComesOutAsTheGuardValue)
{
  for (int type : {0, 1, 2})
  {
    const auto filter = BiquadFilter::MakeFilter(static_cast<EBQFilterType>(type));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetType(), type);
    filter->SetFreq(1000.0);
    // Silent input comes out as exactly the guard value 1e-10, not 0.
    EXPECT_EQ(filter->Process(0.0), 1e-10) << type;

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> tiny(-1e-9, 1e-9);
    for (int i = 0; i < 2000; ++i)
    {
      const double y = filter->Process(i < 1000 ? tiny(rng) : 0.0);
      // Noise of up to 1e-9 followed by zeros must never give an output strictly between -1e-10
      // and 1e-10.
      ASSERT_FALSE(y > -1e-10 && y < 1e-10) << type << " sample " << i << ": " << y;
    }
  }
}

TEST(BiquadFilter, GuardReplacesOnlyValuesStrictlyInside)
{
  Wire wire;
  EXPECT_EQ(wire.Process(-1e-10), -1e-10);
  EXPECT_EQ(wire.Process(1e-10), 1e-10);
  // The band is open at both ends: ±1e-10 pass unchanged, while -0.99e-10 and -0.0 both become
  // +1e-10. NaN lies inside no band and passes through.
  EXPECT_EQ(wire.Process(-0.99e-10), 1e-10);
  EXPECT_EQ(wire.Process(-0.0), 1e-10);
  EXPECT_TRUE(std::isnan(wire.Process(std::numeric_limits<double>::quiet_NaN())));
}

TEST(BiquadFilter, FactoryRefusesUnknownTypes)
{
  // Types outside 0..2 return nullptr, tested both above and below the range.
  EXPECT_EQ(BiquadFilter::MakeFilter(static_cast<EBQFilterType>(3)), nullptr);
  EXPECT_EQ(BiquadFilter::MakeFilter(static_cast<EBQFilterType>(-1)), nullptr);
  EXPECT_EQ(LPF().GetType(), kBiquadLPF);
  EXPECT_EQ(HPF().GetType(), kBiquadHPF);
  EXPECT_EQ(BPF().GetType(), kBiquadBPF);
}

TEST(BiquadFilter, SettersKeepTheirLimitsAndRefuseNonFiniteValues)
{
  HPF filter;
  EXPECT_EQ(filter.GetFreq(), 1.0);
  EXPECT_DOUBLE_EQ(filter.GetQ(), 1.0 / std::sqrt(2.0));
  EXPECT_EQ(filter.GetSampleRate(), 44100.0);

  // The frequency has a floor of 1 Hz and Q has a floor of 0.001, so zero and negative values are
  // raised to these floors.
  filter.SetFreq(0.0);
  EXPECT_EQ(filter.GetFreq(), 1.0);
  filter.SetFreq(-50.0);
  EXPECT_EQ(filter.GetFreq(), 1.0);
  filter.SetQ(0.0);
  EXPECT_EQ(filter.GetQ(), 0.001);

  filter.SetFreq(200.0);
  filter.SetQ(2.0);
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
  {
    filter.SetFreq(bad);
    filter.SetQ(bad);
    filter.Reset(bad);
  }
  // NaN and ±infinity are ignored by each setter and by Reset, and so is a rate of 0, leaving 200
  // Hz, Q 2 and 44.1 kHz in place.
  filter.Reset(0.0);
  EXPECT_EQ(filter.GetFreq(), 200.0);
  EXPECT_EQ(filter.GetQ(), 2.0);
  EXPECT_EQ(filter.GetSampleRate(), 44100.0);
}

TEST(BiquadFilter, DcThroughTwentyHertz)
{
  HPF hpf;
  LPF lpf;
  hpf.SetFreq(20.0);
  lpf.SetFreq(20.0);
  const double first = hpf.Process(1.0);
  // A 20 Hz high-pass lets nearly all of the first step through, about 0.998, then after a second
  // of DC decays to the guard value while the low-pass settles on 1.
  EXPECT_NEAR(first, 0.998, 1e-3);
  double hp = first, lp = lpf.Process(1.0);
  for (int i = 0; i < 44100; ++i)
  {
    hp = hpf.Process(1.0);
    lp = lpf.Process(1.0);
  }
  EXPECT_EQ(hp, 1e-10);
  EXPECT_NEAR(lp, 1.0, 1e-9);
}

TEST(BiquadFilter, GainsAtTheDesignFrequency)
{
  LPF lpf;
  HPF hpf;
  BPF bpf;
  for (BiquadFilter* f : {static_cast<BiquadFilter*>(&lpf), static_cast<BiquadFilter*>(&hpf)})
  {
    f->SetFreq(1000.0);
    // At Q 1/√2 both filters are 3 dB down at 1 kHz, a gain of 1/√2. The band-pass peaks at a gain
    // equal to its Q of 4 and falls below 0.3 three octaves higher.
    EXPECT_NEAR(SineGain(*f, 1000.0, 48000.0), 1.0 / std::sqrt(2.0), 2e-3) << f->GetType();
  }
  bpf.SetFreq(1000.0);
  bpf.SetQ(4.0);
  EXPECT_NEAR(SineGain(bpf, 1000.0, 48000.0), 4.0, 1e-2);
  EXPECT_LT(SineGain(bpf, 8000.0, 48000.0), 0.3);
}

TEST(BiquadFilter, RetuningKeepsTheStateAndResetClearsIt)
{
  LPF lpf;
  lpf.Reset(48000.0);
  lpf.SetFreq(100.0);
  for (int i = 0; i < 48000; ++i)
    lpf.Process(1.0);
  lpf.SetFreq(200.0);
  // Retuning keeps the state built up on DC, so the output stays near 1 instead of starting again
  // from 0.
  EXPECT_NEAR(lpf.Process(1.0), 1.0, 1e-6);
  lpf.SetQ(3.0);
  EXPECT_NEAR(lpf.Process(1.0), 1.0, 1e-3);

  lpf.Reset(96000.0);
  EXPECT_EQ(lpf.GetSampleRate(), 96000.0);
  // Reset sets the new rate and clears the state, so a unit step starts again near 0.
  EXPECT_LT(lpf.Process(1.0), 1e-3); // from rest again
}

// The high-pass can be set up to 18 kHz at any host rate; above Nyquist the design
// frequency is held below it, so every setting stays stable.
TEST(BiquadFilter, HighPassIsStableForEveryFrequencyAtEveryRate)
{
  for (double sampleRate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0})
  {
    // Frequencies step up by 15% from 10 Hz, and the last step is forced to land exactly on 18000
    // so the top setting is always tested.
    for (double hz = 10.0; hz <= 18000.0; hz = (hz * 1.15 > 18000.0 && hz < 18000.0) ? 18000.0 : hz * 1.15)
    {
      HPF filter;
      filter.Reset(sampleRate);
      filter.SetFreq(hz);
      // GetFreq returns the asked frequency even where the design frequency is held lower.
      EXPECT_EQ(filter.GetFreq(), hz);
      double peak = 0.0, tail = 0.0;
      for (int i = 0; i < 24000; ++i)
      {
        const double y = filter.Process(i == 0 ? 1.0 : 0.0);
        ASSERT_TRUE(std::isfinite(y)) << sampleRate << " Hz rate, " << hz << " Hz";
        peak = std::max(peak, std::fabs(y));
        if (i >= 23000)
          tail = std::max(tail, std::fabs(y));
      }
      // An impulse must give finite output that peaks at no more than 2 and falls below 1e-3
      // within the last thousand samples.
      EXPECT_LE(peak, 2.0) << sampleRate << " Hz rate, " << hz << " Hz";
      EXPECT_LT(tail, 1e-3) << sampleRate << " Hz rate, " << hz << " Hz";
    }
  }
}

TEST(BiquadFilter, HeldAboveNyquistButRemembersTheAskedFrequency)
{
  HPF held, limit;
  held.Reset(32000.0);
  limit.Reset(32000.0);
  held.SetFreq(18000.0);
  // 0.49 × 32000 = 15680 Hz is the highest design frequency at 32 kHz, so asking for 18 kHz must
  // give the same output, sample for sample, as asking for that limit.
  limit.SetFreq(0.49 * 32000.0);
  EXPECT_EQ(held.GetFreq(), 18000.0);
  for (int i = 0; i < 64; ++i)
  {
    const double x = (i % 3) - 1.0;
    ASSERT_EQ(held.Process(x), limit.Process(x));
  }
  // The sample rate rising above 36 kHz lifts the limit: the stored 18 kHz applies.
  HPF exact;
  // At 48 kHz the limit is 23520 Hz, so after Reset the stored 18 kHz is used as asked.
  held.Reset(48000.0);
  exact.Reset(48000.0);
  exact.SetFreq(18000.0);
  EXPECT_EQ(held.Process(1.0), exact.Process(1.0));
}
