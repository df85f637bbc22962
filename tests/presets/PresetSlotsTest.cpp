// The preset slots every instance builds: names, exact values, and values that fit their
// parameters; and restoring a slot into the parameters.
#include "plugin/quorvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kNumFactorySlots = 27;

const char* const kPresetNames[kNumFactorySlots] = {
  "Empty",
  "Full Bypass",
  "[DRUM]  Decorate the Peaks",
  "[DRUM]  Dirt Mover",
  "[DRUM]  Loop Mangler",
  "[DRUM]  Heavy Comp",
  "[DRUM]  Put Him in the Tank",
  "[EPIANO]  Duck and Cover",
  "[EPIANO]  Intense Tremolo",
  "[EPIANO]  Vintage Combo",
  "[FX]  3AM and I Hate This band",
  "[FX]  Planet of the Trance Sweeps",
  "[FX]  Short Wave",
  "[FX]  Toyland Chase",
  "[GUITAR]  Chord Smoothener",
  "[GUITAR]  Chord Sweetener",
  "[GUITAR]  Chord Vogonizer",
  "[GUITAR]  Sergeant Love",
  "[GUITAR]  Sergeant Hate",
  "[GUITAR]  Spiced Tremolo",
  "[GUITAR]  Swirly Tail 3000",
  "[GUITAR]  Touch-Wah",
  "[SYNTH]  Bass Shape",
  "[SYNTH]  Bidirectional Phaser",
  "[SYNTH]  Chord Groove",
  "[SYNTH]  Rehydration",
  "[VOX]  Doublexpander",
};

// How many parameters each slot sets; none of the others may leave its default.
constexpr int kNamedCounts[kNumFactorySlots] = {
  0, 4, 29, 59, 59, 11, 15, 59, 59, 59, 33, 12, 59, 59, 59, 59, 59, 59, 59, 59, 59, 12, 59, 21, 59, 42, 59};

// Slots 3 and 26 set parameters 0 to 58, in this order.
constexpr double kDirtMover[59] = {
  0, 4.12, 0.05, 0.02, 0, 0, 0, 4, 0.25, -18, -3, -16.17, 3, 0, 0.2, 0.01, 0.58, 0, 1, 0, 1, 1, 7929.93, 0.06,
  195.92, 1, 3, 0, 0.67, 1, 0, 2, 0, 1, 4, 1, 3400, 4, 1, 110, 4, 1, 12000, 0.7, 1, 1, 4, 0.56, 0.7, 0, 0.49,
  0.01, 0.59, 1, 2, 0, 1, 0, 1};
constexpr double kDoublexpander[59] = {
  0, 0, 1, 0.28, 1, 1, 3, 3, 0.18, -22.53, -12.87, -23.13, 3.2, 0, 0, 0.22, 0, 0.07, 0, 1, 4, 0.32, 4335.81,
  0.44, 10, 0, 3, 0.68, 0.32, 0, 0, 3, -0.74, 1, 0, -0.29, 5026.6, 4, 0.65, 1740.55, 4, -0.1, 1315.53, 0.85, 1,
  1, 3, -0.29, 0.53, 3, -0.04, 0.83, 1, 1, 3, 0.3, 0.53, 0, 1};

// Reads what the engine was handed.
class QuorvelProbe : public Quorvel
{
public:
  QuorvelProbe() : Quorvel(iplug::InstanceInfo{nullptr, nullptr, true}) {}
  double Pending(int paramIdx) const { return mPendingValues[paramIdx]; }
};

class PresetSlots : public ::testing::Test
{
protected:
  std::vector<double> Slot(int idx) const
  {
    const iplug::IPreset* preset = plug.GetPreset(idx);
    EXPECT_NE(preset, nullptr);
    std::vector<double> values(kNumParams);
    if (!preset)
      return values;
    EXPECT_EQ(preset->mChunk.Size(), kNumParams * 8);
    int pos = 0;
    for (double& value : values)
      pos = preset->mChunk.Get(&value, pos);
    return values;
  }

  std::vector<double> Defaults() const
  {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i)
      values.push_back(plug.GetParam(i)->GetDefault());
    return values;
  }

  std::vector<double> Values() const
  {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i)
      values.push_back(plug.GetParam(i)->Value());
    return values;
  }

  QuorvelProbe plug;
};

} // namespace

TEST_F(PresetSlots, TheNamedSlotsComeInOrderAndTheRestStayEmpty)
{
  ASSERT_EQ(plug.NPresets(), 32);
  for (int i = 0; i < plug.NPresets(); ++i)
  {
    SCOPED_TRACE(i);
    const bool named = i < kNumFactorySlots;
    EXPECT_EQ(plug.GetPreset(i)->mInitialized, named);
    EXPECT_STREQ(plug.GetPresetName(i), named ? kPresetNames[i] : "");
  }
}

TEST_F(PresetSlots, SlotsHoldTheirPresetsValueForValue)
{
  struct Case
  {
    int slot;
    std::vector<iplug::NamedParamValue> named;
  };
  std::vector<Case> cases = {
    {0, {}},
    {1, {{18, 0}, {25, 0}, {30, 0}, {45, 0}}},
    {21, {{8, 1}, {9, -20}, {10, -4}, {18, 1}, {19, 1}, {20, 3}, {21, 0.3}, {22, 540}, {23, 0.7}, {25, 0},
          {30, 0}, {45, 0}}},
    {3, {}},
    {26, {}},
  };
  for (int i = 0; i < 59; ++i)
  {
    cases[3].named.push_back({i, kDirtMover[i]});
    cases[4].named.push_back({i, kDoublexpander[i]});
  }

  for (const Case& c : cases)
  {
    SCOPED_TRACE(kPresetNames[c.slot]);
    std::vector<double> expected = Defaults();
    for (const iplug::NamedParamValue& named : c.named)
      expected[static_cast<size_t>(named.paramIdx)] = named.value;
    const std::vector<double> actual = Slot(c.slot);
    for (int p = 0; p < kNumParams; ++p)
      EXPECT_EQ(actual[static_cast<size_t>(p)], expected[static_cast<size_t>(p)]) << plug.GetParam(p)->GetName();
  }
}

TEST_F(PresetSlots, EveryValueFitsItsParameter)
{
  const std::vector<double> defaults = Defaults();
  for (int s = 0; s < kNumFactorySlots; ++s)
  {
    SCOPED_TRACE(kPresetNames[s]);
    const std::vector<double> values = Slot(s);
    int changed = 0;
    for (int p = 0; p < kNumParams; ++p)
    {
      const iplug::IParam& param = *plug.GetParam(p);
      const double value = values[static_cast<size_t>(p)];
      EXPECT_GE(value, param.GetMin()) << param.GetName();
      EXPECT_LE(value, param.GetMax()) << param.GetName();
      if (param.Type() != iplug::IParam::kTypeDouble)
      {
        EXPECT_EQ(value, std::round(value)) << param.GetName();
      }
      changed += value != defaults[static_cast<size_t>(p)];
    }
    EXPECT_LE(changed, kNamedCounts[s]);
    EXPECT_EQ(values[kUnused], defaults[kUnused]);
  }
}

TEST_F(PresetSlots, RestoringASlotSetsEveryParameterAndHandsItToTheEngine)
{
  ASSERT_TRUE(plug.RestorePreset(3));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 3);
  EXPECT_EQ(Values(), Slot(3));
  for (int p = 0; p < kNumParams; ++p)
    EXPECT_EQ(plug.Pending(p), plug.GetParam(p)->Value()) << plug.GetParam(p)->GetName();

  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(Values(), Defaults());
}

TEST_F(PresetSlots, SlotsWithoutAPresetAreNotRestored)
{
  ASSERT_TRUE(plug.RestorePreset(26));
  for (const int idx : {27, 31, 32, -1})
  {
    SCOPED_TRACE(idx);
    EXPECT_FALSE(plug.RestorePreset(idx));
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 26);
    EXPECT_EQ(Values(), Slot(26));
  }
}
