#pragma once
// What the editor may know of the engine: 32 values, each already scaled to 0..1
// for the control that shows it (control tag = slot + 3). The audio thread stores
// slot by slot, the idle timer loads slot by slot; no slot waits for another, so a
// reader may see two publications mixed, which the meters do not mind.

#include <array>
#include <atomic>

// How often a second the engine publishes the snapshot and the editor draws it.
inline constexpr int kMeterRateHz = 18;

enum EMeterSlot
{
  kMeterLimiter = 0,
  kMeterCutoffMod,
  kMeterDriveMod,
  kMeterChorusWetMod,
  kMeterChorusDelayMod,
  kMeterOutputMod,
  kMeterPhaserWetMod,
  kMeterPhaserFreq1Mod,
  kMeterPhaserFreq2Mod,
  kMeterPhaserFreq3Mod,
  kMeterGateClosed,
  kMeterGateHolding,
  kMeterGateOpen,
  kMeterFilterOn,
  kMeterDriveOn,
  kMeterChorusOn,
  kMeterPhaserOn,
  kMeterGateLevel,
  kMeterFollowerLevel,
  kMeterFloor,
  kMeterCeiling,
  kMeterGateOff,
  kMeterGateOn,
  kMeterCutoffPos,
  kMeterDrivePos,
  kMeterChorusWetPos,
  kMeterChorusDelayPos,
  kMeterOutputPos,
  kMeterPhaserWetPos,
  kMeterPhaserFreq1Pos,
  kMeterPhaserFreq2Pos,
  kMeterPhaserFreq3Pos,
  kNumMeterSlots
};

class MeterSnapshot
{
public:
  MeterSnapshot()
  {
    for (auto& slot : mSlots)
      slot.store(0.0);
    mSlots[kMeterGateClosed].store(1.0);
  }

  MeterSnapshot(const MeterSnapshot&) = delete;
  MeterSnapshot& operator=(const MeterSnapshot&) = delete;

  void Store(EMeterSlot slot, double value) { mSlots[slot].store(value); }
  double Load(EMeterSlot slot) const { return mSlots[slot].load(); }

private:
  std::array<std::atomic<double>, kNumMeterSlots> mSlots;
};

static_assert(kNumMeterSlots == 32);
static_assert(std::atomic<double>::is_always_lock_free);
