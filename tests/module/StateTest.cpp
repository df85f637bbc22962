// The saved state: 60 doubles in index order, 480 bytes, loaded all or nothing.
#include "HostedQuorvel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Reads the double at slot index as raw bytes in host order; memcpy avoids alignment and aliasing
// issues, and index must stay below size/8.
double DoubleAt(const Bytes& bytes, size_t index)
{
  double value;
  std::memcpy(&value, bytes.data() + index * 8, 8);
  return value;
}

void SetDoubleAt(Bytes& bytes, size_t index, double value)
{
  std::memcpy(bytes.data() + index * 8, &value, 8);
}

class State : public HostedQuorvel
{
protected:
  void SetUp() override { Open(); }

  // pieceSize limits how many bytes the output stream takes per write; a failed save is reported
  // and yields an empty vector.
  Bytes Save(size_t pieceSize = quorvel::host::MemoryOutputStream::kUnlimited)
  {
    auto bytes = instance().SaveState(pieceSize);
    EXPECT_TRUE(bytes) << instance().LastError().message;
    return bytes ? *bytes : Bytes{};
  }

  // Reads all 60 parameter values as the host sees them; each id is assumed to exist.
  std::vector<double> HostValues()
  {
    std::vector<double> values;
    for (clap_id id = 0; id < 60; ++id)
      values.push_back(*instance().ParamValue(id));
    return values;
  }

  // A valid state whose every value differs from the defaults where it can.
  Bytes Changed()
  {
    Bytes bytes = Save();
    SetDoubleAt(bytes, 1, 12.5);   // input trim
    SetDoubleAt(bytes, 6, 3.0);    // LFO 1 shape
    SetDoubleAt(bytes, 18, 1.0);   // cutoff filter enable
    SetDoubleAt(bytes, 22, 440.0); // cutoff filter frequency
    SetDoubleAt(bytes, 56, 0.5);   // output
    return bytes;
  }
};

} // namespace

TEST_F(State, AFreshStateHoldsTheDefaults)
{
  const Bytes bytes = Save();
  // 60 doubles of 8 bytes each.
  ASSERT_EQ(bytes.size(), 480u);
  EXPECT_EQ(DoubleAt(bytes, 1), 0.0);      // bytes 8..15, "input trim"
  EXPECT_EQ(DoubleAt(bytes, 22), 18000.0); // bytes 176..183, "cutoff filter frequency"
  EXPECT_EQ(DoubleAt(bytes, 14), 0.06666666666667);
  EXPECT_EQ(DoubleAt(bytes, 59), 0.0);
}

TEST_F(State, SaveLoadSaveIsByteIdenticalAlsoInSmallPieces)
{
  const Bytes changed = Changed();
  // 17 does not divide 8 or 480, so doubles straddle reads and the last piece is short (480 = 28 ×
  // 17 + 4).
  ASSERT_TRUE(instance().LoadState(changed, 17));
  EXPECT_EQ(Save(), changed);
  EXPECT_EQ(Save(17), changed);
  // A one-byte piece size forces one write per byte.
  EXPECT_EQ(Save(1), changed);

  // A second instance given those bytes saves the same bytes.
  ThreadCheckedPlugin other;
  ASSERT_TRUE(other.Open(QUORVEL_MODULE_PATH));
  ASSERT_TRUE(other->LoadState(changed));
  EXPECT_EQ(other->SaveState(), changed);
}

TEST_F(State, ASuccessfulLoadAsksTheHostToRescanValuesOnTheMainThread)
{
  host().ClearCalls();
  ASSERT_TRUE(instance().LoadState(Changed()));
  const auto calls = host().Calls();
  ASSERT_EQ(calls.paramsRescans.size(), 1u);
  EXPECT_EQ(calls.paramsRescans[0].flags, CLAP_PARAM_RESCAN_VALUES);
  EXPECT_EQ(calls.paramsRescans[0].thread, quorvel::host::CallThread::kMain);
  EXPECT_NEAR(*instance().ParamValue(56), 0.25, 1e-12); // 0.5 of 0..2
}

TEST_F(State, StoredValuesAreLimitedAndSteppedOnesRounded)
{
  Bytes bytes = Save();
  SetDoubleAt(bytes, 56, 3.0); // output beyond 2
  SetDoubleAt(bytes, 19, 1.4); // cutoff filter shape
  SetDoubleAt(bytes, 1, 0.05); // input trim between its steps
  ASSERT_TRUE(instance().LoadState(bytes));
  const Bytes saved = Save();
  EXPECT_EQ(DoubleAt(saved, 56), 2.0);
  EXPECT_EQ(DoubleAt(saved, 19), 1.0);
  // The saved trim stays 0.05, unlike the clamped output and rounded shape.
  EXPECT_EQ(DoubleAt(saved, 1), 0.05);
}

TEST_F(State, RefusedLoadsChangeNothing)
{
  // Refused states are cut from or grown out of the defaults, so any value
  // applied from them would show against the changed values loaded here.
  const Bytes defaults = Save();
  ASSERT_TRUE(instance().LoadState(Changed()));
  const std::vector<double> before = HostValues();
  const Bytes valid = Save();

  // Truncates or zero-pads the defaults: 472 and 488 bytes are one double short or over, 479 and
  // 481 one byte off.
  auto sized = [&](size_t size) {
    Bytes bytes = defaults;
    bytes.resize(size, 0);
    return bytes;
  };
  std::mt19937 random(7);
  // 1 << 20 = 1,048,576 random bytes.
  Bytes noise(1 << 20);
  for (auto& b : noise)
    b = static_cast<uint8_t>(random());
  Bytes withNaN = defaults;
  SetDoubleAt(withNaN, 30, std::numeric_limits<double>::quiet_NaN());
  Bytes withInf = defaults;
  SetDoubleAt(withInf, 59, -std::numeric_limits<double>::infinity());

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"0 bytes", {}},           {"472 bytes", sized(472)}, {"479 bytes", sized(479)}, {"481 bytes", sized(481)},
      {"488 bytes", sized(488)}, {"1 MB of noise", noise},  {"a NaN", withNaN},        {"an infinity", withInf},
  };
  for (const auto& [name, bytes] : cases)
  {
    host().ClearCalls();
    EXPECT_FALSE(instance().LoadState(bytes, 17)) << name;
    EXPECT_EQ(HostValues(), before) << name;
    EXPECT_EQ(Save(), valid) << name;
    // A refused load must not ask the host for a rescan.
    EXPECT_TRUE(host().Calls().paramsRescans.empty()) << name;
  }
}

TEST_F(State, ReadingStopsAsSoonAsTheStateIsTooLong)
{
  quorvel::host::MemoryInputStream stream(Bytes(1 << 20, 0));
  EXPECT_FALSE(instance().LoadState(stream));
  // Reading may overrun the 480 expected bytes by at most 256 before giving up.
  EXPECT_LE(stream.Position(), 480u + 256u);
}

TEST_F(State, StreamFailures)
{
  const std::vector<double> before = HostValues();

  quorvel::host::MemoryInputStream failingRead(Changed(), 100);
  // The stream is set to fail at byte 300, before all 480 bytes arrive, so the values already read
  // must not be applied.
  failingRead.FailAt(300);
  EXPECT_FALSE(instance().LoadState(failingRead));
  EXPECT_EQ(HostValues(), before);

  quorvel::host::MemoryOutputStream failingWrite(100);
  failingWrite.FailAfter(200);
  // The save must report failure when the stream fails partway through.
  EXPECT_FALSE(instance().SaveState(failingWrite));
}
