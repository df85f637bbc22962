// Filters: the nonlinear ladder low-pass and the OTA-style all-pass.
//
// Both filters bend their signal with one rational saturation, a cubic Taylor
// stand-in for tanh(t / 2) that costs a division instead of a library call.
// Per-sample setters return early on an unchanged value because the engine
// calls them every sample while a cutoff is modulated.
#pragma once

// ---------------------------------------------------------------------------
// Nonlinear filters: MoogLadder, OTAAllPass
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
