// A control whose handle moves along a track: dragged like a knob over the
// track's length times the gearing, ten times finer with Ctrl or Shift.
// Display thread.
#pragma once

#include "IControl.h"

namespace iplug::igraphics
{

class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                     double gearing = 4.0, float handleSize = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;

  const IRECT& GetTrack() const { return mTrack; }
  EDirection GetDirection() const { return mDirection; }
  bool GetHideCursorOnDrag() const { return mHideCursorOnDrag; }
  void SetHideCursorOnDragFlag(bool hide) { mHideCursorOnDrag = hide; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  double mGearing;
  float mHandleSize;
  IRECT mTrack;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

} // namespace iplug::igraphics
