#include "dsp/Phaser.h"

#include "dsp/StereoExp.h"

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

inline double Phaser::Limit(int stage, double scale) const
{
  const Bounds& b = mBounds[stage];
  return scale < b.low ? b.low : std::min(b.high, scale);
}

StereoSample Phaser::Gains(int stage, double left, double right) const
{
  return OTAGains(StereoSample(Limit(stage, left), Limit(stage, right)) * mStages[stage].GetLogPole());
}

// The gains of n samples, kStages a sample, in four passes over the block. The
// exponentials come in two layers (a stage's corner scale is itself an exponential of
// its sweep), and each layer is a pass of two-lane Exp calls (StereoExp.h) with nothing
// but the lanes' own arguments in between: the calls of successive samples overlap,
// where one sample at a time would wait on each layer in turn. The gain slots hold each
// layer's arguments until its pass replaces them by results.
void Phaser::NoLFOGains(const double* m1, const double* m2, const double* m3, int n, StereoSample* gains)
{
  // 1: the sweeps' exponents: the LFO (its two phases in super stereo, else beside the
  // third sweep), then the first and second sweep, then the third.
  if (mSuperStereo)
    mLFO.CalcPairs(n, 0.5, gains, kStages);
  for (int i = 0; i < n; ++i)
  {
    StereoSample* g = &gains[static_cast<std::size_t>(i) * kStages];
    if (!mSuperStereo)
      g[0] = StereoSample(mLFO.Calc(), m3[i]);
    g[0] = g[0] * mDepth;
    g[1] = StereoSample(m1[i], m2[i]) * mDepth;
    g[2] = StereoSample(m3[i] * mDepth);
  }
  // 2: the corner scales.
  for (int i = 0; i < n * kStages; i += kStages)
    ExpEach<3>(&gains[i]);
  // 3: the limited scales times the stages' log poles: in super stereo each stage on
  // both lanes, the right lane of stages 2 to 4 swept the other way; else two stages
  // to a vector.
  const double lp[kStages] = {mStages[0].GetLogPole(), mStages[1].GetLogPole(), mStages[2].GetLogPole(),
                              mStages[3].GetLogPole()};
  for (int i = 0; i < n; ++i)
  {
    StereoSample* g = &gains[static_cast<std::size_t>(i) * kStages];
    const StereoSample e1 = g[0];
    const StereoSample e23 = g[1];
    const StereoSample inverse23 = 1.0 / e23;
    const double e2 = e23.Left(), e3 = e23.Right();
    if (mSuperStereo)
    {
      const double e4 = g[2].Left();
      g[0] = StereoSample(Limit(0, e1.Left()), Limit(0, e1.Right())) * lp[0];
      g[1] = StereoSample(Limit(1, e2), Limit(1, inverse23.Left())) * lp[1];
      g[2] = StereoSample(Limit(2, e3), Limit(2, inverse23.Right())) * lp[2];
      g[3] = StereoSample(Limit(3, e4), Limit(3, 1.0 / e4)) * lp[3];
    }
    else
    {
      g[0] = StereoSample(Limit(0, e1.Left()), Limit(1, e2)) * StereoSample(lp[0], lp[1]);
      g[1] = StereoSample(Limit(2, e3), Limit(3, e1.Right())) * StereoSample(lp[2], lp[3]);
    }
  }
  // 4: the gains; without super stereo each one goes to both lanes of its stage's slot.
  if (mSuperStereo)
  {
    for (int i = 0; i < n * kStages; i += kStages)
      OTAGainsEach<kStages>(&gains[i]);
    return;
  }
  for (int i = 0; i < n * kStages; i += kStages)
  {
    OTAGainsEach<2>(&gains[i]);
    const StereoSample g01 = gains[i];
    const StereoSample g23 = gains[i + 1];
    gains[i] = g01.Left();
    gains[i + 1] = g01.Right();
    gains[i + 2] = g23.Left();
    gains[i + 3] = g23.Right();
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
  NoLFOGains(&m1, &m2, &m3, 1, gains);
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
  std::copy_n(wet, n, mLevelBuf.data());
  NoLFOGains(m1, m2, m3, n, mGainBuf.data());
}
