// The items of a menu the editor shows: their names in order, the checked one,
// a title, and after the menu closes the item chosen (-1 when dismissed).
#pragma once

#include <string>
#include <vector>

namespace iplug::igraphics
{

class IPopupMenu
{
public:
  explicit IPopupMenu(const char* title = "")
    : mTitle(title ? title : "")
  {}

  void AddItem(const char* text) { mItems.emplace_back(text ? text : ""); }
  int NItems() const { return static_cast<int>(mItems.size()); }
  const char* GetItemText(int idx) const { return InRange(idx) ? mItems[static_cast<size_t>(idx)].c_str() : ""; }
  void Clear() { mItems.clear(), mChecked = -1, mChosen = -1; }

  const char* GetTitle() const { return mTitle.c_str(); }
  void SetTitle(const char* title) { mTitle = title ? title : ""; }

  // One checked item at most; -1 for none.
  void CheckItem(int idx) { mChecked = InRange(idx) ? idx : -1; }
  int GetCheckedItem() const { return mChecked; }

  void SetChosenItemIdx(int idx) { mChosen = InRange(idx) ? idx : -1; }
  int GetChosenItemIdx() const { return mChosen; }

private:
  bool InRange(int idx) const { return idx >= 0 && idx < NItems(); }

  std::string mTitle;
  std::vector<std::string> mItems;
  int mChecked = -1;
  int mChosen = -1;
};

} // namespace iplug::igraphics
