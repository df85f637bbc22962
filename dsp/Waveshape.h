// Waveshape: the stereo drive stage and the output brickwall limiter.
//
// The drive bends each channel through an asymmetric curve, follows the bent
// signal with a 0.5 ms envelope and lets that envelope modulate the dry (or, in
// feedback mode, the bent) signal; two ladders at 7800 Hz take the edge off the
// result before it is added back in proportion to the drive amount. The two
// ladders are one stereo ladder: the channels run as the lanes of one vector.
#pragma once

#include "dsp/Filters.h"

// Asymmetric drive curve: two quadratic Bezier pieces leaving 0 with slope
// 3.875, flattening toward -1 below and 0.875 above, then straight lines with
// the end slopes beyond +-1. At most one square root per call.
double DriveCurve(double a);
// Both channels at once, without branches: every piece is computed and each lane
// takes its own, with the bits of the scalar form.
StereoSample DriveCurve(StereoSample a);

class Driver
{
public:
  Driver();

  void Reset(double sampleRate);
  void SetDrive(double amount);
  void SetFeedback(bool on);
  void SetFilter(bool on);

  void Process(double* left, double* right);
  // n samples in place, each at its own drive amount.
  void ProcessBlock(double* left, double* right, const double* drive, int n);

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
