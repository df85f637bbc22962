#pragma once

// StereoSample: the left and right channel as the two lanes of one SSE2 vector, so a
// stereo filter runs both channels with one instruction per operation. SSE2 is part
// of every x86-64 processor, so no run-time dispatch is needed.
//
// Each lane rounds exactly as the same scalar operation does (IEEE double, no fused
// multiply-add: the build keeps -ffp-contract=off), so a filter written once as a
// template over double and StereoSample gives, lane for lane, the bits of the scalar
// filter. A double operand is broadcast to both lanes.

#include <emmintrin.h>

struct StereoSample
{
  __m128d v;

  StereoSample() = default;
  StereoSample(__m128d lanes)
    : v(lanes)
  {}
  StereoSample(double both)
    : v(_mm_set1_pd(both))
  {}
  StereoSample(double left, double right)
    : v(_mm_set_pd(right, left))
  {}

  double Left() const { return _mm_cvtsd_f64(v); }
  double Right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

  friend StereoSample operator+(StereoSample a, StereoSample b) { return _mm_add_pd(a.v, b.v); }
  friend StereoSample operator-(StereoSample a, StereoSample b) { return _mm_sub_pd(a.v, b.v); }
  friend StereoSample operator*(StereoSample a, StereoSample b) { return _mm_mul_pd(a.v, b.v); }
  friend StereoSample operator/(StereoSample a, StereoSample b) { return _mm_div_pd(a.v, b.v); }
  // Flips the sign bits, as scalar negation does (0 - x would turn -0 into +0).
  StereoSample operator-() const { return _mm_xor_pd(v, _mm_set1_pd(-0.0)); }
  StereoSample& operator+=(StereoSample b) { return *this = *this + b; }
};

inline StereoSample Sqrt(StereoSample x)
{
  return _mm_sqrt_pd(x.v);
}

// Lane masks from comparisons, and a lane-by-lane choice between two values.
inline __m128d operator<(StereoSample a, StereoSample b)
{
  return _mm_cmplt_pd(a.v, b.v);
}
inline __m128d operator<=(StereoSample a, StereoSample b)
{
  return _mm_cmple_pd(a.v, b.v);
}
inline __m128d operator==(StereoSample a, StereoSample b)
{
  return _mm_cmpeq_pd(a.v, b.v);
}
inline StereoSample Select(__m128d mask, StereoSample ifSet, StereoSample otherwise)
{
  return _mm_or_pd(_mm_and_pd(mask, ifSet.v), _mm_andnot_pd(mask, otherwise.v));
}

// The left lane of a, the right lane of b.
inline StereoSample JoinLanes(StereoSample a, StereoSample b)
{
  return _mm_move_sd(b.v, a.v);
}

// Lane by lane: x == 0 ? zero : x. Scalar overload for the templates' mono form.
inline double ReplaceZero(double x, double zero)
{
  return x == 0.0 ? zero : x;
}
inline StereoSample ReplaceZero(StereoSample x, double zero)
{
  const __m128d isZero = _mm_cmpeq_pd(x.v, _mm_setzero_pd());
  return _mm_or_pd(_mm_and_pd(isZero, _mm_set1_pd(zero)), _mm_andnot_pd(isZero, x.v));
}

// Lane by lane: lo < x < hi ? to : x.
inline double ReplaceBetween(double x, double lo, double hi, double to)
{
  return x > lo && x < hi ? to : x;
}
inline StereoSample ReplaceBetween(StereoSample x, double lo, double hi, double to)
{
  const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(x.v, _mm_set1_pd(lo)), _mm_cmplt_pd(x.v, _mm_set1_pd(hi)));
  return _mm_or_pd(_mm_and_pd(inside, _mm_set1_pd(to)), _mm_andnot_pd(inside, x.v));
}
