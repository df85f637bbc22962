// The panel's bitmap knob: the strip's frame for its parameter's value,
// dragged up and down with the kit's gearing (ten times finer with Ctrl or
// Shift), and while the button is held a bubble over the knob showing the
// parameter's display value. A Shift-click opens value entry instead of
// starting a drag. Display thread, except where a member says otherwise.
#pragma once

#include "igraphics/IBKnobControl.h"

namespace iplug::igraphics
{

class IBBrannholtKnobControl : public IBKnobControl
{
public:
  // Rectangle (x, y, x + frame width, y + frame height); larger gearing is slower.
  IBBrannholtKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction, double gearing);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(IGraphics& g) override;

  bool IsShowingBubble() const { return mShowingBubble; }

protected:
  // The bubble with the parameter's display value, while the mouse is held.
  void DrawBubble(IGraphics& g);

  float mPromptX;
  float mPromptY;
  bool mShowingBubble = false;
  bool mShowBubbleOnDrag = true;
  float mBubbleW = 80.f;
  float mBubbleH = 24.f;
  float mBubbleOffsetX = 0.f;
  float mBubbleOffsetY = 0.f;
  IText mBubbleText;
};

} // namespace iplug::igraphics
