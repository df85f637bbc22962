// A bounded single-producer, single-consumer queue without locks: one thread
// pushes, one other thread pops, and neither ever waits or allocates.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace iplug
{

template <typename T>
class IPlugQueue
{
public:
  explicit IPlugQueue(size_t capacity)
    : mData(capacity + 1)
  {}
  IPlugQueue(const IPlugQueue&) = delete;
  IPlugQueue& operator=(const IPlugQueue&) = delete;

  // False when full: the item is dropped.
  bool Push(const T& item)
  {
    const size_t write = mWriteIndex.load(std::memory_order_relaxed);
    const size_t next = Next(write);
    if (next == mReadIndex.load(std::memory_order_acquire))
      return false;
    mData[write] = item;
    mWriteIndex.store(next, std::memory_order_release);
    return true;
  }

  // False when empty.
  bool Pop(T& item)
  {
    const size_t read = mReadIndex.load(std::memory_order_relaxed);
    if (read == mWriteIndex.load(std::memory_order_acquire))
      return false;
    item = mData[read];
    mReadIndex.store(Next(read), std::memory_order_release);
    return true;
  }

private:
  size_t Next(size_t index) const { return index + 1 == mData.size() ? 0 : index + 1; }

  std::vector<T> mData;
  std::atomic<size_t> mReadIndex{0};
  std::atomic<size_t> mWriteIndex{0};
};

} // namespace iplug
