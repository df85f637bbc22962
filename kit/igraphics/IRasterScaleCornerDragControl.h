// The grip in the panel's bottom-right corner that changes the editor's UI scale. A left
// press starts the editor context's drag resize (the context turns the moves into
// resizes); at the release of that same drag the scale snaps to the nearest preset
// unless Shift is held, through the context's pending scale, which its mouse-up dispatch
// applies after this control's handler has returned. A double click goes back to 100 %.
// While dragging, a small label shows the scale the release will snap to.
//
// The grip keeps its size on screen: its geometry is laid out again in logical pixels
// whenever the scale changes, sizes given in screen pixels, one-pixel insets in logical
// pixels. All handlers run on the display thread with the window lock held.
#pragma once

#include "IControl.h"

#include <vector>

namespace iplug::igraphics
{

class IRasterScaleCornerDragControl : public IControl
{
public:
  // bounds: the panel's logical size W x H places the control before it is laid out.
  IRasterScaleCornerDragControl(int width, int height, float handleSize, const IText& labelText,
                                const IColor& idleColor, const IColor& hoverColor, const IColor& dragColor,
                                std::vector<float> snapScales);
  ~IRasterScaleCornerDragControl() override = default;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnRescale() override { Layout(); }
  void OnResize() override { Layout(); }
  void OnAttached() override;
  void Draw(IGraphics& g) override;
  // Only the hit square takes the mouse; nothing before the first layout.
  bool IsHit(float x, float y) const override;

  // The nearest snap scale; an exact tie goes to the smaller one; s itself without any.
  float SnapTarget(float s) const;

  const IRECT& GetHitRECT() const { return mHitRECT; }
  const IRECT& GetGripRECT() const { return mGripRECT; }
  // The label's rectangle at the current scale.
  IRECT GetLabelRECT() const;
  float GetScaleAtPress() const { return mScaleAtPress; }

private:
  void Layout();
  // Screen pixels to logical pixels at the current draw scale.
  float LogicalPerScreenPixel() const;

  float mHandleSize;
  float mScaleAtPress = 1.f;
  bool mHovering = false;
  // A left press of this control started the drag that the next release ends.
  bool mDragging = false;
  ECursor mSavedCursor = ECursor::ARROW;
  IRECT mHitRECT;
  IRECT mGripRECT;
  IText mLabelText;
  IColor mIdleColor;
  IColor mHoverColor;
  IColor mDragColor;
  std::vector<float> mSnapScales;
};

} // namespace iplug::igraphics
