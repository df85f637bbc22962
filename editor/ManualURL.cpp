/*
 * Searches upward from the module's folder for the manual and turns the first hit into a
 * percent-encoded file URL. OpenLegacyManual chains PluginPath, that search and the editor's URL
 * opener, falling back to the home page only when the search finds nothing.
 */
#include "editor/ManualURL.h"

#include "IPlugPaths.h"
#include "igraphics/IGraphics.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace iplug::igraphics
{

namespace
{

constexpr int kFoldersSearched = 5; // the module's folder and four ancestors
constexpr const char* kSubfolders[] = {"", "installer", "Resources"};

// An entry of any type counts; one whose status cannot be read does not.
bool Exists(const fs::path& path)
{
  // The error_code overload reports a permission or I/O failure as false instead of throwing, so
  // one unreadable folder does not end the search.
  std::error_code error;
  return fs::exists(path, error);
}

bool IsUnreserved(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

} // namespace

std::string FindManualURL(std::string_view moduleFolder)
{
  if (moduleFolder.empty())
    return {};
  // Lexical only, nothing is read from disk: "/a/b/../c/" becomes "/a/c/", whose empty filename
  // the next step strips.
  fs::path dir = fs::path(moduleFolder).lexically_normal();
  if (!dir.has_filename())
    dir = dir.parent_path(); // "/x/y/" names the folder "/x/y"
  for (int i = 0; i < kFoldersSearched; ++i)
  {
    for (const char* sub : kSubfolders)
    {
      // The empty subfolder entry tests the manual directly inside dir before "installer" and
      // "Resources".
      const fs::path candidate = (dir / sub / kManualFileName).lexically_normal();
      if (Exists(candidate))
        return FileURLFromPath(candidate.generic_string());
    }
    // A bare root such as "/" has no relative part, and its parent is itself, so climbing further
    // would test the same candidates again.
    if (!dir.has_relative_path())
      break; // the root has no ancestor to climb to
    dir = dir.parent_path();
  }
  return {};
}

std::string FileURLFromPath(std::string_view absolutePath)
{
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Each byte becomes at most three characters, so this one reservation covers the worst case.
  url.reserve(url.size() + absolutePath.size() * 3);
  for (const char ch : absolutePath)
  {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '/')
    {
      url += ch;
    }
    else
    {
      url += '%';
      // High nibble then low nibble, so a space (0x20) becomes "%20".
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

std::string ResolveManualURL(IGraphics& /*graphics*/)
{
  WDL_String folder;
  PluginPath(folder, nullptr);
  return FindManualURL(folder.Get());
}

void OpenLegacyManual(IGraphics* graphics, const char* homePage)
{
  if (!graphics)
    return;
  std::string url = ResolveManualURL(*graphics);
  if (url.empty() && homePage)
    url = homePage;
  if (!url.empty())
    graphics->OpenURL(url.c_str(), nullptr, nullptr, nullptr);
}

} // namespace iplug::igraphics
