// A bitmap knob that can show a position given from outside instead of its
// parameter's value, so a modulated destination's knob turns with the
// modulation. The idle hook sets the mode and the position on the instance
// timer's thread at every tick; the display thread draws. Both are atomics,
// written and read whole. Pressing, dragging, value entry, double click and
// wheel still change the parameter in either mode.
#pragma once

#include "editor/IBBrannholtKnobControl.h"

#include <atomic>

namespace iplug::igraphics
{

class QuorvelMotorizedKnobControl : public IBBrannholtKnobControl
{
public:
  QuorvelMotorizedKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                              double gearing);

  // Timer thread. The motor position starts at the control's own value, so
  // switching the mode alone never makes the knob jump.
  void Motorize(bool motorized);
  // Timer thread. Kept as given; limited to 0..1 only when drawn.
  void SetMotorizedValue(double value);

  bool IsMotorized() const { return mMotorized.load(std::memory_order_relaxed); }
  double GetMotorizedValue() const { return mMotorValue.load(std::memory_order_relaxed); }

  // Motorized: the frame for the motor position, never a bubble.
  void Draw(IGraphics& g) override;

private:
  std::atomic<bool> mMotorized{false};
  std::atomic<double> mMotorValue{0.0};
};

} // namespace iplug::igraphics
