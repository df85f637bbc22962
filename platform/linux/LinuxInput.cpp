// Tables and tests behind the window's input translation.

#include "LinuxInput.h"

#include <cmath>
#include <iterator>

namespace iplug::linux_input
{

int VirtualKeyFromKeysym(unsigned long keysym)
{
  if (keysym >= 0x61 && keysym <= 0x7a) // a .. z
    return static_cast<int>(keysym) - 32;
  if ((keysym >= 0x41 && keysym <= 0x5a) || (keysym >= 0x30 && keysym <= 0x39)) // A .. Z, 0 .. 9
    return static_cast<int>(keysym);
  if (keysym >= 0xffb0 && keysym <= 0xffb9) // KP_0 .. KP_9
    return 96 + static_cast<int>(keysym - 0xffb0);

  switch (keysym)
  {
    case 0x20: return 32;   // space
    case 0xff08: return 8;  // BackSpace
    case 0xff09: return 9;  // Tab
    case 0xff0d: return 13; // Return
    case 0xff8d: return 13; // KP_Enter
    case 0xff1b: return 27; // Escape
    case 0xff50: return 36; // Home
    case 0xff51: return 37; // Left
    case 0xff52: return 38; // Up
    case 0xff53: return 39; // Right
    case 0xff54: return 40; // Down
    case 0xff55: return 33; // Page_Up
    case 0xff56: return 34; // Page_Down
    case 0xff57: return 35; // End
    case 0xffe1:            // Shift_L
    case 0xffe2: return 16; // Shift_R
    case 0xffe3:            // Control_L
    case 0xffe4: return 17; // Control_R
    case 0xffe7:            // Meta_L
    case 0xffe8:            // Meta_R
    case 0xffe9:            // Alt_L
    case 0xffea: return 18; // Alt_R
    case 0xffff: return 46; // Delete
    default: return 0;
  }
}

Modifiers ModifiersFromState(unsigned state)
{
  return {(state & kShiftMask) != 0, (state & kControlMask) != 0, (state & kMod1Mask) != 0};
}

Buttons ButtonsFromEvent(unsigned button, unsigned state)
{
  Buttons held{(state & kButton1Mask) != 0, (state & kButton3Mask) != 0};
  if (button == 1)
    held.left = true;
  else if (button == 3)
    held.right = true;
  return held;
}

namespace
{

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte, which is then
// passed on alone as Xlib gave it.
int SequenceLength(unsigned char lead)
{
  if (lead >= 0xf0 && lead <= 0xf7)
    return 4;
  if (lead >= 0xe0)
    return lead <= 0xef ? 3 : 1;
  if (lead >= 0xc0)
    return 2;
  return 1;
}

} // namespace

int CopyKeyText(const char* text, int length, char (&out)[5])
{
  for (char& c : out)
    c = 0;
  if (!text || length <= 0)
    return 0;

  int copied = 0;
  while (copied < length && text[copied] != 0)
  {
    const int next = copied + SequenceLength(static_cast<unsigned char>(text[copied]));
    if (next > 4 || next > length)
      break;
    for (; copied < next; ++copied)
      out[copied] = text[copied];
  }
  return copied;
}

bool IsDoubleClick(const ClickMemory& last, unsigned long time, float x, float y, int button)
{
  return button == last.button && time - last.time <= kDoubleClickMaxMs &&
         std::fabs(x - last.x) < kDoubleClickMaxDistance && std::fabs(y - last.y) < kDoubleClickMaxDistance;
}

unsigned CursorFontGlyph(int cursorType)
{
  static constexpr unsigned kGlyphs[] = {
      68,  // 0 arrow: left_ptr
      152, // 1 text beam: xterm
      150, // 2 wait: watch
      34,  // 3 cross: crosshair
      114, // 4 up arrow: sb_up_arrow
      14,  // 5 diagonal, top-left to bottom-right: bottom_right_corner
      12,  // 6 diagonal, top-right to bottom-left: bottom_left_corner
      108, // 7 horizontal resize: sb_h_double_arrow
      116, // 8 vertical resize: sb_v_double_arrow
      52,  // 9 move: fleur
      0,   // 10 not allowed: X_cursor
      60,  // 11 hand: hand2
      150, // 12 busy in the background: watch
      92,  // 13 help: question_arrow
  };
  if (cursorType < 0 || cursorType >= static_cast<int>(std::size(kGlyphs)))
    return kGlyphs[0];
  return kGlyphs[cursorType];
}

} // namespace iplug::linux_input
