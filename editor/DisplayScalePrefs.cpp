#include "DisplayScalePrefs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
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

// Where a write of the file lands: a symbolic link (a chain of them, up to the kernel's
// own limit of 40) is followed to its target, so that saving changes what the link points
// to and keeps the link. A target that does not exist yet is where the file is made; a
// loop gives the empty string.
std::string FollowLinks(std::string path)
{
  for (int hop = 0; hop < 40; ++hop)
  {
    struct stat info
    {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return path;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
      return {};
    const std::string_view link(target, static_cast<size_t>(length));
    if (link.front() == '/')
      path.assign(link);
    else
      path = path.substr(0, path.rfind('/') + 1).append(link);
  }
  return {};
}

// A file the user made read-only (no write permission for anyone) is kept as it is, even
// for root, whom the permission bits do not stop; so is one this user may not write.
// Anything there but a regular file (a FIFO, a socket, a device, a folder) is no file of
// ours to replace.
bool MayReplace(const std::string& path, mode_t& mode)
{
  struct stat info
  {};
  if (stat(path.c_str(), &info) != 0)
    return errno == ENOENT;
  if (!S_ISREG(info.st_mode))
    return false;
  mode = info.st_mode & 07777;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), W_OK) == 0;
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
  // Opened without waiting: a FIFO would hold the opening until a writer came, and some
  // devices would too. Only a regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  struct stat info
  {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    close(fd);
    return false;
  }
  // One byte more than a line may hold, so that a longer one is seen as too long.
  char text[kMaxLine + 2];
  size_t size = 0;
  while (size < sizeof text)
  {
    const ssize_t got = read(fd, text + size, sizeof text - size);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    size += static_cast<size_t>(got);
  }
  close(fd);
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

  const std::string target = FollowLinks(path);
  mode_t mode = 0644;
  if (target.empty() || !MayReplace(target, mode))
    return false;

  // Written beside the file (the link's target) and renamed over it, with the file's own
  // permissions: the old value stays until the new one is whole on disk.
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0)
    return false;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text, size) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok)
    unlink(temp.c_str());
  return ok;
}

} // namespace brannholt::prefs
