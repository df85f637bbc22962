// The preset slots every instance builds: names, exact values, and values that fit their
// parameters; and restoring a slot into the parameters.
#include "FactoryPresetData.h"
#include "plugin/quorvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Reads what the engine was handed.
class QuorvelProbe : public Quorvel
{
public:
  // Builds the plug-in in-process, with no host, so its preset table and parameters can be read
  // directly.
  QuorvelProbe()
    : Quorvel(iplug::InstanceInfo{nullptr, nullptr, true})
  {}
  // The value waiting for the engine for this parameter.
  double Pending(int paramIdx) const { return mPendingValues[paramIdx]; }
};

class PresetSlots : public ::testing::Test
{
protected:
  // The chunk holds kNumParams doubles of 8 bytes each, in index order, and Get returns the next
  // read position. A missing preset gives all zeros after a failed expectation.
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
  // 32 slots: the first 27 are initialised and named, and the remaining ones are uninitialised
  // with empty names.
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
  // The entries for slots 3 and 26 sit at positions 3 and 4; the loop below fills them by
  // position, so the order here matters.
  std::vector<Case> cases = {
      {0, {}},
      {1, {{18, 0}, {25, 0}, {30, 0}, {45, 0}}},
      {21,
       {{8, 1},
        {9, -20},
        {10, -4},
        {18, 1},
        {19, 1},
        {20, 3},
        {21, 0.3},
        {22, 540},
        {23, 0.7},
        {25, 0},
        {30, 0},
        {45, 0}}},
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
    // Every parameter a case does not name is expected at its default.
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
        // Parameters that are not doubles must hold whole numbers.
        EXPECT_EQ(value, std::round(value)) << param.GetName();
      }
      // Counts values that differ from the default. It may fall short of the named count, because
      // a slot can set a parameter to its default value.
      changed += value != defaults[static_cast<size_t>(p)];
    }
    EXPECT_LE(changed, kNamedCounts[s]);
    // No slot changes kUnused.
    EXPECT_EQ(values[kUnused], defaults[kUnused]);
  }
}

TEST_F(PresetSlots, RestoringASlotSetsEveryParameterAndHandsItToTheEngine)
{
  ASSERT_TRUE(plug.RestorePreset(3));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 3);
  EXPECT_EQ(Values(), Slot(3));
  // Every parameter's value was also handed on as pending for the engine.
  for (int p = 0; p < kNumParams; ++p)
    EXPECT_EQ(plug.Pending(p), plug.GetParam(p)->Value()) << plug.GetParam(p)->GetName();

  // Slot 0 names nothing yet brings back every default, so restoring writes every parameter.
  ASSERT_TRUE(plug.RestorePreset(0));
  EXPECT_EQ(Values(), Defaults());
}

TEST_F(PresetSlots, SlotsWithoutAPresetAreNotRestored)
{
  ASSERT_TRUE(plug.RestorePreset(26));
  // 27 and 31 are uninitialised slots; 32 and -1 lie outside the table. None of them moves the
  // current index or any value.
  for (const int idx : {27, 31, 32, -1})
  {
    SCOPED_TRACE(idx);
    EXPECT_FALSE(plug.RestorePreset(idx));
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 26);
    EXPECT_EQ(Values(), Slot(26));
  }
}
