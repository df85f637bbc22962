#pragma once
// The "text/uri-list" that a drag source hands over on a drop, read into local file
// paths. Kept apart from Xlib so that it can be checked, and fuzzed, without an X server.
// Only local files count: "file://" URIs with an empty host or "localhost", percent
// escapes decoded to bytes; every other line (comments, other schemes and hosts, broken
// escapes, a zero byte raw or escaped) is passed over and the rest still count.

#include <string>
#include <string_view>
#include <vector>

namespace iplug::linux_input
{

// The local paths of the list, in order; each starts with "/" and holds no zero byte.
// Lines end at CR or LF (runs of them count as one break; the last line needs none).
// "+" stays "+", and the decoded bytes are not checked as UTF-8: a file name on Linux
// is bytes.
std::vector<std::string> ParseTextUriList(std::string_view text);

} // namespace iplug::linux_input
