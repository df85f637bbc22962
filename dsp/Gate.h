#pragma once

// Level gate with hysteresis and hold: opens when its own follower's level rises
// strictly above the on threshold, and closes once the level has stayed strictly
// below the lower off threshold for the hold time. A level back at the off
// threshold or above cancels a running hold.

#include "dsp/EnvFollower.h"

#include <cstdint>

class Gate
{
public:
  Gate();

  void SetAttackSpeed(double ms) { mFollower.SetAttackSpeed(ms); }
  void SetReleaseSpeed(double ms) { mFollower.SetReleaseSpeed(ms); }
  // Linear gains. A call with a non-finite value is ignored.
  void SetThreshold(double on, double off);
  // A running hold longer than the new time is cut to it. Non-finite values are
  // ignored; times of 0 or less close without a hold.
  void SetHold(double ms);
  // Closes the gate and clears the follower; a non-finite or non-positive rate
  // keeps the previous one.
  void Reset(double sampleRate);

  // 1 while open (holding included), 0 while closed.
  int Process(double x);

  // Read directly by the modulation sources and the meter snapshot.
  EnvFollower mFollower;
  bool mHolding = false;
  bool mOpen = false;

private:
  double mSampleRate = 44100.0;
  double mOnThreshold = 0.0;
  double mOffThreshold = 0.0;
  double mHoldMs = 0.0;
  int32_t mHoldCount = 0;
  int32_t mHoldLength = 0;
};
