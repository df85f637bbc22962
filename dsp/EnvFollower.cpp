#include "dsp/EnvFollower.h"

#include <cmath>

double EnvFollower::Coefficient(double ms) const
{
  return ms > 0.0 ? std::exp(-1.0 / (ms * 0.001 * mSampleRate)) : 0.0;
}

// A time of 0 is stored too, so a later Reset keeps the follower instant.
void EnvFollower::SetAttackSpeed(double ms)
{
  if (!std::isfinite(ms))
    return;
  mAttackMs = ms;
  mAttackCoeff = Coefficient(ms);
}

void EnvFollower::SetReleaseSpeed(double ms)
{
  if (!std::isfinite(ms))
    return;
  mReleaseMs = ms;
  mReleaseCoeff = Coefficient(ms);
}

void EnvFollower::Reset(double sampleRate)
{
  mValue = 0.0;
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
  mAttackCoeff = Coefficient(mAttackMs);
  mReleaseCoeff = Coefficient(mReleaseMs);
}
