// Quorvel, the plug-in class: its parameters, its saved state (the kit's
// default: the 60 values) and the hand-off of parameter values to the audio
// engine. The engine's members and functions, the presets and the editor
// hooks each have their own section below.
#pragma once

#include "dsp/ADSR.h"
#include "dsp/Chorus.h"
#include "dsp/EnvFollower.h"
#include "dsp/Filters.h"
#include "dsp/Gate.h"
#include "dsp/GrowBuffer.h"
#include "dsp/LFO.h"
#include "dsp/Phaser.h"
#include "dsp/Waveshape.h"
#include "kit/IPlugCLAP.h"
#include "plugin/MeterSnapshot.h"
#include "plugin/ModSrc.h"
#include "plugin/QuorvelParams.h"
#include "plugin/QuorvelVersion.h"
#include "plugin/TailLength.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cstdint>

// ---- Identity ------------------------------------------------------------

constexpr const char* kPluginId = "com.brannholtaudio.quorvel";
constexpr const char* kPluginName = "Quorvel";
constexpr const char* kVendorName = "Brannholt Audio";
constexpr const char* kMakerHomePage = "https://www.brannholtaudio.com/";
constexpr const char* kPluginDescription = "An analog-style modulation and filtering effect with a ladder filter, "
                                           "drive, phaser, chorus and four modulation sources.";

constexpr int kNumPresets = 32;

// ---- Parameters ----------------------------------------------------------

// The parameter values waiting for the audio engine, in EParams order.
class PendingParamValues
{
public:
  double operator[](int paramIdx) const
  {
    return mValues[static_cast<size_t>(paramIdx)].load(std::memory_order_relaxed);
  }
  // Sequentially consistent, as the parameters' values are: see Quorvel::OnParamChange.
  void Set(int paramIdx, double value) { mValues[static_cast<size_t>(paramIdx)].store(value); }

private:
  std::array<std::atomic<double>, kNumParams> mValues{};
};

// ---- The plug-in class ---------------------------------------------------

class Quorvel : public iplug::Plugin
{
public:
  explicit Quorvel(const iplug::InstanceInfo& info);
  ~Quorvel() override;

  // -- Parameters
  void OnParamChange(int paramIdx) override;

  // -- Audio engine (QuorvelEngine.cpp)
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnReset() override;

  // Applies every pending parameter value to the engine members and DSP blocks.
  void ApplyPendingParamState();
  // Grows the nine modulation curves and six work buffers to n samples; never shrinks.
  void ResizeBuffers(int n);
  void ResetDSPState(double sampleRate);

  // The tempo division index 0..7 of an "LFO rate" value.
  static int QuantizeTempoSyncLFO(double rate);
  // LFO shapes, frequencies and sync periods from the pending values and the host tempo.
  void SetLFOs(double sampleRate);
  // Per sample: sync restarts, normalised envelope, gate-driven ADSR, LFO values halved in place.
  void CalcModSources(const double* detectorL, const double* detectorR, double* envOut, double* adsrOut, double* lfo1,
                      double* lfo2, int n);
  // A destination's curve for the block: base moved by its source, limited to min..max.
  static double* CalcModDest(ModSrc& mod, double min, double max, double base, const double* env, const double* adsr,
                             const double* lfoA, const double* lfoB, int n);
  // The same, modulated along a power-curve knob travel of the given exponent.
  static double* CalcModDestShaped(ModSrc& mod, double min, double max, double base, const double* env,
                                   const double* adsr, const double* lfoA, const double* lfoB, int n, double shape);
  // Writes all 32 snapshot slots from the engine state and the block's last source values.
  void PublishMeterSnapshot(double env, double adsr, double lfo1, double lfo2);
  const MeterSnapshot& GetMeterSnapshot() const { return mMeterSnapshot; }

  // -- Presets

  // -- Editor (QuorvelEditor.cpp)
  // Timer thread, every 20 ms: the meter snapshot into the panel's display controls and
  // motorized knobs; nothing while no editor is open.
  void OnIdle() override;
  // Stores the closing editor's draw scale in the user's display-scale preference.
  void OnUIClose() override;

  // Opens the user manual found near the module, else the maker's home page,
  // through the desktop's opener; nothing while no editor is open. Display thread.
  void OpenLegacyManual();

private:
  // Installs the make-graphics and layout functions of the editor.
  void InitEditor();
  // Attaches the panel's 84 controls to a new editor context. Main thread.
  void LayoutEditor(iplug::igraphics::IGraphics* graphics);

  // Slot 0 "Empty" (the declared defaults), slots 1 to 26 the factory presets.
  void MakePresets();

  void InitParameters();
  // A modulation source's choices; its strength is a number of the table like any other.
  void InitModSrc(iplug::IParam& source, const ParamRow& row);

protected:
  // -- Audio engine stages (QuorvelEngine.cpp), in the order ProcessBlock runs them; open to
  // subclasses so that the engine's tests can run a block's stages in a plain loop beside
  // the skewed one.

  // The block's modulation source values, one per sample: what the destination curves read.
  struct BlockSources
  {
    const double* env;
    const double* adsr;
    const double* lfo1;
    const double* lfo2;
  };

  void DecayLimiterHold(int n, double sampleRate);
  void ResyncToTransport(int n);
  void CopyInputs(double** inputs, int n);
  BlockSources CalcBlockSources(int n);
  // Which stages run in this block.
  struct Stages
  {
    bool filter, drive, phaser, chorus;
  };
  // Every enabled stage's per-sample settings for the block; the drive amounts, or
  // nullptr while the drive is off.
  const double* PrepareStages(Stages on, const BlockSources& src, int n);
  void PrepareCutoffFilter(const BlockSources& src, int n);
  // The cutoff curve while its base glides to a new "cutoff filter frequency".
  const double* GlidingCutoff(const BlockSources& src, int n);
  // The high-pass's coefficients for the samples of a glide to a new "high pass frequency".
  void PrepareHighPass(int n);
  const double* DriveAmounts(const BlockSources& src, int n);
  void PreparePhaser(const BlockSources& src, int n);
  void PrepareChorus(const BlockSources& src, int n);
  // The stages run skewed: each on the sample this many behind the filter's.
  static constexpr int kDriveLag = 1, kPhaserLag = 2, kChorusLag = 3;
  void RunStages(Stages on, const double* drive, int n);
  // One pass: the filter on sample i, each later stage on its own earlier sample.
  // kAllInBlock: every stage is on and has its sample within the block.
  template <bool kAllInBlock>
  void RunStagesPass(Stages on, const double* drive, int i, int n);
  // One stage on sample i alone, outside the skewed loop: 0 the filter with the high-pass,
  // 1 the drive, 2 the phaser, 3 the chorus. What a plain loop, stage after stage, runs.
  void RunStage(int stage, Stages on, const double* drive, int i);
  // One sample i of one stage, in and out of the work buffers.
  void RunFilterAndHighPass(Stages on, int i);
  void RunDrive(Stages on, double drive, int i);
  void RunPhaser(Stages on, int i);
  void RunChorus(Stages on, int i);
  void ApplyOutputGain(const BlockSources& src, int n);
  // Silences each non-finite pair, or the whole block when a nonlinear filter's state
  // ran away, and then resets every DSP block.
  void SilenceNonFinite(int n, double sampleRate);
  void WriteOutputs(double** outputs, int nOut, int n);
  void AdvanceLFOs(int n);
  void CountDownToMeterSnapshot(const BlockSources& src, int n);

protected:
  // -- Audio engine state, in member order (mPendingValues first)
  PendingParamValues mPendingValues;
  // Stage flags; the idle hook reads the five atomic ones on the timer thread, a byte at a time.
  bool mSidechainOn = false;
  std::atomic<bool> mFilterOn{false};
  std::atomic<bool> mDriveOn{false};
  std::atomic<bool> mPhaserOn{true};
  std::atomic<bool> mChorusOn{true};
  bool mBrickwallOn = true;
  std::atomic<bool> mMotorizedOn{false};
  int32_t mCutoffShape = 0;
  double mTrimGain = 1.0;
  double mFloorGain = 0.0;
  double mCeilingGain = 1.0;
  double mGateOnGain = 0.0;
  double mGateOffGain = 0.0;
  double mCutoffBase = 18000.0;
  double mDriveBase = 0.0;
  double mPhaserWetBase = 1.0;
  double mChorusWetBase = 1.0;
  double mChorusDelayBase = 12.5;
  double mOutputBase = 1.0;
  double mLimiterHold = 0.0;

  ModSrc mCutoffMod;
  ModSrc mDriveMod;
  ModSrc mOutputMod;
  ModSrc mChorusWetMod;
  ModSrc mChorusDelayMod;
  ModSrc mPhaserWetMod;
  ModSrc mPhaserFreq1Mod;
  ModSrc mPhaserFreq2Mod;
  ModSrc mPhaserFreq3Mod;

  GrowBuffer<double> mEnvBuf;
  GrowBuffer<double> mADSRBuf;
  GrowBuffer<double> mWorkL;
  GrowBuffer<double> mWorkR;
  GrowBuffer<double> mDetectorL;
  GrowBuffer<double> mDetectorR;

  ADSR mADSR;
  LFO mLFO1;
  LFO mLFO2;
  LFO mLFO3; // LFO 1 at half rate, for the chorus delay
  LFO mLFO4; // LFO 2 at half rate, for the chorus delay
  EnvFollower mEnvFollower;
  Gate mGate;
  Driver mDriver;
  Phaser mPhaser;
  Chorus mChorus;
  StereoMoogLadder mLadder;
  StereoBiquad<HPF> mBandHighPass; // under the ladder in the band-pass shapes
  StereoBiquad<HPF> mHighPass;     // always on
  // The cutoff filter's coefficients at each sample of the block, and its band-pass shape.
  struct CutoffCoeffs
  {
    double tune = 0.0;
    double feedbackGain = 0.0;
    BiquadCoeffs band{};
  };
  GrowBuffer<CutoffCoeffs> mCutoffCoeffs;
  double mBandRatio = 0.0;
  double mBandGain = 1.0;
  // A filter frequency that a parameter moves glides there, by a fixed ratio a sample
  // (dsp/Glide.h). What the filters run at now, apart from the parameter values they
  // glide to.
  double mHighPassTarget = 10.0;
  double mHighPassNow = 10.0;
  double mCutoffBaseNow = 18000.0;
  double mGlideRatio = DBL_MAX; // set at activation; until then a change jumps
  // A frequency glides only from one its filter has run audio at since the last reset, in
  // the shape it has now: a filter's state holds nothing of any other. So the values of
  // the first block after a reset, and of a filter switched on or given another shape,
  // are taken at once.
  static constexpr int32_t kNoCutoffShape = -1;
  bool mHighPassSounded = false;
  bool mPhaserSounded = false;
  int32_t mCutoffShapeSounded = kNoCutoffShape;
  // The high-pass's coefficients at the first mHighPassGlideEnd samples of the block,
  // while it glides; the later samples run at its design's own.
  GrowBuffer<BiquadCoeffs> mHighPassCoeffs;
  int mHighPassGlideEnd = 0;

  // Tempo sync, in samples; a period of 0 means free running. 64-bit so that no
  // transport position or tempo can overflow them.
  int64_t mSyncCountdown[2] = {0, 0};
  int64_t mSyncPeriod[2] = {0, 0};
  int64_t mHalfSyncCountdown[2] = {0, 0};
  int64_t mHalfSyncPeriod[2] = {0, 0};
  int64_t mLastTransportPos = -1;

  int32_t mMeterCountdown = 1;
  int32_t mMeterInterval = 1;
  MeterSnapshot mMeterSnapshot;

  // The host's tail, kept with the values it was computed from.
  TailLength mTailLength;
};
