/*
 * Builds the plug-in's single parameter table at compile time and proves it ordered before any
 * code can use it. MakeParamTable lists one ParamRow per EParams enumerator and kParamTable holds
 * the result. TableIsInIndexOrder and the static_assert after it refuse to compile unless row i
 * describes parameter i, so kParamTable[p] can be read directly for any parameter p. Choice and
 * modulation-source rows point at the text arrays declared just above the table, and each row's
 * max gives its last valid text index. Modulation rows carry only their destination's name, and
 * EParamKind says how the full name is formed.
 */
#pragma once
// Every fact about Quorvel's 60 parameters in one place: their indices (EParams), the
// modulation sources a "... modulation source" parameter chooses (ESrc), and one
// constexpr table with each parameter's name, kind, default, range, step, unit label,
// knob curve and value texts. The plug-in declares its parameters from the table, the
// engine reads the ranges and curves it shares with them from it, the presets name
// parameters by their EParams enumerators. Plain data: no kit header needed.

#include <array>

// The enumerators run from 0 with no gaps, so each one is both a parameter's index and its
// position in kParamTable; kNumParams comes last and is the count (60). Inserting or moving an
// enumerator shifts every later index, so the table's rows must move with it.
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
  // This is not a parameter. It sizes kParamTable and bounds the order check.
  kNumParams
};

// Modulation sources, the values of every "... modulation source" parameter.
enum ESrc
{
  // The order matters: these values are what the modulation-source parameters store, kSrcTexts is
  // indexed by them, and those rows' max of 4 is kNumSrcs minus one. kSrcNone is 2, so a row
  // defaulting to no modulation stores 2.
  kSrcLFO1 = 0,
  kSrcADSR,
  kSrcNone,
  kSrcEnvFollower,
  kSrcLFO2,
  kNumSrcs
};

// Tells a reader which fields of a row matter. Only kChoice and kModSource rows set texts, and
// every kSwitch row here spans 0 to 1 with step 1.
enum class EParamKind
{
  kSwitch,     // off / on
  kChoice,     // values 0 .. max, each with its text
  kNumber,     // a double with a linear (shape 1) or power-curve shape
  kModSource,  // the destination's name: "<name> modulation source", the source choices
  kModStrength // the destination's name: "<name> modulation strength", a number like kNumber
};

// One row per parameter, kept an aggregate so the table can be built inside a constexpr function.
// Every value is a double whatever the kind, so switches, choices and sources hold whole numbers.
struct ParamRow
{
  // Must equal the row's position in kParamTable, which the static_assert at the end enforces.
  EParams index;
  // For kModSource and kModStrength rows this is only the destination's name, so several rows
  // share one name: the drive source, drive strength and drive amount rows all say "drive".
  const char* name;
  EParamKind kind;
  // For kModSource rows this is an ESrc value. It is kSrcNone (2) for most of them and kSrcLFO2
  // (4) for the three phaser frequencies, whose strengths default to 1 rather than 0.
  double defaultValue;
  // Only kModStrength rows go below zero here, spanning -1 to 1, so a strength can be negative.
  double min;
  double max;
  double step;
  const char* label;
  // A value of 1 means linear. The table uses 1.5 to 4 for curved controls, such as the
  // frequencies (2.5, and 4 for the high pass) and the ADSR times (2.5).
  double shape;
  // Null for rows without value texts. The pointer carries no length, so max must stay within the
  // array: kLFOShapeTexts has five entries for max 4, and kCutoffShapeTexts has three for max 2.
  const char* const* texts;
};

inline constexpr const char* kLFOShapeTexts[] = {"sine", "tri", "nonlinear", "saw", "square"};
inline constexpr const char* kCutoffShapeTexts[] = {"low pass", "wide band pass", "narrow band pass"};
// Sized by kNumSrcs and written in ESrc order, so source value 2 (kSrcNone) reads "no modulation"
// and value 4 reads "LFO 2".
inline constexpr const char* kSrcTexts[kNumSrcs] = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};

// Rows must appear in EParams order. Too many rows fails to compile, and a missing, duplicated or
// swapped row is caught by TableIsInIndexOrder. The double braces are the std::array aggregate and
// its inner C array, and using enum needs C++20. Enumerators such as kSrcNone convert implicitly
// to double in the default column.
constexpr std::array<ParamRow, kNumParams> MakeParamTable()
{
  using enum EParamKind;
  // clang-format off
  return {{
//  index                                 name                                   kind          default           min    max      step  label  shape  texts
  { kSidechainDetector,                  "sidechain detector",                  kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kInputTrim,                          "input trim",                          kNumber,      0,                -8,    24,      0.1,  "dB",  1,     nullptr },
  { kLFO1Rate,                           "LFO 1 rate",                          kNumber,      0.5,              0,     1,       0.01, "",    2,     nullptr },
  { kLFO2Rate,                           "LFO 2 rate",                          kNumber,      0.2,              0,     1,       0.01, "",    2,     nullptr },
  { kLFO1TempoSync,                      "LFO 1 tempo sync",                    kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kLFO2TempoSync,                      "LFO 2 tempo sync",                    kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kLFO1Shape,                          "LFO 1 shape",                         kChoice,      1,                0,     4,       1,    "",    1,     kLFOShapeTexts },
  { kLFO2Shape,                          "LFO 2 shape",                         kChoice,      1,                0,     4,       1,    "",    1,     kLFOShapeTexts },
  { kEnvelopeFollowerSpeed,              "envelope follower speed",             kNumber,      0.25,             0,     1,       0.01, "",    1,     nullptr },
  { kEnvelopeFollowerFloor,              "envelope follower floor",             kNumber,      -18,              -24,   0,       0.01, "dB",  1,     nullptr },
  { kEnvelopeFollowerCeiling,            "envelope follower ceiling",           kNumber,      -3,               -24,   0,       0.01, "dB",  1,     nullptr },
  { kADSRGateOnThreshold,                "ADSR gate on threshold",              kNumber,      -12,              -24,   0,       0.01, "dB",  1,     nullptr },
  { kADSRGateHysteresis,                 "ADSR gate hysteresis",                kNumber,      3,                0,     18,      0.01, "dB",  1,     nullptr },
  { kADSRGateHold,                       "ADSR gate hold",                      kNumber,      0,                0,     500,     1,    "ms",  1,     nullptr },
  { kADSRAttack,                         "ADSR attack",                         kNumber,      0.06666666666667, 0,     1,       0.01, "",    2.5,   nullptr },
  { kADSRDecay,                          "ADSR decay",                          kNumber,      0.16666666666667, 0,     1,       0.01, "",    2.5,   nullptr },
  { kADSRSustain,                        "ADSR sustain",                        kNumber,      0.75,             0,     1,       0.01, "",    1,     nullptr },
  { kADSRRelease,                        "ADSR release",                        kNumber,      0.08333333333333, 0,     1,       0.01, "",    2.5,   nullptr },
  { kCutoffFilterEnable,                 "cutoff filter enable",                kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kCutoffFilterShape,                  "cutoff filter shape",                 kChoice,      0,                0,     2,       1,    "",    1,     kCutoffShapeTexts },
  { kCutoffFilterModulationSource,       "cutoff filter",                       kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kCutoffFilterModulationStrength,     "cutoff filter",                       kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kCutoffFilterFrequency,              "cutoff filter frequency",             kNumber,      18000,            10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kResonance,                          "resonance",                           kNumber,      0,                0,     1,       0.01, "",    2,     nullptr },
  { kHighPassFrequency,                  "high pass frequency",                 kNumber,      10,               10,    18000,   1,    "Hz",  4,     nullptr },
  { kDriveEnable,                        "drive enable",                        kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kDriveModulationSource,              "drive",                               kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kDriveModulationStrength,            "drive",                               kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kDrive,                              "drive",                               kNumber,      0,                0,     1,       0.01, "",    1,     nullptr },
  { kDriveFeedback,                      "drive feedback",                      kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kPhaserEnable,                       "phaser enable",                       kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kPhaserWetModulationSource,          "phaser wet",                          kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserWetModulationStrength,        "phaser wet",                          kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserWet,                          "phaser wet",                          kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency1ModulationSource,   "phaser frequency 1",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency1ModulationStrength, "phaser frequency 1",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency1,                   "phaser frequency 1",                  kNumber,      3400,             10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFrequency2ModulationSource,   "phaser frequency 2",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency2ModulationStrength, "phaser frequency 2",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency2,                   "phaser frequency 2",                  kNumber,      110,              10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFrequency3ModulationSource,   "phaser frequency 3",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency3ModulationStrength, "phaser frequency 3",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency3,                   "phaser frequency 3",                  kNumber,      12000,            10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFeedback,                     "phaser feedback",                     kNumber,      0.7,              0,     1,       0.01, "",    1,     nullptr },
  { kPhaserSuperStereo,                  "phaser super stereo",                 kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kChorusEnable,                       "chorus enable",                       kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kChorusWetModulationSource,          "chorus wet",                          kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kChorusWetModulationStrength,        "chorus wet",                          kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kChorusWet,                          "chorus wet",                          kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kChorusDelayModulationSource,        "chorus delay",                        kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kChorusDelayModulationStrength,      "chorus delay",                        kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kChorusDelay,                        "chorus delay",                        kNumber,      0.25,             0,     1,       0.01, "",    1.5,   nullptr },
  { kChorusSpread,                       "chorus spread",                       kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kChorusSuperStereo,                  "chorus super stereo",                 kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kOutputModulationSource,             "output",                              kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kOutputModulationStrength,           "output",                              kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kOutput,                             "output",                              kNumber,      1,                0,     2,       0.01, "",    1,     nullptr },
  { kMotorizedKnobs,                     "motorized knobs",                     kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kBrickwallLimit,                     "brickwall limit",                     kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kUnused,                             "unused",                              kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  }};
  // clang-format on
}

// Being inline constexpr gives one table shared by every translation unit that includes this
// header, filled entirely at compile time.
inline constexpr std::array<ParamRow, kNumParams> kParamTable = MakeParamTable();

// Returns false at the first row whose index differs from its position. For example, if the LFO 1
// and LFO 2 rate rows were swapped, kParamTable[2].index would be kLFO2Rate (3), the check would
// return false, and the static_assert would stop the build.
constexpr bool TableIsInIndexOrder()
{
  // Checks every position from 0 to 59. Comparing the enum field with an int works because EParams
  // is unscoped and converts implicitly.
  for (int i = 0; i < kNumParams; ++i)
    if (kParamTable[i].index != i)
      return false;
  return true;
}
// Evaluated by the compiler, so a misordered table stops the build instead of making code read the
// wrong parameter's row at run time.
static_assert(TableIsInIndexOrder(), "every parameter row sits at its own index");
