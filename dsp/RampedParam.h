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

  void SetTarget(double target);
  void SetUnramped(double value);
  void EndRamp();

  // One step; false when no ramp is running. The step that reaches the target
  // still returns true.
  bool Ramp();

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
