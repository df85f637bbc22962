// A set of parameters marked on some threads and taken on another, one bit each in
// atomic words: no lock, no allocation after construction, no system call. A mark is
// never lost, however many come before the taker looks, and carries no value: the taker
// reads the parameter as it is when it takes the mark, so it can never act on a value
// that a later change replaced.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace iplug
{

class ParamMarks
{
public:
  explicit ParamMarks(int nParams)
    : mNWords(nParams > 0 ? (static_cast<size_t>(nParams) + 63) / 64 : 0),
      mWords(std::make_unique<std::atomic<uint64_t>[]>(mNWords))
  {}
  ParamMarks(const ParamMarks&) = delete;
  ParamMarks& operator=(const ParamMarks&) = delete;

  // Any thread; indices outside the set are ignored.
  void Mark(int paramIdx)
  {
    const size_t word = static_cast<size_t>(paramIdx) / 64;
    if (paramIdx >= 0 && word < mNWords)
      mWords[word].fetch_or(uint64_t{1} << (paramIdx % 64));
  }

  // Clears every mark and calls take(paramIdx) for each, in index order (one thread at a time).
  template <typename Take>
  void TakeAll(Take&& take)
  {
    for (size_t word = 0; word < mNWords; ++word)
      for (uint64_t bits = mWords[word].exchange(0); bits != 0; bits &= bits - 1)
        take(static_cast<int>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
  }

private:
  const size_t mNWords;
  std::unique_ptr<std::atomic<uint64_t>[]> mWords;
};

} // namespace iplug
