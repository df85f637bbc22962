// The window's input rules without an X server: key table, modifiers, key text, the
// double-click edges, the cursor table, and the window's size and pace numbers.

#include "LinuxInput.h"
#include "LinuxWindowMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace iplug::linux_input;
using namespace iplug::linux_window;

TEST(LinuxInput, VirtualKeyTable)
{
  const struct
  {
    unsigned long keysym;
    int vk;
  } cases[] = {
      {0x20, 32},
      {0xff08, 8},
      {0xff09, 9},
      {0xff0d, 13},
      {0xff8d, 13},
      {0xff1b, 27},
      {0xff50, 36},
      {0xff51, 37},
      {0xff52, 38},
      {0xff53, 39},
      {0xff54, 40},
      {0xff55, 33},
      {0xff56, 34},
      {0xff57, 35},
      {0xffb0, 96},
      {0xffb5, 101},
      {0xffb9, 105},
      {0xffe1, 16},
      {0xffe2, 16},
      {0xffe3, 17},
      {0xffe4, 17},
      {0xffe7, 18},
      {0xffe8, 18},
      {0xffe9, 18},
      {0xffea, 18},
      {0xffff, 46},
      {'a', 65},
      {'z', 90},
      {'A', 65},
      {'Z', 90},
      {'0', 48},
      {'9', 57},
      // No entry: F1, Insert, KP_Add, KP_Home, a Cyrillic letter, punctuation.
      {0xffbe, 0},
      {0xff63, 0},
      {0xffab, 0},
      {0xff95, 0},
      {0x6c1, 0},
      {'[', 0},
      {0x7b, 0},
      {0x60, 0},
      {0x40, 0},
      {0x3a, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VirtualKeyFromKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(LinuxInput, ModifiersAndButtonsFromState)
{
  const Modifiers none = ModifiersFromState(0);
  EXPECT_FALSE(none.shift || none.control || none.alt);
  const Modifiers all = ModifiersFromState(kShiftMask | kControlMask | kMod1Mask);
  EXPECT_TRUE(all.shift && all.control && all.alt);
  // Lock (bit 1), Mod2 (Num Lock, bit 4) and Mod4 (bit 6) are not modifiers of the kit.
  const Modifiers locks = ModifiersFromState((1u << 1) | (1u << 4) | (1u << 6));
  EXPECT_FALSE(locks.shift || locks.control || locks.alt);

  const struct
  {
    unsigned button, state;
    bool left, right;
  } cases[] = {
      {1, 0, true, false},
      {1, kButton3Mask, true, true},
      {3, 0, false, true},
      {3, kButton1Mask, true, true},
      {4, kButton1Mask, true, false},
      {5, kButton3Mask, false, true},
      {0, 1u << 9, false, false}, // middle button held only: hover
      {0, kButton3Mask, false, true},
  };
  for (const auto& c : cases)
  {
    const Buttons held = ButtonsFromEvent(c.button, c.state);
    EXPECT_EQ(held.left, c.left) << c.button << " " << c.state;
    EXPECT_EQ(held.right, c.right) << c.button << " " << c.state;
  }
}

TEST(LinuxInput, KeyTextIsCutAtACharacterBoundary)
{
  const struct
  {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"A", "A"},
      {"\xd0\xb9", "\xd0\xb9"},                       // Cyrillic short i, 2 bytes
      {"\xe2\x82\xac", "\xe2\x82\xac"},               // euro sign, 3 bytes
      {"\xf0\x9f\x8e\xb9", "\xf0\x9f\x8e\xb9"},       // 4 bytes fill the field
      {"abcdef", "abcd"},                             // composed text longer than the field
      {"abc\xd0\xb9", "abc"},                         // the 2-byte letter would straddle the end
      {"a\xe2\x82\xac\xe2\x82\xac", "a\xe2\x82\xac"}, // the second euro does not fit
      {"\xd0\xb9\xf0\x9f\x8e\xb9", "\xd0\xb9"},       // the 4-byte character does not fit
      {"\xe2\x82", ""},                               // truncated sequence from the lookup
  };
  for (const auto& c : cases)
  {
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    const int n = CopyKeyText(c.in.data(), static_cast<int>(c.in.size()), out);
    EXPECT_EQ(std::string(out), c.out);
    EXPECT_EQ(n, static_cast<int>(c.out.size()));
    EXPECT_EQ(out[4], 0);
  }
}

TEST(LinuxInput, DoubleClickEdges)
{
  const ClickMemory first{1000, 100.f, 50.f, 1};
  const struct
  {
    const char* what;
    unsigned long time;
    float x, y;
    int button;
    bool dbl;
  } cases[] = {
      {"249 ms, 4.9 px", 1249, 104.9f, 54.9f, 1, true}, {"same place at once", 1000, 100.f, 50.f, 1, true},
      {"250 ms", 1250, 100.f, 50.f, 1, false},          {"5 px right", 1100, 105.f, 50.f, 1, false},
      {"5 px up", 1100, 100.f, 45.f, 1, false},         {"4.9 px left", 1100, 95.1f, 50.f, 1, true},
      {"other button", 1100, 100.f, 50.f, 3, false},    {"clock wrapped", 5, 100.f, 50.f, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDoubleClick(first, c.time, c.x, c.y, c.button), c.dbl) << c.what;

  // Across the wrap of the server's 32-bit clock.
  EXPECT_FALSE(IsDoubleClick({0xfffffff0ul, 0.f, 0.f, 1}, 0x10, 0.f, 0.f, 1));
  // After a double click the stored time is 0: a press 10 ms later is a single click.
  EXPECT_FALSE(IsDoubleClick({0, 0.f, 0.f, 1}, 100000, 0.f, 0.f, 1));
}

TEST(LinuxInput, CursorTable)
{
  const unsigned expected[] = {68, 152, 150, 34, 114, 14, 12, 108, 116, 52, 0, 60, 150, 92};
  for (int type = 0; type < 14; ++type)
    EXPECT_EQ(CursorFontGlyph(type), expected[type]) << type;
  EXPECT_EQ(CursorFontGlyph(-1), 68u);
  EXPECT_EQ(CursorFontGlyph(14), 68u);
  EXPECT_EQ(CursorFontGlyph(99), 68u);
}

TEST(LinuxWindowMetrics, DisplayTimerPeriodFromFrameRate)
{
  const struct
  {
    int fps;
    uint32_t ms;
  } cases[] = {{18, 55}, {0, 1000}, {1, 1000}, {-5, 1000}, {2, 500}, {60, 16}, {1000, 1}, {2000, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(DisplayTimerPeriodMs(c.fps), c.ms) << c.fps;
}

TEST(LinuxWindowMetrics, LogicalAndPixelCoordinates)
{
  EXPECT_FLOAT_EQ(ToLogical(200.f, 2.f), 100.f);
  EXPECT_FLOAT_EQ(ToLogical(200.f, 0.f), 200.f);
  EXPECT_EQ(ToPixel(100.7f, 2.f), 201);
  EXPECT_EQ(ToPixel(-0.7f, 1.f), 0); // truncated toward zero
  EXPECT_EQ(ToPixel(33.f, 0.f), 33);
}

} // namespace
