/*
 * Opens a fixed-size text box for the value under the pointer and applies typed text back through
 * the parameter's normalization.
 */
#include "editor/ValueEntry.h"

#include "IParam.h"
#include "TypedValue.h"

namespace iplug::igraphics
{

void OpenValueEntry(IControl& control, float left, float top, float x, float y)
{
  const int valIdx = control.GetValIdxForPos(x, y);
  // kNoValIdx means no value lies under the point, and then no box opens.
  if (valIdx != kNoValIdx)
    control.PromptUserInput(IRECT(left, top, left + kValueEntryW, top + kValueEntryH), valIdx);
}

void CommitTypedValue(IControl& control, const char* text, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param || !text)
    return;
  // Unparseable text leaves the parameter unchanged; a parsed value is converted to 0..1 before
  // being set as user input.
  if (const auto value = ParseTypedValue(*param, text))
    control.SetValueFromUserInput(param->ToNormalized(*value), valIdx);
}

} // namespace iplug::igraphics
