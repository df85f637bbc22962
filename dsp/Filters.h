#pragma once

// Filters of the signal path. The biquads are the one virtual family among the
// blocks: the base holds settings, state and processing, each type designs its
// own coefficients. The ladder low-pass and the OTA all-pass are nonlinear value
// classes that share one rational saturation.

#include <cfloat>
#include <cmath>
#include <memory>

#include "dsp/StereoExp.h"
#include "dsp/StereoSample.h"

// ---------------------------------------------------------------------------
// Biquad filters
//
// Second-order IIR in direct form I with the audio-EQ cookbook designs. Outputs
// that would lie strictly between -1e-10 and +1e-10 are replaced by +1e-10, which
// keeps the recursive state away from denormal numbers; in silence a biquad
// therefore outputs 1e-10, not 0.
//
// The state lives apart from the design (BiquadState), so one design can run
// both channels of a StereoBiquad with its coefficients computed once.
// ---------------------------------------------------------------------------

template <typename T>
struct BiquadState
{
  T x1{0.0}, x2{0.0}, y1{0.0}, y2{0.0};
};

struct BiquadCoeffs
{
  double b0, b1, b2, a1, a2;
};

enum EBQFilterType : int
{
  kBiquadLPF = 0,
  kBiquadHPF,
  kBiquadBPF
};

class BiquadFilter
{
public:
  explicit BiquadFilter(EBQFilterType type);
  virtual ~BiquadFilter() = default;

  // A new low-pass, high-pass or band-pass; null for any other type.
  static std::unique_ptr<BiquadFilter> MakeFilter(EBQFilterType type);

  // Recomputes b0..b2, a1, a2 from frequency, Q and sample rate; the state stays.
  virtual void CalcCoeffs() = 0;

  // Returns at once when hz is the stored value, so it may run every sample;
  // stores at least 1 Hz. Non-finite values are ignored.
  void SetFreq(double hz);
  // Stores at least 0.001 and always recomputes. Non-finite values are ignored.
  void SetQ(double q);
  // Clears the state and recomputes; a non-finite or non-positive rate keeps the
  // previous one.
  void Reset(double sampleRate);
  void Clear();

  double Process(double x) { return Process(x, mState); }

  // One sample through this design's coefficients and the given state.
  template <typename T>
  T Process(T x, BiquadState<T>& s) const
  {
    return Run(x, GetCoeffs(), s);
  }

  // One sample through given coefficients, such as a design's recorded earlier.
  template <typename T>
  static T Run(T x, const BiquadCoeffs& c, BiquadState<T>& s)
  {
    const T y = ReplaceBetween(c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2, -1e-10, 1e-10, 1e-10);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
  }

  BiquadCoeffs GetCoeffs() const { return {mB0, mB1, mB2, mA1, mA2}; }

  EBQFilterType GetType() const { return mType; }
  double GetFreq() const { return mFreq; }
  double GetQ() const { return mQ; }
  double GetSampleRate() const { return mSampleRate; }

protected:
  // Terms every cookbook design shares: cos w, alpha = sin w / 2Q and
  // n = 1 / (1 + alpha).
  struct DesignTerms
  {
    double c;
    double alpha;
    double n;
  };
  DesignTerms CalcDesignTerms() const;

  EBQFilterType mType;
  double mSampleRate = 44100.0;
  double mFreq = 1.0;
  double mQ = 0.7071067811865475;
  double mA1 = 0.0, mA2 = 0.0, mB0 = 0.0, mB1 = 0.0, mB2 = 0.0;
  BiquadState<double> mState;
};

class LPF : public BiquadFilter
{
public:
  LPF();
  void CalcCoeffs() override;
};

class HPF : public BiquadFilter
{
public:
  HPF();
  void CalcCoeffs() override;
};

// Constant skirt gain: the peak gain equals Q.
class BPF : public BiquadFilter
{
public:
  BPF();
  void CalcCoeffs() override;
};

// Both channels through one design: its coefficients are computed once for the
// pair, and the two channels run as the lanes of one vector.
template <typename Design>
class StereoBiquad
{
public:
  void SetFreq(double hz) { mDesign.SetFreq(hz); }
  void SetQ(double q) { mDesign.SetQ(q); }
  void Reset(double sampleRate)
  {
    mDesign.Reset(sampleRate);
    mState = {};
  }
  StereoSample Process(StereoSample x) { return mDesign.Process(x, mState); }
  // With coefficients recorded from GetCoeffs earlier, at another frequency.
  StereoSample Process(StereoSample x, const BiquadCoeffs& c) { return BiquadFilter::Run(x, c, mState); }
  BiquadCoeffs GetCoeffs() const { return mDesign.GetCoeffs(); }

private:
  Design mDesign;
  BiquadState<StereoSample> mState;
};

// ---------------------------------------------------------------------------
// Nonlinear filters: ladder low-pass and OTA all-pass
//
// Both bend their signal with a rational stand-in for tanh(t / 2) that costs a
// division instead of a library call, and both replace an input of exactly 0 by
// 1e-10 to keep their state away from denormals. Setters return early on an
// unchanged value because the engine calls them every sample.
// ---------------------------------------------------------------------------

namespace filter_constants
{
// Keeps the recursive state of the nonlinear filters away from denormals.
inline constexpr double kSilenceFloor = 1e-10;
inline constexpr double kLadderThermal = 5e-5;
inline constexpr double kOTAGainScale = 112500.0;
inline constexpr double kOTAInputScale = -1.77777778e-5;
// A state this far out has run away: the ladder's saturation argument reaches the
// rational function's pole (t = -2.51), past which it turns back toward +1 and the
// stages integrate on without end; the all-pass's argument comes near it. A ladder
// oscillating by itself at full resonance keeps its stages near 4e3, fed +60 dBFS
// near 1.2e4.
inline constexpr double kRunawayState = 5e4;

// Finite and beyond kRunawayState, in either lane; an infinity or a NaN is the
// engine's non-finite guard's business, not this.
inline bool IsRunaway(double x)
{
  const double a = std::fabs(x);
  return a > kRunawayState && a <= DBL_MAX;
}
inline bool IsRunaway(StereoSample x)
{
  return IsRunaway(x.Left()) || IsRunaway(x.Right());
}
} // namespace filter_constants

// (e^t - 1) / (e^t + 1) with e^t replaced by 1 + t + t^2/2 + t^3/6, scaled by 6.
template <typename T>
T RationalSaturation(T t)
{
  const T p = ((t + 3.0) * t + 6.0) * t;
  return p / (p + 12.0);
}

// The tuning of a ladder from its cutoff, resonance and rate: polynomial fits
// and the feedback gain. Both channels of a stereo ladder share one.
struct LadderTuning
{
  double cutoff = 1.0;
  double resonance = 1.0;
  double sampleRate = 44100.0;
  double fc = 0.0;  // normalised cutoff after the resonance limits
  double fcr = 0.0; // tuning fit
  double feedbackGain = 0.0;
  double tune = 0.0;

  void Calc();
};

// Four-stage transistor-ladder low-pass in the Huovilainen manner: polynomial
// tuning fits, a saturating stage chain and feedback from the half-sample
// averaged output. T is double for one channel, StereoSample for two.
template <typename T>
class BasicMoogLadder
{
public:
  BasicMoogLadder() { mTuning.Calc(); }

  void SetFreq(double hz)
  {
    if (hz == mTuning.cutoff)
      return;
    mTuning.cutoff = hz;
    mTuning.Calc();
  }
  void SetResonance(double r)
  {
    if (r == mTuning.resonance)
      return;
    mTuning.resonance = r;
    mTuning.Calc();
  }
  void Reset(double sampleRate)
  {
    mTuning.sampleRate = sampleRate;
    Clear();
    mTuning.Calc();
  }
  void Clear()
  {
    for (T& s : mStage)
      s = T(0.0);
    for (T& s : mSatStage)
      s = T(0.0);
    mPrevStage4 = mOutput = T(0.0);
  }

  T Process(T x) { return Process(x, mTuning.tune, mTuning.feedbackGain); }

  // With a tuning recorded from GetTune and GetFeedbackGain earlier, at another
  // cutoff; the stored tuning stays.
  T Process(T x, double tune, double feedbackGain)
  {
    using namespace filter_constants;
    const T u = ReplaceZero(x, kSilenceFloor) - mOutput * feedbackGain;

    // Each stage subtracts its own saturated output as stored on the previous
    // sample, so every stage is saturated once per sample.
    mStage[0] += tune * (RationalSaturation(kLadderThermal * u) - mSatStage[0]);
    mSatStage[0] = RationalSaturation(kLadderThermal * mStage[0]);
    mStage[1] += tune * (mSatStage[0] - mSatStage[1]);
    mSatStage[1] = RationalSaturation(kLadderThermal * mStage[1]);
    mStage[2] += tune * (mSatStage[1] - mSatStage[2]);
    const T t3 = RationalSaturation(kLadderThermal * mStage[2]);
    const T t4 = RationalSaturation(kLadderThermal * mStage[3]);
    mSatStage[2] = t3;
    mStage[3] += tune * (t3 - t4);

    mOutput = (mPrevStage4 + mStage[3]) * 0.5;
    mPrevStage4 = mStage[3];
    return mOutput;
  }
  T ProcessCPUSave(T x) { return Process(x); }

  double GetFeedbackGain() const { return mTuning.feedbackGain; }
  double GetTune() const { return mTuning.tune; }

  // Whether a stage has left the saturation's range (absurd input): only a Clear or a
  // Reset brings it back.
  bool HasRunAway() const
  {
    using filter_constants::IsRunaway;
    return IsRunaway(mStage[0]) || IsRunaway(mStage[1]) || IsRunaway(mStage[2]) || IsRunaway(mStage[3]) ||
           IsRunaway(mOutput);
  }

private:
  LadderTuning mTuning;
  T mStage[4] = {T(0.0), T(0.0), T(0.0), T(0.0)};
  T mPrevStage4{0.0};
  T mOutput{0.0};
  T mSatStage[3] = {T(0.0), T(0.0), T(0.0)};
};

using MoogLadder = BasicMoogLadder<double>;
using StereoMoogLadder = BasicMoogLadder<StereoSample>;

// First-order all-pass built as a saturating OTA integrator. Its corner can be
// scaled per sample (ProcessScaled, or GainFor and Step) without touching the
// stored coefficient. Until the first Reset with a real rate its gain is 0, so
// it passes its input. T is double for one channel, StereoSample for two that
// share the corner.
template <typename T>
class BasicOTAAllPass
{
public:
  BasicOTAAllPass() = default;

  void Reset(double sampleRate)
  {
    if (sampleRate == 0.0)
      return;
    mSampleRate = sampleRate;
    mAngleFactor = -6.283185307179586 / sampleRate;
    CalcCoeffs();
    // The engine resets every block after a non-finite output, so the integrator
    // must not carry a NaN across a reset.
    Clear();
  }
  void SetFreq(double hz)
  {
    if (hz == mFreq)
      return;
    mFreq = hz;
    CalcCoeffs();
  }
  void Clear()
  {
    mState = T(0.0);
    mLastOutput = T(0.0);
  }

  T Process(T x) { return Step(mGain, x); }
  T ProcessScaled(double scale, T x) { return Step(GainFor(scale), x); }

  // The integrator gain with the corner scaled by scale.
  double GainFor(double scale) const { return (1.0 - std::exp(scale * mLogPole)) * filter_constants::kOTAGainScale; }

  // The log of the pole, -2 pi f / rate: the gain for a scaled corner is
  // OTAGains(scale * log pole), the vector form of GainFor.
  double GetLogPole() const { return mLogPole; }

  // Two-channel form: takes the right lane's state back from an earlier copy,
  // for a sample that only the left channel should have moved.
  void KeepRightLaneOf(const BasicOTAAllPass& earlier)
  {
    mState = JoinLanes(mState, earlier.mState);
    mLastOutput = JoinLanes(mLastOutput, earlier.mLastOutput);
  }

  // Whether the integrator has left the saturation's range, as BasicMoogLadder's.
  bool HasRunAway() const { return filter_constants::IsRunaway(mState) || filter_constants::IsRunaway(mLastOutput); }

  T Step(T gain, T x)
  {
    using namespace filter_constants;
    const T u = ReplaceZero(x, kSilenceFloor);
    const T v = (mLastOutput + u) * kOTAInputScale;
    mState += RationalSaturation(v) * gain;
    const T y = mState + u;
    mLastOutput = y;
    return y;
  }

private:
  void CalcCoeffs()
  {
    mLogPole = mAngleFactor * mFreq;
    mGain = (1.0 - std::exp(mLogPole)) * filter_constants::kOTAGainScale;
  }

  double mFreq = 5000.0;
  double mSampleRate = 44100.0;
  double mAngleFactor = 0.0; // -2 pi / sample rate
  double mLogPole = 0.0;
  double mGain = 0.0;
  T mState{0.0};
  T mLastOutput{0.0};
};

// GainFor on the two lanes of n vectors in place, given each lane's scale times its
// log pole; through the two-lane Exp, so a lane can differ from GainFor's result in
// the last bit.
template <int n>
void OTAGainsEach(StereoSample* scaledLogPoles)
{
  ExpEach<n>(scaledLogPoles);
  for (int j = 0; j < n; ++j)
    scaledLogPoles[j] = (1.0 - scaledLogPoles[j]) * filter_constants::kOTAGainScale;
}
inline StereoSample OTAGains(StereoSample scaledLogPole)
{
  OTAGainsEach<1>(&scaledLogPole);
  return scaledLogPole;
}

using OTAAllPass = BasicOTAAllPass<double>;
using StereoOTAAllPass = BasicOTAAllPass<StereoSample>;
