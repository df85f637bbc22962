#include "dsp/Phaser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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
    mStages[k].SetFreq(kStageHz[k]);
  mBounds[0] = {kMinHz / kStageHz[0], kMaxHz / kStageHz[0]};
  Reset(44100.0);
}

void Phaser::Reset(double sampleRate)
{
  mLFO.Reset(sampleRate);
  for (StereoOTAAllPass& stage : mStages)
    stage.Reset(sampleRate);
  mLast = 0.0;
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
  mStages[stage].SetFreq(f);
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

StereoSample Phaser::Gains(int stage, double left, double right) const
{
  return {mStages[stage].GainFor(Limit(stage, left)), mStages[stage].GainFor(Limit(stage, right))};
}

StereoSample Phaser::Gain(int stage, double scale) const
{
  return mStages[stage].GainFor(Limit(stage, scale));
}

// The feedback enters after stage 1, so it loops through stages 2 to 4 only.
StereoSample Phaser::RunChain(double x, const StereoSample (&gains)[kStages])
{
  StereoSample y = mStages[0].Step(gains[0], x);
  y = y + mFeedback * mLast;
  y = mStages[1].Step(gains[1], y);
  y = mStages[2].Step(gains[2], y);
  y = mStages[3].Step(gains[3], y);
  mLast = y;
  return y;
}

// The left chain alone, for both sides: the right lane's state stays as it was.
double Phaser::RunLeftChain(double x, const StereoSample (&gains)[kStages])
{
  StereoOTAAllPass kept[kStages];
  std::copy(std::begin(mStages), std::end(mStages), kept);
  const StereoSample keptLast = mLast;
  const double y = RunChain(x, gains).Left();
  for (int k = 0; k < kStages; ++k)
    mStages[k].KeepRightLaneOf(kept[k]);
  mLast = JoinLanes(mLast, keptLast);
  return y;
}

void Phaser::Mix(double* left, double* right, StereoSample wet) const
{
  const StereoSample out = StereoSample(*left, *right) * mDry + wet * mLevel;
  *left = out.Left();
  *right = out.Right();
}

void Phaser::ProcessNoLFO(double* left, double* right, double m1, double m2, double m3)
{
  const double x = (*left + *right) * 0.75;

  const double e1 = std::exp(mLFO.Calc() * mDepth);
  // The three sweeps often share one source and strength: one exp then serves all.
  const double e2 = std::exp(m1 * mDepth);
  const double e3 = m2 == m1 ? e2 : std::exp(m2 * mDepth);
  const double e4 = m3 == m2 ? e3 : std::exp(m3 * mDepth);

  if (mSuperStereo)
  {
    const double r1 = std::exp(mLFO.CalcPhaseOffset(0.5) * mDepth);
    Mix(left, right,
        RunChain(x, {Gains(0, e1, r1), Gains(1, e2, 1.0 / e2), Gains(2, e3, 1.0 / e3), Gains(3, e4, 1.0 / e4)}));
  }
  else
  {
    Mix(left, right, RunLeftChain(x, {Gain(0, e1), Gain(1, e2), Gain(2, e3), Gain(3, e4)}));
  }
}

void Phaser::Process(double* left, double* right)
{
  const double x = (*left + *right) * 0.5;

  const double e = std::exp(mLFO.Calc() * mDepth);
  if (mSuperStereo)
  {
    const double er = std::exp(mLFO.CalcPhaseOffset(0.25) * mDepth);
    Mix(left, right, RunChain(x, {Gains(0, e, er), Gains(1, e, er), Gains(2, e, er), Gains(3, e, er)}));
  }
  else
  {
    Mix(left, right, RunLeftChain(x, {Gain(0, e), Gain(1, e), Gain(2, e), Gain(3, e)}));
  }
}

void Phaser::ProcessBlock(double* left, double* right, const double* wet, const double* m1, const double* m2,
                          const double* m3, int n)
{
  for (int i = 0; i < n; ++i)
  {
    SetPhaserLevel(wet[i]);
    ProcessNoLFO(&left[i], &right[i], m1[i], m2[i], m3[i]);
  }
}
