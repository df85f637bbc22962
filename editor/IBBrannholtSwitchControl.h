// The panel's bitmap switch: the strip's frame for its parameter's value; a
// click steps one frame of the strip and wraps from the last to the first, a
// double click counts as two clicks, and a Shift-click opens value entry (the
// value names as a menu) without stepping. Display thread.
#pragma once

#include "igraphics/IBSwitchControl.h"

namespace iplug::igraphics
{

class IBBrannholtSwitchControl : public IBSwitchControl
{
public:
  IBBrannholtSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;

protected:
  float mPromptX;
  float mPromptY;
};

} // namespace iplug::igraphics
