#pragma once

// Exp: e^x on both lanes of a StereoSample with a handful of SSE2 instructions, for
// the phaser, whose swept corners take about a dozen exponentials a sample: as library
// calls, one at a time, they cost more than the all-pass chain they feed.
//
// The method is the classic one, without tables: x = k ln 2 + r with |r| <= ln 2 / 2
// (ln 2 in two parts, the first with its low bits zero so that k times it is exact),
// e^r by its Taylor polynomial to degree 13 (the truncation stays below 1e-17), and
// 2^k put straight into the exponent field. The result lies within about one unit in
// the last place of e^x, as the library's does, so the two can differ in the last bit.
// Arguments beyond +-700 (overflow, underflow, infinities) and NaN take the library's
// exp lane by lane, so those cases give exactly what std::exp gives.

#include <cmath>
#include <emmintrin.h>

#include "dsp/StereoSample.h"

namespace stereo_exp
{
inline constexpr double kLog2e = 1.4426950408889634;
inline constexpr double kLn2High = 6.93147180369123816490e-01; // its low 21 bits zero
inline constexpr double kLn2Low = 1.90821492927058770002e-10;
inline constexpr double kLimit = 700.0;
// 1 / n! for n = 4 to 13.
inline constexpr double kC4 = 1.0 / 24.0, kC5 = 1.0 / 120.0, kC6 = 1.0 / 720.0, kC7 = 1.0 / 5040.0, kC8 = 1.0 / 40320.0,
                        kC9 = 1.0 / 362880.0, kC10 = 1.0 / 3628800.0, kC11 = 1.0 / 39916800.0, kC12 = 1.0 / 479001600.0,
                        kC13 = 1.0 / 6227020800.0;

// The library's exp lane by lane; out of line, as the rare case.
[[gnu::noinline]] inline StereoSample ExpByLibrary(StereoSample x)
{
  return {std::exp(x.Left()), std::exp(x.Right())};
}
} // namespace stereo_exp

// e^x on n vectors in place: each step on all n at once, so that their chains of
// dependent operations overlap and each constant serves n of them.
template <int n>
void ExpEach(StereoSample* x)
{
  using namespace stereo_exp;
  // Not within the limit in some lane (a NaN compares false): the library's exp.
  const __m128d limit = _mm_set1_pd(kLimit);
  int inRange = 3;
  for (int j = 0; j < n; ++j)
    inRange &= _mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), x[j].v), limit));
  if (inRange != 3)
  {
    for (int j = 0; j < n; ++j)
      x[j] = ExpByLibrary(x[j]);
    return;
  }

  StereoSample r[n], p[n];
  __m128i k[n];
  for (int j = 0; j < n; ++j)
  {
    // k = x / ln 2 rounded to the nearest integer (the rounding mode is the default one).
    k[j] = _mm_cvtpd_epi32((x[j] * kLog2e).v);
    const StereoSample kd = _mm_cvtepi32_pd(k[j]);
    r[j] = (x[j] - kd * kLn2High) - kd * kLn2Low;
  }
  // The terms from r^4 on, tiny beside the first ones, in pairs and powers of r (a
  // short chain of dependent operations rather than one long one); the first four
  // terms nested, so the sum is rounded as the plain nested form rounds it.
  for (int j = 0; j < n; ++j)
  {
    const StereoSample r2 = r[j] * r[j];
    const StereoSample r4 = r2 * r2;
    const StereoSample low = (kC4 + kC5 * r[j]) + (kC6 + kC7 * r[j]) * r2;
    const StereoSample mid = (kC8 + kC9 * r[j]) + (kC10 + kC11 * r[j]) * r2;
    const StereoSample high = kC12 + kC13 * r[j];
    p[j] = low + (mid + high * r4) * r4;
  }
  for (int j = 0; j < n; ++j)
    p[j] = (((p[j] * r[j] + 1.0 / 6.0) * r[j] + 0.5) * r[j] + 1.0) * r[j] + 1.0;
  // 2^k: k + 1023 in the exponent field of each 64-bit lane (|k| <= 1010 here).
  for (int j = 0; j < n; ++j)
  {
    const __m128i biased = _mm_add_epi32(k[j], _mm_set1_epi32(1023));
    const __m128i lanes = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
    x[j] = p[j] * StereoSample(_mm_castsi128_pd(_mm_slli_epi64(lanes, 52)));
  }
}

inline StereoSample Exp(StereoSample x)
{
  ExpEach<1>(&x);
  return x;
}
