#pragma once

// Process-wide shape tables of the LFO and the ADSR: 8192 floats each, built once
// by whichever thread asks first (others wait for that build), then only read.
// Each table lives in a function-static buffer that is freed at process exit.

#include "dsp/GrowBuffer.h"

#include <mutex>

constexpr int kShapeTableSize = 8192;

// Fills cache through fill(float* table) exactly once and returns the table.
template <typename Fill>
const float* BuildShapeTableOnce(GrowBuffer<float>& cache, std::once_flag& init, Fill fill)
{
  std::call_once(init, [&] {
    cache.Resize(kShapeTableSize);
    fill(cache.data());
  });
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
