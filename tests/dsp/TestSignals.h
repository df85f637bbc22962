// Small signal helpers shared by the effect-block tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// Deterministic full-scale white noise in -1..1 (a 64-bit LCG, high bits).
class Noise
{
public:
  explicit Noise(uint64_t seed = 1)
    : mState(seed)
  {}
  double operator()()
  {
    mState = mState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(mState >> 11) * 0x1.0p-52 - 1.0;
  }

private:
  uint64_t mState;
};

inline double Sine(double hz, double sampleRate, int n, double amplitude = 1.0)
{
  return amplitude * std::sin(2.0 * std::numbers::pi * hz * n / sampleRate);
}
