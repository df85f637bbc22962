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
#pragma once

#include "dsp/Filters.h"
#include "dsp/LFO.h"

class Phaser
{
public:
  Phaser();

  void Reset(double sampleRate);

  // Corners of stages 2, 3 and 4, limited to 10..18000 Hz.
  void SetFreq1(double hz);
  void SetFreq2(double hz);
  void SetFreq3(double hz);

  void SetPhaserLevel(double wet);
  void SetLFODepth(double depth);
  void SetLFOShape(const float* table);
  void SetLFOFreq(double hz);

  // One stereo sample in place; m1..m3 sweep stages 2..4.
  void ProcessNoLFO(double* left, double* right, double m1, double m2, double m3);
  // One stereo sample in place with all four stages swept by the LFO.
  void Process(double* left, double* right);
  // n samples of ProcessNoLFO, each at its own level wet[i].
  void ProcessBlock(double* left, double* right, const double* wet, const double* m1, const double* m2,
                    const double* m3, int n);

  // The engine writes these two at every block start.
  double mFeedback = 0.7;
  bool mSuperStereo = true;

private:
  static constexpr int kStages = 4;

  struct Bounds
  {
    double low = 1.0;
    double high = 1.0;
  };

  void SetStageFreq(int stage, double hz);
  double Limit(int stage, double scale) const;
  // The integrator gains of a stage for the left and right corner scales.
  StereoSample Gains(int stage, double left, double right) const;
  StereoSample Gain(int stage, double scale) const;
  StereoSample RunChain(double x, const StereoSample (&gains)[kStages]);
  double RunLeftChain(double x, const StereoSample (&gains)[kStages]);
  void Mix(double* left, double* right, StereoSample wet) const;

  LFO mLFO;
  StereoOTAAllPass mStages[kStages];
  double mLevel = 1.0;
  double mDry = 0.0;
  StereoSample mLast{0.0};
  double mDepth = 0.0; // natural-log units: a sweep of 1 is a factor of 8
  Bounds mBounds[kStages];
};
