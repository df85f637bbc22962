// Byte strings that no well-formed text holds, as a paste or a key may bring them, with
// what a one-line entry keeps of each: every ill-formed sequence and noncharacter as
// U+FFFD, no control character.
#pragma once

#include <string>
#include <vector>

namespace quorvel_test
{

struct IllFormedText
{
  const char* name;
  std::string bytes;
  std::string kept;
};

inline std::vector<IllFormedText> IllFormedTexts()
{
  const std::string r = "\xEF\xBF\xBD"; // U+FFFD
  return {
      {"a stray 0xff", "0.7\xFF", "0.7" + r},
      {"0xfe, a lone continuation byte, a truncated sequence",
       "\xFE"
       "1\x80"
       "2\xE2\x82",
       r + "1" + r + "2" + r},
      {"an overlong form and an encoded surrogate",
       "\xC0\xAF"
       "3\xED\xA0\x80",
       r + r + "3" + r + r + r},
      {"control bytes and an escape sequence",
       "\x01\x02"
       "0.5\x1B[31m\x7F\xC2\x85",
       "0.5[31m"},
      {"a noncharacter", "4\xEF\xBF\xBE", "4" + r},
  };
}

} // namespace quorvel_test
