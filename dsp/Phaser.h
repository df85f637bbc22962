// Phaser: four nonlinear all-pass stages with feedback around stages 2 to 4.
//
// Stage 1 sits at 880 Hz and is swept by the phaser's own triangle LFO; stages
// 2 to 4 sit at three user frequencies and are swept by modulation values from
// the engine. A sweep value m scales a stage's corner by 8^m, bounded to
// 10..18000 Hz. In super-stereo mode a second chain runs for the right channel
// with the LFO half a cycle away and the engine's sweeps mirrored (8^-m).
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
  double RunChain(OTAAllPass* chain, double& lastOutput, double x, const double (&scales)[kStages]);

  LFO mLFO;
  OTAAllPass mLeft[kStages];
  OTAAllPass mRight[kStages];
  double mLevel = 1.0;
  double mDry = 0.0;
  double mLastLeft = 0.0;
  double mLastRight = 0.0;
  double mDepth = 0.0; // natural-log units: a sweep of 1 is a factor of 8
  Bounds mBounds[kStages];
};
