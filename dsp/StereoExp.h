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

// A constant in both lanes, read from memory whole (a broadcast from a double costs
// the compiler a load and a shuffle each time).
template <double kValue>
inline constexpr __m128d kBoth = {kValue, kValue};

// The library's exp lane by lane; out of line, as the rare case.
[[gnu::noinline]] inline StereoSample ExpByLibrary(StereoSample x)
{
  return {std::exp(x.Left()), std::exp(x.Right())};
}
} // namespace stereo_exp

inline StereoSample Exp(StereoSample x)
{
  using namespace stereo_exp;
  // Not within the limit in some lane (a NaN compares false): the library's exp.
  const __m128d inRange = _mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), x.v), _mm_set1_pd(kLimit));
  if (_mm_movemask_pd(inRange) != 3)
    return ExpByLibrary(x);

  // k = x / ln 2 rounded to the nearest integer (the rounding mode is the default one).
  const __m128i k = _mm_cvtpd_epi32((x * kBoth<kLog2e>).v);
  const StereoSample kd = _mm_cvtepi32_pd(k);
  const StereoSample r = (x - kd * kBoth<kLn2High>)-kd * kBoth<kLn2Low>;

  // The terms from r^4 on, tiny beside the first ones, in pairs and powers of r (a
  // short chain of dependent operations rather than one long one); the first four
  // terms nested, so the sum is rounded as the plain nested form rounds it.
  const StereoSample r2 = r * r;
  const StereoSample r4 = r2 * r2;
  const StereoSample low = (kBoth<kC4> + kBoth<kC5> * r) + (kBoth<kC6> + kBoth<kC7> * r) * r2;
  const StereoSample mid = (kBoth<kC8> + kBoth<kC9> * r) + (kBoth<kC10> + kBoth<kC11> * r) * r2;
  const StereoSample high = kBoth<kC12> + kBoth<kC13> * r;
  const StereoSample tail = low + (mid + high * r4) * r4;
  const StereoSample one = kBoth<1.0>;
  const StereoSample p = (((tail * r + kBoth<1.0 / 6.0>)*r + kBoth<0.5>)*r + one) * r + one;

  // 2^k: k + 1023 in the exponent field of each 64-bit lane (|k| <= 1010 here).
  const __m128i biased = _mm_add_epi32(k, _mm_set1_epi32(1023));
  const __m128i lanes = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
  return p * StereoSample(_mm_castsi128_pd(_mm_slli_epi64(lanes, 52)));
}
