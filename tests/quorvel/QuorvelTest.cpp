#include "plugin/quorvel.h"

#include <gtest/gtest.h>

namespace
{

// Reads the values waiting for the engine.
class QuorvelProbe : public Quorvel
{
public:
  QuorvelProbe()
    : Quorvel(iplug::InstanceInfo{nullptr, nullptr, true})
  {}
  double Pending(int paramIdx) const { return mPendingValues[paramIdx]; }
};

} // namespace

TEST(Quorvel, ConstructionLeavesEveryDefaultPending)
{
  QuorvelProbe plug;
  ASSERT_EQ(plug.NParams(), kNumParams);
  ASSERT_EQ(plug.NPresets(), kNumPresets);
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(plug.Pending(i), plug.GetParam(i)->GetDefault()) << plug.GetParam(i)->GetName();
  EXPECT_EQ(plug.Pending(kCutoffFilterFrequency), 18000.0);
  EXPECT_EQ(plug.Pending(kADSRAttack), 0.06666666666667);
  EXPECT_EQ(plug.Pending(kPhaserFrequency2ModulationSource), kSrcLFO2);
  EXPECT_EQ(plug.Pending(kUnused), 0.0);
}

TEST(Quorvel, ParamChangeHookCopiesOnlyValidIndices)
{
  QuorvelProbe plug;
  plug.GetParam(kOutput)->Set(0.5);
  plug.OnParamChange(kNumParams);
  plug.OnParamChange(-1);
  EXPECT_EQ(plug.Pending(kOutput), 1.0);
  plug.OnParamChange(kOutput);
  EXPECT_EQ(plug.Pending(kOutput), 0.5);
}
