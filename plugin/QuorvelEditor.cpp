// The plug-in's editor hooks. The editor is made at the user's remembered display scale
// and laid out from the panel's tables; every 20 ms the idle hook copies the engine's
// meter snapshot into the LEDs, needles, markers and motorized knobs; when an editor
// closes its scale is stored for the next first opening.
//
// The idle hook runs on the instance timer's thread with the editor lock held, which
// the opening and the closing of an editor hold too, so it only ever meets a context
// that is whole; the values it sets are atomics that the display thread reads.
#include "editor/ControlTags.h"
#include "editor/DisplayScalePrefs.h"
#include "editor/ManualURL.h"
#include "editor/PanelLayout.h"
#include "editor/QuorvelLEDControl.h"
#include "editor/QuorvelMotorizedKnobControl.h"
#include "editor/QuorvelNeedleControl.h"
#include "editor/QuorvelRadialNeedleControl.h"
#include "kit/igraphics/IGraphics.h"
#include "plugin/quorvel.h"

#include <algorithm>

using namespace iplug::igraphics;

namespace
{

constexpr float kMinPreferredScale = 0.5f;
constexpr float kMaxPreferredScale = 4.f;

IGraphics* MakeEditorGraphics(IGEditorDelegate& delegate)
{
  float scale = 1.f;
  if (brannholt::prefs::LoadDisplayScale(kPluginName, scale))
    scale = std::clamp(scale, kMinPreferredScale, kMaxPreferredScale);
  return MakeGraphics(delegate, quorvel::art::kPanelWidth, quorvel::art::kPanelHeight, kMeterRateHz, scale);
}

// A control of the expected class under the tag, or null.
template <class Control>
Control* Find(IGraphics& g, int tag)
{
  return dynamic_cast<Control*>(g.GetControlWithTag(tag));
}

void SetLED(IGraphics& g, int tag, double value)
{
  if (auto* led = Find<QuorvelLEDControl>(g, tag))
    led->SetDisplayValue(value);
}

template <class Control>
void SetDisplay(IGraphics& g, int tag, double value)
{
  if (auto* control = Find<Control>(g, tag))
    control->SetDisplayValue(value);
}

void SetMotorKnob(IGraphics& g, int tag, bool motorized, double position)
{
  if (auto* knob = Find<QuorvelMotorizedKnobControl>(g, tag))
  {
    knob->Motorize(motorized);
    knob->SetMotorizedValue(position);
  }
}

} // namespace

void Quorvel::InitEditor()
{
  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(*this); };
  mLayoutFunc = [this](IGraphics* g) { LayoutEditor(g); };
}

void Quorvel::LayoutEditor(IGraphics* graphics)
{
  // The panel keeps the tags it gave each destination's LED and knob beside the destination.
  struct Destination
  {
    ModSrc* mod;
    int ledTag;
    int knobTag;
  };
  const Destination destinations[] = {
      {&mCutoffMod, kTagCutoffModLED, kTagCutoffKnob},
      {&mDriveMod, kTagDriveModLED, kTagDriveKnob},
      {&mChorusWetMod, kTagChorusWetModLED, kTagChorusWetKnob},
      {&mChorusDelayMod, kTagChorusDelayModLED, kTagChorusDelayKnob},
      {&mOutputMod, kTagOutputModLED, kTagOutputKnob},
      {&mPhaserWetMod, kTagPhaserWetModLED, kTagPhaserWetKnob},
      {&mPhaserFreq1Mod, kTagPhaserFreq1ModLED, kTagPhaserFreq1Knob},
      {&mPhaserFreq2Mod, kTagPhaserFreq2ModLED, kTagPhaserFreq2Knob},
      {&mPhaserFreq3Mod, kTagPhaserFreq3ModLED, kTagPhaserFreq3Knob},
  };
  for (const Destination& destination : destinations)
  {
    destination.mod->ledTag = destination.ledTag;
    destination.mod->knobTag = destination.knobTag;
  }
  quorvel::panel::LayoutPanel(*graphics, [this] { OpenLegacyManual(); });
}

void Quorvel::OnIdle()
{
  IGraphics* ui = GetUI();
  if (!ui)
    return;
  IGraphics& g = *ui;
  const MeterSnapshot& meters = mMeterSnapshot;
  auto slot = [&](int tag) { return meters.Load(MeterSlotOf(tag)); };

  for (int tag : {kTagFilterOnLED, kTagDriveOnLED, kTagChorusOnLED, kTagPhaserOnLED})
    SetLED(g, tag, slot(tag));
  for (int tag = kTagCutoffModLED; tag <= kTagPhaserFreq3ModLED; ++tag)
    SetLED(g, tag, slot(tag));
  for (int tag : {kTagLimiterLED, kTagGateClosedLED, kTagGateHoldLED, kTagGateOpenLED})
    SetLED(g, tag, slot(tag));

  SetDisplay<QuorvelNeedleControl>(g, kTagGateMeter, slot(kTagGateMeter));
  SetDisplay<QuorvelNeedleControl>(g, kTagFollowerMeter, slot(kTagFollowerMeter));
  for (int tag = kTagFloorMarker; tag <= kTagGateOnMarker; ++tag)
    SetDisplay<QuorvelRadialNeedleControl>(g, tag, slot(tag));

  // A knob turns with its modulation only while its stage runs; the output gain has no
  // stage switch. A switch counts as on while the engine ran its last block with it on
  // and it is still on now. The engine sees a switch turned off only at its next block,
  // which a host that has stopped processing never sends: meanwhile the knob must show
  // its own value, not the snapshot's last position. A switch turned on waits for the
  // engine, whose positions are new only once it has run with it. The engine's flags are
  // whole bytes, the parameters' values whole atomics; each is read once per knob.
  auto on = [this](const std::atomic<bool>& ran, int param) {
    return ran.load(std::memory_order_relaxed) && mPendingValues[param] >= 0.5;
  };
  auto motorized = [&](int tag) {
    if (!on(mMotorizedOn, kMotorizedKnobs))
      return false;
    switch (tag)
    {
      case kTagCutoffKnob: return on(mFilterOn, kCutoffFilterEnable);
      case kTagDriveKnob: return on(mDriveOn, kDriveEnable);
      case kTagChorusWetKnob:
      case kTagChorusDelayKnob: return on(mChorusOn, kChorusEnable);
      case kTagOutputKnob: return true;
      default: return on(mPhaserOn, kPhaserEnable);
    }
  };
  for (int tag = kTagCutoffKnob; tag <= kTagPhaserFreq3Knob; ++tag)
    SetMotorKnob(g, tag, motorized(tag), slot(tag));
}

void Quorvel::OnUIClose()
{
  if (const IGraphics* g = GetUI())
    brannholt::prefs::SaveDisplayScale(kPluginName, g->GetDrawScale());
}

void Quorvel::OpenLegacyManual()
{
  iplug::igraphics::OpenLegacyManual(GetUI(), kMakerHomePage);
}
