/*
 * Lays out the corner grip from the editor's size and draw scale, and drives a drag resize of the
 * UI scale. OnMouseDown records mScaleAtPress and marks the context as resizing. OnMouseUp asks
 * for SnapTarget of the new scale only when this control's own press began the drag. Draw reads
 * the same context flags to pick the grip colour and to show the label. Layout reruns on attach,
 * rescale and resize because every size is a screen-pixel count times LogicalPerScreenPixel.
 */
#include "IRasterScaleCornerDragControl.h"

#include "IGraphics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace iplug::igraphics
{

namespace
{
constexpr float kSameScale = 0.0001f;
constexpr float kLabelGap = 8.f;       // screen pixels between the label and the grip
constexpr float kLabelWidth = 58.f;    // screen pixels
constexpr float kLabelHeight = 20.f;   // screen pixels
constexpr float kLabelRoom = 72.f;     // screen pixels the control reaches beyond the hit square
constexpr float kLabelRadius = 4.f;    // screen pixels
constexpr float kLabelTextSize = 12.f; // screen pixels
const IColor kLabelFill(220, 24, 24, 24);
const IColor kLabelFrame(220, 255, 255, 255);
} // namespace

// Placed as at scale 1 until the first Layout: width 400 and handle 10 give a hit square from 381
// to 399.
IRasterScaleCornerDragControl::IRasterScaleCornerDragControl(int width, int height, float handleSize,
                                                             const IText& labelText, const IColor& idleColor,
                                                             const IColor& hoverColor, const IColor& dragColor,
                                                             std::vector<float> snapScales)
  : IControl(IRECT(width - 2.f * handleSize + 1.f, height - 2.f * handleSize + 1.f, width - 1.f, height - 1.f)),
    mHandleSize(handleSize),
    mGripRECT(width - handleSize + 1.f, height - handleSize + 1.f, width - 1.f, height - 1.f),
    mLabelText(labelText),
    mIdleColor(idleColor),
    mHoverColor(hoverColor),
    mDragColor(dragColor),
    mSnapScales(std::move(snapScales))
{
  std::sort(mSnapScales.begin(), mSnapScales.end());
}

void IRasterScaleCornerDragControl::OnAttached()
{
  if (!GetUI())
    return;
  GetUI()->EnableMouseOver(true);
  Layout();
}

float IRasterScaleCornerDragControl::LogicalPerScreenPixel() const
{
  const float d = GetUI() ? GetUI()->GetDrawScale() : 1.f;
  // A near-zero draw scale is capped at 10000 logical pixels per screen pixel instead of being
  // divided by.
  return d < 0.0001f ? 10000.f : 1.f / d;
}

void IRasterScaleCornerDragControl::Layout()
{
  if (!GetUI())
    return;
  // Draw scale 2 gives k = 0.5, so a handle of 16 is 8 logical pixels. In a 400 x 300 editor the
  // hit square then starts at x 385 and the grip at 393.
  const float k = LogicalPerScreenPixel();
  const float w = static_cast<float>(GetUI()->Width());
  const float h = static_cast<float>(GetUI()->Height());
  const float hk = mHandleSize * k;
  mHitRECT = IRECT(w - 2.f * hk + 1.f, h - 2.f * hk + 1.f, w - 1.f, h - 1.f);
  mGripRECT = IRECT(w - hk + 1.f, h - hk + 1.f, w - 1.f, h - 1.f);
  // The drawn area reaches kLabelRoom up and left, so the label, which ends 66 screen pixels left
  // of the grip, lies inside it. IsHit still takes only the hit square.
  SetTargetAndDrawRECTs(IRECT(mHitRECT.L - kLabelRoom * k, mHitRECT.T - kLabelRoom * k, w - 1.f, h - 1.f));
}

bool IRasterScaleCornerDragControl::IsHit(float x, float y) const
{
  if (mHitRECT.L == 0.f && mHitRECT.T == 0.f && mHitRECT.R == 0.f && mHitRECT.B == 0.f)
    return false;
  return x >= mHitRECT.L && x < mHitRECT.R && y >= mHitRECT.T && y < mHitRECT.B;
}

float IRasterScaleCornerDragControl::SnapTarget(float s) const
{
  float target = s;
  float best = FLT_MAX;
  for (const float p : mSnapScales)
  {
    const float dist = std::fabs(s - p);
    // Presets 1.0 and 1.5 are equally near s = 1.25, so 1.0 wins; with no presets s comes back
    // unchanged.
    if (dist < best || (std::fabs(dist - best) <= kSameScale && p < target))
    {
      target = p;
      best = dist;
    }
  }
  return target;
}

void IRasterScaleCornerDragControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  // Only a left press starts a drag; any other button is refused outright, so its
  // release cannot snap a scale set freely (with Shift, or by the host).
  if (mod.R || !mod.L || !GetUI())
    return;
  mScaleAtPress = GetUI()->GetDrawScale();
  mDragging = true;
  GetUI()->SetResizingInProcess(true);
  GetUI()->SetResizeShiftHeld(false);
}

void IRasterScaleCornerDragControl::OnMouseUp(float, float, const IMouseMod& mod)
{
  // Cleared before any early return, so every release ends the flag, whichever button or modifier.
  const bool endsOwnDrag = mDragging;
  mDragging = false;
  if (!endsOwnDrag || mod.S || !GetUI())
    return;
  const float s = GetUI()->GetDrawScale();
  if (std::fabs(s - mScaleAtPress) <= kSameScale)
    return;
  const float target = SnapTarget(s);
  if (std::fabs(target - s) > kSameScale)
    GetUI()->SetPendingRasterScale(target);
}

void IRasterScaleCornerDragControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  IGraphics* g = GetUI();
  if (!g)
    return;
  // Cleared so that the release after the double click is not taken as the end of a drag.
  mDragging = false;
  g->SetResizingInProcess(true);
  g->SetResizeShiftHeld(false);
  g->Resize(g->Width(), g->Height(), 1.f, true);
  g->EndDragResize();
}

void IRasterScaleCornerDragControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  if (!mHovering && GetUI())
  {
    // Only the first hover saves the cursor, so the one restored on leaving is never the resize
    // cursor set here.
    mSavedCursor = GetUI()->SetMouseCursor(ECursor::SIZENWSE);
    mHovering = true;
  }
  IControl::OnMouseOver(x, y, mod);
}

void IRasterScaleCornerDragControl::OnMouseOut()
{
  if (mHovering && GetUI())
  {
    GetUI()->SetMouseCursor(mSavedCursor);
    mHovering = false;
  }
  IControl::OnMouseOut();
}

IRECT IRasterScaleCornerDragControl::GetLabelRECT() const
{
  const float k = LogicalPerScreenPixel();
  const float right = mGripRECT.L - kLabelGap * k;
  const float bottom = mGripRECT.T - kLabelGap * k;
  return IRECT(right - kLabelWidth * k, bottom - kLabelHeight * k, right, bottom);
}

void IRasterScaleCornerDragControl::Draw(IGraphics& g)
{
  const bool resizing = g.GetResizingInProcess();
  const IColor& color = resizing ? mDragColor : GetMouseIsOver() ? mHoverColor : mIdleColor;
  g.FillTriangle(color, mGripRECT.L, mGripRECT.B, mGripRECT.R, mGripRECT.T, mGripRECT.R, mGripRECT.B);

  const float d = g.GetDrawScale();
  // The label shows only while resizing, without Shift (which skips the snap), and once the scale
  // has moved from its value at the press.
  if (!resizing || g.GetResizeShiftHeld() || std::fabs(d - mScaleAtPress) <= kSameScale)
    return;
  const float k = LogicalPerScreenPixel();
  const IRECT label = GetLabelRECT();
  char text[16];
  // Presets 1.0 and 1.5 at scale 1.37 give 1.5, shown as 150%.
  std::snprintf(text, sizeof(text), "%ld%%", std::lroundf(SnapTarget(d) * 100.f));
  g.FillRoundRect(kLabelFill, label, kLabelRadius * k);
  g.DrawRoundRect(kLabelFrame, label, kLabelRadius * k, nullptr, 1.f);
  IText style = mLabelText;
  style.mSize = kLabelTextSize * k;
  g.DrawText(style, text, label);
}

} // namespace iplug::igraphics
