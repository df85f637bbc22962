// RampedParam: glides a value toward its target by a fixed step per call, so
// that a jump in a parameter (such as a delay time) does not click.
//
// The ramp is linear: a step of +-rate per Ramp call, ending exactly on the
// target. A geometric mode is deliberately absent: a multiplicative ramp from 0,
// or across 0, never reaches its target.
#pragma once

class RampedParam
{
public:
  explicit RampedParam(double rate)
    : mRate(rate)
  {}

  // Inline, as Ramp: the chorus sets and steps its glides at every sample.
  void SetTarget(double target)
  {
    mTarget = target;
    mRampingUp = target > mValue;
    mRampingDown = target < mValue;
    if (mRampingUp)
      mStep = mRate;
    else if (mRampingDown)
      mStep = -mRate;
  }
  void SetUnramped(double value);
  void EndRamp()
  {
    mValue = mTarget;
    mRampingUp = mRampingDown = false;
  }

  // One step; false when no ramp is running. The step that reaches the target
  // still returns true.
  bool Ramp()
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

  double GetValue() const { return mValue; }
  double GetTarget() const { return mTarget; }
  bool IsRamping() const { return mRampingUp || mRampingDown; }

private:
  bool mRampingUp = false;
  bool mRampingDown = false;
  double mValue = 0.0;
  double mTarget = 0.0;
  double mRate;
  double mStep = 0.0;
};
