#include "dsp/Filters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// ---------------------------------------------------------------------------
// Biquad filters
// ---------------------------------------------------------------------------

BiquadFilter::BiquadFilter(EBQFilterType type)
  : mType(type)
{}

std::unique_ptr<BiquadFilter> BiquadFilter::MakeFilter(EBQFilterType type)
{
  switch (type)
  {
    case kBiquadLPF: return std::make_unique<LPF>();
    case kBiquadHPF: return std::make_unique<HPF>();
    case kBiquadBPF: return std::make_unique<BPF>();
    default: return nullptr;
  }
}

void BiquadFilter::SetFreq(double hz)
{
  if (hz == mFreq || !std::isfinite(hz))
    return;
  mFreq = std::max(1.0, hz);
  CalcCoeffs();
}

void BiquadFilter::SetQ(double q)
{
  if (!std::isfinite(q))
    return;
  mQ = std::max(0.001, q);
  CalcCoeffs();
}

void BiquadFilter::Reset(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
  CalcCoeffs();
  Clear();
}

void BiquadFilter::Clear()
{
  mX1 = mX2 = mY1 = mY2 = 0.0;
}

BiquadFilter::DesignTerms BiquadFilter::CalcDesignTerms() const
{
  // Above Nyquist sin w turns negative and the design becomes unstable (an 18 kHz
  // high-pass at 32 kHz grows without bound), so the design frequency stays below
  // 0.49 x sample rate while the stored frequency keeps what was asked for.
  const double freq = std::min(mFreq, 0.49 * mSampleRate);
  const double w = 6.283185307179586 * freq / mSampleRate;
  const double c = std::cos(w);
  const double s = std::sin(w);
  const double alpha = s / (2.0 * mQ);
  return {c, alpha, 1.0 / (1.0 + alpha)};
}

LPF::LPF()
  : BiquadFilter(kBiquadLPF)
{
  CalcCoeffs();
}

void LPF::CalcCoeffs()
{
  const auto [c, alpha, n] = CalcDesignTerms();
  mB0 = 0.5 * (1.0 - c) * n;
  mB1 = (1.0 - c) * n;
  mB2 = 0.5 * (1.0 - c) * n;
  mA1 = -2.0 * c * n;
  mA2 = (1.0 - alpha) * n;
}

HPF::HPF()
  : BiquadFilter(kBiquadHPF)
{
  CalcCoeffs();
}

void HPF::CalcCoeffs()
{
  const auto [c, alpha, n] = CalcDesignTerms();
  mB0 = 0.5 * (1.0 + c) * n;
  mB1 = -(1.0 + c) * n;
  mB2 = 0.5 * (1.0 + c) * n;
  mA1 = -2.0 * c * n;
  mA2 = (1.0 - alpha) * n;
}

BPF::BPF()
  : BiquadFilter(kBiquadBPF)
{
  CalcCoeffs();
}

void BPF::CalcCoeffs()
{
  const auto [c, alpha, n] = CalcDesignTerms();
  mB0 = mQ * alpha * n;
  mB1 = 0.0;
  mB2 = -mQ * alpha * n;
  mA1 = -2.0 * c * n;
  mA2 = (1.0 - alpha) * n;
}

// ---------------------------------------------------------------------------
// Nonlinear filters: MoogLadder, OTAAllPass
// ---------------------------------------------------------------------------

namespace
{
// Keeps the recursive state of the nonlinear filters away from denormals.
constexpr double kSilenceFloor = 1e-10;

constexpr double kLadderThermal = 5e-5;
constexpr double kLadderTuneScale = 40000.0;

constexpr double kOTAGainScale = 112500.0;
constexpr double kOTAInputScale = -1.77777778e-5;
} // namespace

MoogLadder::MoogLadder()
{
  CalcCoeffs();
}

void MoogLadder::SetFreq(double hz)
{
  if (hz == mCutoff)
    return;
  mCutoff = hz;
  CalcCoeffs();
}

void MoogLadder::SetResonance(double r)
{
  if (r == mResonance)
    return;
  mResonance = r;
  CalcCoeffs();
}

void MoogLadder::Reset(double sampleRate)
{
  mSampleRate = sampleRate;
  Clear();
  CalcCoeffs();
}

void MoogLadder::Clear()
{
  std::fill(std::begin(mStage), std::end(mStage), 0.0);
  mPrevStage4 = 0.0;
  mOutput = 0.0;
  std::fill(std::begin(mSatStage), std::end(mSatStage), 0.0);
}

void MoogLadder::CalcCoeffs()
{
  double fc = mCutoff / mSampleRate;
  const double res4 = 4.0 * mResonance;

  // With resonance the corner is held at or below a quarter of the rate; the
  // constants are the fits evaluated at fc = 0.25.
  double acr;
  double q;
  if (mResonance >= 0.25 && fc >= 0.25)
  {
    fc = 0.25;
    mFcr = 1.0323;
    acr = 0.93315;
    q = -1.6215330481503727;
  }
  else
  {
    if (mResonance != 0.0 && mResonance < 0.25)
      fc = std::min(0.5 - mResonance, fc);
    const double f2 = 2.0 * fc;
    mFcr = 1.873 * f2 * f2 * f2 + 0.4955 * f2 * f2 - 0.649 * f2 + 0.9988;
    acr = -3.9364 * f2 * f2 + 1.8409 * f2 + 0.9968;
    q = -6.28318530717959 * mFcr * fc;
  }
  mFc = fc;
  mFeedbackGain = acr * res4;
  mTune = (1.0 - std::exp(q)) * kLadderTuneScale;
}

double MoogLadder::Process(double x)
{
  if (x == 0.0)
    x = kSilenceFloor;
  const double u = x - mOutput * mFeedbackGain;

  // Each stage subtracts its own saturated output as stored on the previous
  // sample, so every stage is saturated once per sample.
  mStage[0] += mTune * (RationalSaturation(kLadderThermal * u) - mSatStage[0]);
  mSatStage[0] = RationalSaturation(kLadderThermal * mStage[0]);
  mStage[1] += mTune * (mSatStage[0] - mSatStage[1]);
  mSatStage[1] = RationalSaturation(kLadderThermal * mStage[1]);
  mStage[2] += mTune * (mSatStage[1] - mSatStage[2]);
  const double t3 = RationalSaturation(kLadderThermal * mStage[2]);
  const double t4 = RationalSaturation(kLadderThermal * mStage[3]);
  mSatStage[2] = t3;
  mStage[3] += mTune * (t3 - t4);

  mOutput = (mPrevStage4 + mStage[3]) * 0.5;
  mPrevStage4 = mStage[3];
  return mOutput;
}

void OTAAllPass::Reset(double sampleRate)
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

void OTAAllPass::SetFreq(double hz)
{
  if (hz == mFreq)
    return;
  mFreq = hz;
  CalcCoeffs();
}

void OTAAllPass::Clear()
{
  mState = 0.0;
  mLastOutput = 0.0;
}

double OTAAllPass::ProcessScaled(double scale, double x)
{
  return Step((1.0 - std::exp(scale * mLogPole)) * kOTAGainScale, x);
}

void OTAAllPass::CalcCoeffs()
{
  mLogPole = mAngleFactor * mFreq;
  mGain = (1.0 - std::exp(mLogPole)) * kOTAGainScale;
}

double OTAAllPass::Step(double gain, double x)
{
  const double u = x == 0.0 ? kSilenceFloor : x;
  const double v = (mLastOutput + u) * kOTAInputScale;
  mState += RationalSaturation(v) * gain;
  const double y = mState + u;
  mLastOutput = y;
  return y;
}
