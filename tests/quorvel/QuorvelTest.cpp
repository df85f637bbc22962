#include "plugin/quorvel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// The host and the editor set one parameter at once, each passing it on to the hook:
// whatever the interleaving, the value waiting for the engine ends as the parameter's.
TEST(Quorvel, ParamChangesRacingLeaveTheEngineOnTheParametersValue)
{
  QuorvelProbe plug;
  iplug::IParam& param = *plug.GetParam(kOutput);
  int stale = 0;
  for (int round = 0; round < 2000; ++round)
  {
    std::atomic<int> ready{0};
    auto writer = [&](double value) {
      ready.fetch_add(1);
      while (ready.load() < 2)
      {}
      param.Set(value);
      plug.OnParamChange(kOutput);
    };
    std::thread host(writer, 0.25 + round * 1e-4), editor(writer, 1.25 + round * 1e-4);
    host.join();
    editor.join();
    stale += plug.Pending(kOutput) != param.Value();
  }
  EXPECT_EQ(stale, 0) << "rounds that left the engine on another value";
}
