// Fast host automation of a phaser frequency, through the built module, the phaser
// alone on noise: its ends in turn every 300 samples, random steps every 997 samples and
// a 5 Hz sine drawn with an event every 64 samples, in blocks of 32, 512 and 4096, at
// feedbacks from below the default up. Up to a feedback of 0.9 the output stays within 6 dB of the loudest the phaser
// gets with the frequency standing anywhere in its range; nearer self-oscillation the
// figures are printed.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>

namespace engine_test
{
namespace
{

constexpr double kRate = 48000.0;
constexpr uint32_t kSettle = 24000;    // half a second before the automation
constexpr uint32_t kAutomated = 48000; // a second of it
constexpr uint32_t kAfter = 48000;     // and a second after, for a level that stays
constexpr double kNoisePeak = 0.25;    // -12 dBFS
constexpr double kHeldFeedback = 0.9;  // up to which the output must stay within 6 dB
constexpr double kMaxOverSteadyDb = 6.0;
constexpr int kSteadyPoints = 11; // frequencies across the range, for the steady peaks

constexpr int kFrequencyParams[] = {kPhaserFrequency1, kPhaserFrequency2, kPhaserFrequency3};
constexpr double kFeedbacks[] = {0.5, 0.7, 0.9, 0.99};
constexpr uint32_t kBlocks[] = {32, 512, 4096};

// A host's automation: a value (CLAP's 0..1 for the frequency) every so many samples.
struct Automation
{
  const char* name;
  uint32_t every;
  double (*value)(uint32_t event, uint32_t frame);
};

double Ends(uint32_t event, uint32_t)
{
  return event % 2 == 0 ? 1.0 : 0.0;
}

double RandomSteps(uint32_t event, uint32_t)
{
  uint32_t x = event * 2654435761u + 12345u;
  x ^= x >> 15, x *= 2246822519u, x ^= x >> 13;
  return (x >> 8) / 16777216.0;
}

double FiveHzSine(uint32_t, uint32_t frame)
{
  return 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 5.0 * frame / kRate);
}

constexpr Automation kAutomations[] = {
    {"ends every 300", 300, Ends},
    {"steps every 997", 997, RandomSteps},
    {"5 Hz sine, every 64", 64, FiveHzSine},
};

double Db(double gain)
{
  return 20.0 * std::log10(gain);
}

// The peak of both output channels from the end of the settling on, the phaser alone
// at the feedback, the frequency at start, then moved by the automation when one is given.
double Peak(EngineHarness& h, int param, double feedback, double start, uint32_t block, const Automation* automation)
{
  h.Restart({{kChorusEnable, 0}, {kBrickwallLimit, 0}, {kPhaserFeedback, feedback}});
  h.Send({{static_cast<clap_id>(param), start}});
  Noise left(51, kNoisePeak), right(52, kNoisePeak);
  double peak = 0.0;
  uint32_t event = 0;
  for (uint32_t frame = 0; frame < kSettle + kAutomated + kAfter; frame += block)
  {
    if (automation)
      for (uint32_t at = frame; at < frame + block; ++at)
        if (at >= kSettle && at < kSettle + kAutomated && (at - kSettle) % automation->every == 0)
          h.Send({{static_cast<clap_id>(param), automation->value(event++, at)}}, at - frame);
    left.Fill(h.In(0, 0), block);
    right.Fill(h.In(0, 1), block);
    h.Process(block);
    if (frame >= kSettle)
      for (uint32_t i = 0; i < block; ++i)
        peak = std::max({peak, std::fabs(h.Out(0)[i]), std::fabs(h.Out(1)[i])});
  }
  return peak;
}

// One frequency a test, so that they run side by side.
class PhaserAutomation : public testing::TestWithParam<int>
{};

TEST_P(PhaserAutomation, StaysNearTheSteadyPeaks)
{
  const int param = GetParam();
  EngineHarness h;
  h.Open(kStereo, {}, kRate, *std::max_element(std::begin(kBlocks), std::end(kBlocks)));
  std::printf("%s: peak over the largest steady peak, dB\n", kParamTable[param].name);
  std::printf("feedback  automation             block 32  block 512  block 4096\n");
  for (double feedback : kFeedbacks)
  {
    double steady = 0.0;
    for (int k = 0; k < kSteadyPoints; ++k)
      steady = std::max(steady, Peak(h, param, feedback, k / (kSteadyPoints - 1.0), 512, nullptr));
    for (const Automation& automation : kAutomations)
    {
      std::printf("%8.2f  %-20s", feedback, automation.name);
      for (uint32_t block : kBlocks)
      {
        const double over = Db(Peak(h, param, feedback, 0.0, block, &automation)) - Db(steady);
        std::printf("  %9.1f", over);
        if (feedback <= kHeldFeedback)
        {
          EXPECT_LT(over, kMaxOverSteadyDb)
              << "feedback " << feedback << ", " << automation.name << ", blocks of " << block;
        }
      }
      std::printf("\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, PhaserAutomation, testing::ValuesIn(kFrequencyParams));

} // namespace
} // namespace engine_test
