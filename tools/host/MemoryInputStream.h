// A clap_istream_t over bytes held in memory. It hands out at most a chosen number of
// bytes per read, so a plug-in's handling of short reads is exercised, and can be told
// to fail with -1 once a given position is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "clap/stream.h"

namespace quorvel::host
{

class MemoryInputStream
{
public:
  static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

  // pieceSize: the most bytes one read gives (at least 1).
  explicit MemoryInputStream(std::vector<uint8_t> data, size_t pieceSize = kUnlimited);
  MemoryInputStream(const MemoryInputStream&) = delete;
  MemoryInputStream& operator=(const MemoryInputStream&) = delete;

  // Every read answers -1 once this many bytes have been read.
  void FailAt(size_t position) { mFailAt = position; }

  const clap_istream_t* Stream() const { return &mStream; }
  // How far the plug-in read: a reader that stops early leaves this below the size.
  size_t Position() const { return mPosition; }
  size_t ReadCalls() const { return mReadCalls; }

private:
  static int64_t Read(const clap_istream_t* stream, void* buffer, uint64_t size) noexcept;

  clap_istream_t mStream;
  std::vector<uint8_t> mData;
  size_t mPieceSize;
  size_t mPosition = 0;
  size_t mFailAt = kUnlimited;
  size_t mReadCalls = 0;
};

} // namespace quorvel::host
