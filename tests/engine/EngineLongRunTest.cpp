// A minute of noise through the built module with parameters thrown around at random
// in every block: every output sample stays finite and is never subnormal, at each
// sample rate and block size a host may use.

#include "EngineHarness.h"

#include <cmath>
#include <ostream>
#include <random>
#include <string>

namespace engine_test
{
namespace
{

// 0 stands for a random size in every block.
struct LongRun
{
  double sampleRate;
  uint32_t blockSize;
};

void PrintTo(const LongRun& run, std::ostream* os)
{
  *os << run.sampleRate << " Hz, blocks of " << (run.blockSize ? std::to_string(run.blockSize) : "random size");
}

std::string Name(const testing::TestParamInfo<LongRun>& info)
{
  const std::string block = info.param.blockSize ? std::to_string(info.param.blockSize) : "Random";
  return std::to_string(static_cast<int>(info.param.sampleRate)) + "HzBlock" + block;
}

class EngineLongRun : public testing::TestWithParam<LongRun>
{};

TEST_P(EngineLongRun, EveryOutputSampleIsFiniteAndNormal)
{
  constexpr uint32_t kMaxBlock = 4096;
  const auto [sampleRate, blockSize] = GetParam();
  EngineHarness h;
  // Activated for the block size in use, as a host does; the meter interval follows it.
  h.Open(kStereoSidechain, {}, sampleRate, blockSize ? blockSize : kMaxBlock, SampleFormat::kFloat32);
  const auto params = h.Instance().ParamInfos();
  auto& buffers = h.Buffers();
  const clap_plugin_t* plugin = h.Instance().Plugin();

  const auto total = static_cast<uint64_t>(QUORVEL_LONG_RUN_SECONDS * sampleRate);
  uint64_t bad = 0, firstBad = 0;
  h.Instance().Audio().Run([&] {
    std::minstd_rand random(static_cast<uint32_t>(sampleRate) + blockSize);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Noise noise(random());
    quorvel::host::InputEventList events;
    quorvel::host::OutputEventList out;
    for (uint64_t done = 0; done < total;)
    {
      const uint32_t n =
          static_cast<uint32_t>(std::min<uint64_t>(blockSize ? blockSize : 1 + random() % kMaxBlock, total - done));
      // A few parameters change in every block, to any value of their range.
      events.Clear();
      for (int k = 1 + random() % 3; k > 0; --k)
      {
        const auto& info = params[random() % params.size()];
        const double value = (info.flags & CLAP_PARAM_IS_STEPPED)
                                 ? std::floor(info.min_value + unit(random) * (info.max_value - info.min_value + 1))
                                 : unit(random);
        events.AddParamValue(0, info.id, std::min(value, info.max_value));
      }
      for (uint32_t port = 0; port < 2; ++port)
        for (uint32_t c = 0; c < 2; ++c)
          for (uint32_t i = 0; i < n; ++i)
            buffers.Input32(port, c)[i] = static_cast<float>(noise.Next());

      clap_process_t process{};
      process.steady_time = static_cast<int64_t>(done);
      process.frames_count = n;
      process.audio_inputs = buffers.InputRecords();
      process.audio_outputs = buffers.OutputRecords();
      process.audio_inputs_count = buffers.InputCount();
      process.audio_outputs_count = buffers.OutputCount();
      process.in_events = events.Events();
      process.out_events = out.Events();
      out.Clear();
      plugin->process(plugin, &process);

      for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < n; ++i)
        {
          const float y = buffers.Output32(0, c)[i];
          if (!std::isfinite(y) || std::fpclassify(y) == FP_SUBNORMAL)
          {
            if (bad++ == 0)
              firstBad = done + i;
          }
        }
      done += n;
    }
  });
  EXPECT_EQ(bad, 0u) << "first at frame " << firstBad;
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, EngineLongRun,
                         testing::Values(LongRun{44100, 1}, LongRun{44100, 32}, LongRun{44100, 512},
                                         LongRun{44100, 4096}, LongRun{44100, 0}, LongRun{48000, 1}, LongRun{48000, 32},
                                         LongRun{48000, 512}, LongRun{48000, 4096}, LongRun{48000, 0},
                                         LongRun{96000, 1}, LongRun{96000, 32}, LongRun{96000, 512},
                                         LongRun{96000, 4096}, LongRun{96000, 0}),
                         Name);

} // namespace
} // namespace engine_test
