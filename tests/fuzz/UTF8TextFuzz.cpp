// Text of any bytes, as a paste, a key or a drop may bring it, made drawable and made an
// entry's text. The results are well-formed UTF-8 of drawable characters by glibc's own
// decoder, stay the same when made so twice, and keep every printable ASCII byte in its
// order; the entry's text holds no control character.
#include "igraphics/UTF8Text.h"
#include "tests/fuzz/FuzzQuorvel.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <string_view>
#include <vector>

using namespace iplug::igraphics;
using quorvel::fuzz::Expect;

namespace
{

// The text's characters by iconv; false when iconv finds it ill-formed.
bool Decode(const std::string& text, std::vector<char32_t>& characters)
{
  static iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  Expect(converter != reinterpret_cast<iconv_t>(-1), "iconv converts UTF-8");
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  characters.assign(text.size() + 1, 0); // iconv wants room to write even for no text
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* out = reinterpret_cast<char*>(characters.data());
  size_t outLeft = characters.size() * sizeof(char32_t);
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
    return false;
  characters.resize(characters.size() - outLeft / sizeof(char32_t));
  return inLeft == 0;
}

bool Drawable(const std::string& text, bool noControls)
{
  std::vector<char32_t> characters;
  if (!Decode(text, characters))
    return false;
  for (const char32_t c : characters)
  {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
      return false;
    if (noControls && (c < 0x20 || (c >= 0x7F && c <= 0x9F)))
      return false;
  }
  return true;
}

std::string PrintableASCII(std::string_view text)
{
  std::string ascii;
  for (const char c : text)
    if (c >= 0x20 && c < 0x7F)
      ascii += c;
  return ascii;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string drawable = ToDrawableUTF8(bytes);
  const std::string entry = ToEntryText(bytes);

  Expect(Drawable(drawable, false), "the drawable text is well-formed and drawable");
  Expect(Drawable(entry, true), "the entry's text is well-formed, drawable and without controls");
  Expect(IsDrawableUTF8(drawable) && IsDrawableUTF8(entry), "both count as drawable");
  Expect(IsDrawableUTF8(bytes) == (drawable == bytes), "only drawable text passes unchanged");
  Expect(ToDrawableUTF8(drawable) == drawable && ToEntryText(entry) == entry, "made so twice, the same");
  Expect(PrintableASCII(entry) == PrintableASCII(bytes), "every printable ASCII byte kept, in order");
  return 0;
}
