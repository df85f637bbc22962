// The panel as data: where every control stands, which strip it shows, which parameter
// or tag it carries and how finely a knob turns, in attach order (which is drawing
// order; the mouse goes to the last-attached control under the pointer). LayoutPanel
// attaches the 84 controls from these tables; compile-time checks keep the tables whole.
//
// Coordinates are logical pixels of the 790 x 350 panel; a control's rectangle is its
// position plus one frame of its strip (the radial markers are placed by their centre).
#pragma once

#include "editor/ControlTags.h"
#include "plugin/QuorvelParams.h"
#include "resources/PanelArt.h"

#include <array>
#include <functional>

namespace iplug::igraphics
{
class IGraphics;
}

namespace quorvel::panel
{

enum EStrip
{
  kStripBackground = 0,
  kStripGlowRed,
  kStripGlowYellow,
  kStripGlowGreen,
  kStripKnobCap,
  kStripTinyKnob,
  kStripBigKnob,
  kStripEnvSlider,
  kStripModSwitchL,
  kStripModSwitchR,
  kStripFilterShape,
  kStripPhaserStereo,
  kStripChorusStereo,
  kStripMeterOuter,
  kStripMeterInner,
  kStripToggleV,
  kStripToggleH,
  kStripTrim,
  kStripLFO,
  kStripMotorButton,
  kStripSidechain,
  kStripSync,
  kNumStrips
};
// The strips in the order the layout loads them, with their frame counts, are the art's own table.
static_assert(kNumStrips == quorvel::art::kStrips.size());

// An LED or a needle meter: a glow or a meter strip at (x, y).
struct DisplayRow
{
  float x;
  float y;
  EStrip strip;
  EControlTags tag;
};

// LEDs, in attach order. Some glows stand partly outside the panel.
inline constexpr std::array<DisplayRow, 17> kLEDs = {{
    {137, 25, kStripGlowRed, kTagCutoffModLED},
    {93, 168, kStripGlowRed, kTagDriveModLED},
    {215, 271, kStripGlowRed, kTagChorusWetModLED},
    {164, 240, kStripGlowRed, kTagChorusDelayModLED},
    {506, 228, kStripGlowRed, kTagOutputModLED},
    {705, 243, kStripGlowRed, kTagPhaserWetModLED},
    {583, 100, kStripGlowRed, kTagPhaserFreq1ModLED},
    {659, 138, kStripGlowRed, kTagPhaserFreq2ModLED},
    {734, 100, kStripGlowRed, kTagPhaserFreq3ModLED},
    {605, 269, kStripGlowRed, kTagLimiterLED},
    {383, 189, kStripGlowRed, kTagGateClosedLED},
    {376, 206, kStripGlowYellow, kTagGateHoldLED},
    {373, 222, kStripGlowGreen, kTagGateOpenLED},
    {59, -3, kStripGlowGreen, kTagFilterOnLED},
    {-3, 167, kStripGlowGreen, kTagDriveOnLED},
    {101, 325, kStripGlowGreen, kTagChorusOnLED},
    {550, -3, kStripGlowGreen, kTagPhaserOnLED},
}};

// Each meter is placed so that its needle's pivot lands on the meters' common centre
// (the outer one at 317, 25, the inner one at 344, 52).
constexpr DisplayRow MeterAtCentre(EStrip strip, EControlTags tag)
{
  const art::StripArt& meter = art::kStrips[strip];
  return {art::kMeterCentreX - meter.pivotX, art::kMeterCentreY - meter.pivotY, strip, tag};
}

inline constexpr std::array<DisplayRow, 2> kMeters = {
    MeterAtCentre(kStripMeterOuter, kTagGateMeter),
    MeterAtCentre(kStripMeterInner, kTagFollowerMeter),
};

// Radial markers: short lines on circles about the meters' common centre, over the same arc.
inline constexpr float kMarkerCentreX = art::kMeterCentreX;
inline constexpr float kMarkerCentreY = art::kMeterCentreY;
inline constexpr double kMarkerAngleMin = art::kMeterAngleMin;
inline constexpr double kMarkerAngleMax = art::kMeterAngleMax;
inline constexpr float kMarkerOpacity = 0.85f;

enum class EMarkerColour
{
  kRed,
  kYellow,
  kGreen
};

struct MarkerRow
{
  double innerRadius;
  double outerRadius;
  EMarkerColour colour;
  EControlTags tag;
};

inline constexpr std::array<MarkerRow, 4> kMarkers = {{
    {30, 52, EMarkerColour::kRed, kTagFloorMarker},
    {30, 52, EMarkerColour::kYellow, kTagCeilingMarker},
    {63, 77, EMarkerColour::kRed, kTagGateOffMarker},
    {63, 77, EMarkerColour::kGreen, kTagGateOnMarker},
}};

enum class EKind
{
  kKnob,
  kSwitch,
  kMotorizedKnob
};

inline constexpr int kNoTag = -1;

struct ParamRow
{
  EKind kind;
  float x;
  float y;
  EStrip strip;
  EParams param;
  double gearing; // knobs only: larger is slower
  int tag;
};

// Parameter controls, in attach order: every parameter but "brickwall limit" and
// "unused" has exactly one.
inline constexpr std::array<ParamRow, 58> kParamControls = {{
    {EKind::kSwitch, 358, 160, kStripMotorButton, kMotorizedKnobs, 0, kNoTag},
    {EKind::kKnob, 376, 86, kStripTrim, kInputTrim, 10.0, kNoTag},
    {EKind::kSwitch, 290, 199, kStripSidechain, kSidechainDetector, 0, kNoTag},
    {EKind::kSwitch, 536, 74, kStripSync, kLFO1TempoSync, 0, kNoTag},
    {EKind::kSwitch, 473, 171, kStripSync, kLFO2TempoSync, 0, kNoTag},
    {EKind::kKnob, 498, 88, kStripLFO, kLFO1Shape, 6.0, kNoTag},
    {EKind::kKnob, 494, 185, kStripLFO, kLFO2Shape, 6.0, kNoTag},
    {EKind::kSwitch, 83, 5, kStripToggleH, kCutoffFilterEnable, 0, kNoTag},
    {EKind::kSwitch, 1, 190, kStripToggleV, kDriveEnable, 0, kNoTag},
    {EKind::kSwitch, 125, 333, kStripToggleH, kChorusEnable, 0, kNoTag},
    {EKind::kSwitch, 573, 5, kStripToggleH, kPhaserEnable, 0, kNoTag},
    {EKind::kSwitch, 181, 6, kStripFilterShape, kCutoffFilterShape, 0, kNoTag},
    {EKind::kSwitch, 689, 6, kStripPhaserStereo, kPhaserSuperStereo, 0, kNoTag},
    {EKind::kSwitch, 248, 333, kStripChorusStereo, kChorusSuperStereo, 0, kNoTag},
    {EKind::kSwitch, 98, 86, kStripModSwitchL, kCutoffFilterModulationSource, 0, kNoTag},
    {EKind::kSwitch, 43, 202, kStripModSwitchL, kDriveModulationSource, 0, kNoTag},
    {EKind::kSwitch, 117, 285, kStripModSwitchL, kChorusDelayModulationSource, 0, kNoTag},
    {EKind::kSwitch, 252, 285, kStripModSwitchL, kChorusWetModulationSource, 0, kNoTag},
    {EKind::kSwitch, 541, 283, kStripModSwitchR, kOutputModulationSource, 0, kNoTag},
    {EKind::kSwitch, 677, 306, kStripModSwitchR, kPhaserWetModulationSource, 0, kNoTag},
    {EKind::kSwitch, 577, 172, kStripModSwitchR, kPhaserFrequency1ModulationSource, 0, kNoTag},
    {EKind::kSwitch, 653, 212, kStripModSwitchR, kPhaserFrequency2ModulationSource, 0, kNoTag},
    {EKind::kSwitch, 728, 172, kStripModSwitchR, kPhaserFrequency3ModulationSource, 0, kNoTag},
    {EKind::kKnob, 104, 64, kStripKnobCap, kCutoffFilterModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 50, 182, kStripKnobCap, kDriveModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 260, 264, kStripKnobCap, kChorusWetModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 126, 264, kStripKnobCap, kChorusDelayModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 553, 263, kStripKnobCap, kOutputModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 691, 284, kStripKnobCap, kPhaserWetModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 590, 148, kStripKnobCap, kPhaserFrequency1ModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 666, 189, kStripKnobCap, kPhaserFrequency2ModulationStrength, 6.0, kNoTag},
    {EKind::kKnob, 743, 148, kStripKnobCap, kPhaserFrequency3ModulationStrength, 6.0, kNoTag},
    {EKind::kMotorizedKnob, 174, 64, kStripBigKnob, kCutoffFilterFrequency, 6.0, kTagCutoffKnob},
    {EKind::kMotorizedKnob, 140, 155, kStripBigKnob, kDrive, 6.0, kTagDriveKnob},
    {EKind::kMotorizedKnob, 187, 289, kStripTinyKnob, kChorusWet, 6.0, kTagChorusWetKnob},
    {EKind::kMotorizedKnob, 209, 216, kStripBigKnob, kChorusDelay, 6.0, kTagChorusDelayKnob},
    {EKind::kMotorizedKnob, 495, 282, kStripTinyKnob, kOutput, 6.0, kTagOutputKnob},
    {EKind::kMotorizedKnob, 754, 251, kStripTinyKnob, kPhaserWet, 6.0, kTagPhaserWetKnob},
    {EKind::kMotorizedKnob, 593, 70, kStripTinyKnob, kPhaserFrequency1, 6.0, kTagPhaserFreq1Knob},
    {EKind::kMotorizedKnob, 668, 109, kStripTinyKnob, kPhaserFrequency2, 6.0, kTagPhaserFreq2Knob},
    {EKind::kMotorizedKnob, 745, 70, kStripTinyKnob, kPhaserFrequency3, 6.0, kTagPhaserFreq3Knob},
    {EKind::kKnob, 16, 92, kStripKnobCap, kHighPassFrequency, 6.0, kNoTag},
    {EKind::kKnob, 49, 48, kStripKnobCap, kResonance, 6.0, kNoTag},
    {EKind::kSwitch, 204, 140, kStripToggleV, kDriveFeedback, 0, kNoTag},
    {EKind::kKnob, 68, 282, kStripTinyKnob, kChorusSpread, 6.0, kNoTag},
    {EKind::kKnob, 664, 45, kStripKnobCap, kPhaserFeedback, 6.0, kNoTag},
    {EKind::kKnob, 255, 81, kStripKnobCap, kEnvelopeFollowerSpeed, 6.0, kNoTag},
    {EKind::kKnob, 269, 136, kStripTinyKnob, kEnvelopeFollowerFloor, 6.0, kNoTag},
    {EKind::kKnob, 275, 30, kStripTinyKnob, kEnvelopeFollowerCeiling, 6.0, kNoTag},
    {EKind::kKnob, 501, 35, kStripKnobCap, kLFO1Rate, 6.0, kNoTag},
    {EKind::kKnob, 501, 134, kStripKnobCap, kLFO2Rate, 6.0, kNoTag},
    {EKind::kKnob, 415, 223, kStripKnobCap, kADSRGateOnThreshold, 6.0, kNoTag},
    {EKind::kKnob, 354, 201, kStripTinyKnob, kADSRGateHysteresis, 6.0, kNoTag},
    {EKind::kKnob, 336, 238, kStripTinyKnob, kADSRGateHold, 6.0, kNoTag},
    {EKind::kKnob, 352, 273, kStripEnvSlider, kADSRAttack, 1.0, kNoTag},
    {EKind::kKnob, 378, 273, kStripEnvSlider, kADSRDecay, 1.0, kNoTag},
    {EKind::kKnob, 403, 273, kStripEnvSlider, kADSRSustain, 1.0, kNoTag},
    {EKind::kKnob, 428, 273, kStripEnvSlider, kADSRRelease, 1.0, kNoTag},
}};

// The hot spot that opens the manual, 40 x 14, attached after every parameter control.
inline constexpr float kManualHotspot[4] = {375, 137, 415, 151};

// The UI-scale corner grip: the last control, over everything.
inline constexpr float kCornerSize = 40.f;
inline constexpr float kCornerHandleSize = 20.f;
inline constexpr float kCornerLabelSize = 12.f;
inline constexpr std::array<float, 5> kSnapScales = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

// Background, LEDs, meters, markers, parameter controls, hot spot, corner.
inline constexpr int kNumControls =
    1 + int(kLEDs.size() + kMeters.size() + kMarkers.size() + kParamControls.size()) + 2;
static_assert(kNumControls == 84);

consteval bool EveryParameterOnceUpToMotorizedKnobs()
{
  std::array<int, kNumParams> uses{};
  for (const ParamRow& row : kParamControls)
    ++uses[row.param];
  for (int p = 0; p < kNumParams; ++p)
    if (uses[p] != ((p == kBrickwallLimit || p == kUnused) ? 0 : 1))
      return false;
  return true;
}
static_assert(EveryParameterOnceUpToMotorizedKnobs());

consteval bool EveryTagOnce()
{
  std::array<int, kTagPhaserFreq3Knob + 1> uses{};
  ++uses[kTagManualHotspot];
  for (const DisplayRow& row : kLEDs)
    ++uses[row.tag];
  for (const DisplayRow& row : kMeters)
    ++uses[row.tag];
  for (const MarkerRow& row : kMarkers)
    ++uses[row.tag];
  for (const ParamRow& row : kParamControls)
    if (row.tag != kNoTag)
      ++uses[row.tag];
  for (int tag = kTagManualHotspot; tag <= kTagPhaserFreq3Knob; ++tag)
    if (uses[tag] != 1)
      return false;
  return true;
}
static_assert(EveryTagOnce());

// Loads the font and the strips and attaches the 84 controls to a new editor context.
// manualAction runs when the hot spot is clicked. Main thread, with the window lock held.
void LayoutPanel(iplug::igraphics::IGraphics& graphics, std::function<void()> manualAction);

} // namespace quorvel::panel
