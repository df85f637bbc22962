// More of the editor's control library, beside the panel's own controls: a
// knob and a slider whose value rests on n evenly spaced detents, and a small
// framed text box drawn beside the pointer.
//
// A detent control's drag accumulates in the control's value, so the drawn
// frame follows the pointer; when the nearest detent changes the value snaps
// to it and the parameter follows. The parameter also follows at the release,
// on a double click and on each wheel event (one detent per event). Display
// thread.
#pragma once

#include "editor/DetentMath.h"
#include "igraphics/IBKnobControl.h"
#include "igraphics/IBSliderControl.h"

#include <optional>
#include <string>
#include <utility>

namespace iplug::igraphics
{

// The detent behaviour over a kit knob or slider base.
template <class Base>
class DetentControl : public Base
{
public:
  template <class... BaseArgs>
  DetentControl(int nDetents, float promptX, float promptY, BaseArgs&&... baseArgs)
    : Base(std::forward<BaseArgs>(baseArgs)...),
      mMaxDetentIdx(MaxDetentIndex(nDetents)),
      mPromptX(promptX),
      mPromptY(promptY)
  {
    this->SetPromptEnabled(true);
  }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;
  void OnMouseOut() override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;

  // Snaps to the detent nearest to value when it differs from the current
  // one (the parameter follows); otherwise only redraws.
  virtual void UpdateValue(double value);
  // Draws the control the way the kit's Draw does, from this control's own strip.
  virtual void Draw(IGraphics* g) = 0;
  // Takes a value from the plug-in, snapped to a detent when that changes the
  // detent; the parameter does not follow.
  virtual void SetValueFromPlug(double value);
  virtual void SetPromptCoords(float x, float y)
  {
    mPromptX = x;
    mPromptY = y;
  }
  virtual void SetHideCursorOnDrag(bool hide) { this->SetHideCursorOnDragFlag(hide); }

  using Base::Draw;
  int GetDetentIndex() const { return mDetentIdx; }
  int GetMaxDetentIndex() const { return mMaxDetentIdx; }

protected:
  double DetentValueOf(int idx) const { return DetentValue(idx, mMaxDetentIdx); }
  int DetentIndexOf(double value) const { return DetentIndex(value, mMaxDetentIdx); }

  int mMaxDetentIdx;
  int mDetentIdx = 0;
  bool mWheelMoved = false;
  float mPromptX;
  float mPromptY;
};

class IBDetentKnobControl : public DetentControl<IBKnobControl>
{
public:
  IBDetentKnobControl(float x, float y, int paramIdx, int nDetents, const IBitmap& bitmap, EDirection direction,
                      double gearing);

  void Draw(IGraphics* g) override;

protected:
  IBitmap mDetentBitmap;
};

class IBDetentSliderControl : public DetentControl<IBSliderControl>
{
public:
  // The kit's bitmap slider with the track at (x, y) and gearing 4.
  IBDetentSliderControl(float x, float y, int trackLength, const IBitmap& handleBitmap, const IBitmap& trackBitmap,
                        int paramIdx, int nDetents, EDirection direction);

  void Draw(IGraphics* g) override;

protected:
  IBitmap mHandleBitmap;
};

// The w x h box of a tooltip for a pointer at (x, y) inside area (half-open):
// opening to the right (gapRight away) from the left half, to the left
// (gapLeft away) from the right half, downwards from the upper half, upwards
// from the lower one. Nothing for an empty area or a pointer outside it.
std::optional<IRECT> ToolTipBox(const IRECT& area, float x, float y, float w, float h, int gapLeft, int gapRight);

// Draws str in a framed box filled with fillColour at ToolTipBox; nothing
// when there is no box or no graphics context.
void ShowToolTip(IRECT& area, float x, float y, float w, float h, IText& text, const std::string& str,
                 const IColor& fillColour, const IColor& frameColour, IGraphics* g, int gapLeft, int gapRight);

} // namespace iplug::igraphics
