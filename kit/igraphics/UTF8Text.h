// Text from outside the editor (a paste, a key, a drop, a host) may be any bytes. Cairo
// refuses a string that is not UTF-8 of characters it accepts (no surrogate, no
// noncharacter) and then stays in error for every later call on that drawing context,
// so a single bad byte would blank the panel for good. Text is therefore made drawable
// where it enters, and once more where it is drawn.
#pragma once

#include <string>
#include <string_view>

namespace iplug::igraphics
{

// Whether the text is well-formed UTF-8 of characters that are neither surrogates nor
// noncharacters (U+FDD0 to U+FDEF, and the last two of every plane).
bool IsDrawableUTF8(std::string_view text);

// The text with each ill-formed sequence (the longest start of a well-formed one, or a
// single byte) and each noncharacter replaced by U+FFFD, as Unicode recommends.
std::string ToDrawableUTF8(std::string_view text);

// What a one-line entry takes of the text: ToDrawableUTF8's result without the control
// characters (U+0000 to U+001F, U+007F to U+009F), which neither draw nor parse.
std::string ToEntryText(std::string_view text);

} // namespace iplug::igraphics
