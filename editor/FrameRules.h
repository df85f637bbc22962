// Which frame of a strip shows a normalised value, and the unit clamp every
// display control applies first. Knobs and switches round to the nearest frame,
// so both ends of the travel get half a frame's share; needle meters truncate,
// so a needle reaches its last frame only at full scale.
#pragma once

namespace iplug::igraphics
{

// Limits v to 0..1; NaN becomes 0 so a bad value never reaches a frame index.
inline double ClampUnit(double v)
{
  return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// 1-based frame of an n-frame knob or switch strip: trunc((n - 1) v + 0.5) + 1.
int KnobFrame(double value, int nFrames);

// 1-based frame of an n-frame needle strip: trunc((n - 1) v) + 1.
int NeedleFrame(double value, int nFrames);

} // namespace iplug::igraphics
