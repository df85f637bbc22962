// The 60 parameters as a host sees them: infos, values, texts and events.
#include "HostedQuorvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

enum class Kind
{
  kSwitch,
  kChoice,
  kNumber
};

// One parameter in its own units. texts holds the shown names of a switch or choice and is empty
// for numbers.
struct Expected
{
  const char* name;
  Kind kind;
  double defaultValue;
  double min;
  double max;
  double step;
  double shape; // power-curve exponent; 1 = linear
  std::vector<const char*> texts;
};

const std::vector<const char*> kSwitchTexts = {"off", "on"};
const std::vector<const char*> kShapes = {"sine", "tri", "nonlinear", "saw", "square"};
const std::vector<const char*> kSources = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};
const std::vector<const char*> kCutoffShapes = {"low pass", "wide band pass", "narrow band pass"};

Expected Switch(const char* name, bool on)
{
  // A switch runs 0 to 1 in steps of 1 and shows "off" or "on".
  return {name, Kind::kSwitch, on ? 1.0 : 0.0, 0, 1, 1, 1, kSwitchTexts};
}
Expected Choice(const char* name, double def, const std::vector<const char*>& texts)
{
  // A choice runs 0 to count-1, so the five shapes give 0..4.
  return {name, Kind::kChoice, def, 0, double(texts.size() - 1), 1, 1, texts};
}
Expected Number(const char* name, double def, double min, double max, double step, double shape = 1)
{
  // A linear number unless a shape exponent is given. Numbers carry no value names.
  return {name, Kind::kNumber, def, min, max, step, shape, {}};
}

// The parameter table, index by index.
const std::vector<Expected> kTable = {
    Switch("sidechain detector", false),
    Number("input trim", 0, -8, 24, 0.1),
    Number("LFO 1 rate", 0.5, 0, 1, 0.01, 2),
    Number("LFO 2 rate", 0.2, 0, 1, 0.01, 2),
    Switch("LFO 1 tempo sync", false),
    Switch("LFO 2 tempo sync", false),
    Choice("LFO 1 shape", 1, kShapes),
    Choice("LFO 2 shape", 1, kShapes),
    Number("envelope follower speed", 0.25, 0, 1, 0.01),
    Number("envelope follower floor", -18, -24, 0, 0.01),
    Number("envelope follower ceiling", -3, -24, 0, 0.01),
    Number("ADSR gate on threshold", -12, -24, 0, 0.01),
    Number("ADSR gate hysteresis", 3, 0, 18, 0.01),
    Number("ADSR gate hold", 0, 0, 500, 1),
    Number("ADSR attack", 0.06666666666667, 0, 1, 0.01, 2.5),
    Number("ADSR decay", 0.16666666666667, 0, 1, 0.01, 2.5),
    Number("ADSR sustain", 0.75, 0, 1, 0.01),
    Number("ADSR release", 0.08333333333333, 0, 1, 0.01, 2.5),
    Switch("cutoff filter enable", false),
    Choice("cutoff filter shape", 0, kCutoffShapes),
    Choice("cutoff filter modulation source", 2, kSources),
    Number("cutoff filter modulation strength", 0, -1, 1, 0.01),
    Number("cutoff filter frequency", 18000, 10, 18000, 1, 2.5),
    Number("resonance", 0, 0, 1, 0.01, 2),
    Number("high pass frequency", 10, 10, 18000, 1, 4),
    Switch("drive enable", false),
    Choice("drive modulation source", 2, kSources),
    Number("drive modulation strength", 0, -1, 1, 0.01),
    Number("drive", 0, 0, 1, 0.01),
    Switch("drive feedback", true),
    Switch("phaser enable", true),
    Choice("phaser wet modulation source", 2, kSources),
    Number("phaser wet modulation strength", 0, -1, 1, 0.01),
    Number("phaser wet", 1, 0, 1, 0.01),
    Choice("phaser frequency 1 modulation source", 4, kSources),
    Number("phaser frequency 1 modulation strength", 1, -1, 1, 0.01),
    Number("phaser frequency 1", 3400, 10, 18000, 1, 2.5),
    Choice("phaser frequency 2 modulation source", 4, kSources),
    Number("phaser frequency 2 modulation strength", 1, -1, 1, 0.01),
    Number("phaser frequency 2", 110, 10, 18000, 1, 2.5),
    Choice("phaser frequency 3 modulation source", 4, kSources),
    Number("phaser frequency 3 modulation strength", 1, -1, 1, 0.01),
    Number("phaser frequency 3", 12000, 10, 18000, 1, 2.5),
    Number("phaser feedback", 0.7, 0, 1, 0.01),
    Switch("phaser super stereo", true),
    Switch("chorus enable", true),
    Choice("chorus wet modulation source", 2, kSources),
    Number("chorus wet modulation strength", 0, -1, 1, 0.01),
    Number("chorus wet", 1, 0, 1, 0.01),
    Choice("chorus delay modulation source", 2, kSources),
    Number("chorus delay modulation strength", 0, -1, 1, 0.01),
    Number("chorus delay", 0.25, 0, 1, 0.01, 1.5),
    Number("chorus spread", 1, 0, 1, 0.01),
    Switch("chorus super stereo", true),
    Choice("output modulation source", 2, kSources),
    Number("output modulation strength", 0, -1, 1, 0.01),
    Number("output", 1, 0, 2, 0.01),
    Switch("motorized knobs", false),
    Switch("brickwall limit", true),
    Switch("unused", false),
};

// The unit label of each index: dB, ms or Hz, and empty for every other parameter.
const std::vector<const char*> kLabels = [] {
  std::vector<const char*> labels(60, "");
  for (int i : {1, 9, 10, 11, 12})
    labels[i] = "dB";
  labels[13] = "ms";
  for (int i : {22, 24, 36, 39, 42})
    labels[i] = "Hz";
  return labels;
}();

bool Stepped(const Expected& p)
{
  // Switches and choices are stepped, and the host sees them in their own units.
  return p.kind != Kind::kNumber;
}

// The host's view of a value: numbers as normalised positions through their shape.
double ToHost(const Expected& p, double value)
{
  // A number's host value is its position in the range raised to 1/shape. LFO 1 rate's default 0.5
  // over 0..1 with shape 2 gives sqrt(0.5) ≈ 0.707.
  return Stepped(p) ? value : std::pow((value - p.min) / (p.max - p.min), 1.0 / p.shape);
}
double FromHost(const Expected& p, double host)
{
  // The inverse of ToHost. Input trim at host 0.25 gives -8 + 0.25 × 32 = 0 dB.
  return Stepped(p) ? host : p.min + std::pow(host, p.shape) * (p.max - p.min);
}

class Params : public HostedQuorvel
{
protected:
  void SetUp() override { Open(); }

  // Dereferences the optional, so id must be an existing parameter.
  double Value(clap_id id) { return FromHost(kTable[id], *instance().ParamValue(id)); }

  // Fails the test with the plug-in's last error message when flush answers false.
  void Flush(const quorvel::host::InputEventList& events)
  {
    quorvel::host::OutputEventList out;
    ASSERT_TRUE(instance().Flush(events, out)) << instance().LastError().message;
  }
};

} // namespace

TEST_F(Params, InfosMatchTheTable)
{
  ASSERT_EQ(kTable.size(), 60u);
  const auto infos = instance().ParamInfos();
  ASSERT_EQ(infos.size(), 60u);
  for (uint32_t i = 0; i < 60; ++i)
  {
    SCOPED_TRACE(kTable[i].name);
    const Expected& p = kTable[i];
    const clap_param_info_t& info = infos[i];
    EXPECT_EQ(info.id, i);
    EXPECT_STREQ(info.name, p.name);
    EXPECT_STREQ(info.module, "");
    EXPECT_EQ(info.cookie, nullptr);
    // Every parameter is automatable and needs processing; only switches and choices are stepped.
    const uint32_t flags =
        CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_REQUIRES_PROCESS | (Stepped(p) ? CLAP_PARAM_IS_STEPPED : 0);
    EXPECT_EQ(info.flags, flags);
    // Numbers span 0..1 for the host, while stepped parameters show their own range.
    EXPECT_EQ(info.min_value, Stepped(p) ? p.min : 0.0);
    EXPECT_EQ(info.max_value, Stepped(p) ? p.max : 1.0);
    EXPECT_NEAR(info.default_value, ToHost(p, p.defaultValue), 1e-12);
    // A fresh instance starts every parameter at its default.
    EXPECT_NEAR(*instance().ParamValue(i), info.default_value, 1e-12);
  }
  // The three fixed points the host relies on.
  EXPECT_DOUBLE_EQ(infos[22].default_value, 1.0);
  EXPECT_DOUBLE_EQ(infos[24].default_value, 0.0);
  // 0.5 through shape 2 is sqrt(0.5).
  EXPECT_DOUBLE_EQ(infos[2].default_value, std::sqrt(0.5));
}

TEST_F(Params, EveryChoiceAndSwitchShowsItsTexts)
{
  for (uint32_t i = 0; i < 60; ++i)
  {
    for (size_t v = 0; v < kTable[i].texts.size(); ++v)
    {
      // Numbers have no texts, so only switches and choices are checked here.
      EXPECT_EQ(instance().ValueToText(i, double(v)), std::string(kTable[i].texts[v])) << kTable[i].name << " " << v;
    }
  }
  // Host 1.0 is the cutoff's maximum, shown without decimals.
  EXPECT_EQ(instance().ValueToText(22, 1.0), "18000 Hz");
  // Trim at host 0.25 is 0 dB, shown to one decimal as its 0.1 step.
  EXPECT_EQ(instance().ValueToText(1, 0.25), "0.0 dB");
  EXPECT_EQ(instance().ValueToText(13, 0.0), "0 ms");
  // Sustain is linear over 0..1, so host 0.75 is 0.75, shown with two decimals and no unit.
  EXPECT_EQ(instance().ValueToText(16, 0.75), "0.75");
}

TEST_F(Params, ValueTextValueRoundTripsForEveryParameter)
{
  for (uint32_t i = 0; i < 60; ++i)
  {
    const Expected& p = kTable[i];
    SCOPED_TRACE(p.name);
    std::vector<double> values = {p.min, p.max, p.defaultValue};
    for (int k = 1; k < 8; ++k) // points of the display grid across the range
      values.push_back(p.min + std::round((p.max - p.min) * k / 8.0 / p.step) * p.step);
    for (double value : values)
    {
      const auto text = instance().ValueToText(i, ToHost(p, value));
      ASSERT_TRUE(text) << value;
      // Only parameters with a unit must show it after a space.
      if (std::string(kLabels[i]).size())
      {
        EXPECT_NE(text->find(std::string(" ") + kLabels[i]), std::string::npos) << *text;
      }
      const auto host = instance().TextToValue(i, *text);
      ASSERT_TRUE(host) << *text;
      // The text rounds to the step, so the value read back may differ by up to half a step.
      EXPECT_NEAR(FromHost(p, *host), value, p.step / 2 + 1e-9) << *text;
    }
  }
}

// A DAW's parameter field hands the user's text to text_to_value; it reads as the editor's
// value entry reads: the C locale's numbers, the parameter's own unit or none, value names
// in any case, nothing after them; numbers land on the parameter's step, within its range.
TEST_F(Params, TextToValueReadsATextAsTheValueEntryDoes)
{
  // Trim's step is 0.1, so "+3.04" lands on 3.0. The cutoff's step is 1, so "1234.5" lands on
  // 1235. Output's range ends at 2, so "7" gives 2. Choice names match whole words in any case, so
  // "band pass" is refused.
  const struct
  {
    clap_id param;
    const char* text;
    std::optional<double> value; // in the parameter's own units; none for a refusal
  } cases[] = {
      {1, "-6,5", std::nullopt},
      {1, "-6,5 dB", std::nullopt},
      {1, "-6.5", -6.5},
      {1, " -6.5dB ", -6.5},
      {1, "-6.5 DB", -6.5},
      {1, "-6 dB!", std::nullopt},
      {1, "-6 ms", std::nullopt},
      {1, "+3.04", 3.0},
      {23, "3,4", std::nullopt},
      {23, "0.34", 0.34},
      {23, "0.34 x", std::nullopt},
      {13, "250 ms", 250},
      {13, "250 Hz", std::nullopt},
      {22, "3400 Hz", 3400},
      {22, "3400 kHz", std::nullopt},
      {22, "1234.5", 1235},
      {22, "3.4e3", 3400},
      {22, "0x10", std::nullopt},
      {56, "7", 2},
      {19, "Narrow Band Pass", 2},
      {19, "1", 1},
      {19, "band pass", std::nullopt},
      {20, "LFO 2", 4},
      {20, "LFO 2 x", std::nullopt},
      {25, "on", 1},
      {25, "yes", std::nullopt},
      {22, "", std::nullopt},
      {22, "nan", std::nullopt},
      {22, "-inf", std::nullopt},
  };
  for (const auto& c : cases)
  {
    const Expected& p = kTable[c.param];
    const std::optional<double> host = instance().TextToValue(c.param, c.text);
    ASSERT_EQ(host.has_value(), c.value.has_value()) << p.name << " \"" << c.text << "\"";
    if (host)
    {
      // Compared in the parameter's own units after converting back from the host value.
      EXPECT_NEAR(FromHost(p, *host), *c.value, 1e-9) << p.name << " \"" << c.text << "\"";
    }
  }
}

// A host shows value_to_text's text and may send it back: for every parameter, across its
// whole range, the text reads back to a value that shows the same text.
TEST_F(Params, EveryShownTextReadsBackToItself)
{
  for (uint32_t i = 0; i < 60; ++i)
  {
    const Expected& p = kTable[i];
    SCOPED_TRACE(p.name);
    // Stepped parameters are tried at every whole value; numbers at 2001 host positions, k/2000
    // for k = 0..2000.
    const int points = Stepped(p) ? static_cast<int>(p.max - p.min) : 2000;
    for (int k = 0; k <= points; ++k)
    {
      const double host = Stepped(p) ? p.min + k : static_cast<double>(k) / points;
      const auto text = instance().ValueToText(i, host);
      ASSERT_TRUE(text) << host;
      const auto reread = instance().TextToValue(i, *text);
      ASSERT_TRUE(reread) << "\"" << *text << "\" is refused";
      // The check is that the same text is shown again, not that the same host value comes back.
      EXPECT_EQ(instance().ValueToText(i, *reread), text) << host;
    }
  }
}

TEST_F(Params, TextAndValueRefusals)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 60 is one past the last parameter id.
  EXPECT_FALSE(instance().ValueToText(60, 0.0));
  EXPECT_FALSE(instance().ValueToText(22, nan));
  EXPECT_FALSE(instance().ValueToText(22, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(instance().TextToValue(60, "1"));
  for (const char* text : {"", "Hz", "nan", "inf", "-inf", "1e400"})
    EXPECT_FALSE(instance().TextToValue(22, text)) << text;
  EXPECT_FALSE(instance().ParamValue(60));
  EXPECT_FALSE(instance().ParamInfo(60));
  // Text beyond the range is limited to it.
  EXPECT_EQ(instance().TextToValue(56, "7"), 1.0);
  EXPECT_EQ(instance().TextToValue(19, "narrow band pass"), 2.0);
}

TEST_F(Params, EventsOfTheCoreNamespaceOnly)
{
  quorvel::host::InputEventList events;
  // The last argument gives the event another namespace, so parameter 56 keeps its default of 1.
  events.AddParamValue(0, 56, 0.25, nullptr, 1); // another namespace: ignored
  // An event for an unknown id is skipped, and the flush still succeeds.
  events.AddParamValue(0, 60, 0.5);              // no such parameter
  events.AddParamValue(0, 23, 0.5);
  Flush(events);
  EXPECT_DOUBLE_EQ(Value(56), 1.0);
  // Resonance's host value is checked directly: 0.5 as sent.
  EXPECT_DOUBLE_EQ(*instance().ParamValue(23), 0.5);
}

TEST_F(Params, EventValuesAreLimitedAndNonFiniteOnesRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  quorvel::host::InputEventList events;
  events.AddParamValue(0, 22, 1.5);  // normalised beyond 1
  events.AddParamValue(0, 24, -0.5); // below 0
  // 1.4 lands on the nearest choice, 1.
  events.AddParamValue(0, 19, 1.4);  // a choice between two values
  events.AddParamValue(0, 20, 9.0);  // beyond the choices
  // A NaN or infinite value leaves the parameter on its default: output 1 and trim 0 dB.
  events.AddParamValue(0, 56, nan);
  events.AddParamValue(0, 1, inf);
  Flush(events);
  EXPECT_DOUBLE_EQ(Value(22), 18000.0);
  EXPECT_DOUBLE_EQ(Value(24), 10.0);
  EXPECT_EQ(*instance().ParamValue(19), 1.0);
  EXPECT_EQ(*instance().ParamValue(20), 4.0);
  EXPECT_DOUBLE_EQ(Value(56), 1.0);
  EXPECT_DOUBLE_EQ(Value(1), 0.0);
}

TEST_F(Params, EventsInAProcessedBlockAreApplied)
{
  ASSERT_TRUE(instance().ActivateAndStart(48000, 64));
  auto buffers = instance().MakeBuffers(quorvel::host::SampleFormat::kFloat32);
  quorvel::host::InputEventList events;
  // Events at sample offsets 10 and 20 inside the 64-frame block.
  events.AddParamValue(10, 56, 0.25);
  events.AddParamValue(20, 57, 1.0);
  EXPECT_NE(instance().Process(*buffers, 64, &events), CLAP_PROCESS_ERROR);
  // Output is linear over 0..2, so host 0.25 gives 0.5.
  EXPECT_DOUBLE_EQ(Value(56), 0.5);
  EXPECT_EQ(*instance().ParamValue(57), 1.0);
}
