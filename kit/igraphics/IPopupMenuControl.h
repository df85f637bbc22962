// The drawn popup menu: a title row and one row per item, the checked item
// marked, laid out next to the rectangle it was opened for and kept inside the
// editor. Up and Down move the highlight, Enter or a click chooses, Escape or
// a click outside dismisses. The editor context owns one, attached by the
// window layer with AttachPopupMenuControl, and routes all mouse and key input
// to it while it is open. Display thread.
#pragma once

#include "IControl.h"
#include "IPopupMenu.h"

namespace iplug::igraphics
{

class IPopupMenuControl : public IControl
{
public:
  explicit IPopupMenuControl(const IText& text = DEFAULT_TEXT, const IRECT& bounds = IRECT());

  // Opens the menu for the given anchor rectangle; the caller's menu is copied
  // and handed back, with its chosen item, when the menu closes.
  void CreatePopupMenu(const IPopupMenu& menu, const IRECT& anchor);
  bool GetActive() const { return mActive; }
  // Closes without a choice (chosen item -1).
  void Dismiss();

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void Draw(IGraphics& g) override;
  bool IsHit(float, float) const override { return mActive; }

  int GetHighlightedItem() const { return mHighlighted; }
  // The item row under a point, -1 for none (also for the title row).
  int ItemAt(float x, float y) const;

private:
  void Choose(int item);
  IRECT ItemRect(int item) const;

  IPopupMenu mMenu;
  bool mActive = false;
  int mHighlighted = -1;
  float mRowHeight = 18.f;
};

} // namespace iplug::igraphics
