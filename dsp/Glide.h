// A filter frequency that a setting moves glides there, by a fixed ratio a sample: a
// recursive filter whose corner moves far at once carries the old corner's history on
// through the new recursion, a burst of tens of milliseconds when it falls (a biquad
// that now nearly integrates) or a build-up when a loop with feedback is moved fast.
#pragma once

#include <algorithm>
#include <cfloat>

// One sample of a glide from now to target: by the ratio, and onto target exactly.
inline double GlideToward(double now, double target, double ratio)
{
  return now < target ? std::min(now * ratio, target) : std::max(now / ratio, target);
}

// Whether a frequency can glide from now to target; otherwise it jumps.
inline bool CanGlide(double now, double target)
{
  return now > 0.0 && now <= DBL_MAX && target > 0.0 && target <= DBL_MAX;
}
