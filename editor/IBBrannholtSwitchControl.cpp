/*
 * Gives the kit's bitmap switch value entry. A Shift-click opens it at the prompt position taken
 * from the bitmap instead of stepping, and a typed value is committed through the shared helper,
 * as the panel's knobs do.
 */
#include "editor/IBBrannholtSwitchControl.h"

#include "editor/ValueEntry.h"

namespace iplug::igraphics
{

IBBrannholtSwitchControl::IBBrannholtSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBSwitchControl(x, y, bitmap, paramIdx),
    mPromptX(ValueEntryLeft(x, bitmap)),
    mPromptY(ValueEntryTop(y, bitmap))
{
  SetPromptEnabled(true);
}

void IBBrannholtSwitchControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.S)
    OpenValueEntry(*this, mPromptX, mPromptY, x, y);
  else
    IBSwitchControl::OnMouseDown(x, y, mod);
}

void IBBrannholtSwitchControl::OnTextEntryCompletion(const char* str, int valIdx)
{
  CommitTypedValue(*this, str, valIdx);
}

} // namespace iplug::igraphics
