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

void Phaser::NoLFOGains(double m1, double m2, double m3, StereoSample* gains)
{
  const double e1 = std::exp(mLFO.Calc() * mDepth);
  // The three sweeps often share one source and strength: one exp then serves all.
  const double e2 = std::exp(m1 * mDepth);
  const double e3 = m2 == m1 ? e2 : std::exp(m2 * mDepth);
  const double e4 = m3 == m2 ? e3 : std::exp(m3 * mDepth);

  if (mSuperStereo)
  {
    const double r1 = std::exp(mLFO.CalcPhaseOffset(0.5) * mDepth);
    gains[0] = Gains(0, e1, r1);
    gains[1] = Gains(1, e2, 1.0 / e2);
    gains[2] = Gains(2, e3, 1.0 / e3);
    gains[3] = Gains(3, e4, 1.0 / e4);
  }
  else
  {
    gains[0] = Gain(0, e1);
    gains[1] = Gain(1, e2);
    gains[2] = Gain(2, e3);
    gains[3] = Gain(3, e4);
  }
}

double Phaser::RunLeftChain(double x, const StereoSample* gains)
{
  const StereoOTAAllPass kept[kStages] = {mStages[0], mStages[1], mStages[2], mStages[3]};
  const StereoSample keptLast = mLast;
  const double wet = RunChain(x, gains).Left();
  for (int k = 0; k < kStages; ++k)
    mStages[k].KeepRightLaneOf(kept[k]);
  mLast = JoinLanes(mLast, keptLast);
  return wet;
}

void Phaser::ProcessNoLFO(double* left, double* right, double m1, double m2, double m3)
{
  StereoSample gains[kStages];
  NoLFOGains(m1, m2, m3, gains);
  const StereoSample out = Run({*left, *right}, (*left + *right) * 0.75, gains);
  *left = out.Left();
  *right = out.Right();
}

void Phaser::Process(double* left, double* right)
{
  const double e = std::exp(mLFO.Calc() * mDepth);
  const double er = mSuperStereo ? std::exp(mLFO.CalcPhaseOffset(0.25) * mDepth) : e;
  const StereoSample gains[kStages] = {Gains(0, e, er), Gains(1, e, er), Gains(2, e, er), Gains(3, e, er)};
  const StereoSample out = Run({*left, *right}, (*left + *right) * 0.5, gains);
  *left = out.Left();
  *right = out.Right();
}

void Phaser::Reserve(int n)
{
  if (n < 1)
    return;
  mGainBuf.Resize(static_cast<std::size_t>(n) * kStages);
  mLevelBuf.Resize(static_cast<std::size_t>(n));
}

void Phaser::PrepareBlock(const double* wet, const double* m1, const double* m2, const double* m3, int n)
{
  Reserve(n);
  for (int i = 0; i < n; ++i)
  {
    mLevelBuf[i] = wet[i];
    NoLFOGains(m1[i], m2[i], m3[i], &mGainBuf[static_cast<std::size_t>(i) * kStages]);
  }
}
