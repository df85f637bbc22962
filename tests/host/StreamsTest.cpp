/*
 * Checks the memory streams handed to a plug-in as clap_istream_t and clap_ostream_t: each read or
 * write moves at most one piece, reads end with 0, and a chosen byte count makes them return -1,
 * so a plug-in's loops over short transfers can be tested.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tools/host/MemoryInputStream.h"
#include "tools/host/MemoryOutputStream.h"

namespace quorvel::host
{
namespace
{

// Counts up from 1 in uint8_t, wrapping to 0 after 255, so a dropped or repeated byte still shows
// in a comparison.
std::vector<uint8_t> Bytes(size_t n)
{
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  return bytes;
}

// Reads as a careful plug-in does: in blocks, looping over short reads, until 0 or -1.
std::vector<uint8_t> ReadAll(const clap_istream_t* stream, size_t block, int64_t& last)
{
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(block);
  // The loop stops at 0 for the end and at -1 for a failure; last keeps that final answer for the
  // caller.
  while ((last = stream->read(stream, buffer.data(), buffer.size())) > 0)
    out.insert(out.end(), buffer.begin(), buffer.begin() + last);
  return out;
}

TEST(MemoryInputStream, HandsOutAtMostOnePieceAndEndsWithZero)
{
  for (size_t piece : {size_t{1}, size_t{17}, size_t{480}, MemoryInputStream::kUnlimited})
  {
    SCOPED_TRACE(piece);
    MemoryInputStream stream(Bytes(480), piece);
    const clap_istream_t* s = stream.Stream();
    uint8_t buffer[256];
    const int64_t first = s->read(s, buffer, sizeof buffer);
    // With a 256-byte buffer, pieces of 1 and 17 give 1 and 17 bytes, while 480 and kUnlimited
    // both give 256.
    EXPECT_EQ(first, static_cast<int64_t>(std::min<size_t>(piece, 256)));
    int64_t last = 0;
    std::vector<uint8_t> all(buffer, buffer + first);
    const auto rest = ReadAll(s, 256, last);
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(last, 0);
    EXPECT_EQ(all, Bytes(480));
    EXPECT_EQ(stream.Position(), 480u);
  }
}

TEST(MemoryInputStream, EmptyStreamEndsAtOnce)
{
  MemoryInputStream stream({}, 17);
  uint8_t byte;
  EXPECT_EQ(stream.Stream()->read(stream.Stream(), &byte, 1), 0);
}

TEST(MemoryInputStream, FailsWithMinusOneFromTheChosenPosition)
{
  MemoryInputStream stream(Bytes(100), 17);
  // Whatever the piece and block sizes, the reads hand out exactly the first 40 bytes before -1.
  stream.FailAt(40);
  int64_t last = 0;
  const auto got = ReadAll(stream.Stream(), 64, last);
  EXPECT_EQ(last, -1);
  const auto all = Bytes(100);
  EXPECT_EQ(got, std::vector<uint8_t>(all.begin(), all.begin() + 40));
}

TEST(MemoryOutputStream, AcceptsAtMostOnePiecePerWrite)
{
  MemoryOutputStream stream(17);
  const auto data = Bytes(480);
  const clap_ostream_t* s = stream.Stream();
  size_t written = 0;
  while (written < data.size())
  {
    const int64_t n = s->write(s, data.data() + written, data.size() - written);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 17);
    written += static_cast<size_t>(n);
  }
  EXPECT_EQ(stream.Data(), data);
  // 480 bytes in pieces of 17 take 28 full writes and one of 4, which is (480 + 16) / 17 = 29
  // calls.
  EXPECT_EQ(stream.WriteCalls(), (480u + 16u) / 17u);
}

TEST(MemoryOutputStream, FailsOnceTheLimitIsReached)
{
  MemoryOutputStream stream;
  stream.FailAfter(10);
  const auto data = Bytes(32);
  const clap_ostream_t* s = stream.Stream();
  // The first write stops at the limit and accepts 10 of the 32 bytes; the next fails with -1 and
  // stores nothing.
  EXPECT_EQ(s->write(s, data.data(), data.size()), 10);
  EXPECT_EQ(s->write(s, data.data() + 10, 22), -1);
  EXPECT_EQ(stream.Data().size(), 10u);
}

} // namespace
} // namespace quorvel::host
