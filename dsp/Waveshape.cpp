/*
 * Supplies the drive stage's piecewise curve, Driver's setup (fixed ladder filter, envelope
 * smoothing, reset) with a scalar Process around the stereo one, and a brickwall limiter that
 * passes ±0.5 unchanged and bends larger samples toward a ceiling.
 */
#include "dsp/Waveshape.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kDriveLadderHz = 7800.0;
constexpr double kDriveLadderResonance = 0.3;
constexpr double kEnvelopeSeconds = 0.0005;

// Positive side of the limiter knee: Bezier (0.5, 0.5), (C, C), (2, C) solved
// for its parameter from the input.
double BrickwallKnee(double a)
{
  constexpr double kC = kBrickwallCeiling;
  // From 2 on, the curve's end point, the ceiling, holds flat; at a = 0.5, u is 0 and the result
  // is 0.5, meeting the unlimited range.
  if (a >= 2.0)
    return kC;
  const double u =
      (std::sqrt(0.23868412629887295 + 0.5228938106861201 * (a - 0.5)) - 0.48855309465693997) / 0.5228938106861201;
  return 0.5 * (1.0 - u) * (1.0 - u) + 2.0 * u * (1.0 - u) * kC + u * u * kC;
}
} // namespace

double DriveCurve(double a)
{
  if (a <= -1.0)
    return (a + 1.0) / 0.75 * 0.03125 - 1.0;
  if (a < 0.0)
  {
    // Bezier (-1, -1), (-0.25, -0.96875), (0, 0)
    const double u = (std::sqrt(0.5625 - 0.5 * (1.0 + a)) - 0.75) * -2.0;
    return -(1.0 - u) * (1.0 - u) - 2.0 * u * (1.0 - u) * 0.96875;
  }
  if (a == 0.0)
    return 0.0;
  if (a < 1.0)
  {
    // Bezier (0, 0), (0.21774193548387, 0.84375), (1, 0.875)
    const double u = (std::sqrt(0.0474115504682618 + 0.56451612903226 * a) - 0.21774193548387) / 0.56451612903226;
    return 2.0 * u * (1.0 - u) * 0.84375 + 0.875 * u * u;
  }
  return (a - 1.0) / 0.78225806451613 * 0.03125 + 0.875;
}

Driver::Driver()
{
  SetDrive(0.5);
  SetFeedback(false);
  mLadder.SetFreq(kDriveLadderHz);
  mLadder.SetResonance(kDriveLadderResonance);
  Reset(44100.0);
}

void Driver::Reset(double sampleRate)
{
  mSampleRate = sampleRate;
  mFeedbackValue = 0.0;
  mEnvelope = 0.0;
  // A one-pole coefficient with a 0.5 ms time constant: at 44100 Hz that is exp(-1/22.05), about
  // 0.956.
  mSmoothing = std::exp(-1.0 / (sampleRate * kEnvelopeSeconds));
  mLadder.Reset(sampleRate);
}

void Driver::SetFeedback(bool on)
{
  mFeedback = on;
}

void Driver::SetFilter(bool on)
{
  // Turning the filter off clears the ladder, so switching it back on starts from silence rather
  // than stale state.
  if (mFilter && !on)
  {
    mLadder.Reset(mSampleRate);
  }
  mFilter = on;
}

void Driver::Process(double* left, double* right)
{
  const StereoSample out = Process({*left, *right});
  *left = out.Left();
  *right = out.Right();
}

double BrickwallLimit(double x)
{
  if (x > 0.5)
    return BrickwallKnee(x);
  if (x < -0.5)
    return -BrickwallKnee(-x);
  return x;
}

double ApplyBrickwall(double* buffer, int n)
{
  double peak = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const double x = buffer[i];
    if (x > 0.5)
    {
      peak = std::max(peak, x);
      buffer[i] = BrickwallKnee(x);
    }
    else if (x < -0.5)
    {
      peak = std::max(peak, -x);
      buffer[i] = -BrickwallKnee(-x);
    }
  }
  // How far the peak went past 0.5, capped at 1: a peak of 1.2 gives 0.7, and none beyond ±0.5
  // gives 0.
  return std::clamp(peak - 0.5, 0.0, 1.0);
}
