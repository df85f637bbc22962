// Factory presets loaded while noise plays, through the built module: every ordered pair,
// in blocks of 512 and 4096. As shipped, the output after a switch stays within 6 dB of
// the louder of the two presets' steady peaks. With the limiter forced off the table is
// printed, and a switch beyond 6 dB must have a reason: the new preset's own start makes
// as loud a peak in a fresh instance.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

namespace engine_test
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kNumFactoryPresets = 27; // key 0, "Empty", is the default setting
constexpr double kNoisePeak = 0.25;    // -12 dBFS
constexpr uint32_t kBefore = 6 * 4096; // half a second of the first preset, whole blocks
constexpr uint32_t kAfter = 18 * 4096; // and a second and a half after the switch
constexpr double kMaxOverDb = 6.0;
// A switch counts as making its new preset's own start when it is no louder than that
// start by more than this.
constexpr double kSameAsStartDb = 1.0;

double Db(double gain)
{
  return 20.0 * std::log10(gain);
}

struct Peaks
{
  double start = 0.0;  // the first kAfter frames after activation
  double steady = 0.0; // the kAfter frames after kBefore
};

// Loads the preset (with the limiter forced off unless shipped) into the playing
// instance, or at a fresh activation when activate.
void Load(EngineHarness& h, int preset, bool limiterOff, bool activate)
{
  const std::string key = std::to_string(preset);
  if (activate)
  {
    h.Restart(limiterOff ? ParamValues{{kBrickwallLimit, 0}} : ParamValues{}, key.c_str());
    return;
  }
  const auto* presetLoad = h.Instance().Extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  ASSERT_NE(presetLoad, nullptr);
  ASSERT_TRUE(
      presetLoad->from_location(h.Instance().Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str()));
  h.Instance().PumpMainThread();
  if (limiterOff)
    h.Set(kBrickwallLimit, 0);
}

// Plays noise from a fresh activation on first; switches to second (when given) after
// kBefore frames. Answers the peak of both channels over the first kAfter frames and
// over the kAfter frames after kBefore.
Peaks Play(EngineHarness& h, uint32_t block, bool limiterOff, int first, int second = -1)
{
  Load(h, first, limiterOff, true);
  Noise left(71, kNoisePeak), right(72, kNoisePeak);
  Peaks peaks;
  for (uint32_t frame = 0; frame < kBefore + kAfter; frame += block)
  {
    if (frame == kBefore && second >= 0)
      Load(h, second, limiterOff, false);
    left.Fill(h.In(0, 0), block);
    right.Fill(h.In(0, 1), block);
    h.Process(block);
    for (uint32_t i = 0; i < block; ++i)
    {
      const double a = std::max(std::fabs(h.Out(0)[i]), std::fabs(h.Out(1)[i]));
      if (frame + i < kAfter)
        peaks.start = std::max(peaks.start, a);
      if (frame + i >= kBefore)
        peaks.steady = std::max(peaks.steady, a);
    }
  }
  return peaks;
}

// One block size and limiter a test, so that they run side by side.
class EnginePresetSwitch : public testing::TestWithParam<std::tuple<uint32_t, bool>>
{};

TEST_P(EnginePresetSwitch, StaysNearTheLouderPresetsSteadyPeak)
{
  const auto [block, limiterOff] = GetParam();
  static_assert(kBefore % 4096 == 0, "the switch falls on a block start");
  EngineHarness h;
  h.Open(kStereo, {}, kRate, block);
  Peaks alone[kNumFactoryPresets];
  for (int p = 0; p < kNumFactoryPresets; ++p)
    alone[p] = Play(h, block, limiterOff, p);

  std::printf("blocks of %u, limiter %s: peak after the switch over the louder steady peak, dB (rows from, "
              "columns to)\n    ",
              block, limiterOff ? "forced off" : "as shipped");
  for (int to = 0; to < kNumFactoryPresets; ++to)
    std::printf("%6d", to);
  std::printf("\n");
  std::string reasons;
  double worst = -1e9;
  for (int from = 0; from < kNumFactoryPresets; from += QUORVEL_SWITCH_FROM_EVERY)
  {
    std::printf("%4d", from);
    for (int to = 0; to < kNumFactoryPresets; ++to)
    {
      if (from == to)
      {
        std::printf("     -");
        continue;
      }
      const double louder = std::max(alone[from].steady, alone[to].steady);
      const double over = Db(Play(h, block, limiterOff, from, to).steady) - Db(louder);
      const double startOver = Db(alone[to].start) - Db(louder);
      worst = std::max(worst, over);
      std::printf("%6.1f", over);
      if (over <= kMaxOverDb)
        continue;
      const bool ownStart = limiterOff && over <= startOver + kSameAsStartDb;
      char line[160];
      std::snprintf(line, sizeof line, "  %d to %d: %.1f dB; preset %d's own start in a fresh instance: %.1f dB\n",
                    from, to, over, to, startOver);
      reasons += line;
      EXPECT_TRUE(ownStart) << "preset " << from << " to " << to << ": " << over << " dB over the louder steady peak"
                            << ", its own start " << startOver << " dB";
    }
    std::printf("\n");
  }
  std::printf("worst %.1f dB\n%s", worst, reasons.c_str());
}

INSTANTIATE_TEST_SUITE_P(BlocksAndLimiter, EnginePresetSwitch,
                         testing::Combine(testing::Values(512u, 4096u), testing::Bool()));

} // namespace
} // namespace engine_test
