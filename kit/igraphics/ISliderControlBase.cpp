/*
 * Turns drags and wheel turns into parameter values. OnMouseDown stores the starting value in
 * mMouseDragValue, and each drag adds to that running value rather than to the value read back.
 */
#include "ISliderControlBase.h"

#include "IGraphics.h"

namespace iplug::igraphics
{

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing,
                                       float handleSize)
  : IControl(bounds, paramIdx),
    mDirection(direction),
    mGearing(gearing),
    mHandleSize(handleSize),
    mTrack(bounds)
{}

void ISliderControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(true, true);
}

void ISliderControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && GetUI())
    GetUI()->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void ISliderControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const double gearing = (mod.C || mod.S) ? mGearing * 10.0 : mGearing;
  // The handle's travel: the track less the handle; nothing to drag on a track of no length.
  const double span =
      mDirection == EDirection::Vertical ? (mTrack.T - mTrack.B + mHandleSize) : (mTrack.R - mTrack.L - mHandleSize);
  if (span == 0.0 || !(gearing > 0.0))
    return;
  const double move = mDirection == EDirection::Vertical ? dY : dX;
  // Unmodified, gearing equals mGearing, so a 100-pixel span and a 10-pixel move add 0.1; with
  // Ctrl or Shift the same move adds 0.01.
  mMouseDragValue = Clip01(mMouseDragValue + move / span / gearing * mGearing);
  SetValue(mMouseDragValue);
  SetDirty(true);
}

void ISliderControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float delta)
{
  SetValue(GetValue() + delta * ((mod.C || mod.S) ? 0.001 : 0.01));
  SetDirty(true);
}

} // namespace iplug::igraphics
