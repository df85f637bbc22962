// The uri list of a drop read into local paths, without an X server.

#include "TextUriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using iplug::linux_input::ParseTextUriList;
using namespace std::string_literals;
using Paths = std::vector<std::string>;

// Each case names itself, gives one text and lists exactly the paths ParseTextUriList must return,
// in order.
TEST(TextUriList, Cases)
{
  const struct
  {
    const char* what;
    std::string text;
    Paths paths;
  } cases[] = {
      {"empty", "", {}},
      {"two lines, CR LF", "file:///tmp/a%20b.wav\r\nfile:///tmp/c.wav\r\n", {"/tmp/a b.wav", "/tmp/c.wav"}},
      {"one line, no break", "file:///tmp/c.wav", {"/tmp/c.wav"}},
      {"localhost", "file://localhost/home/u/x", {"/home/u/x"}},
      {"localhost without a path", "file://localhost", {}},
      {"another host", "file://studio/home/u/x", {}},
      {"another scheme", "http://example.org/x.wav", {}},
      {"scheme in capitals", "FILE:///x", {}},
      {"leading space", " file:///x", {}},
      {"comment, empty line", "# dragged\r\n\r\nfile:///x", {"/x"}},
      {"CR only", "file:///a\rfile:///b\r", {"/a", "/b"}},
      {"LF only", "file:///a\nfile:///b\n", {"/a", "/b"}},
      {"runs of breaks", "\n\r\n\rfile:///a\r\r\n\nfile:///b", {"/a", "/b"}},
      {"escape cut short", "file:///a%2\r\nfile:///b", {"/b"}},
      {"escape at the very end", "file:///a%", {}},
      {"escape not hexadecimal", "file:///a%zz\nfile:///b", {"/b"}},
      {"half hexadecimal", "file:///a%2g", {}},
      {"escaped zero byte", "file:///a%00b\nfile:///c", {"/c"}},
      {"raw zero byte", "file:///a\0b\nfile:///c"s, {"/c"}},
      {"raw zero byte before the scheme", "\0file:///a"s, {}},
      {"either case of hex", "file:///a%2fb%2Fc", {"/a/b/c"}},
      {"plus stays", "file:///a+b", {"/a+b"}},
      {"escaped high byte kept as it is", "file:///%C3%A9%FF", {"/\xC3\xA9\xFF"}},
      {"escaped break stays in the name", "file:///a%0Ab", {"/a\nb"}},
      {"root", "file:///", {"/"}},
      {"no path at all", "file://", {}},
      {"order kept, duplicates kept", "file:///b\nfile:///a\nfile:///b", {"/b", "/a", "/b"}},
  };
  // The case's name is streamed into the failure message, so a failing case is found by name.
  for (const auto& c : cases)
    EXPECT_EQ(ParseTextUriList(c.text), c.paths) << c.what;
}

// Size and count are what is tested here: a single line, a run of escapes and the number of lines
// meet no limit.
TEST(TextUriList, LongLinesAndManyLines)
{
  // A name far longer than any buffer a line might be thought to fit in.
  const std::string name(1 << 20, 'n');
  // A 1 MiB name ending in CR LF comes back as one path, without the break.
  EXPECT_EQ(ParseTextUriList("file:///" + name + "\r\n"), Paths{"/" + name});

  // 100000 escapes of three input bytes each shrink to one byte each, 100000 bytes in all.
  std::string escaped;
  for (int i = 0; i < 100000; ++i)
    escaped += "%41";
  EXPECT_EQ(ParseTextUriList("file:///" + escaped), Paths{"/" + std::string(100000, 'A')});

  // 5000 lines end with CR LF for even i and LF for odd i; the paths must come back in the same
  // order.
  std::string list;
  Paths expected;
  for (int i = 0; i < 5000; ++i)
  {
    list += "file:///f" + std::to_string(i) + (i % 2 ? "\n" : "\r\n");
    expected.push_back("/f" + std::to_string(i));
  }
  EXPECT_EQ(ParseTextUriList(list), expected);
}

} // namespace
