/*
 * Read serves bytes from the current position, at most one piece per call, and stops at the data's
 * end or the fail position, whichever comes first.
 */
#include "tools/host/MemoryInputStream.h"

#include <algorithm>
#include <cstring>

namespace quorvel::host
{

MemoryInputStream::MemoryInputStream(std::vector<uint8_t> data, size_t pieceSize)
  : mStream{this, &MemoryInputStream::Read},
    mData(std::move(data)),
    mPieceSize(std::max<size_t>(pieceSize, 1))
{}

int64_t MemoryInputStream::Read(const clap_istream_t* stream, void* buffer, uint64_t size) noexcept
{
  auto* self = static_cast<MemoryInputStream*>(stream->ctx);
  ++self->mReadCalls;
  if (self->mPosition >= self->mFailAt)
    return -1;
  if (size > 0 && buffer == nullptr)
    return -1;
  const size_t limit = std::min(self->mData.size(), self->mFailAt);
  // With 10 bytes, piece size 4 and FailAt(6), reads of 100 give 4, then 2, then -1; without
  // FailAt they give 4, 4, 2, then 0 from then on.
  const size_t n =
      static_cast<size_t>(std::min<uint64_t>({size, self->mPieceSize, limit - std::min(limit, self->mPosition)}));
  if (n > 0)
    std::memcpy(buffer, self->mData.data() + self->mPosition, n);
  self->mPosition += n;
  return static_cast<int64_t>(n);
}

} // namespace quorvel::host
