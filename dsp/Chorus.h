// Chorus: four voices read from one mono delay line of 0.2 s.
//
// Each voice is a tap that swings around the base delay, moved by its own slow
// LFO on the Bezier table at slightly different rates. The summed taps pass a
// nonlinear all-pass and join the dry signal, which passes an all-pass of its
// own. In super-stereo mode the right channel reads a second set of four taps a
// quarter LFO cycle away; without it both channels carry the left voices, and
// the voice depth then weights the wet part twice (d squared). The base delay
// glides at 0.1 samples per sample so that delay changes do not click. The two
// channels' all-passes run as the lanes of one vector.
#pragma once

#include <cstdint>

#include "dsp/Filters.h"
#include "dsp/GrowBuffer.h"
#include "dsp/LFO.h"
#include "dsp/RampedParam.h"

class Chorus
{
public:
  static constexpr int kVoices = 4;
  static constexpr double kMaxBaseDelayMs = 50.0;

  Chorus();

  // Clears the delay line and ends the glides. The line grows (allocates) only
  // when the rate is higher than any before; a rate that is not finite and
  // positive keeps the previous one.
  void Reset(double sampleRate);

  // Wet amount d; the input is scaled by 1 / (1 + d).
  void SetVoiceDepth(double depth);
  // Limited to 0..50 ms; non-finite values are ignored. Glides to the new value.
  void SetBaseDelay(double ms);
  // Spread of the four voice rates.
  void SetSpread(double spread);
  void SetLFOFreq(double hz);
  // Swing of the taps as a fraction of the base delay, limited to 0..1; glides.
  void SetLFODepth(double depth);

  // One stereo sample in place.
  void Process(double* left, double* right);
  // n samples in place, each with its own voice depth and base delay.
  void ProcessBlock(double* left, double* right, const double* depth, const double* delayMs, int n);

  double GetBaseDelay() const { return mBaseDelay; }
  int GetDelayLength() const { return mDelayLength; }

  // The engine writes this at every block start.
  bool mSuperStereo = true;

private:
  void SetLFOs();
  double Tap(double delay) const;

  LFO mLFOs[kVoices];
  double mSampleRate = 44100.0;
  double mLFORate = 0.0625; // one cycle in 32 s
  double mSpread = 0.5;
  double mVoiceDepth = 1.0;
  double mInputGain = 0.5;
  double mBaseDelay = 12.5;    // ms
  RampedParam mDelayRamp{0.1}; // samples
  RampedParam mDepthRamp{5e-5};
  StereoOTAAllPass mDry;
  StereoOTAAllPass mWet;
  int32_t mWriteIndex = 0;
  int32_t mDelayLength = 0;
  double mMaxTap = 0.0; // longest delay whose both interpolation points still hold history
  GrowBuffer<double> mLine;
};
