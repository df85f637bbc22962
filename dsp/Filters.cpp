#include "dsp/Filters.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Biquad filters
// ---------------------------------------------------------------------------

BiquadFilter::BiquadFilter(EBQFilterType type)
  : mType(type)
{
}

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
