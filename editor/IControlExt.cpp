/*
 * Defines the detent template's handlers, builds the template for the kit knob and slider, and
 * places and draws tooltips. The handlers share the detent index: a press takes it from the shown
 * value, a drag moves it through UpdateValue, and the wheel and a double click set it.
 */
#include "editor/IControlExt.h"

#include "editor/ValueEntry.h"
#include "igraphics/IGraphics.h"

#include <cmath>

namespace iplug::igraphics
{

template <class Base>
void DetentControl<Base>::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Shift goes to value entry and returns before the base handler runs.
  if (mod.S)
  {
    OpenValueEntry(*this, mPromptX, mPromptY, x, y);
    return;
  }
  // A press starts from the value shown now, which a host change may have
  // moved since the last edit: a click that does not move must not snap back
  // to an older detent.
  mDetentIdx = DetentIndexOf(this->GetValue());
  Base::OnMouseDown(x, y, mod);
}

template <class Base>
void DetentControl<Base>::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  // A drag can stop between detents; the release puts the value on the current detent, and
  // SetDirty(true) hands it to the parameter.
  if (this->mMouseDown)
  {
    this->SetValue(DetentValueOf(mDetentIdx));
    this->SetDirty(true);
  }
  Base::OnMouseUp(x, y, mod);
}

template <class Base>
void DetentControl<Base>::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  if (!this->mMouseDown)
    return; // no drag after a Shift-click's value entry
  const double gearing = (mod.C || mod.S) ? this->mGearing * 10.0 : this->mGearing;
  const IRECT& r = this->GetRECT();
  const bool vertical = this->mDirection == EDirection::Vertical;
  // Vertically the span is negative, so moving up raises the value: with T 0, B 100, gearing 4 and
  // dY -20, the step is -20 / -100 / 4 = 0.05.
  const double span = vertical ? r.T - r.B : r.R - r.L;
  // A zero span, or a gearing that is not above zero (NaN included), drops the drag instead of
  // dividing by it.
  if (span == 0.0 || !(gearing > 0.0))
    return;
  // The raw value accumulates; UpdateValue snaps it only when its nearest detent changes.
  this->SetValue(this->GetValue() + (vertical ? dY : dX) / span / gearing);
  UpdateValue(this->GetValue());
}

template <class Base>
void DetentControl<Base>::OnMouseDblClick(float, float, const IMouseMod&)
{
  // The default may lie between detents: the index follows it, but the value is not snapped.
  this->SetValueToDefault(kNoValIdx);
  mDetentIdx = DetentIndexOf(this->GetValue());
}

template <class Base>
void DetentControl<Base>::OnMouseWheel(float, float, const IMouseMod&, float delta)
{
  // One detent per event, whatever the delta's size, kept within 0..max. With 5 detents, 0.6 gives
  // index floor(2.4 + 0.5) = 2, and a turn up gives 3, value 0.75.
  int idx = DetentIndexOf(this->GetValue());
  if (delta > 0.f)
    idx = std::min(idx + 1, mMaxDetentIdx);
  else if (delta < 0.f)
    idx = std::max(idx - 1, 0);
  mDetentIdx = idx;
  this->SetValue(DetentValueOf(idx));
  this->SetDirty(true);
  mWheelMoved = true;
}

template <class Base>
void DetentControl<Base>::OnMouseOut()
{
  if (mWheelMoved)
  {
    this->SetValue(DetentValueOf(mDetentIdx));
    this->SetDirty(true);
    mWheelMoved = false;
  }
  Base::OnMouseOut();
}

template <class Base>
void DetentControl<Base>::OnTextEntryCompletion(const char* str, int valIdx)
{
  CommitTypedValue(*this, str, valIdx);
}

template <class Base>
void DetentControl<Base>::UpdateValue(double value)
{
  const int idx = DetentIndexOf(value);
  // Only a new detent snaps the value and reaches the parameter; otherwise the control just
  // redraws.
  if (idx != mDetentIdx)
  {
    mDetentIdx = idx;
    this->SetValue(DetentValueOf(idx));
    this->SetDirty(true);
  }
  else
  {
    this->SetDirty(false);
  }
}

template <class Base>
void DetentControl<Base>::SetValueFromPlug(double value)
{
  this->SetValue(value);
  const int idx = DetentIndexOf(value);
  // The plug's value stays unsnapped unless it changes the detent; then it snaps, and
  // SetDirty(false) keeps the parameter from being written back.
  if (idx != mDetentIdx)
  {
    mDetentIdx = idx;
    this->SetValue(DetentValueOf(idx));
    this->SetDirty(false);
  }
}

// The members are defined in this file, so only these two bases are built.
template class DetentControl<IBKnobControl>;
template class DetentControl<IBSliderControl>;

IBDetentKnobControl::IBDetentKnobControl(float x, float y, int paramIdx, int nDetents, const IBitmap& bitmap,
                                         EDirection direction, double gearing)
  : DetentControl(nDetents, ValueEntryLeft(x, bitmap), ValueEntryTop(y, bitmap), x, y, bitmap, paramIdx, direction,
                  gearing),
    mDetentBitmap(bitmap)
{}

void IBDetentKnobControl::Draw(IGraphics* g)
{
  if (!g)
    return;
  DrawBitmap(*g);
  if (mDetentBitmap.IsValid())
    g->DrawBitmap(mDetentBitmap, mRECT, FrameForValue(GetValue(), mDetentBitmap.N()));
}

IBDetentSliderControl::IBDetentSliderControl(float x, float y, int trackLength, const IBitmap& handleBitmap,
                                             const IBitmap& trackBitmap, int paramIdx, int nDetents,
                                             EDirection direction)
  : DetentControl(nDetents, ValueEntryLeft(x, handleBitmap), ValueEntryTop(y, handleBitmap), x, y,
                  static_cast<float>(trackLength), handleBitmap, trackBitmap, paramIdx, direction, 4.0),
    mHandleBitmap(handleBitmap)
{}

void IBDetentSliderControl::Draw(IGraphics* g)
{
  if (g && mHandleBitmap.IsValid())
    g->DrawBitmap(mHandleBitmap, GetHandleBounds(GetValue()), 1);
}

std::optional<IRECT> ToolTipBox(const IRECT& area, float x, float y, float w, float h, int gapLeft, int gapRight)
{
  if (area.Empty() || !area.Contains(x, y))
    return std::nullopt;
  // Centres are truncated: with L 0 and R 101, cx is 50, so a pointer at x 50 counts as the right
  // half and the box opens leftwards.
  const double cx = std::trunc((static_cast<double>(area.L) + area.R) * 0.5);
  const double cy = std::trunc((static_cast<double>(area.T) + area.B) * 0.5);
  float left = 0.f;
  float right = 0.f;
  if (x < cx)
  {
    left = x + static_cast<float>(gapRight);
    right = left + w;
  }
  else
  {
    right = x - static_cast<float>(gapLeft);
    left = right - w;
  }
  const bool downwards = y < cy;
  // With area 0..200 by 0..100, pointer (50, 30), w 120, h 20 and gapRight 10, the box is (60, 30,
  // 180, 50).
  return IRECT(left, downwards ? y : y - h, right, downwards ? y + h : y);
}

void ShowToolTip(IRECT& area, float x, float y, float w, float h, IText& text, const std::string& str,
                 const IColor& fillColour, const IColor& frameColour, IGraphics* g, int gapLeft, int gapRight)
{
  const std::optional<IRECT> box = ToolTipBox(area, x, y, w, h, gapLeft, gapRight);
  if (!box || !g)
    return;
  g->DrawRect(frameColour, *box, nullptr, 1.f);
  // The fill is drawn as 1-pixel lines, one per row from just below the top edge, inset a pixel on
  // each side.
  for (float row = std::trunc(box->T + 1.f); row < box->B; row += 1.f)
    g->DrawLine(fillColour, box->L + 1.f, row, box->R - 1.f, row, nullptr, 1.f);
  g->DrawText(text, str.c_str(), IRECT(box->L, box->T + 2.f, box->R, box->B));
}

} // namespace iplug::igraphics
