// The uri list of a file drop, as any drag source may hand it over. Every path is
// absolute and holds no zero byte, there are never more paths than lines, CR and LF
// break lines alike, and the paths written back as a uri list read back the same.
#include "platform/linux/TextUriList.h"
#include "tests/fuzz/FuzzQuorvel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using iplug::linux_input::ParseTextUriList;
using quorvel::fuzz::Expect;

namespace
{

size_t CountLines(std::string_view text)
{
  size_t lines = 0;
  bool inLine = false;
  for (const char c : text)
  {
    const bool lineBreak = c == '\r' || c == '\n';
    lines += !lineBreak && !inLine;
    inLine = !lineBreak;
  }
  return lines;
}

std::string AsUriList(const std::vector<std::string>& paths)
{
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string list;
  for (const std::string& path : paths)
  {
    list += "file://";
    for (const char c : path)
    {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
          std::string_view("/._-~").find(c) != std::string_view::npos)
      {
        list += c;
        continue;
      }
      list += '%';
      list += kHex[byte >> 4];
      list += kHex[byte & 15];
    }
    list += "\r\n";
  }
  return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> paths = ParseTextUriList(text);

  Expect(paths.size() <= CountLines(text), "no more paths than lines");
  for (const std::string& path : paths)
  {
    Expect(!path.empty() && path.front() == '/', "a path is absolute");
    Expect(path.find('\0') == std::string::npos, "a path holds no zero byte");
  }

  std::string lineFeeds(text);
  std::replace(lineFeeds.begin(), lineFeeds.end(), '\r', '\n');
  Expect(ParseTextUriList(lineFeeds) == paths, "CR and LF break lines alike");
  Expect(ParseTextUriList(AsUriList(paths)) == paths, "the paths written as a uri list read back the same");
  return 0;
}
