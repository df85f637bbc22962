/*
 * Checks that IPluginBase's state is one double per parameter in index order, and that loading is
 * all or nothing. An accepted chunk has its values constrained and runs each parameter's change
 * hook, while a refused chunk leaves the values and hooks untouched.
 */
#include "kit/IPluginBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{

// Three parameters: a switch, a choice and a number; records every change hook.
class ThreeParams : public iplug::IPluginBase
{
public:
  ThreeParams()
    : IPluginBase(3, 2)
  {
    GetParam(0)->InitBool("switch", false);
    GetParam(1)->InitEnum("choice", 0, 3);
    GetParam(2)->InitDouble("number", 0.5, 0.0, 2.0, 0.01);
  }
  void OnParamChange(int paramIdx) override { changes.push_back(paramIdx); }
  std::vector<double> Values() const { return {GetParam(0)->Value(), GetParam(1)->Value(), GetParam(2)->Value()}; }
  std::vector<int> changes;
};

// Puts one raw 8-byte double per value, in the layout SerializeState writes.
iplug::IByteChunk ChunkOf(std::vector<double> values)
{
  iplug::IByteChunk chunk;
  for (double v : values)
    chunk.Put(&v);
  return chunk;
}

} // namespace

TEST(IPluginBase, StateIsEveryValueInIndexOrder)
{
  ThreeParams plugin;
  plugin.GetParam(2)->Set(1.25);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plugin.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 24);
  double third = 0.0;
  // Reading at offset 16 gives the third value and returns the next offset, 24.
  EXPECT_EQ(chunk.Get(&third, 16), 24);
  EXPECT_EQ(third, 1.25);
  EXPECT_EQ(plugin.NPresets(), 2);
  // Indices outside 0–2 give nullptr.
  EXPECT_EQ(plugin.GetParam(3), nullptr);
  EXPECT_EQ(plugin.GetParam(-1), nullptr);
}

TEST(IPluginBase, UnserializeConstrainsAndPassesEveryParameterThroughTheHook)
{
  ThreeParams plugin;
  // Returns the end offset. 0.7 rounds to on, 1.4 to choice 1 and 3.0 clamps to 2.0, and each
  // index reaches the hook in order.
  EXPECT_EQ(plugin.UnserializeState(ChunkOf({0.7, 1.4, 3.0}), 0), 24);
  EXPECT_EQ(plugin.Values(), (std::vector<double>{1.0, 1.0, 2.0}));
  EXPECT_EQ(plugin.changes, (std::vector<int>{0, 1, 2}));
}

TEST(IPluginBase, RefusedChunkChangesNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // An empty chunk, a short one of two values, a NaN and a negative infinity are each refused with
  // -1.
  for (const auto& values : std::vector<std::vector<double>>{{}, {1.0, 2.0}, {1.0, nan, 1.0}, {1.0, 1.0, -inf}})
  {
    ThreeParams plugin;
    const auto before = plugin.Values();
    EXPECT_EQ(plugin.UnserializeState(ChunkOf(values), 0), -1) << values.size();
    EXPECT_EQ(plugin.Values(), before);
    EXPECT_TRUE(plugin.changes.empty());
  }
}
