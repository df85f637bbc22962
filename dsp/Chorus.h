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
//
// The engine runs a block in two passes: PrepareBlock moves the glides and the
// voice LFOs and turns every tap's delay into its two read positions (none of it
// depends on the signal), then Tick writes and reads the line sample by sample,
// inline in the engine's loop.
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

  // Grows the block buffers to n samples (allocates): at activation, not on the
  // audio thread.
  void Reserve(int n);
  // n samples' taps, each sample with its own voice depth and base delay.
  void PrepareBlock(const double* depth, const double* delayMs, int n);
  // Sample i of the prepared block.
  StereoSample Tick(StereoSample in, int i)
  {
    const std::size_t at = static_cast<std::size_t>(i);
    return Run(in, &mTapBuf[at * kTapsPerSample], mGainBuf[at]);
  }

  // Whether an all-pass has run away (BasicOTAAllPass::HasRunAway).
  bool HasRunAway() const { return mDry.HasRunAway() || mWet.HasRunAway(); }

  double GetBaseDelay() const { return mBaseDelay; }
  int GetDelayLength() const { return mDelayLength; }

  // The engine writes this at every block start.
  bool mSuperStereo = true;

private:
  // Linear interpolation between two neighbouring line entries, newer and older.
  struct TapPoint
  {
    int32_t newer;
    int32_t older;
    double fraction; // weight of the older entry
  };
  // The left voices' taps, then the right voices' (in super-stereo mode).
  static constexpr int kTapsPerSample = 2 * kVoices;

  struct Gains
  {
    double input;
    double voiceDepth;
  };

  void SetLFOs();
  TapPoint Tap(double delay, int32_t writeIndex) const;
  void TapPair(StereoSample delay, int32_t writeIndex, TapPoint* left, TapPoint* right) const;
  // Moves the glides and LFOs one sample and fills that sample's taps.
  void PrepareSample(int32_t writeIndex, TapPoint* taps);
  // Voice v's taps for a block whose glides are in mDelayBuf and mSwingBuf.
  void PrepareVoice(int v, int n);

  double Read(const TapPoint& tap) const
  {
    return tap.fraction * mLine[tap.older] + (1.0 - tap.fraction) * mLine[tap.newer];
  }

  // The left voices' wet signal for both sides; the right wet all-pass rests
  // meanwhile (out of line: the sample loop keeps the common case small).
  double LeftVoicesWet(const TapPoint* taps);

  StereoSample Run(StereoSample in, const TapPoint* taps, Gains gains)
  {
    const StereoSample ab = in * gains.input;
    mLine[mWriteIndex] = (ab.Left() + ab.Right()) * 0.5;
    const StereoSample dry = mDry.Process(ab);

    StereoSample out;
    if (mSuperStereo)
    {
      StereoSample sum(0.0);
      for (int v = 0; v < kVoices; ++v)
        sum += StereoSample(Read(taps[v]), Read(taps[kVoices + v]));
      out = dry + gains.voiceDepth * mWet.Process(sum);
    }
    else
    {
      out = dry + gains.voiceDepth * gains.voiceDepth * LeftVoicesWet(taps);
    }
    if (++mWriteIndex >= mDelayLength)
      mWriteIndex = 0;
    return out;
  }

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
  GrowBuffer<TapPoint> mTapBuf; // kTapsPerSample per sample
  GrowBuffer<Gains> mGainBuf;
  GrowBuffer<double> mDelayBuf;       // the base delay's glide, samples
  GrowBuffer<double> mSwingBuf;       // the LFO depth's glide
  GrowBuffer<StereoSample> mVoiceBuf; // one voice's LFO values, left and right
};
