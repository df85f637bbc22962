// Phaser: four nonlinear all-pass stages with feedback around stages 2 to 4.
//
// Stage 1 sits at 880 Hz and is swept by the phaser's own triangle LFO; stages
// 2 to 4 sit at three user frequencies and are swept by modulation values from
// the engine. A sweep value m scales a stage's corner by 8^m, bounded to
// 10..18000 Hz. In super-stereo mode a second chain runs for the right channel
// with the LFO half a cycle away and the engine's sweeps mirrored (8^-m).
//
// Both chains run as the two lanes of one vector; without super stereo the right
// lane's state is put back after each sample, so it resumes where it stopped.
//
// The engine runs a block in two passes: PrepareBlock computes every stage gain
// of the block (the exponentials, which do not depend on the signal), then Tick
// runs the all-pass chain sample by sample, inline in the engine's loop where its
// recursion overlaps with the other stages'.
//
// The engine's new corners for stages 2 to 4 can come as a glide (GlideToFreqs): each
// stage moves from the corner it runs at to the new one by a bounded ratio a sample,
// its sweep applied around the gliding corner, as fast automation would otherwise
// pump the feedback loop.
#pragma once

#include "dsp/Filters.h"
#include "dsp/GrowBuffer.h"
#include "dsp/LFO.h"

class Phaser
{
public:
  Phaser();

  void Reset(double sampleRate);

  // Corners of stages 2, 3 and 4, limited to 10..18000 Hz, taken at once (a glide
  // under way ends).
  void SetFreq1(double hz);
  void SetFreq2(double hz);
  void SetFreq3(double hz);
  // The same three corners reached by a glide from the corners the stages run at now, by
  // at most a factor of ratio a sample over the samples processed next. Reset ends it.
  void GlideToFreqs(double hz1, double hz2, double hz3, double ratio);

  void SetPhaserLevel(double wet)
  {
    mLevel = wet;
    mDry = 1.0 - wet;
  }
  void SetLFODepth(double depth);
  void SetLFOShape(const float* table);
  void SetLFOFreq(double hz);

  // One stereo sample in place; m1..m3 sweep stages 2..4.
  void ProcessNoLFO(double* left, double* right, double m1, double m2, double m3);
  // One stereo sample in place with all four stages swept by the LFO.
  void Process(double* left, double* right);

  // Grows the block buffers to n samples (allocates): at activation, not on the
  // audio thread.
  void Reserve(int n);
  // The gains of n samples of ProcessNoLFO, at levels wet[i]; moves the LFO.
  void PrepareBlock(const double* wet, const double* m1, const double* m2, const double* m3, int n);
  // Sample i of the prepared block.
  StereoSample Tick(StereoSample in, int i)
  {
    SetPhaserLevel(mLevelBuf[i]);
    return Run(in, (in.Left() + in.Right()) * 0.75, &mGainBuf[static_cast<std::size_t>(i) * kStages]);
  }

  // Whether an all-pass has run away (BasicOTAAllPass::HasRunAway).
  bool HasRunAway() const
  {
    for (const StereoOTAAllPass& stage : mStages)
      if (stage.HasRunAway())
        return true;
    return false;
  }

  // The engine writes these two at every block start.
  double mFeedback = 0.7;
  bool mSuperStereo = true;

private:
  static constexpr int kStages = 4;
  // Stages 2 to 4 (indices 1 to 3) follow the engine's corners and can glide.
  static constexpr int kFirstSetStage = 1;
  static constexpr int kSetStages = kStages - kFirstSetStage;

  struct Bounds
  {
    double low = 1.0;
    double high = 1.0;
  };

  // The corner the stage is set to from hz; a glide toward it starts from where the
  // stage runs now when glide, else the stage is there at once.
  void SetStageFreq(int stage, double hz, bool glide);
  // Each set stage's factor (running corner over set corner) at each of n samples, kSetStages
  // a sample, moving the glides on; false, and nothing written, when none glides.
  bool GlideFactors(int n, double* factors);
  double Limit(int stage, double scale) const;
  // The integrator gains of a stage for the left and right corner scales.
  StereoSample Gains(int stage, double left, double right) const;
  // The gains of n samples of ProcessNoLFO, kStages a sample; moves the LFO. One
  // function a pass over the block (Phaser.cpp names the slots of each).
  // glides: the set stages' glide factors (GlideFactors), or nullptr while none glides.
  void NoLFOGains(const double* m1, const double* m2, const double* m3, const double* glides, int n,
                  StereoSample* gains);
  void SweepExponents(const double* m1, const double* m2, const double* m3, int n, StereoSample* gains);
  static void CornerScales(int n, StereoSample* gains);
  template <bool kGliding>
  void TwoChainLogPoles(const double* glides, int n, StereoSample* gains) const;
  static void TwoChainGains(int n, StereoSample* gains);
  template <bool kGliding>
  void OneChainLogPoles(const double* glides, int n, StereoSample* gains) const;
  static void OneChainGains(int n, StereoSample* gains);

  // The feedback enters after stage 1, so it loops through stages 2 to 4 only.
  StereoSample RunChain(StereoSample x, const StereoSample* gains)
  {
    StereoSample y = mStages[0].Step(gains[0], x);
    y = y + mFeedback * mLast;
    y = mStages[1].Step(gains[1], y);
    y = mStages[2].Step(gains[2], y);
    y = mStages[3].Step(gains[3], y);
    mLast = y;
    return y;
  }

  // Both chains on x and the mix with the dry input; without super stereo the
  // left chain alone feeds both sides (out of line: the sample loop keeps the
  // common case small).
  StereoSample Run(StereoSample in, double x, const StereoSample* gains)
  {
    const StereoSample wet = mSuperStereo ? RunChain(x, gains) : StereoSample(RunLeftChain(x, gains));
    return in * mDry + wet * mLevel;
  }
  // The left lane only: the right lane's state stays as it was.
  double RunLeftChain(double x, const StereoSample* gains);

  LFO mLFO;
  StereoOTAAllPass mStages[kStages];
  double mLevel = 1.0;
  double mDry = 0.0;
  StereoSample mLast{0.0};
  double mDepth = 0.0; // natural-log units: a sweep of 1 is a factor of 8
  Bounds mBounds[kStages];
  // The set stages' corners, as set and as they run while a glide moves them there.
  double mSetHz[kSetStages] = {};
  double mRunningHz[kSetStages] = {};
  double mGlideRatio = 1.0;
  GrowBuffer<StereoSample> mGainBuf; // kStages per sample
  GrowBuffer<double> mLevelBuf;
  GrowBuffer<double> mGlideBuf; // kSetStages per sample
};
