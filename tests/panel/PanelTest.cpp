// The whole panel on the plug-in itself: an instance made through the plug-in's own
// clap_entry in this process, its editor opened headless (the Cairo context stands where
// the window would), laid out by the plug-in's layout function, refreshed by its idle hook
// from the meter snapshot of blocks it really processed.

#include "editor/ControlTags.h"
#include "editor/IBBrannholtKnobControl.h"
#include "editor/IBBrannholtSwitchControl.h"
#include "editor/PanelLayout.h"
#include "editor/QuorvelLEDControl.h"
#include "editor/QuorvelManualHotspotControl.h"
#include "editor/QuorvelMotorizedKnobControl.h"
#include "editor/QuorvelNeedleControl.h"
#include "editor/QuorvelRadialNeedleControl.h"
#include "igraphics/IBitmapControl.h"
#include "igraphics/IGraphicsCairo.h"
#include "igraphics/IRasterScaleCornerDragControl.h"
#include "plugin/quorvel.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Host.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using namespace iplug::igraphics;
using quorvel::host::AudioBuffers;
using quorvel::host::SampleFormat;

constexpr uint32_t kBlock = 256;

// The headless context, with its hit test open to the tests.
class PanelGraphics : public IGraphicsCairo
{
public:
  using IGraphicsCairo::GetMouseControl;
  using IGraphicsCairo::IGraphicsCairo;
};

class HostedPanel
{
public:
  HostedPanel()
  {
    EXPECT_TRUE(clap_entry.init("/in-process/Quorvel.clap"));
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
    EXPECT_TRUE(mPlugin->init(mPlugin));
    EXPECT_TRUE(mPlugin->activate(mPlugin, 48000.0, 1, kBlock));
    EXPECT_TRUE(mPlugin->start_processing(mPlugin));
    mBuffers = std::make_unique<AudioBuffers>(SampleFormat::kFloat64, quorvel::host::PortChannels{{2}, {2}}, kBlock);
    mBuffers->Clear();
    // The editor as the plug-in makes it, drawn headless instead of into a window.
    mQuorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data));
    mQuorvel->mMakeGraphicsFunc = [this] { return new PanelGraphics(*mQuorvel, 790, 350, 18, 1.f); };
  }

  ~HostedPanel()
  {
    mQuorvel->CloseWindow();
    mPlugin->stop_processing(mPlugin);
    mPlugin->deactivate(mPlugin);
    mPlugin->destroy(mPlugin);
    clap_entry.deinit();
  }

  Quorvel& Plug() { return *mQuorvel; }
  PanelGraphics& Open()
  {
    mQuorvel->OpenWindow(nullptr);
    return static_cast<PanelGraphics&>(*mQuorvel->GetUI());
  }

  // One block of a loud sine with these parameter changes at its start.
  void Process(const std::map<clap_id, double>& changes = {})
  {
    quorvel::host::InputEventList in;
    for (const auto& [param, value] : changes)
      in.AddParamValue(0, param, value);
    for (uint32_t c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < kBlock; ++i)
        mBuffers->Input64(0, c)[i] = 0.9 * ((i / 24) % 2 ? 1.0 : -1.0);
    quorvel::host::OutputEventList out;
    const clap_process_t process = quorvel::host::MakeProcess(*mBuffers, kBlock, 0, in.Events(), out.Events());
    EXPECT_NE(mPlugin->process(mPlugin, &process), CLAP_PROCESS_ERROR);
  }

private:
  quorvel::host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  Quorvel* mQuorvel = nullptr;
  std::unique_ptr<AudioBuffers> mBuffers;
};

// The class each tag must find.
const std::type_info& ExpectedClass(int tag)
{
  if (tag == kTagManualHotspot)
    return typeid(QuorvelManualHotspotControl);
  if (tag <= kTagPhaserOnLED)
    return typeid(QuorvelLEDControl);
  if (tag <= kTagFollowerMeter)
    return typeid(QuorvelNeedleControl);
  if (tag <= kTagGateOnMarker)
    return typeid(QuorvelRadialNeedleControl);
  return typeid(QuorvelMotorizedKnobControl);
}

struct PanelShape
{
  std::vector<IRECT> rects;
  std::vector<int> tags;
  std::vector<int> params;
};

PanelShape ShapeOf(const IGraphics& g)
{
  PanelShape shape;
  for (int i = 0; i < g.NControls(); ++i)
  {
    const IControl* c = g.GetControl(i);
    shape.rects.push_back(c->GetRECT());
    shape.tags.push_back(c->GetTag());
    shape.params.push_back(c->GetParamIdx());
  }
  return shape;
}

TEST(Panel, EightyFourControlsWithTheirTagsAndParameters)
{
  HostedPanel panel;
  IGraphics& g = panel.Open();
  ASSERT_EQ(g.NControls(), 84);

  for (int tag = -5; tag <= 40; ++tag)
  {
    IControl* c = g.GetControlWithTag(tag);
    if (tag < kTagManualHotspot || tag > kTagPhaserFreq3Knob)
    {
      EXPECT_EQ(c, nullptr) << "tag " << tag;
      continue;
    }
    ASSERT_NE(c, nullptr) << "tag " << tag;
    EXPECT_EQ(typeid(*c), ExpectedClass(tag)) << "tag " << tag;
  }

  std::vector<int> bound(kNumParams, 0);
  int tagged = 0;
  for (int i = 0; i < g.NControls(); ++i)
  {
    const IControl* c = g.GetControl(i);
    if (c->GetParamIdx() >= 0)
      ++bound[c->GetParamIdx()];
    tagged += c->GetTag() >= 0;
  }
  EXPECT_EQ(tagged, kTagPhaserFreq3Knob - kTagManualHotspot + 1);
  for (int p = 0; p < kNumParams; ++p)
    EXPECT_EQ(bound[p], (p == kBrickwallLimit || p == kUnused) ? 0 : 1) << "parameter " << p;

  // Attach order is drawing order: the background first, the corner grip last.
  EXPECT_EQ(typeid(*g.GetControl(0)), typeid(IBitmapControl));
  EXPECT_EQ(typeid(*g.GetControl(83)), typeid(IRasterScaleCornerDragControl));
  EXPECT_EQ(g.GetControl(0)->GetRECT(), IRECT(0, 0, 790, 350));
}

TEST(Panel, ClicksReachTheControlThatShouldTakeThem)
{
  HostedPanel panel;
  PanelGraphics& g = panel.Open();
  // The hot spot lies over the background and the meters; the corner over everything.
  EXPECT_EQ(g.GetMouseControl(395, 144), g.GetControlWithTag(kTagManualHotspot));
  EXPECT_EQ(typeid(*g.GetMouseControl(782, 342)), typeid(IRasterScaleCornerDragControl));
  // LEDs, meters and markers let clicks through to what lies below.
  for (int tag = kTagLimiterLED; tag <= kTagGateOnMarker; ++tag)
  {
    const IRECT r = g.GetControlWithTag(tag)->GetRECT();
    const IControl* hit = g.GetMouseControl(r.MW(), r.MH());
    EXPECT_TRUE(hit == nullptr || hit->GetTag() < kTagLimiterLED || hit->GetTag() > kTagGateOnMarker)
        << "tag " << tag << " took a click";
  }
  // A knob takes its own clicks.
  const IControl* cutoff = g.GetControlWithTag(kTagCutoffKnob);
  EXPECT_EQ(g.GetMouseControl(cutoff->GetRECT().MW(), cutoff->GetRECT().MH()), cutoff);
}

TEST(Panel, AReopenBuildsTheSameSet)
{
  HostedPanel panel;
  const PanelShape first = ShapeOf(panel.Open());
  panel.Plug().CloseWindow();
  EXPECT_EQ(panel.Plug().GetUI(), nullptr);
  const PanelShape second = ShapeOf(panel.Open());
  EXPECT_EQ(first.rects, second.rects);
  EXPECT_EQ(first.tags, second.tags);
  EXPECT_EQ(first.params, second.params);
}

TEST(Panel, TheIdleHookCopiesEverySnapshotSlotToItsControl)
{
  HostedPanel panel;
  IGraphics& g = panel.Open();
  // Every stage on, the gate opened by a loud signal, modulation everywhere.
  panel.Process({{kMotorizedKnobs, 1},
                 {kCutoffFilterEnable, 1},
                 {kDriveEnable, 1},
                 {kChorusEnable, 1},
                 {kPhaserEnable, 1},
                 {kCutoffFilterModulationSource, kSrcLFO1},
                 {kDriveModulationSource, kSrcADSR}});
  for (int i = 0; i < 40; ++i)
    panel.Process();
  panel.Plug().OnIdle();

  const MeterSnapshot& meters = panel.Plug().GetMeterSnapshot();
  // Each slot on the control that says what it measures: the hold slot on the hold LED.
  const std::pair<EMeterSlot, int> shows[] = {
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
  for (const auto& [slot, tag] : shows)
  {
    const double expected = std::clamp(meters.Load(slot), 0.0, 1.0);
    IControl* c = g.GetControlWithTag(tag);
    if (auto* knob = dynamic_cast<QuorvelMotorizedKnobControl*>(c))
    {
      EXPECT_DOUBLE_EQ(knob->GetMotorizedValue(), meters.Load(slot)) << "tag " << tag;
      EXPECT_TRUE(knob->IsMotorized()) << "tag " << tag;
    }
    else
    {
      EXPECT_DOUBLE_EQ(static_cast<QuorvelDisplayControl*>(c)->GetDisplayValue(), expected) << "tag " << tag;
    }
  }
  EXPECT_EQ(static_cast<QuorvelDisplayControl*>(g.GetControlWithTag(kTagFilterOnLED))->GetDisplayValue(), 1.0);
}

TEST(Panel, MotorizationFollowsTheStageSwitches)
{
  struct Case
  {
    double motorized, filter, drive, chorus, phaser;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {1, 0, 0, 0, 1},
  };
  HostedPanel panel;
  IGraphics& g = panel.Open();
  for (const Case& c : cases)
  {
    panel.Process({{kMotorizedKnobs, c.motorized},
                   {kCutoffFilterEnable, c.filter},
                   {kDriveEnable, c.drive},
                   {kChorusEnable, c.chorus},
                   {kPhaserEnable, c.phaser}});
    panel.Plug().OnIdle();
    const bool on = c.motorized >= 0.5;
    const std::map<int, bool> expected = {
        {kTagCutoffKnob, on && c.filter >= 0.5},
        {kTagDriveKnob, on && c.drive >= 0.5},
        {kTagChorusWetKnob, on && c.chorus >= 0.5},
        {kTagChorusDelayKnob, on && c.chorus >= 0.5},
        {kTagOutputKnob, on},
        {kTagPhaserWetKnob, on && c.phaser >= 0.5},
        {kTagPhaserFreq1Knob, on && c.phaser >= 0.5},
        {kTagPhaserFreq2Knob, on && c.phaser >= 0.5},
        {kTagPhaserFreq3Knob, on && c.phaser >= 0.5},
    };
    for (const auto& [tag, motorized] : expected)
      EXPECT_EQ(static_cast<QuorvelMotorizedKnobControl*>(g.GetControlWithTag(tag))->IsMotorized(), motorized)
          << "tag " << tag << " with motorized " << c.motorized << " filter " << c.filter << " drive " << c.drive
          << " chorus " << c.chorus << " phaser " << c.phaser;
  }
}

TEST(Panel, WithNoEditorTheIdleHookTouchesNothing)
{
  HostedPanel panel;
  panel.Process();
  panel.Plug().OnIdle();
  EXPECT_EQ(panel.Plug().GetUI(), nullptr);
}

// Run in a folder without the panel's art (see CMakeLists.txt): the strips come back
// empty, and the panel still stands, draws and takes clicks.
TEST(PanelWithoutArt, DrawsLessButStands)
{
  if (!std::getenv("QUORVEL_PANEL_WITHOUT_ART"))
    GTEST_SKIP() << "runs in a folder without the art";
  HostedPanel panel;
  IGraphics& g = panel.Open();
  ASSERT_EQ(g.NControls(), 84);
  auto drawDirty = [&g] {
    g.SetAllControlsDirty();
    IRECTList rects;
    if (g.IsDirty(rects))
      g.Draw(rects);
  };
  drawDirty();
  panel.Process();
  panel.Plug().OnIdle();
  drawDirty();
  for (int i = 0; i < g.NControls(); ++i)
  {
    const IRECT r = g.GetControl(i)->GetRECT();
    g.OnMouseDown({IMouseInfo{r.MW(), r.MH(), 0.f, 0.f, IMouseMod()}});
    g.OnMouseUp({IMouseInfo{r.MW(), r.MH(), 0.f, 0.f, IMouseMod()}});
  }
}

} // namespace
