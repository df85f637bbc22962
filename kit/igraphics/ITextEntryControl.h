// The drawn text entry: a one-line field opened over a control for value
// entry, its text all selected at first. Typing replaces the selection, the
// caret moves with Left/Right/Home/End (Shift extends the selection),
// Backspace and Delete erase, Ctrl+A selects all, Ctrl+C/X/V use the editor's
// clipboard; Enter commits, Escape cancels, a click outside commits. The caret
// and selection are placed by measuring the text. Text that fits is aligned as
// its style says; longer text scrolls sideways so that the caret stays in the
// field. The text is well-formed UTF-8 without control characters, whatever
// bytes are typed or pasted (UTF8Text.h), and holds at most 256 bytes: what is
// typed or pasted beyond that is cut at a character boundary. The editor
// context owns one, attached by the window layer with AttachTextEntryControl,
// and routes all input to it while it is open. Display thread.
#pragma once

#include "IControl.h"

#include <string>

namespace iplug::igraphics
{

class ITextEntryControl : public IControl
{
public:
  ITextEntryControl();

  void CreateTextEntry(const IRECT& bounds, const IText& text, const char* str);
  bool GetActive() const { return mActive; }
  // Hands the text to the control that asked for it and closes.
  void CommitEdit();
  // Closes, changing nothing.
  void DismissEdit();

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void Draw(IGraphics& g) override;
  bool IsHit(float x, float y) const override { return mActive && mRECT.Contains(x, y); }

  const std::string& GetString() const { return mEditString; }
  // Byte offsets into the UTF-8 text; start <= end, caret at one of them.
  int GetSelectionStart() const { return std::min(mAnchor, mCaret); }
  int GetSelectionEnd() const { return std::max(mAnchor, mCaret); }
  int GetCaret() const { return mCaret; }
  // How far text too long for the field is moved left, in logical pixels; 0
  // while the text fits.
  float GetScroll() const { return mScroll; }

private:
  void Insert(const std::string& s);
  void EraseSelection();
  int PrevChar(int pos) const;
  int NextChar(int pos) const;
  // The text's left edge for the current alignment, and the caret index nearest to x.
  float TextLeft(IGraphics& g) const;
  int IndexAt(float x);
  // Scrolls just enough to bring the caret into the field.
  void KeepCaretInView();

  bool mActive = false;
  std::string mEditString;
  int mCaret = 0;
  int mAnchor = 0;
  float mScroll = 0.f;
};

} // namespace iplug::igraphics
