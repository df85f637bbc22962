// The tags under which the panel attaches the controls that no parameter drives, and by
// which the idle hook finds them again. A display control's tag is its meter-snapshot
// slot plus 3; this table is the one place that binds a snapshot value to a control.
#pragma once

enum EControlTags
{
  kTagManualHotspot = 2,
  kTagLimiterLED, // slot 0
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
  kTagPhaserFreq3Knob, // slot 31
};

// The snapshot slot a display control's tag shows.
constexpr int kTagSlotOffset = 3;
static_assert(kTagPhaserFreq3Knob == 34);
static_assert(kTagLimiterLED - kTagSlotOffset == 0);
