#include "dsp/Phaser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kLn8 = 2.07944154167984;
constexpr double kMinHz = 10.0;
constexpr double kMaxHz = 18000.0;
constexpr double kStageHz[] = {880.0, 3400.0, 110.0, 12000.0};
} // namespace

Phaser::Phaser()
{
  SetLFODepth(1.0);
  SetPhaserLevel(1.0);
  mLFO.SetFreq(1.0); // one cycle every 2 s
  for (int k = 0; k < kStages; ++k)
  {
    mLeft[k].SetFreq(kStageHz[k]);
    mRight[k].SetFreq(kStageHz[k]);
  }
  mBounds[0] = {kMinHz / kStageHz[0], kMaxHz / kStageHz[0]};
  Reset(44100.0);
}

void Phaser::Reset(double sampleRate)
{
  mLFO.Reset(sampleRate);
  for (int k = 0; k < kStages; ++k)
  {
    mLeft[k].Reset(sampleRate);
    mRight[k].Reset(sampleRate);
  }
  mLastLeft = 0.0;
  mLastRight = 0.0;
}

void Phaser::SetFreq1(double hz)
{
  SetStageFreq(1, hz);
}

void Phaser::SetFreq2(double hz)
{
  SetStageFreq(2, hz);
}

void Phaser::SetFreq3(double hz)
{
  SetStageFreq(3, hz);
}

void Phaser::SetStageFreq(int stage, double hz)
{
  const double f = std::clamp(hz, kMinHz, kMaxHz);
  mLeft[stage].SetFreq(f);
  mRight[stage].SetFreq(f);
  mBounds[stage] = {kMinHz / f, kMaxHz / f};
}

void Phaser::SetPhaserLevel(double wet)
{
  mLevel = wet;
  mDry = 1.0 - wet;
}

void Phaser::SetLFODepth(double depth)
{
  mDepth = depth * kLn8;
}

void Phaser::SetLFOShape(const float* table)
{
  mLFO.SetShape(table);
}

void Phaser::SetLFOFreq(double hz)
{
  mLFO.SetFreq(hz);
}

double Phaser::Limit(int stage, double scale) const
{
  const Bounds& b = mBounds[stage];
  return scale < b.low ? b.low : std::min(b.high, scale);
}

// The feedback enters after stage 1, so it loops through stages 2 to 4 only.
double Phaser::RunChain(OTAAllPass* chain, double& lastOutput, double x, const double (&scales)[kStages])
{
  double y = chain[0].ProcessScaled(scales[0], x);
  y = y + mFeedback * lastOutput;
  y = chain[1].ProcessScaled(scales[1], y);
  y = chain[2].ProcessScaled(scales[2], y);
  y = chain[3].ProcessScaled(scales[3], y);
  lastOutput = y;
  return y;
}

void Phaser::ProcessNoLFO(double* left, double* right, double m1, double m2, double m3)
{
  const double l = *left;
  const double r = *right;
  const double x = (l + r) * 0.75;

  const double e1 = std::exp(mLFO.Calc() * mDepth);
  const double e2 = std::exp(m1 * mDepth);
  const double e3 = std::exp(m2 * mDepth);
  const double e4 = std::exp(m3 * mDepth);

  const double wetL = RunChain(mLeft, mLastLeft, x, {Limit(0, e1), Limit(1, e2), Limit(2, e3), Limit(3, e4)});
  double wetR = wetL;
  if (mSuperStereo)
  {
    const double r1 = std::exp(mLFO.CalcPhaseOffset(0.5) * mDepth);
    wetR = RunChain(mRight, mLastRight, x, {Limit(0, r1), Limit(1, 1.0 / e2), Limit(2, 1.0 / e3), Limit(3, 1.0 / e4)});
  }
  *left = l * mDry + wetL * mLevel;
  *right = r * mDry + wetR * mLevel;
}

void Phaser::Process(double* left, double* right)
{
  const double l = *left;
  const double r = *right;
  const double x = (l + r) * 0.5;

  const double e = std::exp(mLFO.Calc() * mDepth);
  const double wetL = RunChain(mLeft, mLastLeft, x, {Limit(0, e), Limit(1, e), Limit(2, e), Limit(3, e)});
  double wetR = wetL;
  if (mSuperStereo)
  {
    const double er = std::exp(mLFO.CalcPhaseOffset(0.25) * mDepth);
    wetR = RunChain(mRight, mLastRight, x, {Limit(0, er), Limit(1, er), Limit(2, er), Limit(3, er)});
  }
  *left = l * mDry + wetL * mLevel;
  *right = r * mDry + wetR * mLevel;
}
