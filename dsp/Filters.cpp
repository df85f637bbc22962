#include "dsp/Filters.h"

#include <algorithm>
#include <cmath>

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
  mState = {};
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
constexpr double kLadderTuneScale = 40000.0;
} // namespace

void LadderTuning::Calc()
{
  fc = cutoff / sampleRate;
  const double res4 = 4.0 * resonance;

  // With resonance the corner is held at or below a quarter of the rate; the
  // constants are the fits evaluated at fc = 0.25.
  double acr;
  double q;
  if (resonance >= 0.25 && fc >= 0.25)
  {
    fc = 0.25;
    fcr = 1.0323;
    acr = 0.93315;
    q = -1.6215330481503727;
  }
  else
  {
    if (resonance != 0.0 && resonance < 0.25)
      fc = std::min(0.5 - resonance, fc);
    const double f2 = 2.0 * fc;
    fcr = 1.873 * f2 * f2 * f2 + 0.4955 * f2 * f2 - 0.649 * f2 + 0.9988;
    acr = -3.9364 * f2 * f2 + 1.8409 * f2 + 0.9968;
    q = -6.28318530717959 * fcr * fc;
  }
  feedbackGain = acr * res4;
  tune = (1.0 - std::exp(q)) * kLadderTuneScale;
}
