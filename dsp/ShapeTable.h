#pragma once

// Process-wide shape tables of the LFO and the ADSR: 8192 floats each, built once
// by whichever thread asks first (others wait for that build), then only read.
// Each table lives in a function-static buffer that is freed at process exit.

#include "dsp/GrowBuffer.h"

#include <atomic>
#include <mutex>

constexpr int kShapeTableSize = 8192;

// The one-time guard of a table. Once built, a lookup is one acquire load: the
// engine looks tables up on the audio thread, where std::call_once would touch
// the runtime's thread-local state (which can allocate in a dlopened library).
// The build itself runs under a plain mutex rather than std::call_once, whose
// state is left stuck by a build that throws (an allocation failure) under some
// runtimes, ThreadSanitizer's among them; here the next request simply retries.
struct ShapeTableOnce
{
  std::mutex building;
  std::atomic<bool> built{false};
};

// Fills cache through fill(float* table) exactly once and returns the table.
template <typename Fill>
const float* BuildShapeTableOnce(GrowBuffer<float>& cache, ShapeTableOnce& init, Fill fill)
{
  if (!init.built.load(std::memory_order_acquire))
  {
    std::lock_guard lock(init.building);
    if (!init.built.load(std::memory_order_relaxed))
    {
      cache.Resize(kShapeTableSize);
      fill(cache.data());
      init.built.store(true, std::memory_order_release);
    }
  }
  return cache.data();
}

// Index of a table read at v in 0..1 scaled by (size - 1), truncated. Values
// outside 0..1, and NaN, land on the nearest end, so no level can read outside
// the table.
inline int ShapeTableIndex(double v)
{
  if (!(v > 0.0))
    return 0;
  if (v >= 1.0)
    return kShapeTableSize - 1;
  return static_cast<int>(v * (kShapeTableSize - 1));
}
