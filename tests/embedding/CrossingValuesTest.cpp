// A host's values and the user's edits of one parameter, crossing in every order: the
// plug-in linked into this program and hosted through its own clap_entry by the project's
// host, its editor embedded in a window of the host's under a private Xvfb at the host's
// scale 1 and 2, with the motorized knobs off and on, worked by pointer and key input
// through XTest. The host hands its value over by a flush while stopped, as an event of a
// block while playing, by loading a factory preset or by loading a state; before the edit
// reaches the plug-in, while the edit is under way, or after it ended.
//
// Once both are handled, the parameter's control (the value it holds), the plug-in (its
// value and its saved state) and the host's view (its own last value, or what it read
// after a load, then the plug-in's output events) agree on the value the rule gives: a
// knob or switch the user holds keeps the user's value; otherwise the later of the two
// wins, and an edit starts from the value the plug-in has.
#include "HostParamEventRecorder.h"
#include "ThreadCheckedPlugin.h"
#include "WaitFor.h"
#include "editor/PanelLayout.h"
#include "editor/QuorvelMotorizedKnobControl.h"
#include "kit/ClapHelpersPlugin.h"
#include "kit/igraphics/IGraphics.h"
#include "plugin/quorvel.h"
#include "resources/PanelArt.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "EmbeddingSupport.h"
#include "FakeInput.h"
#include "XvfbEnvironment.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using namespace std::chrono_literals;
using iplug::igraphics::IControl;
using quorvel::host::InputEventList;
using quorvel::host::OutputEventList;
using quorvel::host::SampleFormat;

constexpr uint32_t kBlock = 256;
constexpr double kTolerance = 1e-9;

// The factory preset the host loads: "chorus delay" 0.27 and "cutoff filter shape" low pass.
constexpr const char* kPresetKey = "13";

enum class Way
{
  kFlush,
  kBlock,
  kPreset,
  kState
};
enum class When
{
  kBefore,
  kDuring,
  kAfter
};

const char* Name(Way way)
{
  switch (way)
  {
    case Way::kFlush: return "a flush while stopped";
    case Way::kBlock: return "an event in a block while playing";
    case Way::kPreset: return "a preset load";
    case Way::kState: return "a state load";
  }
  return "";
}
const char* Name(When when)
{
  return when == When::kBefore   ? "before the edit"
         : when == When::kDuring ? "while the edit is under way"
                                 : "after the edit";
}

// A control's centre in the panel's logical pixels, from the layout and the art.
struct Spot
{
  float x, y;
};
const quorvel::panel::ParamRow& RowOf(EParams param)
{
  return *std::find_if(quorvel::panel::kParamControls.begin(), quorvel::panel::kParamControls.end(),
                       [param](const quorvel::panel::ParamRow& row) { return row.param == param; });
}
Spot CentreOf(EParams param)
{
  const quorvel::panel::ParamRow& row = RowOf(param);
  const quorvel::art::StripArt& strip = quorvel::art::kStrips[row.strip];
  return {row.x + strip.width * 0.5f, row.y + strip.height * 0.5f};
}
// A spot of the panel where no parameter control lies.
constexpr Spot kBlank = {440.f, 20.f};
bool IsBlank(Spot s)
{
  return std::none_of(quorvel::panel::kParamControls.begin(), quorvel::panel::kParamControls.end(),
                      [s](const quorvel::panel::ParamRow& row) {
                        const quorvel::art::StripArt& strip = quorvel::art::kStrips[row.strip];
                        return s.x >= row.x && s.x < row.x + strip.width && s.y >= row.y && s.y < row.y + strip.height;
                      });
}

// One logical pixel of a knob's drag, normalised.
double DragStep(EParams param)
{
  const quorvel::panel::ParamRow& row = RowOf(param);
  return 1.0 / (quorvel::art::kStrips[row.strip].height * row.gearing);
}

// The hand: XTest input at the panel's logical coordinates, the window at the root's origin.
class Hand
{
public:
  Hand(FakeInput& input, float scale)
    : mInput(input),
      mScale(scale)
  {}
  void MoveTo(Spot s) { mInput.Move(Px(s.x), Px(s.y)); }
  void MoveBy(float dx, float dy)
  {
    mAt = {mAt.x + dx, mAt.y + dy};
    MoveTo(mAt);
  }
  void Press(Spot s)
  {
    mAt = s;
    MoveTo(s);
    mInput.Button(1, true);
  }
  void Release() { mInput.Button(1, false); }
  void Click(Spot s)
  {
    Press(s);
    Release();
  }
  void ShiftClick(Spot s)
  {
    MoveTo(s);
    mInput.Key(XK_Shift_L, true);
    mInput.Click();
    mInput.Key(XK_Shift_L, false);
  }
  void Wheel(Spot s)
  {
    MoveTo(s);
    mInput.Wheel(true);
  }
  void DoubleClickAndHold(Spot s)
  {
    MoveTo(s);
    mInput.DoubleClickAndHold();
  }
  void Key(KeySym key, bool down) { mInput.Key(key, down); }
  void Type(const std::vector<KeySym>& keys)
  {
    for (KeySym key : keys)
      mInput.Tap(key);
  }

private:
  int Px(float logical) const { return static_cast<int>(std::lround(logical * mScale)); }

  FakeInput& mInput;
  const float mScale;
  Spot mAt{};
};

// One kind of edit: the hand's steps and the value each timing leaves.
struct Edit
{
  const char* name;
  EParams param;
  // The host's value "while the edit is under way" comes after `more`, which the test sends
  // without waiting, and before `finish`.
  std::function<void(Hand&)> start, more, finish;
  // What the host hears once the plug-in took the start (nothing to wait for when empty),
  // and whether the start makes the edit's whole value, which the host hears first too.
  const char* heardAfterStart = "";
  bool startIsWhole = false;
  // The value, normalised, from the edit's start value s and the host's value x, with the
  // host's value before the edit and while it is under way; after it, the host's own wins.
  std::function<double(double s, double x)> before, during;
};

double Step(double v)
{
  return v + 0.5 > 1.001 ? 0.0 : v + 0.5; // a three-position switch
}

std::vector<Edit> Edits(double typedValue, double defaultValue)
{
  const Spot knob = CentreOf(kChorusDelay);
  const Spot sw = CentreOf(kCutoffFilterShape);
  // The menu opens under the 40 x 16 value entry box centred on the switch: a title row,
  // then a row per value, each the default text's size plus 4 high.
  const float row = iplug::igraphics::DEFAULT_TEXT.mSize + 4.f;
  const Spot narrowBandPass = {sw.x - 10.f, sw.y + 8.f + 3.f * row + row * 0.5f};
  const double drag = 24 * DragStep(kChorusDelay); // 24 pixels up, in moves of 3
  const double fineDrag = 48 * DragStep(kChorusDelay) / 10;
  auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  auto moves = [](float dy) {
    return [dy](Hand& h) {
      for (int i = 0; i < 4; ++i)
        h.MoveBy(0.f, dy);
    };
  };
  auto nothing = [](Hand&) {};
  auto release = [](Hand& h) { h.Release(); };
  auto hostValue = [](double, double x) { return x; };
  return {
      {.name = "a drag",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.Press(knob), moves(-3.f)(h), moves(-3.f)(h); },
       .more = nothing,
       .finish = release,
       .heardAfterStart = "BV",
       .startIsWhole = true,
       .before = [=](double, double x) { return clamp(x + drag); },
       .during = [=](double s, double) { return clamp(s + drag); }},
      {.name = "a drag whose last moves are still on their way",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.Press(knob), moves(-3.f)(h); },
       .more = moves(-3.f),
       .finish = release,
       .heardAfterStart = "BV",
       .before = [=](double, double x) { return clamp(x + drag); },
       .during = [=](double s, double) { return clamp(s + drag); }},
      {.name = "a fine drag with Ctrl",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.Press(knob), h.Key(XK_Control_L, true), moves(-6.f)(h); },
       .more = moves(-6.f),
       .finish = [](Hand& h) { h.Release(), h.Key(XK_Control_L, false); },
       .heardAfterStart = "BV",
       .before = [=](double, double x) { return clamp(x + fineDrag); },
       .during = [=](double s, double) { return clamp(s + fineDrag); }},
      {.name = "two wheel steps",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.Wheel(knob); },
       .more = nothing,
       .finish = [=](Hand& h) { h.Wheel(knob); },
       .heardAfterStart = "V",
       .before = [=](double, double x) { return clamp(x + 0.02); },
       .during = [=](double, double x) { return clamp(x + 0.01); }},
      {.name = "a double click, its second press held",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.DoubleClickAndHold(knob); },
       .more = nothing,
       .finish = release,
       .heardAfterStart = "BVE",
       .before = [=](double, double) { return defaultValue; },
       .during = hostValue},
      {.name = "a typed value",
       .param = kChorusDelay,
       .start = [=](Hand& h) { h.ShiftClick(knob); },
       .more =
           [](Hand& h) {
             h.Type({XK_0, XK_period, XK_6});
           },
       .finish = [](Hand& h) { h.Type({XK_Return}); },
       .before = [=](double, double) { return typedValue; },
       .during = [=](double, double) { return typedValue; }},
      {.name = "a menu choice",
       .param = kCutoffFilterShape,
       .start = [=](Hand& h) { h.ShiftClick(sw); },
       .more = nothing,
       .finish = [=](Hand& h) { h.Click(narrowBandPass); },
       .before = [](double, double) { return 1.0; },
       .during = [](double, double) { return 1.0; }},
      {.name = "a switch click, held",
       .param = kCutoffFilterShape,
       .start = [=](Hand& h) { h.Press(sw); },
       .more = nothing,
       .finish = release,
       .heardAfterStart = "BV",
       .before = [](double, double x) { return Step(x); },
       .during = [](double s, double) { return Step(s); }},
  };
}

struct Config
{
  float screenScale;
  bool motorized;
  Way way;
};

class CrossingValues : public ::testing::TestWithParam<Config>
{
protected:
  void SetUp() override
  {
    ASSERT_NE(input.Get(), nullptr);
    config = GetParam();
    ASSERT_TRUE(plugin.LoadInProcess(clap_entry, QUORVEL_MODULE_PATH)) << plugin.LastError().message;
    ASSERT_TRUE(plugin.Create()) << plugin.LastError().message;
    ASSERT_TRUE(plugin->Activate(48000.0, 1, kBlock));
    buffers = plugin->MakeBuffers(SampleFormat::kFloat32);
    quorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(plugin->Plugin()->plugin_data));

    // Every case starts from this state: the knobs' motors as configured, the chorus delay
    // knob at 0.7 and the filter shape at "wide band pass". A block run with it turns the
    // motors on for good, also for the cases that keep the host stopped.
    InputEventList in;
    in.AddParamValue(0, kMotorizedKnobs, config.motorized ? 1.0 : 0.0);
    in.AddParamValue(0, kChorusDelay, kStart.at(kChorusDelay));
    in.AddParamValue(0, kCutoffFilterShape, HostValue(kCutoffFilterShape, kStart.at(kCutoffFilterShape)));
    ASSERT_TRUE(plugin->StartProcessing());
    ASSERT_NE(plugin->Process(*buffers, kBlock, &in), CLAP_PROCESS_ERROR);
    plugin->StopProcessing();
    const auto state = plugin->SaveState();
    ASSERT_TRUE(state);
    start = *state;

    gui = plugin->Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(ShowEditorIn(*gui, plugin->Plugin(), parent.Id(), config.screenScale));
    ASSERT_TRUE(WaitFor([&] { return parent.EditorDrawn(); }));
    XSetInputFocus(input.Get(), parent.EditorWindow(), RevertToParent, CurrentTime);
    auto& chorusDelayKnob = dynamic_cast<iplug::igraphics::QuorvelMotorizedKnobControl&>(Control(kChorusDelay));
    ASSERT_TRUE(WaitFor([&] { return chorusDelayKnob.IsMotorized() == config.motorized; }));
  }

  void TearDown() override
  {
    if (gui)
      gui->destroy(plugin->Plugin());
  }

  // --- The host --------------------------------------------------------------------------
  // Its main thread at work: answers request_callback and request_flush, and while playing
  // runs a block. Everything the plug-in sends reaches the host's view.
  void Serve()
  {
    OutputEventList out;
    plugin->PumpMainThread(&out);
    heard.Take(out);
    if (playing)
    {
      OutputEventList block;
      EXPECT_NE(plugin->Process(*buffers, kBlock, nullptr, &block), CLAP_PROCESS_ERROR);
      heard.Take(block);
    }
  }
  bool ServeUntil(const std::function<bool()>& condition)
  {
    return WaitFor([&] {
      Serve();
      return condition();
    });
  }

  // The host hands a value (its own units) over: by flush or block, or by the load the
  // case names, after which it reads the plug-in's value as a rescan does.
  void HostSets(Way way, EParams param, double hostValue)
  {
    if (way == Way::kFlush || way == Way::kBlock)
    {
      InputEventList in;
      in.AddParamValue(0, param, hostValue);
      OutputEventList out;
      Told(param, hostValue);
      if (playing)
        EXPECT_NE(plugin->Process(*buffers, kBlock, &in, &out), CLAP_PROCESS_ERROR);
      else
        EXPECT_TRUE(plugin->Flush(in, out));
      heard.Take(out);
      return;
    }
    if (way == Way::kPreset)
    {
      const auto* presetLoad = plugin->Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
      ASSERT_NE(presetLoad, nullptr);
      ASSERT_TRUE(
          presetLoad->from_location(plugin->Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, kPresetKey));
    }
    else
    {
      std::vector<uint8_t> state = start;
      const double value = Param(param).FromNormalized(Normalized(param, hostValue));
      std::memcpy(state.data() + param * sizeof(double), &value, sizeof value);
      ASSERT_TRUE(plugin->LoadState(state));
    }
    Told(param, plugin->ParamValue(param).value_or(-1.0));
  }
  // The host's view of a parameter: the last it set or read, then what the plug-in sent.
  void Told(EParams param, double hostValue) { view[param] = {hostValue, heard.For(param).size()}; }
  double HostView(EParams param)
  {
    const auto& [value, from] = view.at(param);
    double v = value;
    const std::vector<HostParamEventRecorder::Event> events = heard.For(param);
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].kind == 'V')
        v = events[i].value;
    return v;
  }

  // Once the host hears this wheel step on another knob, the editor has taken every input
  // before it and the host has heard what that input sent.
  bool InputTaken()
  {
    const size_t before = heard.For(kResonance).size();
    hand.Wheel(CentreOf(kResonance));
    return ServeUntil([&] { return heard.For(kResonance).size() > before; });
  }
  // The editor takes the host's values at the instance timer's ticks, a tick's values one
  // parameter after another. Once the control of another parameter shows a value the host
  // set after its others, the tick that took them has begun; once it shows a second one,
  // set after that, the tick has ended: the editor has taken every value set before.
  bool HostValuesShown()
  {
    for (int i = 0; i < 2; ++i)
    {
      marker = marker == 0.3 ? 0.6 : 0.3;
      HostSets(playing ? Way::kBlock : Way::kFlush, kLFO2Rate, marker);
      if (!ServeUntil([&] { return std::fabs(Control(kLFO2Rate).GetValue() - marker) < kTolerance; }))
        return false;
    }
    return true;
  }

  // --- The plug-in, seen from inside ---------------------------------------------------------
  const iplug::IParam& Param(EParams param) { return *quorvel->GetParam(param); }
  double Normalized(EParams param, double hostValue)
  {
    return Param(param).GetStepped() ? Param(param).ToNormalized(hostValue) : hostValue;
  }
  double HostValue(EParams param, double normalized)
  {
    return Param(param).GetStepped() ? Param(param).FromNormalized(normalized) : normalized;
  }
  // The parameter's control in the open editor (main thread, which the editor is opened on).
  IControl& Control(EParams param)
  {
    iplug::igraphics::IGraphics& g = *quorvel->GetUI();
    for (int i = 0; i < g.NControls(); ++i)
      if (g.GetControl(i)->GetParamIdx() == param)
        return *g.GetControl(i);
    throw std::logic_error("no control");
  }
  double SavedValue(EParams param)
  {
    const auto state = plugin->SaveState();
    double value = -1.0;
    if (state && state->size() == kNumParams * sizeof(double))
      std::memcpy(&value, state->data() + param * sizeof(double), sizeof value);
    return Param(param).ToNormalized(value);
  }

  // --- One case ------------------------------------------------------------------------------
  // Back to the start state, stopped unless the host's way is a block.
  void StartCase()
  {
    // The last click lands elsewhere, so that a case's first press is never taken for the
    // second of a double click.
    ASSERT_TRUE(IsBlank(kBlank));
    hand.Click(kBlank);
    if (playing)
      plugin->StopProcessing();
    playing = false;
    ASSERT_TRUE(plugin->LoadState(start));
    heard.Clear();
    for (const auto& [param, value] : kStart)
    {
      ASSERT_NEAR(Control(param).GetValue(), value, kTolerance) << "the control, once the host loaded the start state";
      Told(param, HostValue(param, value));
    }
    if (config.way == Way::kBlock)
    {
      ASSERT_TRUE(plugin->StartProcessing());
      playing = true;
    }
  }

  void Run(const Edit& edit, When when, double x)
  {
    const double s = kStart.at(edit.param);
    const double hostValue = HostValue(edit.param, x);
    const double expected = when == When::kBefore ? edit.before(s, x) : when == When::kDuring ? edit.during(s, x) : x;
    // What the start makes: from the host's value when that came first.
    const double started = when == When::kBefore ? edit.before(s, x) : edit.during(s, x);
    auto startHeard = [&] {
      return heard.Sequence(edit.param) == edit.heardAfterStart &&
             (!edit.startIsWhole ||
              std::fabs(Normalized(edit.param, heard.LastValue(edit.param)) - started) < kTolerance);
    };
    if (when == When::kBefore)
      HostSets(config.way, edit.param, hostValue);
    edit.start(hand);
    if (*edit.heardAfterStart)
    {
      ASSERT_TRUE(ServeUntil(startHeard)) << "the host heard " << heard.Sequence(edit.param);
    }
    edit.more(hand);
    if (when == When::kDuring)
      HostSets(config.way, edit.param, hostValue);
    edit.finish(hand);
    ASSERT_TRUE(InputTaken()) << "the host never heard the marker step";
    if (when == When::kAfter)
      HostSets(config.way, edit.param, hostValue);
    ASSERT_TRUE(HostValuesShown()) << "the marker value never reached its control";

    const double pluginValue = plugin->ParamValue(edit.param).value_or(-1.0);
    EXPECT_NEAR(Control(edit.param).GetValue(), expected, kTolerance) << "the control";
    EXPECT_NEAR(Normalized(edit.param, pluginValue), expected, kTolerance) << "the plug-in";
    EXPECT_NEAR(SavedValue(edit.param), expected, kTolerance) << "the saved state";
    EXPECT_NEAR(Normalized(edit.param, HostView(edit.param)), expected, kTolerance)
        << "the host's view; it heard " << heard.Sequence(edit.param);
    // Gestures well formed; where the host ends is the host's view above.
    EXPECT_EQ(heard.Problems(edit.param, heard.LastValue(edit.param)), "") << heard.Sequence(edit.param);
  }

  // The start state's values, normalised.
  const std::map<EParams, double> kStart = {{kChorusDelay, 0.7}, {kCutoffFilterShape, 0.5}};

  Config config{};
  FakeInput input{5ms};
  Hand hand{input, GetParam().screenScale};
  PrefsFolder prefs;
  ParentWindow parent;
  ThreadCheckedPlugin plugin;
  Quorvel* quorvel = nullptr;
  const clap_plugin_gui_t* gui = nullptr;
  std::unique_ptr<quorvel::host::AudioBuffers> buffers;
  std::vector<uint8_t> start;
  bool playing = false;
  double marker = 0.0;
  HostParamEventRecorder heard;
  std::map<EParams, std::pair<double, size_t>> view;
};

TEST_P(CrossingValues, TheControlThePlugInAndTheHostAgreeOnTheRulesValue)
{
  // The host's value of each parameter, normalised: the preset's own, else a value of the test's.
  auto hostValueOf = [&](EParams param) {
    if (config.way != Way::kPreset)
      return param == kChorusDelay ? 0.2 : 0.0;
    const iplug::IPreset& preset = *quorvel->GetPreset(std::stoi(kPresetKey));
    double value = 0.0;
    preset.mChunk.Get(&value, param * static_cast<int>(sizeof(double)));
    return Param(param).ToNormalized(value);
  };
  const double typed = Param(kChorusDelay).ToNormalized(0.6);
  const double chorusDelayDefault = Param(kChorusDelay).GetDefault(true);
  for (const Edit& edit : Edits(typed, chorusDelayDefault))
    for (When when : {When::kBefore, When::kDuring, When::kAfter})
    {
      SCOPED_TRACE(std::string(edit.name) + ", the host's value by " + Name(config.way) + " " + Name(when));
      StartCase();
      Run(edit, when, hostValueOf(edit.param));
      if (HasFatalFailure())
        return;
    }
}

std::string ConfigName(const ::testing::TestParamInfo<Config>& info)
{
  static const char* const ways[] = {"Flush", "Block", "Preset", "State"};
  return std::string(info.param.screenScale == 1.f ? "Scale1" : "Scale2") +
         (info.param.motorized ? "MotorOn" : "MotorOff") + ways[static_cast<int>(info.param.way)];
}

std::vector<Config> AllConfigs()
{
  std::vector<Config> configs;
  for (float scale : {1.f, 2.f})
    for (bool motorized : {false, true})
      for (Way way : {Way::kFlush, Way::kBlock, Way::kPreset, Way::kState})
        configs.push_back({scale, motorized, way});
  return configs;
}

INSTANTIATE_TEST_SUITE_P(HostWays, CrossingValues, ::testing::ValuesIn(AllConfigs()), ConfigName);

} // namespace
