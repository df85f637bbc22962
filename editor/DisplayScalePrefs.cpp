#include "DisplayScalePrefs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brannholt::prefs
{

namespace
{

constexpr const char* kFolder = "/Brannholt Audio/Preferences/";
constexpr const char* kSuffix = "-display-scale.txt";
// Longer first lines are not a scale this program wrote.
constexpr size_t kMaxLine = 64;

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string HomeDirectory()
{
  const char* home = std::getenv("HOME");
  if (home && *home)
    return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string GetDisplayScalePath(const char* name)
{
  if (!name || !*name)
    return {};
  std::string cleaned(name);
  for (char& c : cleaned)
    if (c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' || c == '\\' || c == '|')
      c = '_';
  const std::string folder = GetPreferencesDirectory();
  return folder.empty() ? std::string() : folder + cleaned + kSuffix;
}

bool MakeFolderChain(const std::string& folder)
{
  for (size_t i = 1; i < folder.size(); ++i)
    if (folder[i] == '/' && mkdir(folder.substr(0, i + 1).c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const char* data, size_t size)
{
  while (size > 0)
  {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

} // namespace

std::string GetPreferencesDirectory()
{
  // XDG asks for an absolute path here and to ignore any other.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/')
    base = xdg;
  else
  {
    const std::string home = HomeDirectory();
    if (home.empty())
      return {};
    base = home + "/.config";
  }
  return base + kFolder;
}

bool LoadDisplayScale(const char* name, float& scale)
{
  const std::string path = GetDisplayScalePath(name);
  if (path.empty())
    return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return false;
  // One byte more than a line may hold, so that a longer one is seen as too long.
  char text[kMaxLine + 2];
  const size_t size = std::fread(text, 1, sizeof text, file);
  std::fclose(file);
  return ParseDisplayScale(std::string_view(text, size), scale);
}

bool ParseDisplayScale(std::string_view text, float& scale)
{
  const std::string_view line = text.substr(0, text.find('\n'));
  if (line.empty() || line.size() > kMaxLine)
    return false;

  // from_chars reads the C locale's form whatever the process's locale is.
  const char* first = line.data();
  const char* last = line.data() + line.size();
  while (first < last && IsBlank(*first))
    ++first;
  if (first < last && *first == '+')
    ++first;
  float value = 0.f;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end == first)
    return false;
  for (const char* p = end; p < last; ++p)
    if (!IsBlank(*p))
      return false;
  if (!std::isfinite(value) || !(value > 0.f))
    return false;
  scale = value;
  return true;
}

bool SaveDisplayScale(const char* name, float scale)
{
  if (!std::isfinite(scale) || !(scale > 0.f))
    return false;
  const std::string folder = GetPreferencesDirectory();
  const std::string path = GetDisplayScalePath(name);
  if (folder.empty() || path.empty() || !MakeFolderChain(folder))
    return false;

  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof(text) - 1, scale, std::chars_format::fixed, 4);
  if (error != std::errc())
    return false;
  *end = '\n';
  const size_t size = static_cast<size_t>(end - text) + 1;

  // Written beside the file and renamed over it: the old value stays until the new one
  // is whole on disk.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0)
    return false;
  bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, text, size) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok)
    unlink(temp.c_str());
  return ok;
}

} // namespace brannholt::prefs
