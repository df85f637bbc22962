/*
 * Adds value entry and a value bubble to the kit's bitmap knob. A Shift-click opens entry and
 * never reaches the kit. Any other press raises the bubble flag before the kit's handler runs,
 * each drag redraws so the bubble's text follows the value, and the release clears the flag. Draw
 * paints the knob, then the bubble over it.
 */
#include "editor/IBBrannholtKnobControl.h"

#include "IParam.h"
#include "editor/ValueEntry.h"
#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{
// Translucent black: IColor takes alpha first, here 180 of 255.
constexpr IColor kBubbleColour(180, 0, 0, 0);
constexpr float kBubbleCornerRadius = 5.f;
} // namespace

IBBrannholtKnobControl::IBBrannholtKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                                               EDirection direction, double gearing)
  : IBKnobControl(x, y, bitmap, paramIdx, direction, gearing),
    mPromptX(ValueEntryLeft(x, bitmap)),
    mPromptY(ValueEntryTop(y, bitmap)),
    mBubbleText(16.f, COLOR_WHITE, "Roboto-Regular", EAlign::Center, EVAlign::Middle, 0.f)
{
  SetPromptEnabled(true);
}

void IBBrannholtKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.S)
  {
    OpenValueEntry(*this, mPromptX, mPromptY, x, y);
    return;
  }
  if (mShowBubbleOnDrag)
  {
    mShowingBubble = true;
    // Redraws only, so the bubble appears at the press rather than after the first move.
    SetDirty(false);
  }
  IBKnobControl::OnMouseDown(x, y, mod);
}

void IBBrannholtKnobControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mShowingBubble = false;
  SetDirty(false);
  IBKnobControl::OnMouseUp(x, y, mod);
}

void IBBrannholtKnobControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  // Only a press that began a drag moves the knob: after a Shift-click the
  // pointer may wander while the value entry is open.
  if (!GetMouseDown())
    return;
  IBKnobControl::OnMouseDrag(x, y, dX, dY, mod);
  // Redrawn after the kit's drag so the bubble shows the value just set.
  if (mShowingBubble)
    SetDirty(false);
}

void IBBrannholtKnobControl::OnTextEntryCompletion(const char* str, int valIdx)
{
  CommitTypedValue(*this, str, valIdx);
}

void IBBrannholtKnobControl::Draw(IGraphics& g)
{
  DrawBitmap(g);
  DrawBubble(g);
}

void IBBrannholtKnobControl::DrawBubble(IGraphics& g)
{
  const IParam* param = GetParam();
  // Draws nothing unless the mouse is held, the bubble is enabled and there is a parameter to
  // read.
  if (!mShowingBubble || !mShowBubbleOnDrag || !param)
    return;
  char text[128];
  param->GetDisplay(param->Value(), text, sizeof text, false);
  const float cx = mRECT.MW() + mBubbleOffsetX;
  const float cy = mRECT.MH() + mBubbleOffsetY;
  // Centred on the control plus the offsets: a control centre of (100, 50) with the defaults gives
  // the box (60, 38, 140, 62).
  const IRECT bubble(cx - mBubbleW * 0.5f, cy - mBubbleH * 0.5f, cx + mBubbleW * 0.5f, cy + mBubbleH * 0.5f);
  g.FillRoundRect(kBubbleColour, bubble, kBubbleCornerRadius);
  g.DrawText(mBubbleText, text, bubble);
}

} // namespace iplug::igraphics
