#include "dsp/Phaser.h"

#include "dsp/Glide.h"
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
  for (int k = 0; k < kSetStages; ++k)
    mSetHz[k] = mRunningHz[k] = kStageHz[kFirstSetStage + k];
  mBounds[0] = {kMinHz / kStageHz[0], kMaxHz / kStageHz[0]};
  Reset(44100.0);
}

void Phaser::Reset(double sampleRate)
{
  mLFO.Reset(sampleRate);
  for (StereoOTAAllPass& stage : mStages)
    stage.Reset(sampleRate);
  mLast = 0.0;
  // Cleared stages hold nothing of the corners they ran at.
  std::copy_n(mSetHz, kSetStages, mRunningHz);
}

void Phaser::SetFreq1(double hz)
{
  SetStageFreq(1, hz, false);
}

void Phaser::SetFreq2(double hz)
{
  SetStageFreq(2, hz, false);
}

void Phaser::SetFreq3(double hz)
{
  SetStageFreq(3, hz, false);
}

void Phaser::GlideToFreqs(double hz1, double hz2, double hz3, double ratio)
{
  mGlideRatio = ratio;
  SetStageFreq(1, hz1, true);
  SetStageFreq(2, hz2, true);
  SetStageFreq(3, hz3, true);
}

void Phaser::SetStageFreq(int stage, double hz, bool glide)
{
  const double f = std::clamp(hz, kMinHz, kMaxHz);
  const int k = stage - kFirstSetStage;
  if (!glide || !CanGlide(mRunningHz[k], f))
    mRunningHz[k] = f;
  mSetHz[k] = f;
  mStages[stage].SetFreq(f);
  mBounds[stage] = {kMinHz / f, kMaxHz / f};
}

bool Phaser::GlideFactors(int n, double* factors)
{
  bool gliding = false;
  for (int k = 0; k < kSetStages; ++k)
    gliding = gliding || mRunningHz[k] != mSetHz[k];
  if (!gliding)
    return false;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < kSetStages; ++k)
    {
      mRunningHz[k] = GlideToward(mRunningHz[k], mSetHz[k], mGlideRatio);
      factors[i * kSetStages + k] = mRunningHz[k] / mSetHz[k];
    }
  return true;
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
// layer's arguments until its pass replaces them by results, so what a slot holds
// changes from pass to pass; the slot names below say what, as (left lane, right lane).
namespace
{
// Passes 1 and 2: the sweeps times the depth, then their exponentials (corner scales).
// With two chains the first slot holds the LFO at its own phase and at an offset
// (one for each chain); with one chain it holds the LFO and the third sweep.
constexpr int kLFOSlot = 0;      // two chains: (LFO, LFO offset); one chain: (LFO, sweep 3)
constexpr int kSweeps12Slot = 1; // (sweep 1, sweep 2)
constexpr int kSweep3Slot = 2;   // (sweep 3, sweep 3); read with two chains only
constexpr int kSweepSlots = 3;
// One chain, pass 3: two stages a slot.
constexpr int kStages12Slot = 0; // (stage 1, stage 2)
constexpr int kStages34Slot = 1; // (stage 3, stage 4)
// Two chains, passes 3 and 4, and one chain, pass 4: stage k in slot k.
} // namespace

void Phaser::NoLFOGains(const double* m1, const double* m2, const double* m3, const double* glides, int n,
                        StereoSample* gains)
{
  SweepExponents(m1, m2, m3, n, gains);
  CornerScales(n, gains);
  if (mSuperStereo)
  {
    if (glides)
      TwoChainLogPoles<true>(glides, n, gains);
    else
      TwoChainLogPoles<false>(nullptr, n, gains);
    TwoChainGains(n, gains);
  }
  else
  {
    if (glides)
      OneChainLogPoles<true>(glides, n, gains);
    else
      OneChainLogPoles<false>(nullptr, n, gains);
    OneChainGains(n, gains);
  }
}

void Phaser::SweepExponents(const double* m1, const double* m2, const double* m3, int n, StereoSample* gains)
{
  if (mSuperStereo)
    mLFO.CalcPairs(n, 0.5, &gains[kLFOSlot], kStages);
  for (int i = 0; i < n; ++i)
  {
    StereoSample* g = &gains[static_cast<std::size_t>(i) * kStages];
    if (!mSuperStereo)
      g[kLFOSlot] = StereoSample(mLFO.Calc(), m3[i]);
    g[kLFOSlot] = g[kLFOSlot] * mDepth;
    g[kSweeps12Slot] = StereoSample(m1[i], m2[i]) * mDepth;
    g[kSweep3Slot] = StereoSample(m3[i] * mDepth);
  }
}

void Phaser::CornerScales(int n, StereoSample* gains)
{
  for (int i = 0; i < n * kStages; i += kStages)
    ExpEach<kSweepSlots>(&gains[i]);
}

// Each stage on both lanes, the right lane of stages 2 to 4 swept the other way. A glide
// moves the corner both chains sweep around: it scales a stage's sweep and its mirror alike.
template <bool kGliding>
void Phaser::TwoChainLogPoles(const double* glides, int n, StereoSample* gains) const
{
  const double lp[kStages] = {mStages[0].GetLogPole(), mStages[1].GetLogPole(), mStages[2].GetLogPole(),
                              mStages[3].GetLogPole()};
  for (int i = 0; i < n; ++i)
  {
    StereoSample* g = &gains[static_cast<std::size_t>(i) * kStages];
    const StereoSample lfo = g[kLFOSlot];
    StereoSample sweeps12 = g[kSweeps12Slot];
    StereoSample inverse12 = 1.0 / sweeps12;
    double sweep3 = g[kSweep3Slot].Left();
    double inverse3 = 1.0 / sweep3;
    if constexpr (kGliding)
    {
      const double* glide = &glides[static_cast<std::size_t>(i) * kSetStages];
      const StereoSample glide12(glide[0], glide[1]);
      sweeps12 = sweeps12 * glide12;
      inverse12 = inverse12 * glide12;
      sweep3 *= glide[2];
      inverse3 *= glide[2];
    }
    g[0] = StereoSample(Limit(0, lfo.Left()), Limit(0, lfo.Right())) * lp[0];
    g[1] = StereoSample(Limit(1, sweeps12.Left()), Limit(1, inverse12.Left())) * lp[1];
    g[2] = StereoSample(Limit(2, sweeps12.Right()), Limit(2, inverse12.Right())) * lp[2];
    g[3] = StereoSample(Limit(3, sweep3), Limit(3, inverse3)) * lp[3];
  }
}

void Phaser::TwoChainGains(int n, StereoSample* gains)
{
  for (int i = 0; i < n * kStages; i += kStages)
    OTAGainsEach<kStages>(&gains[i]);
}

// Two stages to a vector.
template <bool kGliding>
void Phaser::OneChainLogPoles(const double* glides, int n, StereoSample* gains) const
{
  const StereoSample lp12(mStages[0].GetLogPole(), mStages[1].GetLogPole());
  const StereoSample lp34(mStages[2].GetLogPole(), mStages[3].GetLogPole());
  for (int i = 0; i < n; ++i)
  {
    StereoSample* g = &gains[static_cast<std::size_t>(i) * kStages];
    StereoSample lfoAndSweep3 = g[kLFOSlot];
    StereoSample sweeps12 = g[kSweeps12Slot];
    if constexpr (kGliding)
    {
      const double* glide = &glides[static_cast<std::size_t>(i) * kSetStages];
      lfoAndSweep3 = lfoAndSweep3 * StereoSample(1.0, glide[2]);
      sweeps12 = sweeps12 * StereoSample(glide[0], glide[1]);
    }
    g[kStages12Slot] = StereoSample(Limit(0, lfoAndSweep3.Left()), Limit(1, sweeps12.Left())) * lp12;
    g[kStages34Slot] = StereoSample(Limit(2, sweeps12.Right()), Limit(3, lfoAndSweep3.Right())) * lp34;
  }
}

// The gains of the paired stages, each then spread to both lanes of its own slot.
void Phaser::OneChainGains(int n, StereoSample* gains)
{
  for (int i = 0; i < n * kStages; i += kStages)
  {
    StereoSample* g = &gains[i];
    OTAGainsEach<2>(&g[kStages12Slot]);
    const StereoSample stages12 = g[kStages12Slot];
    const StereoSample stages34 = g[kStages34Slot];
    g[0] = stages12.Left();
    g[1] = stages12.Right();
    g[2] = stages34.Left();
    g[3] = stages34.Right();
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
  double glides[kSetStages];
  NoLFOGains(&m1, &m2, &m3, GlideFactors(1, glides) ? glides : nullptr, 1, gains);
  const StereoSample out = Run({*left, *right}, (*left + *right) * 0.75, gains);
  *left = out.Left();
  *right = out.Right();
}

void Phaser::Process(double* left, double* right)
{
  const double e = std::exp(mLFO.Calc() * mDepth);
  const double er = mSuperStereo ? std::exp(mLFO.CalcPhaseOffset(0.25) * mDepth) : e;
  double glides[kSetStages];
  if (!GlideFactors(1, glides))
    std::fill_n(glides, kSetStages, 1.0);
  const StereoSample gains[kStages] = {Gains(0, e, er), Gains(1, e * glides[0], er * glides[0]),
                                       Gains(2, e * glides[1], er * glides[1]),
                                       Gains(3, e * glides[2], er * glides[2])};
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
  mGlideBuf.Resize(static_cast<std::size_t>(n) * kSetStages);
}

void Phaser::PrepareBlock(const double* wet, const double* m1, const double* m2, const double* m3, int n)
{
  Reserve(n);
  std::copy_n(wet, n, mLevelBuf.data());
  const bool gliding = GlideFactors(n, mGlideBuf.data());
  NoLFOGains(m1, m2, m3, gliding ? mGlideBuf.data() : nullptr, n, mGainBuf.data());
}
