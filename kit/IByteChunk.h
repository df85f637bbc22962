// A growable run of bytes holding plain values in host byte order: the saved
// state and the preset slots use it for their 8-byte parameter values.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace iplug
{

class IByteChunk
{
public:
  int Size() const { return static_cast<int>(mBytes.size()); }
  const uint8_t* GetData() const { return mBytes.data(); }
  void Reserve(int size) { mBytes.reserve(static_cast<size_t>(size)); }

  void PutBytes(const void* data, int size)
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
  }

  template <typename T>
  void Put(const T* value)
  {
    static_assert(std::is_trivially_copyable_v<T>);
    PutBytes(value, sizeof(T));
  }

  // Reads one value at startPos; returns the position after it, or -1 when
  // the chunk ends first (the value is then untouched).
  template <typename T>
  int Get(T* value, int startPos) const
  {
    static_assert(std::is_trivially_copyable_v<T>);
    if (startPos < 0 || static_cast<size_t>(startPos) + sizeof(T) > mBytes.size())
      return -1;
    std::memcpy(value, mBytes.data() + startPos, sizeof(T));
    return startPos + static_cast<int>(sizeof(T));
  }

private:
  std::vector<uint8_t> mBytes;
};

} // namespace iplug
