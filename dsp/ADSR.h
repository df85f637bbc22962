#pragma once

// Gate-driven envelope with delay, attack, decay, sustain and release. Stages
// follow fixed curves read from three process-wide tables and last at least 4 ms,
// so no start or end clicks. A start while the envelope still sounds resumes the
// attack from the current level, found through the inverse of the attack curve.
//
// A stage's position runs from 1 down to 0 while the stage runs (0 otherwise);
// its rate is what one sample subtracts from it.

class ADSR
{
public:
  // Requests (and so builds) the three default tables.
  ADSR();

  // f(1 - x) of the envelope curve: rises from about 0 to 1 as the position falls.
  static const float* MakeDefaultAttackCache();
  // f(x): falls from 1 to 0 as the position falls.
  static const float* MakeDefaultDecayCache();
  // Attack position that continues the attack from a level (index level x 8191).
  static const float* MakeDefaultInvAttackCache();

  // Times in ms, sustain as a level 0..1. Running stages go on at the new rates; a
  // running stage whose rate becomes 0 ends as a 0-length stage would. While the
  // envelope holds the sustain level it moves to the new level at once. A call
  // with any non-finite value is ignored.
  void SetADSR(double delayMs, double attackMs, double decayMs, double sustain, double releaseMs);
  void SetSustain(double sustain);
  // Null pointers keep the current table.
  void SetShape(const float* attack, const float* decay, const float* invAttack);

  // Makes the envelope inactive. A non-finite or non-positive rate keeps the
  // previous one.
  void Reset(double sampleRate);

  void Start(double peak);
  // Like Start, but the attack starts from its beginning after the current level
  // has faded to 0 over 4 ms.
  void Restart(double peak);
  void End();
  void Kill();
  bool StartIfOff();
  bool EndIfOn();

  double Calc();

  double GetLevel() const { return mLevel; }
  bool IsActive() const { return mActive; }
  bool IsSustaining() const { return mSustaining; }
  bool IsReleasing() const { return mReleasePos > 0.0; }

private:
  void ClearStages();
  void ArmStages(double peak);

  double mSampleRate = 44100.0;

  double mRetrigPos = 0.0;
  double mRetrigRate = 0.0;
  double mRetrigLevel = 0.0;

  double mDelay = 0.0;
  double mAttack = 0.0;
  double mDecay = 0.0;
  double mSustain = 0.0;
  double mRelease = 0.0;

  double mDelayPos = 0.0;
  double mDelayRate = 0.0;
  double mAttackPos = 0.0;
  double mAttackRate = 0.0;
  double mDecayPos = 0.0;
  double mDecayRate = 0.0;
  double mFadeInPos = 0.0;
  double mFadeInRate = 0.0;
  double mReleasePos = 0.0;
  double mReleaseRate = 0.0;
  double mReleaseLevel = 0.0;

  double mLevel = 0.0;
  double mPeak = 0.0;
  bool mActive = false;
  bool mSustaining = false;

  const float* mAttackTable = nullptr;
  const float* mDecayTable = nullptr;
  const float* mInvAttackTable = nullptr;
};
