// A clap_ostream_t that collects what the plug-in writes. It accepts at most a chosen
// number of bytes per write, so a plug-in's handling of short writes is exercised, and
// can be told to fail once a given amount has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "clap/stream.h"

namespace quorvel::host
{

class MemoryOutputStream
{
public:
  static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

  // pieceSize: the most bytes one write accepts (at least 1).
  explicit MemoryOutputStream(size_t pieceSize = kUnlimited);
  MemoryOutputStream(const MemoryOutputStream&) = delete;
  MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

  // Every write answers -1 once this many bytes have been accepted.
  void FailAfter(size_t bytes) { mFailAfter = bytes; }

  const clap_ostream_t* Stream() const { return &mStream; }
  const std::vector<uint8_t>& Data() const { return mData; }
  size_t WriteCalls() const { return mWriteCalls; }

private:
  static int64_t Write(const clap_ostream_t* stream, const void* buffer, uint64_t size) noexcept;

  clap_ostream_t mStream;
  std::vector<uint8_t> mData;
  size_t mPieceSize;
  size_t mFailAfter = kUnlimited;
  size_t mWriteCalls = 0;
};

} // namespace quorvel::host
