// The filters of dsp/Filters.h: the biquads, the ladder low-pass with its saturation,
// and the OTA all-pass.
#include "dsp/Filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "TestSignals.h"

// --- BiquadFilter ----------------------------------------------------------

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
    // Calling CalcCoeffs here, after the base is built, is what installs b0 = 1; a virtual call
    // made while BiquadFilter's constructor runs reaches the base version, never this override.
    CalcCoeffs();
  }
  void CalcCoeffs() override { mB0 = 1.0; }
};

// Steady-state peak of a filter's response to a unit sine.
double SineGain(BiquadFilter& filter, double hz, double sampleRate)
{
  // Reset at the measuring rate clears the state, so every call starts from rest and earlier calls
  // on the same filter cannot leak into the result.
  filter.Reset(sampleRate);
  // One second of samples is thrown away so the start-up transient has died before the peak is
  // taken.
  const int settle = static_cast<int>(sampleRate);
  double peak = 0.0;
  // The 4800 measured samples are 0.1 s at 48 kHz, which is 100 cycles of a 1 kHz sine. Because
  // the input has unit amplitude, the largest sample is the gain itself, read slightly low where
  // no sample falls on a crest.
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
  // Types 0, 1 and 2 are the three kinds the factory builds, as the next test confirms. For each
  // one the type it reports must match the number asked for.
  for (int type : {0, 1, 2})
  {
    const auto filter = BiquadFilter::MakeFilter(static_cast<EBQFilterType>(type));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetType(), type);
    filter->SetFreq(1000.0);
    // A fresh filter fed exact zero puts out exactly the guard value 1e-10 rather than zero.
    EXPECT_EQ(filter->Process(0.0), 1e-10) << type;

    // A fixed seed keeps the tiny-noise run the same on every execution.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> tiny(-1e-9, 1e-9);
    for (int i = 0; i < 2000; ++i)
    {
      const double y = filter->Process(i < 1000 ? tiny(rng) : 0.0);
      // Inputs of at most 1e-9 and then exact silence must never produce an output strictly
      // between -1e-10 and 1e-10, so values small enough to become denormals never reach the
      // caller.
      ASSERT_FALSE(y > -1e-10 && y < 1e-10) << type << " sample " << i << ": " << y;
    }
  }
}

TEST(BiquadFilter, GuardReplacesOnlyValuesStrictlyInside)
{
  Wire wire;
  // The bounds themselves pass unchanged; only values strictly inside are replaced.
  EXPECT_EQ(wire.Process(-1e-10), -1e-10);
  EXPECT_EQ(wire.Process(1e-10), 1e-10);
  // The replacement is always +1e-10, whatever the sign of the value it replaces, and -0.0 is
  // treated the same way.
  EXPECT_EQ(wire.Process(-0.99e-10), 1e-10);
  EXPECT_EQ(wire.Process(-0.0), 1e-10);
  // NaN fails both comparisons of the guard, so it passes through untouched instead of being
  // hidden.
  EXPECT_TRUE(std::isnan(wire.Process(std::numeric_limits<double>::quiet_NaN())));
}

TEST(BiquadFilter, FactoryRefusesUnknownTypes)
{
  // Any value outside 0 to 2, above or below, makes the factory return nullptr instead of a
  // filter.
  EXPECT_EQ(BiquadFilter::MakeFilter(static_cast<EBQFilterType>(3)), nullptr);
  EXPECT_EQ(BiquadFilter::MakeFilter(static_cast<EBQFilterType>(-1)), nullptr);
  EXPECT_EQ(LPF().GetType(), kBiquadLPF);
  EXPECT_EQ(HPF().GetType(), kBiquadHPF);
  EXPECT_EQ(BPF().GetType(), kBiquadBPF);
}

TEST(BiquadFilter, SettersKeepTheirLimitsAndRefuseNonFiniteValues)
{
  HPF filter;
  // The defaults are a 1 Hz corner, Q of 1/sqrt(2) (the Butterworth value) and a 44.1 kHz rate.
  EXPECT_EQ(filter.GetFreq(), 1.0);
  EXPECT_DOUBLE_EQ(filter.GetQ(), 1.0 / std::sqrt(2.0));
  EXPECT_EQ(filter.GetSampleRate(), 44100.0);

  filter.SetFreq(0.0);
  // A frequency of zero or below is refused and the 1 Hz setting stays, while a Q of zero is
  // raised to the floor of 0.001.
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
  // NaN and both infinities, given to every setter and to Reset, change nothing. A rate of zero is
  // ignored as well, so the 200 Hz, Q 2 and 44.1 kHz settings all survive.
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
  // At the default 44.1 kHz, a 20 Hz high-pass passes nearly the whole first step, about 0.998.
  const double first = hpf.Process(1.0);
  EXPECT_NEAR(first, 0.998, 1e-3);
  double hp = first, lp = lpf.Process(1.0);
  for (int i = 0; i < 44100; ++i)
  {
    hp = hpf.Process(1.0);
    lp = lpf.Process(1.0);
  }
  // After one second of DC the high-pass has decayed onto the guard value exactly, while the
  // low-pass has settled on 1.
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
    // With the default Butterworth Q, both the low-pass and the high-pass are 3 dB down at the
    // corner, a gain of 1/sqrt(2).
    EXPECT_NEAR(SineGain(*f, 1000.0, 48000.0), 1.0 / std::sqrt(2.0), 2e-3) << f->GetType();
  }
  bpf.SetFreq(1000.0);
  bpf.SetQ(4.0);
  // The band-pass peak gain equals Q, so Q = 4 gives a gain of 4 at 1 kHz. Three octaves higher,
  // at 8 kHz, the gain falls below 0.3.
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
  // Retuning keeps the state, so a filter settled on DC stays near 1 right after SetFreq and SetQ
  // instead of restarting from zero.
  lpf.SetFreq(200.0);
  EXPECT_NEAR(lpf.Process(1.0), 1.0, 1e-6);
  lpf.SetQ(3.0);
  EXPECT_NEAR(lpf.Process(1.0), 1.0, 1e-3);

  lpf.Reset(96000.0);
  EXPECT_EQ(lpf.GetSampleRate(), 96000.0);
  EXPECT_LT(lpf.Process(1.0), 1e-3); // from rest again
}

// The high-pass can be set up to 18 kHz at any host rate; above Nyquist the design
// frequency is held below it, so every setting stays stable.
TEST(BiquadFilter, HighPassIsStableForEveryFrequencyAtEveryRate)
{
  for (double sampleRate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0})
  {
    // The corner rises 15 % per step. When the next step would pass 18 kHz it lands on exactly
    // 18000 instead, so the top setting is always tested; from 18000 the next step exceeds the
    // bound and the loop ends.
    for (double hz = 10.0; hz <= 18000.0; hz = (hz * 1.15 > 18000.0 && hz < 18000.0) ? 18000.0 : hz * 1.15)
    {
      HPF filter;
      filter.Reset(sampleRate);
      filter.SetFreq(hz);
      // GetFreq returns the requested value even above Nyquist, for example 18 kHz at a 22.05 kHz
      // rate.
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
      // The impulse response must stay within 2 and must have died below 1e-3 in its last 1000
      // samples; a response that fails either is unstable.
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
  // At 32 kHz the limit is 0.49 of the rate, 15680 Hz, so a request for 18 kHz must filter exactly
  // like this one.
  limit.SetFreq(0.49 * 32000.0);
  EXPECT_EQ(held.GetFreq(), 18000.0);
  for (int i = 0; i < 64; ++i)
  {
    // The input cycles through -1, 0 and 1.
    const double x = (i % 3) - 1.0;
    ASSERT_EQ(held.Process(x), limit.Process(x));
  }
  // The sample rate rising above 36 kHz lifts the limit: the stored 18 kHz applies.
  HPF exact;
  held.Reset(48000.0);
  exact.Reset(48000.0);
  exact.SetFreq(18000.0);
  // At 48 kHz the limit rises to 23520 Hz, above 18 kHz, so the remembered 18 kHz is applied
  // without being set again.
  EXPECT_EQ(held.Process(1.0), exact.Process(1.0));
}

// --- RationalSaturation ---------------------------------------------------

TEST(RationalSaturation, MatchesItsClosedFormAndTracksHalfTanhForSmallArguments)
{
  EXPECT_EQ(RationalSaturation(0.0), 0.0);
  EXPECT_DOUBLE_EQ(RationalSaturation(1.0), 10.0 / 22.0);
  EXPECT_DOUBLE_EQ(RationalSaturation(-1.0), -0.5);
  EXPECT_DOUBLE_EQ(RationalSaturation(2.0), 32.0 / 44.0);
  // Near zero the curve must match tanh(t/2) within 1e-4 times |t|.
  for (double t : {-0.1, -1e-3, 1e-4, 0.05})
    EXPECT_NEAR(RationalSaturation(t), std::tanh(t / 2), 1e-4 * std::abs(t));
}

// --- MoogLadder ------------------------------------------------------------

namespace
{
MoogLadder MakeLadder(double hz, double resonance, double sampleRate)
{
  MoogLadder ladder;
  // Resonance is set before the frequency in every ladder these tests build.
  ladder.Reset(sampleRate);
  ladder.SetResonance(resonance);
  ladder.SetFreq(hz);
  return ladder;
}

// Twenty thousand samples of a constant are enough for the four poles to settle at the cutoffs
// used here; the value returned is the last output.
double SettleOnConstant(MoogLadder& ladder, double x, int samples = 20000)
{
  double y = 0.0;
  for (int i = 0; i < samples; ++i)
    y = ladder.Process(x);
  return y;
}
} // namespace

TEST(MoogLadder, CoefficientsAtAKnownSetting)
{
  const MoogLadder ladder = MakeLadder(7800.0, 0.3, 44100.0);
  // Fixed reference values for one setting: any change to the coefficient formulas shows up here.
  EXPECT_NEAR(ladder.GetTune(), 25516.75, 0.01);
  EXPECT_NEAR(ladder.GetFeedbackGain(), 1.38651, 1e-5);
}

TEST(MoogLadder, ResonanceLimitsTheNormalisedCutoff)
{
  // Resonance below 0.25 caps fc at 0.5 - resonance: 20 kHz behaves as 0.4 x 44.1 kHz.
  EXPECT_EQ(MakeLadder(20000.0, 0.1, 44100.0).GetTune(), MakeLadder(0.4 * 44100.0, 0.1, 44100.0).GetTune());
  // From 0.25 on fc stops at 0.25 and the fixed coefficients take over.
  const MoogLadder capped = MakeLadder(20000.0, 0.5, 44100.0);
  EXPECT_DOUBLE_EQ(capped.GetTune(), (1.0 - std::exp(-1.6215330481503727)) * 40000.0);
  EXPECT_DOUBLE_EQ(capped.GetFeedbackGain(), 0.93315 * 2.0);
  // 11025 Hz is 0.25 of 44.1 kHz, the cap itself, so it gives the capped tune to within one part
  // per million.
  EXPECT_NEAR(MakeLadder(11025.0, 0.5, 44100.0).GetTune(), capped.GetTune(), 1e-6 * capped.GetTune());
  // Resonance 0 applies no limit at all.
  EXPECT_GT(MakeLadder(20000.0, 0.0, 44100.0).GetTune(), MakeLadder(0.4 * 44100.0, 0.0, 44100.0).GetTune());
}

TEST(MoogLadder, DcGainIsOneOverOnePlusFeedback)
{
  MoogLadder open = MakeLadder(1000.0, 0.0, 44100.0);
  EXPECT_NEAR(SettleOnConstant(open, 0.5), 0.5, 1e-9);

  MoogLadder resonant = MakeLadder(1000.0, 0.5, 44100.0);
  const double settled = SettleOnConstant(resonant, 0.5);
  // The feedback divides the DC level. For 0.5 in to settle near 0.159, the feedback gain must be
  // about 2.14.
  EXPECT_NEAR(settled, 0.5 / (1.0 + resonant.GetFeedbackGain()), 1e-9);
  EXPECT_NEAR(settled, 0.159, 5e-4);
}

TEST(MoogLadder, SilenceSettlesOnTheDenormalGuard)
{
  MoogLadder ladder = MakeLadder(1000.0, 0.0, 44100.0);
  // With silence the output rests on the 1e-10 denormal offset instead of decaying to zero.
  EXPECT_NEAR(SettleOnConstant(ladder, 0.0), 1e-10, 1e-15);
}

TEST(MoogLadder, LowPassesASine)
{
  auto gainAt = [](double hz) {
    MoogLadder ladder = MakeLadder(1000.0, 0.0, 48000.0);
    double peak = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
      const double y = ladder.Process(Sine(hz, 48000.0, n));
      if (n > 24000)
        peak = std::max(peak, std::abs(y));
    }
    return peak;
  };
  EXPECT_NEAR(gainAt(100.0), 0.98, 0.002); // (1 + 0.1^2)^-2 a decade below the corner
  EXPECT_LT(gainAt(8000.0), 0.001);        // four poles: about -70 dB three octaves up
}

TEST(MoogLadder, SettersKeepStateAndResetClearsIt)
{
  MoogLadder ladder = MakeLadder(1000.0, 0.0, 44100.0);
  const double settled = SettleOnConstant(ladder, 0.5);
  // Retuning keeps the settled state, so the next output is still about 0.5 and no restart is
  // heard.
  ladder.SetFreq(1200.0);
  EXPECT_NEAR(ladder.Process(0.5), settled, 1e-6);

  // A NaN input poisons the state; Reset is what clears it, after which DC settles at 0.5 again.
  ladder.Process(std::nan(""));
  ladder.Reset(44100.0);
  EXPECT_NEAR(SettleOnConstant(ladder, 0.5), 0.5, 1e-9);
}

// Full resonance self-oscillates (levels near 1500 where the saturation bites);
// it must stay finite and bounded, with or without input.
TEST(MoogLadder, FullResonanceStaysBoundedOnNoise)
{
  for (double sampleRate : {44100.0, 96000.0})
  {
    for (double hz : {50.0, 1000.0, 3700.0, 10500.0, 18000.0})
    {
      MoogLadder ladder = MakeLadder(hz, 1.0, sampleRate);
      Noise noise;
      double peak = 0.0;
      // Ten seconds at each rate, long enough for self-oscillation to build up fully.
      const int samples = static_cast<int>(10 * sampleRate);
      for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(ladder.Process(noise())));
      EXPECT_TRUE(std::isfinite(peak)) << sampleRate << " Hz rate, cutoff " << hz;
      EXPECT_LT(peak, 1e4) << sampleRate << " Hz rate, cutoff " << hz;
    }
  }
}

// The runaway mark lies far above anything the ladder makes by itself: oscillating at
// full resonance and fed +60 dBFS noise it never reaches it; absurd input does, and
// only a Clear brings the ladder back.
TEST(MoogLadder, RunsAwayOnlyOnAbsurdInput)
{
  for (double hz : {50.0, 1000.0, 18000.0})
  {
    MoogLadder ladder = MakeLadder(hz, 1.0, 48000.0);
    Noise noise;
    for (int i = 0; i < 96000; ++i)
    {
      ladder.Process(1000.0 * noise());
      ASSERT_FALSE(ladder.HasRunAway()) << "cutoff " << hz << ", sample " << i;
    }
    // 512 samples at 1e6 are enough to cross the runaway mark at every cutoff; only Clear lowers
    // the flag afterwards.
    for (int i = 0; i < 512; ++i)
      ladder.Process(1e6);
    EXPECT_TRUE(ladder.HasRunAway()) << "cutoff " << hz;
    ladder.Clear();
    EXPECT_FALSE(ladder.HasRunAway());
  }
}

// --- OTAAllPass ------------------------------------------------------------

namespace
{
OTAAllPass MakeAllPass(double hz, double sampleRate)
{
  OTAAllPass ap;
  // The corner is set before Reset here, because before its first Reset the all-pass only passes
  // its input, as the next test shows.
  ap.SetFreq(hz);
  ap.Reset(sampleRate);
  return ap;
}
} // namespace

TEST(OTAAllPass, PassesItsInputUntilTheFirstReset)
{
  OTAAllPass ap;
  ap.SetFreq(1000.0);
  for (double x : {0.3, -0.7, 1.0, 0.25})
    EXPECT_EQ(ap.Process(x), x);
  // Even unreset, a zero input comes out as the 1e-10 guard.
  EXPECT_EQ(ap.Process(0.0), 1e-10);
}

TEST(OTAAllPass, UnityGainWithAQuarterCycleLagAtItsCorner)
{
  constexpr double kRate = 44100.0;
  OTAAllPass ap = MakeAllPass(1000.0, kRate);
  double peak = 0.0;
  double inPhase = 0.0; // correlation of output and input over whole cycles
  double energy = 0.0;
  for (int n = 0; n < 88200; ++n)
  {
    const double x = Sine(1000.0, kRate, n, 0.5);
    const double y = ap.Process(x);
    // At 44.1 kHz the 44100 measured samples are 1000 whole cycles of 1 kHz, so the sum of x times
    // y carries no partial-cycle bias. A 90 degree lag makes that sum close to zero.
    if (n >= 44100)
    {
      peak = std::max(peak, std::abs(y));
      inPhase += x * y;
      energy += x * x;
    }
  }
  EXPECT_NEAR(peak, 0.5, 0.005);
  EXPECT_NEAR(inPhase / energy, 0.0, 0.02); // cos(90 degrees)
}

TEST(OTAAllPass, ResetWithZeroRateChangesNothing)
{
  OTAAllPass reference = MakeAllPass(2000.0, 48000.0);
  OTAAllPass probe = MakeAllPass(2000.0, 48000.0);
  // A rate of zero is ignored: the state and the 48 kHz rate both survive, so the two filters stay
  // bit-identical.
  probe.Reset(0.0);
  Noise noise;
  for (int i = 0; i < 256; ++i)
  {
    const double x = noise();
    ASSERT_EQ(probe.Process(x), reference.Process(x));
  }
}

TEST(OTAAllPass, ProcessScaledMatchesProcessBitForBit)
{
  // Scale 1 keeps the stored corner; scale 2 on 500 Hz is the 1000 Hz filter.
  OTAAllPass stored = MakeAllPass(1000.0, 48000.0);
  OTAAllPass unit = MakeAllPass(1000.0, 48000.0);
  OTAAllPass doubled = MakeAllPass(500.0, 48000.0);
  Noise noise;
  for (int i = 0; i < 4096; ++i)
  {
    const double x = noise();
    const double y = stored.Process(x);
    // ProcessScaled multiplies the corner by the scale; 2 x 500 Hz must round exactly as the
    // stored 1000 Hz does.
    ASSERT_EQ(unit.ProcessScaled(1.0, x), y);
    ASSERT_EQ(doubled.ProcessScaled(2.0, x), y);
  }
}

TEST(OTAAllPass, ResetRecoversFromANonFiniteInput)
{
  OTAAllPass ap = MakeAllPass(1000.0, 48000.0);
  ap.Process(std::nan(""));
  ap.Reset(48000.0);
  // Unlike the ladder, which needs Clear, Reset alone brings the all-pass back from NaN.
  EXPECT_TRUE(std::isfinite(ap.Process(0.5)));
}

TEST(OTAAllPass, StaysFiniteOnSilenceAndFullScaleNoise)
{
  for (double hz : {10.0, 880.0, 18000.0})
  {
    OTAAllPass ap = MakeAllPass(hz, 44100.0);
    Noise noise;
    double peak = 0.0;
    for (int i = 0; i < 44100; ++i)
      peak = std::max(peak, std::abs(ap.Process(i < 22050 ? 0.0 : noise())));
    EXPECT_LT(peak, 10.0) << hz;
  }
}

TEST(OTAAllPass, RunsAwayOnlyOnAbsurdInput)
{
  for (double hz : {10.0, 880.0, 18000.0})
  {
    OTAAllPass ap = MakeAllPass(hz, 48000.0);
    Noise noise;
    for (int i = 0; i < 48000; ++i)
    {
      ap.Process(1000.0 * noise());
      ASSERT_FALSE(ap.HasRunAway()) << hz << " Hz, sample " << i;
    }
    for (int i = 0; i < 64; ++i)
      ap.Process(1e6);
    EXPECT_TRUE(ap.HasRunAway()) << hz << " Hz";
    // Reset also clears the runaway flag.
    ap.Reset(48000.0);
    EXPECT_FALSE(ap.HasRunAway());
  }
}

// --- Two channels as one vector ---------------------------------------------

namespace
{
// Noise with runs of exact zeros in one channel, so the silence floor is taken in
// one lane while the other carries signal.
StereoSample TestFrame(Noise& noise, int i)
{
  const double l = noise(), r = noise();
  // The left lane is zeroed for 64-sample runs, one run in three, and the right lane for 80-sample
  // runs, one in four. Because the periods differ, silence in one lane often meets signal in the
  // other.
  return {(i / 64) % 3 == 1 ? 0.0 : l, (i / 80) % 4 == 2 ? 0.0 : r};
}
} // namespace

// Each lane rounds as the scalar filter does: a stereo filter is two mono filters,
// bit for bit, with the cutoff moving every sample and coefficients recorded ahead.
TEST(StereoFilters, MatchTwoMonoFiltersBitForBit)
{
  constexpr double kRate = 48000.0;
  // The third ladder, tuning, only computes the tune and feedback gain that the stereo ladder
  // takes as arguments on each call.
  MoogLadder ladderL, ladderR, tuning;
  StereoMoogLadder ladder;
  HPF biquadL, biquadR;
  StereoBiquad<HPF> biquad;
  OTAAllPass allPassL, allPassR;
  StereoOTAAllPass allPass;
  for (MoogLadder* m : {&ladderL, &ladderR, &tuning})
  {
    m->Reset(kRate);
    m->SetResonance(0.7);
  }
  ladder.Reset(kRate);
  ladder.SetResonance(0.7);
  for (HPF* h : {&biquadL, &biquadR})
  {
    h->Reset(kRate);
    h->SetQ(3.0);
  }
  biquad.Reset(kRate);
  biquad.SetQ(3.0);
  for (OTAAllPass* a : {&allPassL, &allPassR})
  {
    a->SetFreq(700.0);
    a->Reset(kRate);
  }
  allPass.SetFreq(700.0);
  allPass.Reset(kRate);

  Noise noise;
  for (int i = 0; i < 20000; ++i)
  {
    // Scaling by 4000 drives the ladder at resonance 0.7 hard, so its saturation takes part in the
    // comparison.
    const StereoSample x = TestFrame(noise, i) * 4000.0;
    const double hz = 2000.0 + 1500.0 * std::sin(i * 0.003);

    for (MoogLadder* m : {&ladderL, &ladderR, &tuning})
      m->SetFreq(hz);
    const StereoSample y = ladder.Process(x, tuning.GetTune(), tuning.GetFeedbackGain());
    ASSERT_EQ(y.Left(), ladderL.Process(x.Left())) << i;
    ASSERT_EQ(y.Right(), ladderR.Process(x.Right())) << i;

    biquadL.SetFreq(hz);
    biquadR.SetFreq(hz);
    // The stereo biquad uses the coefficients biquadL has just computed. The 1e-12 scale brings
    // the input to about 1e-9, near the 1e-10 guard.
    const StereoSample b = biquad.Process(x * 1e-12, biquadL.GetCoeffs());
    ASSERT_EQ(b.Left(), biquadL.Process(x.Left() * 1e-12)) << i;
    ASSERT_EQ(b.Right(), biquadR.Process(x.Right() * 1e-12)) << i;

    // The scale swings between 0.5 and 1.5, moving the 700 Hz corner between 350 and 1050 Hz.
    // GainFor computes the gain once for both lanes, and Step applies it.
    const double scale = 1.0 + 0.5 * std::sin(i * 0.01);
    const StereoSample a = allPass.Step(allPass.GainFor(scale), x);
    ASSERT_EQ(a.Left(), allPassL.ProcessScaled(scale, x.Left())) << i;
    ASSERT_EQ(a.Right(), allPassR.ProcessScaled(scale, x.Right())) << i;
  }
}
