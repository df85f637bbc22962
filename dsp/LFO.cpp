/*
 * Builds each shape table once into a static buffer and walks an LFO's phase through the current
 * one. Every read folds the phase into [0, 1) and interpolates between neighbouring entries.
 * CalcBuf previews a block without moving the phase, so Advance(n) commits it afterwards, while
 * CalcPairs commits the phase itself.
 */
#include "dsp/LFO.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kStep = 0.0001220703125; // 1 / 8192

// Builds a table once from entry(i, x), x = i / 8192, computed in double precision.
template <typename Entry>
const float* BuildOnce(GrowBuffer<float>& cache, ShapeTableOnce& init, Entry entry)
{
  return BuildShapeTableOnce(cache, init, [&](float* table) {
    for (int i = 0; i < kShapeTableSize; ++i)
      table[i] = static_cast<float>(entry(i, i * kStep));
  });
}
} // namespace

LFO::LFO()
  : mTable(MakeTriCache())
{
  for (int shape = 0; shape < kNumShapes; ++shape)
    MakeLFOCache(static_cast<ELFOShape>(shape));
}

const float* LFO::MakeLFOCache(ELFOShape shape)
{
  switch (shape)
  {
    case kSine: return MakeSineCache();
    case kBezier: return MakeBezCache();
    case kSaw: return MakeSawCache();
    case kSquare: return MakeSquareCache();
    default: return MakeTriCache();
  }
}

const float* LFO::MakeSineCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  return BuildOnce(sCache, sInit, [](int i, double x) { return i == 0 ? 0.0 : std::sin(2.0 * kPi * x); });
}

const float* LFO::MakeTriCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  // Rises from 0 to 1 at a quarter cycle, falls to -1 at three quarters, then climbs back toward
  // 0.
  return BuildOnce(sCache, sInit, [](int, double x) {
    if (x < 0.25)
      return 4.0 * x;
    if (x < 0.75)
      return 4.0 * (0.5 - x);
    return 4.0 * (x - 1.0);
  });
}

// The triangle bent by a quadratic Bezier from (-1, -1) through (0.25, -0.25) to
// (1, 1): s is minus the curve parameter that gives the triangle's value.
const float* LFO::MakeBezCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  // Built first, so each Bezier entry bends the triangle entry at the same index.
  const float* tri = MakeTriCache();
  return BuildOnce(sCache, sInit, [tri](int i, double) {
    const double t = tri[i];
    // At t = -1, s = 0 and the entry is -1; at t = 1, s = -1 and the entry is 1, so the endpoints
    // stay put.
    const double s = std::sqrt(6.25 - 2.0 * (1.0 + t)) - 2.5;
    return s * s + 0.5 * s * (s + 1.0) - (s + 1.0) * (s + 1.0);
  });
}

const float* LFO::MakeSawCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  return BuildOnce(sCache, sInit, [](int, double x) {
    // At x = 1/128 the middle branch gives 1 and at x = 127/128 it gives -1, so the three pieces
    // meet without a jump.
    if (x < 0.0078125)
      return 128.0 * x;
    if (x < 0.9921875)
      return 1.0 - (2.0 * x - 0.015625) / 0.984375;
    return 128.0 * (x - 1.0);
  });
}

const float* LFO::MakeSquareCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  return BuildOnce(sCache, sInit, [](int, double x) {
    if (x < 0.0078125)
      return 128.0 * x;
    if (x < 0.4921875)
      return 1.0;
    // Falls from 1 at x = 63/128 to -1 at x = 65/128, an edge of 1/64 cycle.
    if (x < 0.5078125)
      return 1.0 - 64.0 * (2.0 * x - 1.0 + 0.015625);
    if (x < 0.9921875)
      return -1.0;
    return 128.0 * (x - 1.0);
  });
}

double LFO::FoldFarPhase(double p)
{
  p -= std::floor(p);
  // A non-finite p leaves a NaN here, and a tiny negative p can round up to 1.0; both fail the
  // range check and give 0.
  return (p >= 0.0 && p < 1.0) ? p : 0.0;
}

void LFO::SetShape(const float* table)
{
  if (table)
    mTable = table;
}

void LFO::Reset(double sampleRate)
{
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
    return;
  mSampleRate = sampleRate;
  // At 2 Hz and 44100 Hz this is 1/44100 per sample, one cycle a second.
  mIncrement = 0.5 * mFreq / mSampleRate;
}

void LFO::SetFreq(double hz)
{
  if (hz == mFreq || !std::isfinite(hz))
    return;
  mFreq = hz;
  mIncrement = 0.5 * hz / mSampleRate;
  if (hz == 0.0)
    mPhase = 0.0;
}

double* LFO::CalcBuf(int n)
{
  if (n < 1)
    return mBuffer.data();
  mBuffer.Resize(static_cast<std::size_t>(n));
  double phase = mPhase;
  double* out = mBuffer.data();
  // Two samples' reads at a time; the phase walks on one sample at a time as before.
  int k = 0;
  // Each phase is folded after every single step, the same chain of steps that Calc makes; an odd
  // n leaves one read for the tail.
  for (; k + 1 < n; k += 2)
  {
    const double first = FoldPhase(phase + mIncrement);
    phase = FoldPhase(first + mIncrement);
    _mm_storeu_pd(out + k, ReadAt(mTable, StereoSample(first, phase)).v);
  }
  if (k < n)
  {
    phase = FoldPhase(phase + mIncrement);
    out[k] = ReadAt(phase);
  }
  return out;
}

void LFO::CalcPairs(int n, double offset, StereoSample* out, int stride)
{
  const float* table = mTable;
  const double increment = mIncrement;
  double phase = mPhase;
  for (int k = 0; k < n; ++k)
  {
    phase = FoldPhase(phase + increment);
    // The right lane adds offset and one more increment to the new phase, which is what
    // CalcPhaseOffset reads just after this step.
    out[static_cast<std::size_t>(k) * stride] =
        ReadAt(table, StereoSample(phase, FoldPhase(offset + phase + increment)));
  }
  mPhase = phase;
}

void LFO::Advance(int n)
{
  // One multiply instead of n steps; FoldPhase handles a product of 1 or more.
  mPhase = FoldPhase(mPhase + n * mIncrement);
}
