// The tags under which the panel attaches the controls that no parameter drives, and by
// which the idle hook finds them again; kMeterBindings below is the one place that binds
// a meter-snapshot value to the control that shows it.
#pragma once

#include "plugin/MeterSnapshot.h"

enum EControlTags
{
  kTagManualHotspot = 2,
  kTagLimiterLED,
  kTagCutoffModLED,
  kTagDriveModLED,
  kTagChorusWetModLED,
  kTagChorusDelayModLED,
  kTagOutputModLED,
  kTagPhaserWetModLED,
  kTagPhaserFreq1ModLED,
  kTagPhaserFreq2ModLED,
  kTagPhaserFreq3ModLED,
  kTagGateClosedLED,
  kTagGateHoldLED,
  kTagGateOpenLED,
  kTagFilterOnLED,
  kTagDriveOnLED,
  kTagChorusOnLED,
  kTagPhaserOnLED,
  kTagGateMeter,
  kTagFollowerMeter,
  kTagFloorMarker,
  kTagCeilingMarker,
  kTagGateOffMarker,
  kTagGateOnMarker,
  kTagCutoffKnob,
  kTagDriveKnob,
  kTagChorusWetKnob,
  kTagChorusDelayKnob,
  kTagOutputKnob,
  kTagPhaserWetKnob,
  kTagPhaserFreq1Knob,
  kTagPhaserFreq2Knob,
  kTagPhaserFreq3Knob,
};

static_assert(kTagPhaserFreq3Knob == 34);

// The control that shows each meter-snapshot slot, a row a slot, in slot order.
struct MeterBinding
{
  EMeterSlot slot;
  EControlTags tag;
};

inline constexpr MeterBinding kMeterBindings[kNumMeterSlots] = {
    {kMeterLimiter, kTagLimiterLED},
    {kMeterCutoffMod, kTagCutoffModLED},
    {kMeterDriveMod, kTagDriveModLED},
    {kMeterChorusWetMod, kTagChorusWetModLED},
    {kMeterChorusDelayMod, kTagChorusDelayModLED},
    {kMeterOutputMod, kTagOutputModLED},
    {kMeterPhaserWetMod, kTagPhaserWetModLED},
    {kMeterPhaserFreq1Mod, kTagPhaserFreq1ModLED},
    {kMeterPhaserFreq2Mod, kTagPhaserFreq2ModLED},
    {kMeterPhaserFreq3Mod, kTagPhaserFreq3ModLED},
    {kMeterGateClosed, kTagGateClosedLED},
    {kMeterGateHolding, kTagGateHoldLED},
    {kMeterGateOpen, kTagGateOpenLED},
    {kMeterFilterOn, kTagFilterOnLED},
    {kMeterDriveOn, kTagDriveOnLED},
    {kMeterChorusOn, kTagChorusOnLED},
    {kMeterPhaserOn, kTagPhaserOnLED},
    {kMeterGateLevel, kTagGateMeter},
    {kMeterFollowerLevel, kTagFollowerMeter},
    {kMeterFloor, kTagFloorMarker},
    {kMeterCeiling, kTagCeilingMarker},
    {kMeterGateOff, kTagGateOffMarker},
    {kMeterGateOn, kTagGateOnMarker},
    {kMeterCutoffPos, kTagCutoffKnob},
    {kMeterDrivePos, kTagDriveKnob},
    {kMeterChorusWetPos, kTagChorusWetKnob},
    {kMeterChorusDelayPos, kTagChorusDelayKnob},
    {kMeterOutputPos, kTagOutputKnob},
    {kMeterPhaserWetPos, kTagPhaserWetKnob},
    {kMeterPhaserFreq1Pos, kTagPhaserFreq1Knob},
    {kMeterPhaserFreq2Pos, kTagPhaserFreq2Knob},
    {kMeterPhaserFreq3Pos, kTagPhaserFreq3Knob},
};

// Row i binds slot i, to a tag of its own that is not the manual's hot spot.
constexpr bool MeterBindingsHold()
{
  for (int i = 0; i < kNumMeterSlots; ++i)
  {
    if (kMeterBindings[i].slot != i || kMeterBindings[i].tag == kTagManualHotspot)
      return false;
    for (int j = 0; j < i; ++j)
      if (kMeterBindings[j].tag == kMeterBindings[i].tag)
        return false;
  }
  return true;
}
static_assert(MeterBindingsHold(), "every snapshot slot is bound, in slot order, to a control of its own");

// The slot a display control's tag shows; kNumMeterSlots for a tag that shows none.
constexpr EMeterSlot MeterSlotOf(int tag)
{
  for (const MeterBinding& binding : kMeterBindings)
    if (binding.tag == tag)
      return binding.slot;
  return kNumMeterSlots;
}
