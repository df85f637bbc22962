// A control that steps through states at each click and wraps to the first.
// It takes a double click as a second press. Display thread.
#pragma once

#include "IControl.h"

namespace iplug::igraphics
{

class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr,
                     int numStates = 2);

  // One state on, wrapping after the last.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;

  int GetNumStates() const { return mNumStates; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  int mNumStates;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics
