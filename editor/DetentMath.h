// The arithmetic of a control whose value rests on n evenly spaced detents
// 0, 1/(n - 1), ..., 1. Fewer than two detents would divide by zero, so they
// count as two (off and full).
#pragma once

#include "igraphics/IGraphicsStructs.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

inline int MaxDetentIndex(int nDetents)
{
  return std::max(nDetents, 2) - 1;
}

// The nearest detent to v, halves going up. v is limited to 0..1 first: a drag
// may carry the value past an end, and an index beyond the last detent would
// only ever be pulled back.
inline int DetentIndex(double v, int maxIdx)
{
  return static_cast<int>(std::floor(maxIdx * Clip01(v) + 0.5));
}

// Computed in single precision, as the stored detent values have always been.
inline double DetentValue(int idx, int maxIdx)
{
  return static_cast<double>(static_cast<float>(idx) / static_cast<float>(maxIdx));
}

} // namespace iplug::igraphics
