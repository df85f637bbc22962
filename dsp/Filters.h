#pragma once

// Filters of the signal path. The biquads are the one virtual family among the
// blocks: the base holds settings, state and processing, each type designs its
// own coefficients. The ladder low-pass and the OTA all-pass are nonlinear value
// classes that share one rational saturation.

#include <memory>

// ---------------------------------------------------------------------------
// Biquad filters
//
// Second-order IIR in direct form I with the audio-EQ cookbook designs. Outputs
// that would lie strictly between -1e-10 and +1e-10 are replaced by +1e-10, which
// keeps the recursive state away from denormal numbers; in silence a biquad
// therefore outputs 1e-10, not 0.
// ---------------------------------------------------------------------------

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

  double Process(double x)
  {
    double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
    if (y > -1e-10 && y < 1e-10)
      y = 1e-10;
    mX2 = mX1;
    mX1 = x;
    mY2 = mY1;
    mY1 = y;
    return y;
  }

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
  double mX1 = 0.0, mX2 = 0.0, mY1 = 0.0, mY2 = 0.0;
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

// ---------------------------------------------------------------------------
// Nonlinear filters: ladder low-pass and OTA all-pass
//
// Both bend their signal with a rational stand-in for tanh(t / 2) that costs a
// division instead of a library call, and both replace an input of exactly 0 by
// 1e-10 to keep their state away from denormals. Setters return early on an
// unchanged value because the engine calls them every sample.
// ---------------------------------------------------------------------------

// (e^t - 1) / (e^t + 1) with e^t replaced by 1 + t + t^2/2 + t^3/6, scaled by 6.
inline double RationalSaturation(double t)
{
  const double p = ((t + 3.0) * t + 6.0) * t;
  return p / (p + 12.0);
}

// Four-stage transistor-ladder low-pass in the Huovilainen manner: polynomial
// tuning fits, a saturating stage chain and feedback from the half-sample
// averaged output.
class MoogLadder
{
public:
  MoogLadder();

  void SetFreq(double hz);
  void SetResonance(double r);
  void Reset(double sampleRate);
  void Clear();

  double Process(double x);
  double ProcessCPUSave(double x) { return Process(x); }

  double GetFeedbackGain() const { return mFeedbackGain; }
  double GetTune() const { return mTune; }

private:
  void CalcCoeffs();

  double mCutoff = 1.0;
  double mResonance = 1.0;
  double mSampleRate = 44100.0;
  double mStage[4] = {};
  double mPrevStage4 = 0.0;
  double mOutput = 0.0;
  double mSatStage[3] = {};
  double mFc = 0.0;  // normalised cutoff after the resonance limits
  double mFcr = 0.0; // tuning fit
  double mFeedbackGain = 0.0;
  double mTune = 0.0;
};

// First-order all-pass built as a saturating OTA integrator. Its corner can be
// scaled per sample (ProcessScaled) without touching the stored coefficient.
// Until the first Reset with a real rate its gain is 0, so it passes its input.
class OTAAllPass
{
public:
  OTAAllPass() = default;

  void Reset(double sampleRate);
  void SetFreq(double hz);
  void Clear();

  double Process(double x) { return Step(mGain, x); }
  double ProcessScaled(double scale, double x);

private:
  void CalcCoeffs();
  double Step(double gain, double x);

  double mFreq = 5000.0;
  double mSampleRate = 44100.0;
  double mAngleFactor = 0.0; // -2 pi / sample rate
  double mState = 0.0;
  double mLastOutput = 0.0;
  double mLogPole = 0.0;
  double mGain = 0.0;
};
