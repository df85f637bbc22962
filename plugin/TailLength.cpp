#include "plugin/TailLength.h"

#include "dsp/Chorus.h"
#include "dsp/Filters.h"
#include "plugin/quorvel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// -60 dBFS.
constexpr double kQuiet = 0.001;
// The inter-stage clip holds the signal to 4 before drive, phaser and chorus.
constexpr double kClipLevel = 4.0;
// The phaser mixes its input at 0.75 per channel into both chains.
constexpr double kPhaserInputGain = 1.5;
// The drive adds at most its shaped, enveloped signal (0.875 x 2.25) to its input.
constexpr double kDriveWetLevel = 2.0;
// The least resonance compensation of the ladder's tuning fit, within its cutoff limits.
constexpr double kLadderLeastCompensation = 0.93315;
constexpr double kButterworthQ = 0.7071067811865475;

constexpr double kTailInfinite = iplug::IPlugProcessor::kTailInfinite;
// A ring that takes longer than this to die away is a sound that sustains itself (the
// ladder at full resonance with a low cutoff decays over minutes in theory).
constexpr double kSustainSeconds = 30.0;

// The ranges of the destinations, as the engine computes their curves.
constexpr const ParamRow& kCutoffRow = kParamTable[kCutoffFilterFrequency];
constexpr const ParamRow& kOutputRow = kParamTable[kOutput];
constexpr double kChorusDelayShape = kParamTable[kChorusDelay].shape;
constexpr double kPhaserMinHz = 10.0, kPhaserMaxHz = 18000.0;
constexpr double kPhaserSweepOctaves = 3.0;
constexpr double kPhaserStage1LowHz = 880.0 / 8.0; // its own LFO sweeps it three octaves down
constexpr double kDriveLadderHz = 7800.0, kDriveLadderResonance = 0.3;
constexpr double kChorusDryAllPassHz = 880.0;

struct Range
{
  double lo = 0.0;
  double hi = 0.0;
};

// What a modulation source can add, times its strength: the LFOs swing -0.5..0.5,
// the envelope follower and the ADSR 0..1, "no modulation" nothing.
Range ModulationRange(double sourceValue, double strength)
{
  Range source;
  switch (std::clamp(static_cast<int>(std::lround(sourceValue)), 0, kNumSrcs - 1))
  {
    case kSrcLFO1:
    case kSrcLFO2: source = {-0.5, 0.5}; break;
    case kSrcADSR:
    case kSrcEnvFollower: source = {0.0, 1.0}; break;
    default: break;
  }
  const double a = source.lo * strength, b = source.hi * strength;
  return {std::min(a, b), std::max(a, b)};
}

// True when every root of x^N + a[1] x^(N-1) + ... + a[N] lies strictly inside the
// circle of radius exp(-decay) (a[0] is 1): the Schur-Cohn step-down test on the
// polynomial scaled to the unit circle.
template <size_t N>
bool RootsWithin(const std::array<double, N + 1>& a, double decay)
{
  const double grow = std::exp(decay);
  std::array<double, N + 1> c;
  double scale = 1.0;
  for (size_t i = 0; i <= N; ++i, scale *= grow)
    c[i] = a[i] * scale;
  for (size_t m = N; m >= 1; --m)
  {
    const double k = c[m];
    if (!(std::fabs(k) < 1.0))
      return false;
    const double norm = 1.0 / (1.0 - k * k);
    for (size_t i = 1, j = m - 1; i <= j; ++i, --j)
    {
      const double ci = c[i], cj = c[j];
      c[i] = (ci - k * cj) * norm;
      c[j] = (cj - k * ci) * norm;
    }
  }
  return true;
}

// Decay of the slowest mode of the recursion whose characteristic polynomial is a,
// in nepers per sample, to within 2 %, rounded towards the slower; 0 when it does not
// decay, or so slowly (1e-8 per sample) that it sustains at any rate.
template <size_t N>
double DecayRate(const std::array<double, N + 1>& a)
{
  double slower = 1e-8, faster = 4.0;
  if (!RootsWithin<N>(a, slower))
    return 0.0;
  if (RootsWithin<N>(a, faster))
    return faster;
  for (int i = 0; i < 10; ++i)
  {
    const double mid = std::sqrt(slower * faster);
    (RootsWithin<N>(a, mid) ? slower : faster) = mid;
  }
  return slower;
}

// The ladder in small signals: four one-poles u -> p s[n-1] + g u, fed back by k from
// the half-sample averaged output of the sample before. Its denominator is
// (1 - p x)^4 + k g^4 / 2 (x + x^2) in x = 1/z.
double LadderDecayRate(MoogLadder& ladder, double cutoffHz)
{
  ladder.SetFreq(cutoffHz);
  // The saturation leaves 0 with slope 1/2 at a thermal scale of 5e-5.
  const double g = ladder.GetTune() * 5e-5 * 0.5;
  const double p = 1.0 - g;
  const double kg4 = ladder.GetFeedbackGain() * g * g * g * g * 0.5;
  return DecayRate<4>({1.0, kg4 - 4.0 * p, 6.0 * p * p + kg4, -4.0 * p * p * p, p * p * p * p});
}

// The slowest the ladder rings anywhere in a cutoff range. Lower cutoffs ring longer,
// but the resonance compensation peaks mid-range and the top of the range is held to
// a quarter of the rate: look across the whole reach, an octave at a time.
double LadderDecayRate(double lowHz, double highHz, double resonance, double sampleRate)
{
  MoogLadder ladder;
  ladder.Reset(sampleRate);
  ladder.SetResonance(resonance);
  double slowest = LadderDecayRate(ladder, highHz);
  for (double hz = lowHz; hz < highHz; hz *= 2.0)
    slowest = std::min(slowest, LadderDecayRate(ladder, hz));
  return slowest;
}

// A cookbook biquad with Q above 1/2 has complex poles of radius sqrt((1 - alpha) / (1 + alpha)),
// the slowest at the lowest sin w; its design stays below 0.49 x the rate.
double BiquadDecayRate(double lowHz, double highHz, double q, double sampleRate)
{
  const auto sinW = [sampleRate](double hz) {
    return std::sin(kTwoPi * std::min(std::max(hz, 1.0), 0.49 * sampleRate) / sampleRate);
  };
  const double alpha = std::min(sinW(lowHz), sinW(highHz)) / (2.0 * q);
  return std::atanh(alpha);
}

// A first-order all-pass y = c y[n-1] + c u - u[n-1] with c = exp(-2 pi f / rate).
double AllPassDecayRate(double hz, double sampleRate)
{
  return kTwoPi * hz / sampleRate;
}

// The phaser's feedback loop: stage 1's output plus feedback times the last stage-4
// output runs through stages 2 to 4. Denominator: prod(1 - c x) - feedback x prod(c - x).
double PhaserLoopDecayRate(const double (&lowHz)[3], double feedback, double sampleRate)
{
  std::array<double, 5> poles{1.0};      // prod(1 - c x)
  std::array<double, 5> zeros{0.0, 1.0}; // x prod(c - x)
  for (int s = 0; s < 3; ++s)
  {
    const double c = std::exp(-kTwoPi * lowHz[s] / sampleRate);
    for (int i = 4; i >= 1; --i)
    {
      poles[i] -= c * poles[i - 1];
      zeros[i] = c * zeros[i] - zeros[i - 1];
    }
    zeros[0] *= c;
  }
  std::array<double, 5> a;
  for (int i = 0; i < 5; ++i)
    a[i] = poles[i] - feedback * zeros[i];
  return DecayRate<4>(a);
}

// A shaped destination's curve: the knob's travel moved by the source, on a
// power-curve knob of the given exponent.
Range ShapedRange(double min, double max, double shape, double base, const Range& mod)
{
  if (mod.lo == 0.0 && mod.hi == 0.0)
    return {base, base};
  const double span = max - min;
  const double knob = std::pow(std::clamp((base - min) / span, 0.0, 1.0), 1.0 / shape);
  const auto value = [&](double travel) { return min + span * std::pow(std::clamp(knob + travel, 0.0, 1.0), shape); };
  return {value(mod.lo), value(mod.hi)};
}

// A plain destination's curve, limited to min..max.
Range LinearRange(double min, double max, double base, const Range& mod)
{
  const double span = max - min;
  return {std::clamp(base + mod.lo * span, min, max), std::clamp(base + mod.hi * span, min, max)};
}

// A phaser stage moves f x 8^m with m up to the modulation's reach either way (the
// super-stereo chain sweeps the other way), never below 10 Hz.
double PhaserStageLowHz(double hz, double sourceValue, double strength)
{
  const Range mod = ModulationRange(sourceValue, strength);
  const double reach = std::min(1.0, 2.0 * std::max(-mod.lo, mod.hi));
  const double f = std::clamp(hz, kPhaserMinHz, kPhaserMaxHz);
  return std::max(kPhaserMinHz, f * std::exp2(-kPhaserSweepOctaves * reach));
}
} // namespace

TailSettings TailSettings::FromParams(const PendingParamValues& p, double sampleRate)
{
  const auto mod = [&p](EParams source, EParams strength) { return ModulationRange(p[source], p[strength]); };
  TailSettings s;
  s.inputGain = std::pow(10.0, p[kInputTrim] / 20.0);
  s.outputGain =
      LinearRange(kOutputRow.min, kOutputRow.max, p[kOutput], mod(kOutputModulationSource, kOutputModulationStrength))
          .hi;
  s.filterOn = p[kCutoffFilterEnable] >= 0.5;
  if (s.filterOn)
  {
    s.cutoffShape = std::clamp(static_cast<int>(std::lround(p[kCutoffFilterShape])), 0, 2);
    const Range cutoff = ShapedRange(kCutoffRow.min, kCutoffRow.max, kCutoffRow.shape, p[kCutoffFilterFrequency],
                                     mod(kCutoffFilterModulationSource, kCutoffFilterModulationStrength));
    s.cutoffLowHz = cutoff.lo;
    s.cutoffHighHz = cutoff.hi;
    s.resonance = p[kResonance];
  }
  s.highPassHz = p[kHighPassFrequency];
  s.driveOn = p[kDriveEnable] >= 0.5;
  s.phaserOn = p[kPhaserEnable] >= 0.5;
  if (s.phaserOn)
  {
    s.phaserLowHz[0] = PhaserStageLowHz(p[kPhaserFrequency1], p[kPhaserFrequency1ModulationSource],
                                        p[kPhaserFrequency1ModulationStrength]);
    s.phaserLowHz[1] = PhaserStageLowHz(p[kPhaserFrequency2], p[kPhaserFrequency2ModulationSource],
                                        p[kPhaserFrequency2ModulationStrength]);
    s.phaserLowHz[2] = PhaserStageLowHz(p[kPhaserFrequency3], p[kPhaserFrequency3ModulationSource],
                                        p[kPhaserFrequency3ModulationStrength]);
    s.phaserFeedback = p[kPhaserFeedback];
  }
  s.chorusOn = p[kChorusEnable] >= 0.5;
  if (s.chorusOn)
    s.chorusDelayMs =
        ShapedRange(0.0, Chorus::kMaxBaseDelayMs, kChorusDelayShape, p[kChorusDelay] * Chorus::kMaxBaseDelayMs,
                    mod(kChorusDelayModulationSource, kChorusDelayModulationStrength))
            .hi;
  s.sampleRate = sampleRate;
  return s;
}

uint32_t TailLength::Compute(const TailSettings& s)
{
  const double sr = s.sampleRate;
  if (!(sr > 0.0))
    return 0;

  // Gains through the chain, for a full-scale input. The ladder peaks near a quarter
  // over (1 - resonance) at its resonance and passes lows at 1 / (1 + feedback gain);
  // the band-pass shapes add their make-up gain and the high-pass's resonance Q.
  double ladderPeak = 1.0, ladderLows = 1.0, bandGain = 1.0, bandCornerHz = 0.0;
  if (s.filterOn)
  {
    ladderPeak = std::max(1.0, 0.25 / std::max(1.0 - s.resonance, 1e-6));
    ladderLows = 1.0 / (1.0 + 4.0 * s.resonance * kLadderLeastCompensation);
    if (s.cutoffShape != 0)
    {
      const double ratio = s.cutoffShape == 1 ? 0.25 : 0.75;
      bandGain = (s.cutoffShape == 1 ? 4.0 : 8.0) * (1.0 + 4.0 * s.resonance);
      bandCornerHz = ratio * s.cutoffLowHz;
    }
  }
  // What the band-pass's high-pass lets through well below its corner.
  const auto bandLows = [&](double hz) {
    if (bandCornerHz <= 0.0)
      return 1.0;
    const double r = 2.0 * hz / bandCornerHz;
    return std::min(1.0, r * r) * bandGain;
  };
  const bool clipped = s.driveOn || s.phaserOn || s.chorusOn;
  const auto clip = [clipped](double level) { return clipped ? std::min(level, kClipLevel) : level; };
  // Lows well under the phaser's lowest stage meet a negative feedback loop; near its
  // stages the loop can resonate by 1 / (1 - feedback).
  const double loopLowestHz = *std::min_element(std::begin(s.phaserLowHz), std::end(s.phaserLowHz));
  const double loopPeak = 1.0 / std::max(1.0 - s.phaserFeedback, 1e-6);
  const auto phaserGain = [&](double hz) {
    return !s.phaserOn ? 1.0 : kPhaserInputGain * (4.0 * hz < loopLowestHz ? 1.0 : loopPeak);
  };
  const double intoPhaser =
      std::min(kClipLevel, clip(s.inputGain * ladderPeak * bandGain) + (s.driveOn ? kDriveWetLevel : 0.0));

  double samples = 0.0;
  bool decays = true;
  // A mode of this decay rate, as loud as this at the output, rings until it is below -60 dBFS.
  const auto ring = [&](double decayRate, double level) {
    if (!(decayRate > 0.0))
      decays = false;
    else
      samples += std::max(0.0, std::log(level * s.outputGain / kQuiet)) / decayRate;
  };

  if (s.filterOn)
  {
    const double slowest = LadderDecayRate(s.cutoffLowHz, s.cutoffHighHz, s.resonance, sr);
    const double level = clip(s.inputGain * ladderPeak * bandGain) * phaserGain(s.cutoffLowHz);
    ring(slowest, level);
    if (bandCornerHz > 0.0)
      ring(BiquadDecayRate(bandCornerHz, bandCornerHz / s.cutoffLowHz * s.cutoffHighHz, 1.0 + 4.0 * s.resonance, sr),
           level);
  }

  ring(BiquadDecayRate(s.highPassHz, s.highPassHz, kButterworthQ, sr),
       clip(s.inputGain * ladderLows * bandLows(s.highPassHz)) * phaserGain(s.highPassHz));

  // The drive's envelope only scales the signal it follows; its low-passes ring.
  if (s.driveOn)
    ring(LadderDecayRate(kDriveLadderHz, kDriveLadderHz, kDriveLadderResonance, sr),
         kClipLevel * phaserGain(kDriveLadderHz));

  if (s.phaserOn)
  {
    ring(AllPassDecayRate(kPhaserStage1LowHz, sr), intoPhaser * phaserGain(kPhaserStage1LowHz));
    ring(PhaserLoopDecayRate(s.phaserLowHz, s.phaserFeedback, sr), intoPhaser * kPhaserInputGain * loopPeak);
  }

  if (s.chorusOn)
  {
    // The taps swing up to twice the base delay; the dry all-pass rings besides.
    samples += 2.0 * s.chorusDelayMs * 0.001 * sr;
    ring(AllPassDecayRate(kChorusDryAllPassHz, sr), s.phaserOn ? kClipLevel : intoPhaser);
  }

  if (!decays || !(samples < std::min(kTailInfinite, kSustainSeconds * sr)))
    return static_cast<uint32_t>(kTailInfinite);
  return static_cast<uint32_t>(std::ceil(samples));
}

uint32_t TailLength::Update(const PendingParamValues& values, double sampleRate)
{
  const TailSettings settings = TailSettings::FromParams(values, sampleRate);
  if (!mValid || !(settings == mSettings))
  {
    mSettings = settings;
    mSamples = Compute(settings);
    mValid = true;
  }
  return mSamples;
}
