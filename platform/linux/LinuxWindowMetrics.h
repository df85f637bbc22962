#pragma once
// The editor window's pace and coordinates as numbers: the display timer's period from
// the frame rate, and the conversion between window pixels and the panel's logical
// coordinates. The window's pixel size is the kit's (IGraphics::PixelSize).

#include <cstdint>

namespace iplug::linux_window
{

// 1000 / fps in whole milliseconds, at least 1; 1000 for a rate of 1 or less.
inline uint32_t DisplayTimerPeriodMs(int fps)
{
  if (fps <= 1)
    return 1000;
  const int period = 1000 / fps;
  return period > 0 ? static_cast<uint32_t>(period) : 1u;
}

// Window pixels to logical coordinates and back with f = screen scale x draw scale; a
// factor of 0 or less leaves positions as they are.
inline float ToLogical(float pixel, float factor)
{
  return factor > 0.f ? pixel / factor : pixel;
}

inline int ToPixel(float logical, float factor)
{
  return static_cast<int>(factor > 0.f ? logical * factor : logical);
}

} // namespace iplug::linux_window
