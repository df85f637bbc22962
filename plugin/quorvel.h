// Quorvel, the plug-in class: its parameters, its saved state (the kit's
// default: the 60 values) and the hand-off of parameter values to the audio
// engine. The engine's members and functions, the presets and the editor
// hooks each have their own section below.
#pragma once

#include "kit/IPlugCLAP.h"

#include <array>
#include <atomic>

// ---- Identity ------------------------------------------------------------

constexpr const char* kPluginId = "com.brannholtaudio.quorvel";
constexpr const char* kPluginName = "Quorvel";
constexpr const char* kVendorName = "Brannholt Audio";
constexpr const char* kVersionString = "4.1.4";
constexpr const char* kMakerHomePage = "https://www.brannholtaudio.com/";
constexpr const char* kPluginDescription =
  "An analog-style modulation and filtering effect with a ladder filter, drive, phaser, chorus and four modulation sources.";

constexpr int kNumPresets = 32;

// ---- Parameters ----------------------------------------------------------

enum EParams
{
  kSidechainDetector = 0,
  kInputTrim,
  kLFO1Rate,
  kLFO2Rate,
  kLFO1TempoSync,
  kLFO2TempoSync,
  kLFO1Shape,
  kLFO2Shape,
  kEnvelopeFollowerSpeed,
  kEnvelopeFollowerFloor,
  kEnvelopeFollowerCeiling,
  kADSRGateOnThreshold,
  kADSRGateHysteresis,
  kADSRGateHold,
  kADSRAttack,
  kADSRDecay,
  kADSRSustain,
  kADSRRelease,
  kCutoffFilterEnable,
  kCutoffFilterShape,
  kCutoffFilterModulationSource,
  kCutoffFilterModulationStrength,
  kCutoffFilterFrequency,
  kResonance,
  kHighPassFrequency,
  kDriveEnable,
  kDriveModulationSource,
  kDriveModulationStrength,
  kDrive,
  kDriveFeedback,
  kPhaserEnable,
  kPhaserWetModulationSource,
  kPhaserWetModulationStrength,
  kPhaserWet,
  kPhaserFrequency1ModulationSource,
  kPhaserFrequency1ModulationStrength,
  kPhaserFrequency1,
  kPhaserFrequency2ModulationSource,
  kPhaserFrequency2ModulationStrength,
  kPhaserFrequency2,
  kPhaserFrequency3ModulationSource,
  kPhaserFrequency3ModulationStrength,
  kPhaserFrequency3,
  kPhaserFeedback,
  kPhaserSuperStereo,
  kChorusEnable,
  kChorusWetModulationSource,
  kChorusWetModulationStrength,
  kChorusWet,
  kChorusDelayModulationSource,
  kChorusDelayModulationStrength,
  kChorusDelay,
  kChorusSpread,
  kChorusSuperStereo,
  kOutputModulationSource,
  kOutputModulationStrength,
  kOutput,
  kMotorizedKnobs,
  kBrickwallLimit,
  kUnused,
  kNumParams
};

// Modulation sources, the values of every "... modulation source" parameter.
enum ESrc
{
  kSrcLFO1 = 0,
  kSrcADSR,
  kSrcNone,
  kSrcEnvFollower,
  kSrcLFO2,
  kNumSrcs
};

// The parameter values waiting for the audio engine, in EParams order.
class PendingParamValues
{
public:
  double operator[](int paramIdx) const
  {
    return mValues[static_cast<size_t>(paramIdx)].load(std::memory_order_relaxed);
  }
  void Set(int paramIdx, double value)
  {
    mValues[static_cast<size_t>(paramIdx)].store(value, std::memory_order_relaxed);
  }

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

  // -- Audio engine
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnReset() override;

  // -- Presets

  // -- Editor

private:
  void InitParameters();
  void InitModSrc(EParams src, EParams strength, const char* name, ESrc defaultSource,
                  double defaultStrength);

protected:
  // -- Audio engine state, in member order (mPendingValues first)
  PendingParamValues mPendingValues;
};
