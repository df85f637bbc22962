/*
 * Shows a copied IPopupMenu as rows drawn inside the editor and reports the choice back.
 * CreatePopupMenu sizes the rows to the widest text, places them by the anchor and sets mActive.
 * Hover and the arrow keys move mHighlighted, and a click, Enter or Escape ends in Choose, which
 * stores the index, hides the control and passes mMenu to SetControlValueAfterPopupMenu. ItemRect
 * is the one layout rule shared by drawing and hit-testing: a non-empty title shifts every item
 * down one row.
 */
#include "IPopupMenuControl.h"

#include "IGraphics.h"

namespace iplug::igraphics
{

namespace
{
constexpr float kPadX = 18.f; // room for the check mark
const IColor kMenuBG(255, 245, 245, 245);
const IColor kMenuFrame(255, 90, 90, 90);
const IColor kTitleBG(255, 215, 215, 215);
const IColor kHighlightBG(255, 60, 120, 200);
} // namespace

IPopupMenuControl::IPopupMenuControl(const IText& text, const IRECT& bounds)
  : IControl(bounds)
{
  mText = text;
  mText.mAlign = EAlign::Near;
  Hide(true);
}

void IPopupMenuControl::CreatePopupMenu(const IPopupMenu& menu, const IRECT& anchor)
{
  IGraphics* g = GetUI();
  if (!g || menu.NItems() == 0)
    return;
  mMenu = menu;
  // The caller's copy may carry an earlier choice; clearing it makes a close without a choice
  // report -1.
  mMenu.SetChosenItemIdx(-1);
  mRowHeight = mText.mSize + 4.f;
  float width = anchor.W();
  IRECT measured;
  for (int i = 0; i < mMenu.NItems(); ++i)
    width = std::max(width, g->MeasureText(mText, mMenu.GetItemText(i), measured) + kPadX + 8.f);
  width = std::max(width, g->MeasureText(mText, mMenu.GetTitle(), measured) + 16.f);
  const int rows = mMenu.NItems() + (*mMenu.GetTitle() ? 1 : 0);
  const float height = rows * mRowHeight;

  // Below the anchor, moved inside the editor where it would leave it.
  float l = anchor.L;
  float t = anchor.B;
  if (t + height > g->Height())
    t = anchor.T - height;
  // The inner max keeps the upper bound at least 0, as std::clamp requires, so a menu wider than
  // the editor pins to the left edge. An editor 300 wide, a menu 96 wide and an anchor at 250 give
  // l = 204.
  l = std::clamp(l, 0.f, std::max(0.f, g->Width() - width));
  t = std::clamp(t, 0.f, std::max(0.f, g->Height() - height));
  SetTargetAndDrawRECTs(IRECT(l, t, l + width, t + height));
  mHighlighted = mMenu.GetCheckedItem();
  mActive = true;
  Hide(false);
}

IRECT IPopupMenuControl::ItemRect(int item) const
{
  const float top = mRECT.T + (item + (*mMenu.GetTitle() ? 1 : 0)) * mRowHeight;
  return IRECT(mRECT.L, top, mRECT.R, top + mRowHeight);
}

int IPopupMenuControl::ItemAt(float x, float y) const
{
  if (!mActive)
    return -1;
  for (int i = 0; i < mMenu.NItems(); ++i)
    if (ItemRect(i).Contains(x, y))
      return i;
  return -1;
}

void IPopupMenuControl::Choose(int item)
{
  mMenu.SetChosenItemIdx(item);
  // Cleared before the hand-back, so a Dismiss reached during it reports nothing a second time.
  mActive = false;
  Hide(true);
  if (GetUI())
    GetUI()->SetControlValueAfterPopupMenu(&mMenu);
}

void IPopupMenuControl::Dismiss()
{
  if (mActive)
    Choose(-1);
}

void IPopupMenuControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int item = ItemAt(x, y);
  // A click on the title row is inside mRECT yet matches no item, so it does nothing.
  if (item >= 0)
    Choose(item);
  else if (!mRECT.Contains(x, y))
    Dismiss();
}

void IPopupMenuControl::OnMouseOver(float x, float y, const IMouseMod&)
{
  const int item = ItemAt(x, y);
  if (item >= 0 && item != mHighlighted)
  {
    mHighlighted = item;
    SetDirty(false);
  }
}

bool IPopupMenuControl::OnKeyDown(float, float, const IKeyPress& key)
{
  switch (key.VK)
  {
    case kVK_UP:
      // Up from no highlight goes to the last item; neither key wraps.
      mHighlighted = mHighlighted < 0 ? mMenu.NItems() - 1 : std::max(mHighlighted - 1, 0);
      SetDirty(false);
      return true;
    case kVK_DOWN:
      mHighlighted = std::min(mHighlighted + 1, mMenu.NItems() - 1);
      SetDirty(false);
      return true;
    case kVK_RETURN:
      if (mHighlighted >= 0)
        Choose(mHighlighted);
      return true;
    case kVK_ESCAPE: Dismiss(); return true;
    default: return false;
  }
}

void IPopupMenuControl::Draw(IGraphics& g)
{
  if (!mActive)
    return;
  g.FillRect(kMenuBG, mRECT);
  if (*mMenu.GetTitle())
  {
    const IRECT title(mRECT.L, mRECT.T, mRECT.R, mRECT.T + mRowHeight);
    g.FillRect(kTitleBG, title);
    g.DrawText(mText, mMenu.GetTitle(), IRECT(title.L + 8.f, title.T, title.R, title.B));
  }
  for (int i = 0; i < mMenu.NItems(); ++i)
  {
    const IRECT row = ItemRect(i);
    IText text = mText;
    if (i == mHighlighted)
    {
      g.FillRect(kHighlightBG, row);
      text.mFGColor = COLOR_WHITE;
    }
    if (i == mMenu.GetCheckedItem())
    {
      // A check mark in the left margin.
      const float cx = row.L + kPadX * 0.5f;
      const float cy = row.MH();
      g.DrawLine(text.mFGColor, cx - 4.f, cy, cx - 1.f, cy + 3.f, nullptr, 1.5f);
      g.DrawLine(text.mFGColor, cx - 1.f, cy + 3.f, cx + 4.f, cy - 4.f, nullptr, 1.5f);
    }
    g.DrawText(text, mMenu.GetItemText(i), IRECT(row.L + kPadX, row.T, row.R, row.B));
  }
  g.DrawRect(kMenuFrame, mRECT);
}

} // namespace iplug::igraphics
