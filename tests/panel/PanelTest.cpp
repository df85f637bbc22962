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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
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
    Start();
    mBuffers = std::make_unique<AudioBuffers>(SampleFormat::kFloat64, quorvel::host::PortChannels{{2}, {2}}, kBlock);
    mBuffers->Clear();
    // The editor as the plug-in makes it, drawn headless instead of into a window.
    mQuorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data));
    mQuorvel->mMakeGraphicsFunc = [this] { return new PanelGraphics(*mQuorvel, 790, 350, 18, 1.f); };
  }

  ~HostedPanel()
  {
    mQuorvel->CloseWindow();
    Stop();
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

  // The host's transport stopped and started again: no blocks in between.
  void Stop()
  {
    if (std::exchange(mProcessing, false))
      mPlugin->stop_processing(mPlugin);
  }
  void Start()
  {
    if (!mProcessing)
      mProcessing = mPlugin->start_processing(mPlugin);
    EXPECT_TRUE(mProcessing);
  }

  // Parameter changes as a host that is not processing sends them.
  void Flush(const std::map<clap_id, double>& changes)
  {
    quorvel::host::InputEventList in;
    for (const auto& [param, value] : changes)
      in.AddParamValue(0, param, value);
    quorvel::host::OutputEventList out;
    const auto* params = static_cast<const clap_plugin_params_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
    params->flush(mPlugin, in.Events(), out.Events());
  }

private:
  quorvel::host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  Quorvel* mQuorvel = nullptr;
  std::unique_ptr<AudioBuffers> mBuffers;
  bool mProcessing = false;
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

// While the host processes nothing the engine's flags keep what its last block ran. A
// switch turned off stops its knobs' motors at the next tick all the same, so that they
// show their own values; one turned on waits for the engine, whose positions are only
// then new.
TEST(Panel, WithTheHostStoppedASwitchTurnedOffStopsItsKnobsMotorsAtOnce)
{
  const std::map<clap_id, double> allOn = {
      {kMotorizedKnobs, 1}, {kCutoffFilterEnable, 1}, {kDriveEnable, 1}, {kChorusEnable, 1}, {kPhaserEnable, 1}};
  const std::set<int> everyKnob = {kTagCutoffKnob,      kTagDriveKnob,       kTagChorusWetKnob,
                                   kTagChorusDelayKnob, kTagOutputKnob,      kTagPhaserWetKnob,
                                   kTagPhaserFreq1Knob, kTagPhaserFreq2Knob, kTagPhaserFreq3Knob};
  struct Case
  {
    clap_id param;
    std::set<int> stopped;
  };
  const Case cases[] = {
      {kMotorizedKnobs, everyKnob},
      {kCutoffFilterEnable, {kTagCutoffKnob}},
      {kDriveEnable, {kTagDriveKnob}},
      {kChorusEnable, {kTagChorusWetKnob, kTagChorusDelayKnob}},
      {kPhaserEnable, {kTagPhaserWetKnob, kTagPhaserFreq1Knob, kTagPhaserFreq2Knob, kTagPhaserFreq3Knob}},
  };
  HostedPanel panel;
  IGraphics& g = panel.Open();
  auto motorized = [&g](int tag) {
    return static_cast<QuorvelMotorizedKnobControl*>(g.GetControlWithTag(tag))->IsMotorized();
  };
  for (const Case& c : cases)
  {
    panel.Start();
    panel.Process(allOn);
    panel.Stop();
    panel.Flush({{c.param, 0}});
    panel.Plug().OnIdle();
    for (int tag : everyKnob)
      EXPECT_EQ(motorized(tag), !c.stopped.contains(tag)) << "tag " << tag << " with parameter " << c.param << " off";
  }

  std::map<clap_id, double> motorOff = allOn;
  motorOff[kMotorizedKnobs] = 0;
  panel.Start();
  panel.Process(motorOff);
  panel.Stop();
  panel.Flush({{kMotorizedKnobs, 1}});
  panel.Plug().OnIdle();
  for (int tag : everyKnob)
    EXPECT_FALSE(motorized(tag)) << "tag " << tag << " turned before the engine ran";
  panel.Start();
  panel.Process();
  panel.Plug().OnIdle();
  for (int tag : everyKnob)
    EXPECT_TRUE(motorized(tag)) << "tag " << tag << " once the engine ran";
}

TEST(Panel, WithNoEditorTheIdleHookTouchesNothing)
{
  HostedPanel panel;
  panel.Process();
  panel.Plug().OnIdle();
  EXPECT_EQ(panel.Plug().GetUI(), nullptr);
}

// ---- The panel at high raster scales -----------------------------------------------------

// An image reduced to k times the panel's logical size: each pixel the average of the
// device pixels whose centres fall in it, per channel (premultiplied B, G, R, A).
struct Reduced
{
  int k = 1;
  std::vector<double> channels;
  double At(int x, int y, int c) const { return channels[(static_cast<size_t>(y) * 790 * k + x) * 4 + c]; }
};

Reduced Reduce(const IPixelImage& image, float scale, int k)
{
  const int w = 790 * k, h = 350 * k;
  const float f = scale / static_cast<float>(k); // device pixels per reduced pixel
  Reduced out{k, std::vector<double>(static_cast<size_t>(w) * h * 4, 0.0)};
  std::vector<int> counts(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < image.height; ++y)
  {
    const int ry = std::min(h - 1, static_cast<int>((y + 0.5f) / f));
    const uint8_t* row = image.data + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < image.width; ++x)
    {
      const size_t i = static_cast<size_t>(ry) * w + std::min(w - 1, static_cast<int>((x + 0.5f) / f));
      for (int c = 0; c < 4; ++c)
        out.channels[i * 4 + c] += row[x * 4 + c];
      ++counts[i];
    }
  }
  for (size_t i = 0; i < counts.size(); ++i)
    for (int c = 0; c < 4; ++c)
      out.channels[i * 4 + c] /= std::max(counts[i], 1);
  return out;
}

// Redraws the whole panel and writes it to the screenshot folder when one is named.
IPixelImage DrawAll(PanelGraphics& g, const std::string& name)
{
  g.SetAllControlsDirty();
  IRECTList rects;
  if (g.IsDirty(rects))
    g.Draw(rects);
  if (const char* folder = std::getenv("QUORVEL_SCREENSHOTS"))
    g.WriteImagePNG((std::string(folder) + "/" + name + ".png").c_str());
  return g.GetImage();
}

// Pixels where two reduced pictures differ by more than half the range in some channel,
// counted over each control's bounds but the background's: a control missing or drawn
// wrong leaves a patch of them, a missing needle a line; thin lines placed a fraction of
// a pixel apart at the two resolutions leave a few. The largest count, with its control.
struct Difference
{
  int pixels = 0;
  int control = -1;
};

Difference WorstControl(const IGraphics& g, const Reduced& a, const Reduced& b)
{
  const int k = a.k;
  Difference worst;
  for (int i = 0; i < g.NControls(); ++i)
  {
    const IRECT r = g.GetControl(i)->GetRECT();
    if (r.W() >= 790.f && r.H() >= 350.f)
      continue; // the background: every difference lies in it
    const int l = std::clamp(static_cast<int>(r.L * k), 0, 790 * k);
    const int t = std::clamp(static_cast<int>(r.T * k), 0, 350 * k);
    const int rr = std::clamp(static_cast<int>(std::ceil(r.R * k)), 0, 790 * k);
    const int bb = std::clamp(static_cast<int>(std::ceil(r.B * k)), 0, 350 * k);
    int n = 0;
    for (int y = t; y < bb; ++y)
      for (int x = l; x < rr; ++x)
      {
        double d = 0.0;
        for (int c = 0; c < 4; ++c)
          d = std::max(d, std::abs(a.At(x, y, c) - b.At(x, y, c)));
        n += d > 128.0;
      }
    if (n > worst.pixels)
      worst = {n, i};
  }
  return worst;
}

// The panel with its needles deflected by a steady tone, or at rest, at a screen and a
// draw scale.
Reduced TonePanel(float screenScale, float drawScale, const std::string& name, bool tone = true, int k = 3)
{
  HostedPanel panel;
  PanelGraphics& g = panel.Open();
  g.Resize(790, 350, drawScale);
  g.SetScreenScale(screenScale); // the strips are loaded again at the raster scale
  EXPECT_EQ(g.GetRasterScale(), static_cast<int>(std::ceil(screenScale * drawScale)));
  for (int i = 0; tone && i < 40; ++i)
    panel.Process();
  panel.Plug().OnIdle();
  const auto* needle = static_cast<QuorvelDisplayControl*>(g.GetControlWithTag(kTagFollowerMeter));
  if (tone)
  {
    EXPECT_GT(needle->GetDisplayValue(), 0.2) << "the tone moves the needles";
  }
  const IPixelImage image = DrawAll(g, name);
  EXPECT_EQ(image.width, 790 * static_cast<int>(screenScale * drawScale));
  return Reduce(image, screenScale * drawScale, k);
}

// Pixels of a control that may differ between two resolutions of the panel reduced to 3x
// (none at raster 4, 6 and 8; a dozen at 350 %); a missing needle leaves hundreds.
constexpr int kEdgePixels = 40;

// On 2x, 3x and 4x screens at 200 % the strips are larger than Cairo holds in one image
// (the long meter's at raster 8 is 1280 x 87264): every one still draws, and the panel
// reduced to the 3x picture's size matches it.
TEST(PanelRaster, EveryStripDrawsAtRasterFourSixAndEightAsAtThree)
{
  const Reduced reference = TonePanel(1.5f, 2.f, "panel-raster-3");
  HostedPanel shape;
  const IGraphics& g = shape.Open();
  for (float screen : {2.f, 3.f, 4.f})
  {
    const int raster = static_cast<int>(screen * 2.f);
    const Difference d = WorstControl(g, reference, TonePanel(screen, 2.f, "panel-raster-" + std::to_string(raster)));
    EXPECT_LE(d.pixels, kEdgePixels) << "raster " << raster << ", control " << d.control;
  }
}

// A Shift-drag of the corner to 350 % (raster 4, frames drawn between raster sizes) and
// back to 100 %: every strip shows at both, and 100 % looks as it did before the drag.
TEST(PanelRaster, AShiftDragTo350PercentAndBackShowsEveryStrip)
{
  const Reduced at300 = TonePanel(1.f, 3.f, "panel-300");
  HostedPanel panel;
  PanelGraphics& g = panel.Open();
  for (int i = 0; i < 40; ++i)
    panel.Process();
  panel.Plug().OnIdle();
  const IPixelImage image = DrawAll(g, "panel-drag-100-before");
  const std::vector<uint8_t> before(image.data, image.data + static_cast<size_t>(image.stride) * image.height);

  auto shiftDrag = [&g](float ratio) {
    const IMouseMod shift(true, false, true);
    g.OnMouseDown({IMouseInfo{780.f, 340.f, 0.f, 0.f, shift}});
    EXPECT_TRUE(g.GetResizingInProcess());
    g.OnMouseDrag({IMouseInfo{780.f * ratio, 340.f * ratio, 1.f, 1.f, shift}});
    g.OnMouseUp({IMouseInfo{780.f * ratio, 340.f * ratio, 0.f, 0.f, shift}});
    EXPECT_FALSE(g.GetResizingInProcess());
  };
  shiftDrag(3.5f);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 3.5f);
  EXPECT_EQ(g.GetRasterScale(), 4);
  const Difference d = WorstControl(g, at300, Reduce(DrawAll(g, "panel-drag-350"), 3.5f, 3));
  EXPECT_LE(d.pixels, kEdgePixels) << "at 350 %, control " << d.control;

  shiftDrag(1.f / 3.5f);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.f);
  const IPixelImage after = DrawAll(g, "panel-drag-100-after");
  ASSERT_EQ(after.height, image.height);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.data)) << "100 % differs after the drag";
}

// The idle hook marks every meter on each tick; with the snapshot unchanged none of them
// would draw anything new, so nothing is drawn; a block that moves them brings them back.
TEST(Panel, AnUnchangedSnapshotLeavesNothingToDraw)
{
  HostedPanel panel;
  PanelGraphics& g = panel.Open();
  for (int i = 0; i < 40; ++i)
    panel.Process({{kMotorizedKnobs, 1}, {kCutoffFilterEnable, 1}, {kCutoffFilterModulationSource, kSrcLFO1}});
  panel.Plug().OnIdle();
  DrawAll(g, "panel-idle");
  IRECTList rects;
  for (int tick = 0; tick < 3; ++tick)
  {
    panel.Plug().OnIdle();
    EXPECT_FALSE(g.IsDirty(rects)) << "tick " << tick;
  }
  for (int i = 0; i < 40; ++i)
    panel.Process();
  panel.Plug().OnIdle();
  EXPECT_TRUE(g.IsDirty(rects));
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
