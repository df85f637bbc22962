// Sets flush-to-zero and denormals-are-zero for a scope and then restores
// the caller's floating-point control state. Subnormal numbers in recursive
// filters cost a hundred times the CPU of normal ones and reach nobody's ears.
#pragma once

#include <xmmintrin.h>

namespace iplug
{

class DenormalGuard
{
public:
  DenormalGuard()
    : mSaved(_mm_getcsr())
  {
    _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
  }
  ~DenormalGuard() { _mm_setcsr(mSaved); }

  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  const unsigned mSaved;
};

} // namespace iplug
