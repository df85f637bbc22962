#include <gtest/gtest.h>

#include "tools/host/AudioBuffers.h"

namespace quorvel::host
{
namespace
{

TEST(AudioBuffers, RecordsDescribeEveryPortInItsFormat)
{
  AudioBuffers buffers(SampleFormat::kFloat64, {{2, 1}, {2}}, 64);
  ASSERT_EQ(buffers.InputCount(), 2u);
  ASSERT_EQ(buffers.OutputCount(), 1u);
  const clap_audio_buffer_t* in = buffers.InputRecords();
  EXPECT_EQ(in[0].channel_count, 2u);
  EXPECT_EQ(in[1].channel_count, 1u);
  EXPECT_EQ(in[0].data32, nullptr);
  ASSERT_NE(in[1].data64, nullptr);
  EXPECT_EQ(in[1].data64[0], buffers.Input64(1, 0));
  EXPECT_EQ(buffers.Input32(0, 0), nullptr);  // not made in 32 bits
  EXPECT_EQ(buffers.Input64(1, 1), nullptr);  // no such channel
  EXPECT_EQ(buffers.Output64(1, 0), nullptr); // no such port
  EXPECT_EQ(in[0].latency, 0u);
  EXPECT_EQ(in[0].constant_mask, 0u);
}

TEST(AudioBuffers, SeparateBuffersDoNotShareMemory)
{
  AudioBuffers buffers(SampleFormat::kFloat32, {{2}, {2}}, 16);
  buffers.Input32(0, 0)[0] = 1.0f;
  EXPECT_EQ(buffers.Output32(0, 0)[0], 0.0f);
  EXPECT_NE(buffers.Input32(0, 1), buffers.Output32(0, 1));
}

TEST(AudioBuffers, InPlaceSharesTheMainPortChannelsOnly)
{
  // Stereo in plus a mono sidechain, stereo out.
  AudioBuffers buffers(SampleFormat::kFloat32, {{2, 1}, {2}}, 16, /*inPlace=*/true);
  EXPECT_EQ(buffers.Output32(0, 0), buffers.Input32(0, 0));
  EXPECT_EQ(buffers.Output32(0, 1), buffers.Input32(0, 1));
  EXPECT_EQ(buffers.OutputRecords()[0].data32[1], buffers.InputRecords()[0].data32[1]);

  // Mono in, stereo out: the second output channel has storage of its own.
  AudioBuffers wider(SampleFormat::kFloat64, {{1}, {2}}, 16, true);
  EXPECT_EQ(wider.Output64(0, 0), wider.Input64(0, 0));
  ASSERT_NE(wider.Output64(0, 1), nullptr);
  wider.Output64(0, 1)[15] = 0.5;
  wider.Clear();
  EXPECT_EQ(wider.Output64(0, 1)[15], 0.0);
}

} // namespace
} // namespace quorvel::host
