// Waveshape: the stereo drive stage and the output brickwall limiter.
//
// The drive bends each channel through an asymmetric curve, follows the bent
// signal with a 0.5 ms envelope and lets that envelope modulate the dry (or, in
// feedback mode, the bent) signal; two ladders at 7800 Hz take the edge off the
// result before it is added back in proportion to the drive amount. The two
// ladders are one stereo ladder: the channels run as the lanes of one vector.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/Filters.h"

// Asymmetric drive curve: two quadratic Bezier pieces leaving 0 with slope
// 3.875, flattening toward -1 below and 0.875 above, then straight lines with
// the end slopes beyond +-1. At most one square root per call.
double DriveCurve(double a);
// Both channels at once, without branches: every piece is computed and each lane
// takes its own, with the bits of the scalar form. Inline for the engine's sample
// loop, as is Driver's own processing.
inline StereoSample DriveCurve(StereoSample a)
{
  const StereoSample zero(0.0), minusOne(-1.0), one(1.0);
  const __m128d negative = a < zero;
  const __m128d below = a <= minusOne;
  const __m128d belowOne = a < one;
  // The lanes outside -1..1 take a square root of whatever; their result is not chosen.
  const StereoSample root = Sqrt(Select(negative, 0.5625 - 0.5 * (1.0 + a), 0.0474115504682618 + 0.56451612903226 * a));
  const StereoSample uNeg = (root - 0.75) * -2.0;
  const StereoSample neg = -(1.0 - uNeg) * (1.0 - uNeg) - 2.0 * uNeg * (1.0 - uNeg) * 0.96875;
  // A lane divides at most once, by the constant of its own piece (the straight line
  // below -1, the upper curve, or the line above 1; the lower curve does not divide):
  // one division serves both lanes, where one for each piece would take three.
  StereoSample numerator = Select(belowOne, root - 0.21774193548387, a - 1.0);
  StereoSample denominator = Select(belowOne, StereoSample(0.56451612903226), StereoSample(0.78225806451613));
  numerator = Select(below, a + 1.0, numerator);
  denominator = Select(below, StereoSample(0.75), denominator);
  const StereoSample quotient = numerator / denominator;
  const StereoSample uPos = quotient;
  const StereoSample pos = 2.0 * uPos * (1.0 - uPos) * 0.84375 + 0.875 * uPos * uPos;
  const StereoSample line = quotient * 0.03125;
  // Chosen in the scalar form's order; a NaN fails every test and lands on the last line.
  StereoSample y = Select(belowOne, pos, line + 0.875);
  y = Select(a == zero, zero, y);
  y = Select(negative, neg, y);
  return Select(below, line - 1.0, y);
}

class Driver
{
public:
  Driver();

  void Reset(double sampleRate);
  void SetDrive(double amount)
  {
    mDrive = amount;
    mGain = 1.0 + amount;
  }
  void SetFeedback(bool on);
  void SetFilter(bool on);
  // Whether the ladder has run away (BasicMoogLadder::HasRunAway).
  bool HasRunAway() const { return mLadder.HasRunAway(); }

  void Process(double* left, double* right);
  StereoSample Process(StereoSample x)
  {
    const StereoSample shaped = DriveCurve(mGain * x);
    double e = shaped.Left() + shaped.Right();
    if (mFeedback)
      e += 0.5 * mFeedbackValue;
    mEnvelope = (mEnvelope - e) * mSmoothing + e;

    const double level = std::abs(mEnvelope);
    StereoSample wet = (mFeedback ? shaped : x) * level;
    if (mFilter)
      wet = mLadder.Process(wet);
    mFeedbackValue = std::clamp(wet.Left() + wet.Right(), -1.0, 1.0);
    return x + mDrive * wet;
  }

private:
  double mDrive = 0.0;
  double mGain = 1.0;
  double mEnvelope = 0.0;
  double mSmoothing = 0.0;
  double mFeedbackValue = 0.0; // last output pair's wet sum, limited to -1..1
  double mSampleRate = 44100.0;
  bool mFilter = true;
  bool mFeedback = false;
  StereoMoogLadder mLadder;
};

// Output ceiling of the limiter: -0.1 dB.
inline constexpr double kBrickwallCeiling = 0.98855309465694;

// Soft knee from half scale (slope 1) to the ceiling at 2 (slope 0), mirrored
// for negative values; a NaN passes unchanged.
double BrickwallLimit(double x);

// Limits n samples in place and returns how far the block went past the knee:
// peak magnitude - 0.5, within 0..1. n < 1 returns 0 and touches nothing.
double ApplyBrickwall(double* buffer, int n);
