/*
 * Builds the panel's placement tables at compile time, which the background art reads. Each
 * control place joins one row of the editor's layout table with its strip's name and with the
 * legend, side and scale found for its parameter in kLegends. Each LED place copies an LED row's
 * strip and corner. A static_assert makes every legend name exactly one control exactly once, so a
 * renamed or removed parameter stops the build instead of quietly losing its legend. ControlPlaces
 * and LedPlaces return spans over the finished arrays, and PlaceRect turns a place into the area
 * its strip covers.
 */
#include "PanelPlaces.h"

#include "PanelArt.h"

#include "editor/PanelLayout.h"

#include <array>

namespace quorvel::art
{

namespace
{

using enum LabelSide;

// What the background prints round a parameter's control: its legend, on which side, and
// whether a scale of dots surrounds it. Controls not listed get neither.
struct Legend
{
  EParams param;
  const char* label;
  // The side of the control the legend is printed on; kNone appears only for controls that have no
  // entry in kLegends.
  LabelSide side;
  bool scale;
};

// clang-format off
constexpr std::array<Legend, 42> kLegends = {{
  {kSidechainDetector, "SIDECHAIN", kAbove, false},
  {kLFO1TempoSync, "SYNC", kAbove, false},
  {kLFO2TempoSync, "SYNC", kAbove, false},
  {kLFO1Shape, "SHAPE", kRight, true},
  {kLFO2Shape, "SHAPE", kRight, true},
  {kPhaserSuperStereo, "WIDE", kRight, false},
  {kChorusSuperStereo, "WIDE", kRight, false},
  {kCutoffFilterModulationStrength, "MOD", kRight, true},
  {kDriveModulationStrength, "MOD", kRight, true},
  {kChorusWetModulationStrength, "MOD", kRight, true},
  {kChorusDelayModulationStrength, "MOD", kRight, true},
  {kOutputModulationStrength, "MOD", kRight, true},
  {kPhaserWetModulationStrength, "MOD", kRight, true},
  {kPhaserFrequency1ModulationStrength, "MOD", kRight, true},
  {kPhaserFrequency2ModulationStrength, "MOD", kRight, true},
  {kPhaserFrequency3ModulationStrength, "MOD", kRight, true},
  {kCutoffFilterFrequency, "CUTOFF", kBelow, true},
  {kDrive, "DRIVE", kBelow, true},
  {kChorusWet, "WET", kBelow, true},
  {kChorusDelay, "DELAY", kBelow, true},
  {kOutput, "LEVEL", kBelow, true},
  {kPhaserWet, "WET", kBelow, true},
  {kPhaserFrequency1, "FREQ 1", kBelow, true},
  {kPhaserFrequency2, "FREQ 2", kBelow, true},
  {kPhaserFrequency3, "FREQ 3", kBelow, true},
  {kHighPassFrequency, "HIGH PASS", kBelow, true},
  {kResonance, "RESONANCE", kBelow, true},
  {kDriveFeedback, "FEEDBACK", kBelow, false},
  {kChorusSpread, "SPREAD", kBelow, true},
  {kPhaserFeedback, "FEEDBACK", kBelow, true},
  {kEnvelopeFollowerSpeed, "SPEED", kBelow, true},
  {kEnvelopeFollowerFloor, "FLOOR", kBelow, true},
  {kEnvelopeFollowerCeiling, "CEILING", kBelow, true},
  {kLFO1Rate, "RATE", kBelow, true},
  {kLFO2Rate, "RATE", kBelow, true},
  {kADSRGateOnThreshold, "THRESHOLD", kBelow, true},
  {kADSRGateHysteresis, "HYST", kLeft, true},
  {kADSRGateHold, "HOLD", kLeft, true},
  {kADSRAttack, "A", kBelow, false},
  {kADSRDecay, "D", kBelow, false},
  {kADSRSustain, "S", kBelow, false},
  {kADSRRelease, "R", kBelow, false},
}};
// clang-format on

consteval Legend LegendOf(EParams param)
{
  // A linear search over the 42 entries; being consteval it runs only while compiling.
  for (const Legend& legend : kLegends)
    if (legend.param == param)
      return legend;
  // A control with no entry gets an empty label, no side and no scale.
  return {param, "", kNone, false};
}

// The places come from the editor's own layout table, so the legends and scales drawn into
// the background can never drift from where the controls are attached.
consteval std::array<ControlPlace, panel::kParamControls.size()> MakeControlPlaces()
{
  std::array<ControlPlace, panel::kParamControls.size()> places{};
  for (size_t i = 0; i < places.size(); ++i)
  {
    const panel::ParamRow& row = panel::kParamControls[i];
    const Legend legend = LegendOf(row.param);
    // The row's strip index selects its name from kStrips, and place i always describes row i of
    // kParamControls.
    places[i] = {kStrips[row.strip].name, row.x, row.y, legend.label, legend.side, legend.scale};
  }
  return places;
}

consteval std::array<LedPlace, panel::kLEDs.size()> MakeLedPlaces()
{
  std::array<LedPlace, panel::kLEDs.size()> places{};
  for (size_t i = 0; i < places.size(); ++i)
    places[i] = {kStrips[panel::kLEDs[i].strip].name, panel::kLEDs[i].x, panel::kLEDs[i].y};
  return places;
}

// For each legend, counts the layout rows that use its parameter and the legends that repeat it.
// Two entries for kDrive would give legends == 2, and a legend whose parameter has no control
// would give controls == 0; either case returns false.
consteval bool EveryLegendNamesOneControlOnce()
{
  for (const Legend& legend : kLegends)
  {
    int controls = 0;
    for (const panel::ParamRow& row : panel::kParamControls)
      controls += row.param == legend.param;
    int legends = 0;
    for (const Legend& other : kLegends)
      legends += other.param == legend.param;
    if (controls != 1 || legends != 1)
      return false;
  }
  return true;
}
// A failure here stops compilation, so kLegends and the editor's layout table have to change
// together.
static_assert(EveryLegendNamesOneControlOnce());

// Built while compiling and given static storage, so the spans handed out below stay valid for the
// whole run.
constexpr std::array<ControlPlace, panel::kParamControls.size()> kControls = MakeControlPlaces();
constexpr std::array<LedPlace, panel::kLEDs.size()> kLeds = MakeLedPlaces();

} // namespace

std::span<const ControlPlace> ControlPlaces()
{
  return kControls;
}

std::span<const LedPlace> LedPlaces()
{
  return kLeds;
}

Rect PlaceRect(const ControlPlace& place)
{
  const StripArt& s = Strip(place.strip);
  // The rectangle is the strip's frame size set at the place's top-left corner; a place at (10,
  // 20) on a 36-by-18 strip gives (10, 20) to (46, 38), with the far edges exclusive in Overlaps.
  return {place.x, place.y, place.x + double(s.width), place.y + double(s.height)};
}

} // namespace quorvel::art
