#include "TextUriList.h"

#include <algorithm>
#include <optional>

namespace iplug::linux_input
{

namespace
{

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost/";

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The path a line names, or nothing when the line is not a local file's URI.
std::optional<std::string> LocalPath(std::string_view line)
{
  // A zero byte would cut the path short for every C string that carries it later.
  if (line.empty() || line.front() == '#' || line.find('\0') != std::string_view::npos)
    return std::nullopt;
  if (!line.starts_with(kFileScheme))
    return std::nullopt;
  std::string_view rest = line.substr(kFileScheme.size());
  if (rest.starts_with(kLocalHost))
    rest.remove_prefix(kLocalHost.size() - 1); // the slash stays
  if (rest.empty() || rest.front() != '/')
    return std::nullopt; // another host's file is not ours to open

  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i)
  {
    if (rest[i] != '%')
    {
      path.push_back(rest[i]);
      continue;
    }
    if (rest.size() - i < 3)
      return std::nullopt;
    const int high = HexDigit(rest[i + 1]);
    const int low = HexDigit(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0))
      return std::nullopt;
    path.push_back(static_cast<char>(high << 4 | low));
    i += 2;
  }
  return path;
}

} // namespace

std::vector<std::string> ParseTextUriList(std::string_view text)
{
  constexpr std::string_view kBreaks = "\r\n";
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < text.size())
  {
    const size_t end = std::min(text.find_first_of(kBreaks, start), text.size());
    if (std::optional<std::string> path = LocalPath(text.substr(start, end - start)))
      paths.push_back(std::move(*path));
    start = std::min(text.find_first_not_of(kBreaks, end), text.size());
  }
  return paths;
}

} // namespace iplug::linux_input
