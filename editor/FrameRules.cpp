/*
 * Implements both frame rules; each clamps the value to 0..1 first and the frame to 1..n, so an
 * empty strip still gives frame 1.
 */
#include "editor/FrameRules.h"

#include <algorithm>

namespace iplug::igraphics
{

int KnobFrame(double value, int nFrames)
{
  if (nFrames <= 1)
    return 1;
  // With 5 frames and v 0.6: trunc(4 × 0.6 + 0.5) + 1 = trunc(2.9) + 1 = frame 3.
  const int frame = static_cast<int>((nFrames - 1) * ClampUnit(value) + 0.5) + 1;
  return std::clamp(frame, 1, nFrames);
}

int NeedleFrame(double value, int nFrames)
{
  const int last = std::max(nFrames, 1);
  const int frame = static_cast<int>(ClampUnit(value) * (last - 1)) + 1;
  return std::clamp(frame, 1, last);
}

} // namespace iplug::igraphics
