/*
 * Draws the knob either as its base class does or, while motorized, at an externally set position,
 * marking it dirty after each change so the display thread redraws.
 */
#include "editor/QuorvelMotorizedKnobControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelMotorizedKnobControl::QuorvelMotorizedKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                                                         EDirection direction, double gearing)
  : IBBrannholtKnobControl(x, y, bitmap, paramIdx, direction, gearing)
{}

void QuorvelMotorizedKnobControl::Motorize(bool motorized)
{
  // The current parameter value is stored before the mode flag, so the first motorized frame shows
  // the knob where it already was.
  mMotorValue.store(GetValue(), std::memory_order_relaxed);
  mMotorized.store(motorized, std::memory_order_relaxed);
  SetDirty(false);
}

void QuorvelMotorizedKnobControl::SetMotorizedValue(double value)
{
  mMotorValue.store(value, std::memory_order_relaxed);
  SetDirty(false);
}

void QuorvelMotorizedKnobControl::Draw(IGraphics& g)
{
  if (!IsMotorized())
  {
    // The base Draw runs only in this branch, which is why a motorized knob never shows the value
    // bubble.
    IBBrannholtKnobControl::Draw(g);
    return;
  }
  g.DrawBitmap(mBitmap, mRECT, FrameForValue(GetMotorizedValue(), mBitmap.N()), &GetBlend());
}

} // namespace iplug::igraphics
