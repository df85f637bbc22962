#pragma once
// The rules that turn X input into the kit's input records, kept apart from Xlib so that
// they can be checked without an X server: the virtual-key table, modifier bits, key text
// cut at a character boundary, the double-click test and the cursor glyph table. The X
// core protocol's values are written out here as numbers for the same reason.

#include <cstdint>

namespace iplug::linux_input
{

// X core protocol state bits.
inline constexpr unsigned kShiftMask = 1u << 0;
inline constexpr unsigned kControlMask = 1u << 2;
inline constexpr unsigned kMod1Mask = 1u << 3; // Alt
inline constexpr unsigned kButton1Mask = 1u << 8;
inline constexpr unsigned kButton3Mask = 1u << 10;

// The Windows virtual-key code for an X keysym; 0 for a key the table does not know
// (function keys, Insert and the keypad's other keys among them).
int VirtualKeyFromKeysym(unsigned long keysym);

struct Modifiers
{
  bool shift = false;
  bool control = false;
  bool alt = false;
};

Modifiers ModifiersFromState(unsigned state);

// Which buttons a press, release or motion reports as held. A press or release of
// button 1 or 3 counts that button as held; others report the held masks only.
struct Buttons
{
  bool left = false;
  bool right = false;
};

Buttons ButtonsFromEvent(unsigned button, unsigned state);

// Copies up to 4 bytes of UTF-8 text into out (5 bytes, zero-terminated), stopping
// before a character that would not fit whole, so the kit never sees half a character.
// Returns the number of bytes copied.
int CopyKeyText(const char* text, int length, char (&out)[5]);

// Click memory of one window: the last single click of button 1 or 3.
struct ClickMemory
{
  unsigned long time = 0; // X server time in milliseconds; 0 after a double click
  float x = 0.f;
  float y = 0.f;
  int button = 0;
};

inline constexpr unsigned long kDoubleClickMaxMs = 249;
inline constexpr float kDoubleClickMaxDistance = 5.f; // logical pixels, exclusive

// True when a press of button at time (logical x, y) completes a double click with the
// remembered click. The time difference is taken unsigned at full width, so a press
// after the server's 32-bit clock wrapped gives a huge difference and never pairs.
bool IsDoubleClick(const ClickMemory& last, unsigned long time, float x, float y, int button);

// The glyph of the standard X cursor font for the kit's cursor type (ECursor value);
// left_ptr for the arrow and for any value the table does not hold.
unsigned CursorFontGlyph(int cursorType);

} // namespace iplug::linux_input
