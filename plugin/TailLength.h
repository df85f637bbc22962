// How long the engine can still sound after its input goes silent, for the host's
// tail extension.
//
// Every stage that remembers its past rings down after the input stops: the ladder
// (the longer, the higher its resonance and the lower its cutoff), the resonant
// high-pass of the band-pass shapes, the always-on high-pass, the drive's low-passes,
// the phaser's all-passes and its feedback loop, and the chorus's delay line and
// all-pass. Each stage's slowest mode comes from its small-signal model at the
// settings its modulation can reach that ring longest, and rings from the loudest a
// full-scale input can make it at the output (what the stages before it let through
// at its frequency, the stages after it add) down to -60 dBFS. The stages' times add
// up: a bound from above, not a guess. A stage that sustains itself (the ladder at
// full resonance, the phaser at full feedback) or rings for longer than half a minute
// makes the tail infinite.
//
// Cheap and bounded: a few dozen fixed-size root tests, a few microseconds, and only
// when a value the tail depends on changed since the last call.
#pragma once

#include <cstdint>

class PendingParamValues;

// The parameter values the tail depends on, as the engine applies them.
struct TailSettings
{
  double inputGain = 1.0;  // the input trim
  double outputGain = 1.0; // the highest the modulated output gain reaches
  bool filterOn = false;
  int cutoffShape = 0;
  double cutoffLowHz = 0.0, cutoffHighHz = 0.0; // the range the modulation can reach
  double resonance = 0.0;
  double highPassHz = 0.0;
  bool driveOn = false;
  bool phaserOn = false;
  double phaserLowHz[3] = {}; // the lowest each modulated stage can reach
  double phaserFeedback = 0.0;
  bool chorusOn = false;
  double chorusDelayMs = 0.0; // the longest base delay the modulation can reach
  double sampleRate = 0.0;

  static TailSettings FromParams(const PendingParamValues& values, double sampleRate);
  bool operator==(const TailSettings&) const = default;
};

class TailLength
{
public:
  // Samples until the output stays below -60 dBFS after a full-scale input stops;
  // INT32_MAX (CLAP's infinite) while a stage sustains itself.
  static uint32_t Compute(const TailSettings& settings);

  // Compute for the current values, recomputed only when they changed.
  uint32_t Update(const PendingParamValues& values, double sampleRate);

private:
  TailSettings mSettings;
  uint32_t mSamples = 0;
  bool mValid = false;
};
