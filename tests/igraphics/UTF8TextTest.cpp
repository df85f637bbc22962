// Text of any bytes made drawable, and made what a one-line entry takes.
#include "igraphics/UTF8Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace iplug::igraphics;

namespace
{

// Every replacement in the expected strings below is this one three-byte sequence, so each
// replaced span adds three bytes to the expected output.
const std::string kR = "\xEF\xBF\xBD"; // U+FFFD

// One input with its two expected results: the drawable text swaps each ill-formed span or
// noncharacter for a replacement, and the entry text does the same and also drops control
// characters.
struct Case
{
  const char* name;
  std::string bytes;
  std::string drawable;
  std::string entry;
};

} // namespace

TEST(UTF8Text, IllFormedBytesAndNoncharactersBecomeReplacementsAndTheEntryDropsControls)
{
  // The last case is built with an explicit length of 21 so that the trailing NUL stays in the
  // string; a plain literal would end before it, and the entry's dropping of that NUL would go
  // untested.
  const Case cases[] = {
      {"plain", "-6.5 dB", "-6.5 dB", "-6.5 dB"},
      {"every length of character", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",
       "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
      {"stray 0xff and 0xfe", "0.7\xFF\xFE", "0.7" + kR + kR, "0.7" + kR + kR},
      {"lone continuation byte",
       "1\x80"
       "2",
       "1" + kR + "2", "1" + kR + "2"},
      // The longest start of a well-formed sequence is one replacement.
      {"truncated sequences",
       "\xE2\x82"
       "3\xF0\x9F\x8E",
       kR + "3" + kR, kR + "3" + kR},
      {"truncated at the end", "4\xE2\x82", "4" + kR, "4" + kR},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", kR + kR + kR + kR + kR, kR + kR + kR + kR + kR},
      {"encoded surrogate", "\xED\xA0\x80", kR + kR + kR, kR + kR + kR},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5", kR + kR + kR + kR + kR, kR + kR + kR + kR + kR},
      {"noncharacters", "5\xEF\xB7\x90\xEF\xBF\xBE\xF4\x8F\xBF\xBF", "5" + kR + kR + kR, "5" + kR + kR + kR},
      {"last characters before them", "\xEF\xB7\x8F\xEF\xBF\xBD\xF4\x8F\xBF\xBD",
       "\xEF\xB7\x8F\xEF\xBF\xBD\xF4\x8F\xBF\xBD", "\xEF\xB7\x8F\xEF\xBF\xBD\xF4\x8F\xBF\xBD"},
      {"control characters", std::string("\x01\x02\t0.5\r\n\x1B[31m\x7F\xC2\x85\xC2\x9F\xC2\xA0\0", 21),
       std::string("\x01\x02\t0.5\r\n\x1B[31m\x7F\xC2\x85\xC2\x9F\xC2\xA0\0", 21), "0.5[31m\xC2\xA0"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToDrawableUTF8(c.bytes), c.drawable);
    EXPECT_EQ(ToEntryText(c.bytes), c.entry);
    // The bytes count as drawable exactly when making them drawable changes nothing.
    EXPECT_EQ(IsDrawableUTF8(c.bytes), c.bytes == c.drawable);
    EXPECT_TRUE(IsDrawableUTF8(c.drawable));
    // Converting the output again must give it back unchanged, so the conversion can be applied at
    // any layer without stacking replacements.
    EXPECT_EQ(ToDrawableUTF8(c.drawable), c.drawable) << "made drawable twice";
  }
}
