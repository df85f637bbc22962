#pragma once

// A heap array that only ever grows. Blocks and the engine size their work buffers
// to the largest block seen, so once the host's block size is known, later blocks
// reuse the same memory and the audio thread never allocates.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

template <typename T>
class GrowBuffer
{
public:
  GrowBuffer() = default;
  GrowBuffer(const GrowBuffer& other) { CopyFrom(other); }
  GrowBuffer& operator=(const GrowBuffer& other)
  {
    if (this != &other)
      CopyFrom(other);
    return *this;
  }
  GrowBuffer(GrowBuffer&& other) noexcept
    : mData(std::move(other.mData)),
      mSize(std::exchange(other.mSize, 0))
  {}
  GrowBuffer& operator=(GrowBuffer&& other) noexcept
  {
    mData = std::move(other.mData);
    mSize = std::exchange(other.mSize, 0);
    return *this;
  }

  // Grows to n elements, keeping the existing ones and value-initialising the new
  // ones; a smaller or equal n changes nothing.
  void Resize(std::size_t n)
  {
    if (n <= mSize)
      return;
    std::unique_ptr<T[]> grown(new T[n]());
    std::copy(mData.get(), mData.get() + mSize, grown.get());
    mData = std::move(grown);
    mSize = n;
  }

  T* data() { return mData.get(); }
  const T* data() const { return mData.get(); }
  std::size_t size() const { return mSize; }
  T& operator[](std::size_t i) { return mData[i]; }
  const T& operator[](std::size_t i) const { return mData[i]; }

private:
  void CopyFrom(const GrowBuffer& other)
  {
    std::unique_ptr<T[]> copy(other.mSize ? new T[other.mSize] : nullptr);
    std::copy(other.mData.get(), other.mData.get() + other.mSize, copy.get());
    mData = std::move(copy);
    mSize = other.mSize;
  }

  std::unique_ptr<T[]> mData;
  std::size_t mSize = 0;
};
