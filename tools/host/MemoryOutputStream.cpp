/*
 * Write appends at most one piece per call and answers -1 once the fail amount is reached; every
 * call is counted, refused ones included.
 */
#include "tools/host/MemoryOutputStream.h"

#include <algorithm>

namespace quorvel::host
{

MemoryOutputStream::MemoryOutputStream(size_t pieceSize)
  : mStream{this, &MemoryOutputStream::Write},
    mPieceSize(std::max<size_t>(pieceSize, 1))
{}

int64_t MemoryOutputStream::Write(const clap_ostream_t* stream, const void* buffer, uint64_t size) noexcept
{
  auto* self = static_cast<MemoryOutputStream*>(stream->ctx);
  ++self->mWriteCalls;
  if (self->mData.size() >= self->mFailAfter)
    return -1;
  if (size > 0 && buffer == nullptr)
    return -1;
  // This cannot wrap, because the check above guarantees the size is below mFailAfter. With
  // FailAfter(5) and piece size 3, a 10-byte write takes 3 bytes, the next takes 2, and the one
  // after answers -1.
  const size_t room = self->mFailAfter - self->mData.size();
  const size_t n = static_cast<size_t>(std::min<uint64_t>({size, self->mPieceSize, room}));
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  self->mData.insert(self->mData.end(), bytes, bytes + n);
  return static_cast<int64_t>(n);
}

} // namespace quorvel::host
