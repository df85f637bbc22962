// The Shift-click value entry shared by the panel's parameter controls: a
// 40 x 16 box whose origin the control keeps (centred on its frame unless
// moved), and the reading of what the user typed into it.
#pragma once

#include "igraphics/IBitmap.h"
#include "igraphics/IControl.h"

namespace iplug::igraphics
{

constexpr float kValueEntryW = 40.f;
constexpr float kValueEntryH = 16.f;

// The box's top-left corner for a control at (x, y) drawn from strip.
inline float ValueEntryLeft(float x, const IBitmap& strip)
{
  return x + static_cast<float>(strip.FW()) * 0.5f - kValueEntryW * 0.5f;
}
inline float ValueEntryTop(float y, const IBitmap& strip)
{
  return y + static_cast<float>(strip.FH()) * 0.5f - kValueEntryH * 0.5f;
}

// Opens the control's value entry at (left, top) for the value under (x, y):
// a menu of the value names for switches and choices, else a text field.
void OpenValueEntry(IControl& control, float left, float top, float x, float y);

// A typed value for the control's parameter, read by ParseTypedValue: one
// whole edit for the host when accepted, nothing at all when refused.
void CommitTypedValue(IControl& control, const char* text, int valIdx);

} // namespace iplug::igraphics
