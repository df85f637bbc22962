#include "UTF8Text.h"

#include <cstddef>

namespace iplug::igraphics
{

namespace
{

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// One step of decoding: a well-formed sequence and its character, or the length of
// what is to be replaced (at least one byte).
struct Step
{
  size_t length = 1;
  bool wellFormed = false;
  char32_t character = 0;
};

// The well-formed sequences of Unicode's table 3-7: no overlong form, no surrogate,
// nothing beyond U+10FFFF.
Step Decode(std::string_view text, size_t at)
{
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80)
    return {1, true, lead};
  size_t trailing = 0;
  char32_t character = 0;
  unsigned char low = 0x80, high = 0xBF; // the range of the first trailing byte
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    trailing = 1;
    character = lead & 0x1F;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    trailing = 2;
    character = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    trailing = 3;
    character = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  }
  else
  {
    return {};
  }
  for (size_t i = 1; i <= trailing; ++i)
  {
    if (at + i >= text.size() || byte(at + i) < low || byte(at + i) > high)
      return {i, false, 0};
    character = character << 6 | (byte(at + i) & 0x3F);
    low = 0x80, high = 0xBF;
  }
  return {trailing + 1, true, character};
}

bool IsNoncharacter(char32_t c)
{
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool IsControl(char32_t c)
{
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string Clean(std::string_view text, bool dropControls)
{
  std::string clean;
  clean.reserve(text.size());
  for (size_t at = 0; at < text.size();)
  {
    const Step step = Decode(text, at);
    if (!step.wellFormed || IsNoncharacter(step.character))
      clean += kReplacement;
    else if (!dropControls || !IsControl(step.character))
      clean.append(text.substr(at, step.length));
    at += step.length;
  }
  return clean;
}

} // namespace

bool IsDrawableUTF8(std::string_view text)
{
  for (size_t at = 0; at < text.size();)
  {
    const Step step = Decode(text, at);
    if (!step.wellFormed || IsNoncharacter(step.character))
      return false;
    at += step.length;
  }
  return true;
}

std::string ToDrawableUTF8(std::string_view text)
{
  return Clean(text, false);
}

std::string ToEntryText(std::string_view text)
{
  return Clean(text, true);
}

} // namespace iplug::igraphics
