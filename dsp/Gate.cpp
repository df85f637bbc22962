/*
 * Runs a per-sample state machine over the follower's level: closed, open, and open while holding.
 * Closed opens only above the on threshold; open starts a hold below the off threshold, or closes
 * at once when the hold length is 0; a hold counts down and closes at zero unless the level
 * returns to the off threshold or above.
 */
#include "dsp/Gate.h"

#include <algorithm>
#include <cmath>
#include <limits>

Gate::Gate()
{
  Reset(44100.0);
}

void Gate::SetThreshold(double on, double off)
{
  if (!std::isfinite(on) || !std::isfinite(off))
    return;
  mOnThreshold = on;
  mOffThreshold = off;
}

void Gate::SetHold(double ms)
{
  if (!std::isfinite(ms))
    return;
  mHoldMs = ms;
  // Limited before the conversion, so no time can overflow the sample count.
  const double samples = ms * 0.001 * mSampleRate;
  mHoldLength = static_cast<int32_t>(std::clamp(samples, 0.0, double(std::numeric_limits<int32_t>::max())));
  mHoldCount = std::min(mHoldCount, mHoldLength);
}

void Gate::Reset(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
  mFollower.Reset(mSampleRate);
  mHoldCount = 0;
  // Converts the stored hold time with the current rate, so the hold length follows a rate change.
  SetHold(mHoldMs);
  mHolding = mOpen = false;
}

int Gate::Process(double x)
{
  const double e = mFollower.Process(x);
  if (!mOpen)
  {
    mOpen = e > mOnThreshold;
    return mOpen ? 1 : 0;
  }
  if (!mHolding)
  {
    if (e >= mOffThreshold)
      return 1;
    if (mHoldLength == 0)
    {
      mOpen = false;
      return 0;
    }
    mHolding = true;
    mHoldCount = mHoldLength;
    return 1;
  }
  if (e >= mOffThreshold)
  {
    mHolding = false;
    return 1;
  }
  // With a hold length of 3 the sample that starts the hold returns 1, and the next two below off
  // also return 1; the third returns 0.
  if (--mHoldCount <= 0)
  {
    mHolding = mOpen = false;
    return 0;
  }
  return 1;
}
