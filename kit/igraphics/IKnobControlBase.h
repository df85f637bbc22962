// A control dragged like a knob: up (or right) raises the value, a full sweep
// takes the drag area's height (width) times the gearing in pixels, ten times
// finer with Ctrl or Shift; the wheel moves 1 % (0.1 % fine) or one step of a
// stepped parameter. Display thread.
#pragma once

#include "IControl.h"

namespace iplug::igraphics
{

constexpr double DEFAULT_GEARING = 4.0;

class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = DEFAULT_GEARING);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;

  // The area whose height (width) one gearing-sweep covers: the hit rectangle.
  virtual IRECT GetKnobDragBounds() const { return mTargetRECT; }

  double GetGearing() const { return mGearing; }
  void SetGearing(double gearing) { mGearing = gearing; }
  EDirection GetDirection() const { return mDirection; }
  bool GetMouseDown() const { return mMouseDown; }
  bool GetHideCursorOnDrag() const { return mHideCursorOnDrag; }
  void SetHideCursorOnDragFlag(bool hide) { mHideCursorOnDrag = hide; }

protected:
  static bool IsFineControl(const IMouseMod& mod) { return mod.C || mod.S; }
  // A stepped parameter's value nearest to v (normalised), in the parameter's range.
  double SnapToParamStep(double v) const;

  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

} // namespace iplug::igraphics
