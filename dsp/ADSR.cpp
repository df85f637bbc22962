#include "dsp/ADSR.h"

#include "dsp/ShapeTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinStageMs = 4.0;

// The envelope curve: two quadratic Bezier segments meeting at x = 0.875 with the
// same slope, a slow start, a steep rise and a flat top at x = 1.
double Curve(double x)
{
  if (x < 0.875)
  {
    const double u = (std::sqrt(2.06640625 - 2.25 * x) - 1.4375) / -1.125;
    return 2.0 * u * (1.0 - u) * 0.125 + 0.75 * u * u;
  }
  const double u = (x - 0.875) / 0.125;
  return 0.75 * (1.0 - u) * (1.0 - u) + 2.0 * u * (1.0 - u) + u * u;
}

double Read(const float* table, double position)
{
  return table[ShapeTableIndex(position)];
}
} // namespace

ADSR::ADSR()
  : mAttackTable(MakeDefaultAttackCache()),
    mDecayTable(MakeDefaultDecayCache()),
    mInvAttackTable(MakeDefaultInvAttackCache())
{
  Reset(44100.0);
}

const float* ADSR::MakeDefaultDecayCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  return BuildShapeTableOnce(sCache, sInit, [](float* table) {
    for (int i = 0; i < kShapeTableSize; ++i)
      table[i] = static_cast<float>(Curve(i / 8192.0));
  });
}

const float* ADSR::MakeDefaultAttackCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  return BuildShapeTableOnce(sCache, sInit, [](float* table) {
    for (int i = 0; i < kShapeTableSize; ++i)
      table[i] = static_cast<float>(Curve(1.0 - i / 8192.0));
  });
}

const float* ADSR::MakeDefaultInvAttackCache()
{
  static GrowBuffer<float> sCache;
  static ShapeTableOnce sInit;
  const float* attack = MakeDefaultAttackCache();
  return BuildShapeTableOnce(sCache, sInit, [attack](float* table) {
    constexpr int last = kShapeTableSize - 1;
    std::fill(table, table + kShapeTableSize, 0.0f);
    // Each level slot takes the largest attack position that reaches it.
    for (int i = 0; i < kShapeTableSize; ++i)
    {
      const int j = std::clamp(static_cast<int>(attack[i] * last), 0, last);
      table[j] = static_cast<float>(i) * 0.00012207031f;
    }
    table[0] = 1.0f;    // level 0: a full attack
    table[last] = 0.0f; // level 1: the attack is over
    // Where the curve rises by more than one slot per step, slots stay empty.
    // One pass fills each with the mean of its neighbours, the left one already
    // filled. Longer runs are filled unevenly; the values are kept exactly so an
    // attack restarts from the same position as it always has.
    for (int j = 1; j < last - 1; ++j)
      if (table[j] == 0.0f)
        table[j] = (table[j - 1] + table[j + 1]) * 0.5f;
  });
}

void ADSR::SetADSR(double delayMs, double attackMs, double decayMs, double sustain, double releaseMs)
{
  for (double v : {delayMs, attackMs, decayMs, sustain, releaseMs})
    if (!std::isfinite(v))
      return;

  mDelay = delayMs;
  mAttack = attackMs;
  mDecay = decayMs;
  mSustain = sustain;
  mRelease = releaseMs;

  const double k = 0.001 * mSampleRate;
  mDelayRate = delayMs > 0.0 ? 1.0 / (std::max(kMinStageMs, delayMs) * k) : 0.0;
  if (attackMs == 0.0 && decayMs == 0.0)
  {
    mAttackRate = mDecayRate = 0.0;
    mFadeInRate = sustain != 0.0 ? 1.0 / (kMinStageMs * k) : 0.0;
  }
  else
  {
    mFadeInRate = 0.0;
    mAttackRate = 1.0 / (std::max(kMinStageMs, attackMs) * k);
    mDecayRate = 1.0 / (std::max(kMinStageMs, decayMs) * k);
  }
  mReleaseRate = 1.0 / (std::max(kMinStageMs, releaseMs) * k);

  // A stage left without a rate would never move again and freeze the envelope.
  if (mDelayRate <= 0.0)
    mDelayPos = 0.0;
  if (mAttackRate <= 0.0)
    mAttackPos = 0.0;
  if (mDecayRate <= 0.0)
    mDecayPos = 0.0;
  if (mFadeInRate <= 0.0)
    mFadeInPos = 0.0;

  if (mSustaining)
    mLevel = mSustain * mPeak;
}

void ADSR::SetSustain(double sustain)
{
  SetADSR(mDelay, mAttack, mDecay, sustain, mRelease);
}

void ADSR::SetShape(const float* attack, const float* decay, const float* invAttack)
{
  if (attack)
    mAttackTable = attack;
  if (decay)
    mDecayTable = decay;
  if (invAttack)
    mInvAttackTable = invAttack;
  Reset(mSampleRate);
}

void ADSR::Reset(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
  ClearStages();
  mReleasePos = 0.0;
  mReleaseLevel = 0.0;
  mLevel = 0.0;
  mPeak = 0.0;
  mActive = false;
  mSustaining = false;
  mRetrigRate = 1.0 / (0.004 * mSampleRate);
  SetADSR(mDelay, mAttack, mDecay, mSustain, mRelease);
}

void ADSR::ClearStages()
{
  mDelayPos = mAttackPos = mDecayPos = mFadeInPos = 0.0;
  mRetrigPos = mRetrigLevel = 0.0;
}

// Common part of Start and Restart: every stage with a rate is armed, the attack
// from its beginning.
void ADSR::ArmStages(double peak)
{
  mPeak = peak;
  mActive = true;
  mSustaining = false;
  mReleasePos = 0.0;
  mReleaseLevel = 0.0;
  mRetrigPos = mRetrigLevel = 0.0;
  mDelayPos = mDelayRate > 0.0 ? 1.0 : 0.0;
  mDecayPos = mDecayRate > 0.0 ? 1.0 : 0.0;
  mFadeInPos = mFadeInRate > 0.0 ? 1.0 : 0.0;
  mAttackPos = mAttackRate > 0.0 ? 1.0 : 0.0;
}

void ADSR::Start(double peak)
{
  ArmStages(peak);
  if (mAttackRate > 0.0 && mLevel > 0.0)
    mAttackPos = mInvAttackTable[ShapeTableIndex(mLevel)];
}

void ADSR::Restart(double peak)
{
  const double level = mLevel;
  ArmStages(peak);
  if (level > 0.0)
  {
    mRetrigPos = 1.0;
    mRetrigLevel = level;
  }
}

void ADSR::End()
{
  ClearStages();
  mPeak = 0.0;
  mSustaining = false;
  if (mReleaseRate > 0.0 && mLevel > 0.0)
  {
    mReleasePos = 1.0;
    mReleaseLevel = mLevel;
  }
  else
  {
    mActive = false;
    mReleasePos = 0.0;
  }
}

void ADSR::Kill()
{
  ClearStages();
  mReleasePos = mReleaseLevel = 0.0;
  mLevel = mPeak = 0.0;
  mActive = mSustaining = false;
}

bool ADSR::StartIfOff()
{
  if (mActive && !IsReleasing())
    return false;
  Start(1.0);
  return true;
}

bool ADSR::EndIfOn()
{
  if (!mActive || IsReleasing())
    return false;
  End();
  return true;
}

double ADSR::Calc()
{
  if (!mActive)
    return 0.0;

  double out;
  if (mRetrigPos > 0.0)
  {
    out = Read(mDecayTable, mRetrigPos) * mRetrigLevel;
    mRetrigPos -= mRetrigRate;
  }
  else if (mSustaining)
  {
    return mLevel;
  }
  else if (mDelayPos > 0.0)
  {
    mLevel = 0.0;
    mDelayPos -= mDelayRate;
    return 0.0;
  }
  else if (mAttackPos > 0.0)
  {
    out = Read(mAttackTable, mAttackPos) * mPeak;
    mAttackPos -= mAttackRate;
  }
  else if (mDecayPos > 0.0)
  {
    const double d = Read(mDecayTable, mDecayPos);
    mDecayPos -= mDecayRate;
    out = (mSustain * (1.0 - d) + d) * mPeak;
  }
  else if (mFadeInPos > 0.0)
  {
    out = Read(mAttackTable, mFadeInPos) * mPeak * mSustain;
    mFadeInPos -= mFadeInRate;
  }
  else if (mReleasePos > 0.0)
  {
    out = Read(mDecayTable, mReleasePos) * mReleaseLevel;
    mReleasePos -= mReleaseRate;
    if (mReleasePos <= 0.0)
    {
      mActive = mSustaining = false;
      mLevel = 0.0;
      return 0.0;
    }
  }
  else if (mSustain > 0.0)
  {
    out = mSustain * mPeak;
    mSustaining = true;
  }
  else
  {
    mLevel = 0.0;
    mActive = false;
    return 0.0;
  }
  mLevel = out;
  return out;
}
