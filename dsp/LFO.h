#pragma once

// Table-driven low-frequency oscillator. One cycle of each shape lives in a
// process-wide table of 8192 floats; an LFO walks its phase through the current
// table and interpolates linearly between neighbouring entries.
//
// The phase advances by 0.5 x frequency / sample rate per sample, so a frequency
// of 2 makes one cycle per second. Every caller reads its frequency that way.

#include <cmath>

#include "dsp/GrowBuffer.h"
#include "dsp/ShapeTable.h"
#include "dsp/StereoSample.h"

class LFO
{
public:
  enum ELFOShape : int
  {
    kSine = 0,
    kTriangle,
    kBezier,
    kSaw,
    kSquare,
    kNumShapes
  };

  static constexpr int kTableSize = kShapeTableSize;

  // Builds every shape table, so that a later shape change on the audio thread
  // only looks one up.
  LFO();

  // The table of a shape, built on first request; values outside 0..4 give the
  // triangle. Tables are shared read-only and live until process exit.
  static const float* MakeLFOCache(ELFOShape shape);
  static const float* MakeSineCache();
  static const float* MakeTriCache();
  static const float* MakeBezCache();
  static const float* MakeSawCache();
  static const float* MakeSquareCache();

  // Switches the table and continues from the same phase. Null is ignored.
  void SetShape(const float* table);

  // Non-finite or non-positive rates are ignored.
  void Reset(double sampleRate);
  // Non-finite values are ignored; 0 also puts the phase back to 0.
  void SetFreq(double hz);
  void Restart() { mPhase = 0.0; }

  // Inline: the chorus and the phaser read LFOs at every sample.
  double Calc()
  {
    mPhase = FoldPhase(mPhase + mIncrement);
    return ReadAt(mPhase);
  }
  // The value at the phase the next Calc would reach, shifted by offset (cycles);
  // the phase itself does not move.
  double CalcPhaseOffset(double offset) const { return ReadAt(FoldPhase(offset + mPhase + mIncrement)); }

  // n samples of Calc, each value in the left lane of out[k * stride] and, in the
  // right lane, the value CalcPhaseOffset(offset) gives just after that Calc. For
  // block loops: the same values as the calls, without the calls' memory traffic.
  void CalcPairs(int n, double offset, StereoSample* out, int stride = 1);

  // Writes the next n samples into the LFO's own buffer without committing the
  // phase; Advance(n) commits it afterwards. The buffer grows to the largest n
  // asked for, so calling CalcBuf with the host's block size at activation keeps
  // the audio thread free of allocation. With n < 1 the buffer is returned as it is.
  double* CalcBuf(int n);
  void Advance(int n);

  double GetFreq() const { return mFreq; }
  double GetPhase() const { return mPhase; }
  const float* GetTable() const { return mTable; }

private:
  // Folds any phase into [0, 1). In-range phases pass untouched; for 1 <= p < 2 the
  // result equals the single subtraction p - 1 exactly. Non-finite phases give 0, so
  // no rate or offset can make a table read leave its table.
  static double FoldPhase(double p)
  {
    if (p >= 0.0 && p < 1.0)
      return p;
    // The common overshoot, by a step or an offset: one subtraction, exact there.
    if (p >= 1.0 && p < 2.0)
      return p - 1.0;
    return FoldFarPhase(p);
  }
  // The rest, out of line so that the inline path stays short.
  static double FoldFarPhase(double p);

  double ReadAt(double phase) const { return ReadAt(mTable, phase); }
  static double ReadAt(const float* table, double phase)
  {
    const double pos = phase * kTableSize;
    const int i = static_cast<int>(pos);
    const double f = pos - i;
    const double next = table[i == kTableSize - 1 ? 0 : i + 1];
    return table[i] * (1.0 - f) + f * next;
  }
  // Two phases at once, lane by lane the same operations as above (truncation, the
  // fraction, the blend), so each lane's value is the scalar read's to the bit.
  static StereoSample ReadAt(const float* table, StereoSample phase)
  {
    const __m128d pos = _mm_mul_pd(phase.v, _mm_set1_pd(kTableSize));
    const __m128i index = _mm_cvttpd_epi32(pos);
    const StereoSample f = _mm_sub_pd(pos, _mm_cvtepi32_pd(index));
    const int i = _mm_cvtsi128_si32(index);
    const int j = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
    const StereoSample at(table[i], table[j]);
    const StereoSample next(table[i == kTableSize - 1 ? 0 : i + 1], table[j == kTableSize - 1 ? 0 : j + 1]);
    return at * (StereoSample(1.0) - f) + f * next;
  }

  double mFreq = 0.0;
  double mSampleRate = 44100.0;
  double mPhase = 0.0;
  double mIncrement = 0.0;
  GrowBuffer<double> mBuffer;
  const float* mTable = nullptr;
};
