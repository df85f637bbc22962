/*
 * Edits mEditString, a UTF-8 byte string in which mAnchor and mCaret are byte offsets at character
 * boundaries, with the selection lying between them. Key and mouse handlers change these through
 * Insert, EraseSelection, PrevChar and NextChar, then call KeepCaretInView and SetDirty. Draw and
 * IndexAt both place text at TextLeft and measure prefixes with MeasureText, so a click lands
 * where the text is drawn. CommitEdit and DismissEdit clear mActive before calling the context, so
 * each opened entry ends once.
 */
#include "ITextEntryControl.h"

#include "IGraphics.h"
#include "UTF8Text.h"
#include "WDL_String.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

namespace
{
// The cap counts bytes, not characters: 256 bytes hold 64 four-byte characters.
constexpr size_t kMaxLength = 256;
constexpr float kPad = 2.f;
const IColor kSelectionBG(255, 150, 190, 240);

bool IsContinuationByte(char c)
{
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

ITextEntryControl::ITextEntryControl()
  : IControl(IRECT())
{
  Hide(true);
}

void ITextEntryControl::CreateTextEntry(const IRECT& bounds, const IText& text, const char* str)
{
  SetTargetAndDrawRECTs(bounds);
  mText = text;
  mEditString = ToEntryText(str ? str : "");
  // All the text is selected, so the first keystroke replaces it.
  mAnchor = 0;
  mCaret = static_cast<int>(mEditString.size());
  mScroll = 0.f;
  mActive = true;
  Hide(false);
  KeepCaretInView();
}

void ITextEntryControl::CommitEdit()
{
  if (!mActive)
    return;
  mActive = false;
  Hide(true);
  // The context gets a pointer into this copy, which stays valid even if the call reopens the
  // field and replaces mEditString.
  const std::string text = mEditString;
  if (GetUI())
    GetUI()->SetControlValueAfterTextEdit(text.c_str());
}

void ITextEntryControl::DismissEdit()
{
  if (!mActive)
    return;
  mActive = false;
  Hide(true);
  if (GetUI())
    GetUI()->ClearInTextEntryControl();
}

int ITextEntryControl::PrevChar(int pos) const
{
  // Steps back over continuation bytes to the character's lead byte; 0 stays 0.
  while (pos > 0 && IsContinuationByte(mEditString[static_cast<size_t>(--pos)]))
  {}
  return pos;
}

int ITextEntryControl::NextChar(int pos) const
{
  const int n = static_cast<int>(mEditString.size());
  if (pos >= n)
    return n;
  ++pos;
  while (pos < n && IsContinuationByte(mEditString[static_cast<size_t>(pos)]))
    ++pos;
  return pos;
}

void ITextEntryControl::EraseSelection()
{
  const int start = GetSelectionStart();
  mEditString.erase(static_cast<size_t>(start), static_cast<size_t>(GetSelectionEnd() - start));
  mCaret = mAnchor = start;
}

void ITextEntryControl::Insert(const std::string& s)
{
  std::string clean = ToEntryText(s);
  // The selection goes and as much of the text as fits takes its place, cut before a
  // character that would not fit whole. When not even one character fits, nothing
  // changes: a keystroke or paste that adds nothing must not erase the selection.
  const size_t kept = mEditString.size() - static_cast<size_t>(GetSelectionEnd() - GetSelectionStart());
  size_t room = kMaxLength - std::min(kept, kMaxLength);
  if (clean.size() > room)
  {
    // clean[room] exists because clean is longer than room. With room 3 and "ab" followed by the
    // two bytes of é, index 3 is a continuation byte, so room backs up to 2 and "ab" is kept.
    while (room > 0 && IsContinuationByte(clean[room]))
      --room;
    clean.resize(room);
    if (clean.empty())
      return;
  }
  EraseSelection();
  mEditString.insert(static_cast<size_t>(mCaret), clean);
  mCaret = mAnchor = mCaret + static_cast<int>(clean.size());
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!mActive)
    return false;
  const int n = static_cast<int>(mEditString.size());
  // Shift keeps the anchor, so the move extends the selection.
  auto moveTo = [&](int pos) {
    mCaret = std::clamp(pos, 0, n);
    if (!key.S)
      mAnchor = mCaret;
  };
  switch (key.VK)
  {
    case kVK_RETURN: CommitEdit(); return true;
    case kVK_ESCAPE: DismissEdit(); return true;
    case kVK_BACK:
      // With no selection, Backspace first selects the character before the caret; at 0 nothing is
      // selected and nothing is erased.
      if (mAnchor == mCaret)
        mAnchor = PrevChar(mCaret);
      EraseSelection();
      break;
    case kVK_DELETE:
      if (mAnchor == mCaret)
        mAnchor = NextChar(mCaret);
      EraseSelection();
      break;
    // With a selection and no Shift, Left collapses to the selection's start instead of moving.
    case kVK_LEFT: moveTo(mAnchor != mCaret && !key.S ? GetSelectionStart() : PrevChar(mCaret)); break;
    case kVK_RIGHT: moveTo(mAnchor != mCaret && !key.S ? GetSelectionEnd() : NextChar(mCaret)); break;
    case kVK_HOME: moveTo(0); break;
    case kVK_END: moveTo(n); break;
    default:
      if (key.C && key.VK == kVK_A)
      {
        mAnchor = 0, mCaret = n;
      }
      else if (key.C && (key.VK == kVK_C || key.VK == kVK_X))
      {
        const int start = GetSelectionStart();
        // An empty selection copies nothing, and Ctrl+X then erases nothing.
        if (GetUI() && start != GetSelectionEnd())
          GetUI()->SetTextInClipboard(
              mEditString.substr(static_cast<size_t>(start), static_cast<size_t>(GetSelectionEnd() - start)).c_str());
        if (key.VK == kVK_X)
          EraseSelection();
      }
      else if (key.C && key.VK == kVK_V)
      {
        WDL_String clip;
        if (GetUI() && GetUI()->GetTextFromClipboard(clip))
          Insert(clip.Get());
      }
      else if (!key.C && !key.A && key.utf8[0] && static_cast<unsigned char>(key.utf8[0]) >= 0x20)
      {
        Insert(key.utf8);
      }
      else
      {
        // Other keys are taken but change nothing and cause no redraw.
        return true;
      }
  }
  KeepCaretInView();
  SetDirty(false);
  return true;
}

float ITextEntryControl::TextLeft(IGraphics& g) const
{
  IRECT box;
  const float w = g.MeasureText(mText, mEditString.c_str(), box);
  // Text wider than the field ignores alignment and starts at the left padding, moved by mScroll.
  if (w > mRECT.W() - 2.f * kPad)
    return mRECT.L + kPad - mScroll;
  switch (mText.mAlign)
  {
    case EAlign::Near: return mRECT.L + kPad;
    case EAlign::Far: return mRECT.R - kPad - w;
    // Centred text: a field from 0 to 100 and text 40 wide start at 30.
    default: return mRECT.MW() - w * 0.5f;
  }
}

int ITextEntryControl::IndexAt(float x)
{
  IGraphics* g = GetUI();
  if (!g)
    return mCaret;
  const float left = TextLeft(*g);
  IRECT box;
  // The boundary nearest to x.
  int best = 0;
  float bestDist = std::abs(x - left);
  for (int i = NextChar(0); i <= static_cast<int>(mEditString.size()); i = NextChar(i))
  {
    const float d =
        std::abs(x - (left + g->MeasureText(mText, mEditString.substr(0, static_cast<size_t>(i)).c_str(), box)));
    if (d < bestDist)
      best = i, bestDist = d;
    // NextChar returns the size unchanged at the end, so without this break the loop would never
    // end.
    if (i == static_cast<int>(mEditString.size()))
      break;
  }
  return best;
}

void ITextEntryControl::KeepCaretInView()
{
  IGraphics* g = GetUI();
  if (!g)
    return;
  IRECT box;
  const float inner = std::max(0.f, mRECT.W() - 2.f * kPad);
  const float w = g->MeasureText(mText, mEditString.c_str(), box);
  if (w <= inner)
  {
    mScroll = 0.f;
    return;
  }
  const float caret = g->MeasureText(mText, mEditString.substr(0, static_cast<size_t>(mCaret)).c_str(), box);
  // An inner width of 96 and a caret at 150 with no scroll give mScroll 54, which puts the caret
  // at the right edge.
  if (caret - mScroll > inner)
    mScroll = caret - inner;
  if (caret < mScroll)
    mScroll = caret;
  // No blank beyond the text's end after an erase.
  mScroll = std::clamp(mScroll, 0.f, w - inner);
}

void ITextEntryControl::OnMouseDown(float x, float, const IMouseMod& mod)
{
  // Shift-click keeps the anchor and extends the selection.
  mCaret = IndexAt(x);
  if (!mod.S)
    mAnchor = mCaret;
  KeepCaretInView();
  SetDirty(false);
}

void ITextEntryControl::OnMouseDrag(float x, float, float, float, const IMouseMod&)
{
  // Only the caret follows the drag; the anchor stays where the press put it.
  mCaret = IndexAt(x);
  KeepCaretInView();
  SetDirty(false);
}

void ITextEntryControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  mAnchor = 0;
  mCaret = static_cast<int>(mEditString.size());
  KeepCaretInView();
  SetDirty(false);
}

void ITextEntryControl::Draw(IGraphics& g)
{
  if (!mActive)
    return;
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  const float left = TextLeft(g);
  IRECT box;
  auto xAt = [&](int idx) {
    return left + g.MeasureText(mText, mEditString.substr(0, static_cast<size_t>(idx)).c_str(), box);
  };
  // Text scrolled or cut at the sides stays inside the frame.
  g.PushClip(mRECT.GetPadded(-1.f));
  if (GetSelectionStart() != GetSelectionEnd())
    g.FillRect(kSelectionBG, IRECT(xAt(GetSelectionStart()), mRECT.T + 1.f, xAt(GetSelectionEnd()), mRECT.B - 1.f));
  IText text = mText;
  text.mAlign = EAlign::Near;
  text.mFGColor = mText.mTextEntryFGColor;
  g.DrawText(text, mEditString.c_str(), IRECT(left, mRECT.T, std::max(left, mRECT.R) + 1000.f, mRECT.B));
  g.PopClip();
  // On whole device pixels: a caret between two pixel columns shows as two faint ones.
  const float s = g.GetTotalScale();
  // At scale 1 an x of 10.3 becomes 10.5, the centre of pixel column 10.
  const float caretX = (std::round(xAt(mCaret) * s - s * 0.5f) + s * 0.5f) / s;
  g.DrawLine(mText.mTextEntryFGColor, caretX, mRECT.T + 2.f, caretX, mRECT.B - 2.f);
  g.DrawRect(mText.mTextEntryFGColor, mRECT);
}

} // namespace iplug::igraphics
