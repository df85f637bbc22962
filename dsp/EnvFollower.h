#pragma once

// One-pole peak follower of the rectified signal with separate attack and release
// times. A time of 0 follows instantly, so with both at 0 the level is |x|.

#include <cmath>

class EnvFollower
{
public:
  EnvFollower() = default;

  // Times in ms; 0 or less means instant. Non-finite values are ignored.
  void SetAttackSpeed(double ms);
  void SetReleaseSpeed(double ms);
  // Clears the level; a non-finite or non-positive rate keeps the previous one.
  void Reset(double sampleRate);

  double Process(double x)
  {
    const double a = std::fabs(x);
    const double coeff = a > mValue ? mAttackCoeff : mReleaseCoeff;
    mValue = a + (mValue - a) * coeff;
    return mValue;
  }

  // The current level, read directly by the engine and the meter snapshot.
  double mValue = 0.0;

private:
  double Coefficient(double ms) const;

  double mSampleRate = 44100.0;
  double mAttackMs = 0.0;
  double mReleaseMs = 0.0;
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
};
