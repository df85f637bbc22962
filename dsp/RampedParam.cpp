#include "dsp/RampedParam.h"

void RampedParam::SetTarget(double target)
{
  mTarget = target;
  mRampingUp = target > mValue;
  mRampingDown = target < mValue;
  if (mRampingUp)
    mStep = mRate;
  else if (mRampingDown)
    mStep = -mRate;
}

void RampedParam::SetUnramped(double value)
{
  mValue = value;
  mTarget = value;
  mRampingUp = mRampingDown = false;
}

void RampedParam::EndRamp()
{
  mValue = mTarget;
  mRampingUp = mRampingDown = false;
}

bool RampedParam::Ramp()
{
  if (mRampingUp)
  {
    mValue += mStep;
    if (mValue >= mTarget)
      EndRamp();
    return true;
  }
  if (mRampingDown)
  {
    mValue += mStep;
    if (mValue <= mTarget)
      EndRamp();
    return true;
  }
  return false;
}
