// Module and resource paths on Linux. The module's folders come from the file the dynamic
// loader reports for an address inside the module, canonicalised, never from the path the
// host passed at init: a module loaded through a symbolic link finds the files beside its
// real file. Nothing is cached, so a moved module or a refilled folder is seen at once.

#include "IPlugPaths.h"
#include "platform/linux/IPlugPathsLinux.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace iplug
{
namespace
{

bool ClimbsOut(const fs::path& normalised)
{
  for (const auto& part : normalised)
    if (part == "..")
      return true;
  return false;
}

bool IsRegularFile(const fs::path& path)
{
  std::error_code error;
  return fs::is_regular_file(path, error) && !error;
}

bool EndsWith(std::string_view text, std::string_view end)
{
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The canonical path of the loaded object that contains `address`.
bool ModuleFilePath(const void* address, fs::path& out)
{
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
    return false;

  char canonical[4096] = {};
  static_assert(sizeof(canonical) >= PATH_MAX, "realpath writes up to PATH_MAX bytes");
  if (!realpath(info.dli_fname, canonical))
    return false;

  out = canonical;
  return true;
}

const void* ModuleAddress(const void* pModule)
{
  return pModule ? pModule : reinterpret_cast<const void*>(&ModuleFilePath);
}

void SetDirectoryPath(WDL_String& result, const fs::path& folder)
{
  result.Set("");
  if (folder.empty())
    return;
  result.Set(folder.lexically_normal().c_str());
  if (result.GetLength() > 0 && result.Get()[result.GetLength() - 1] != '/')
    result.Append("/");
}

// HOME when it is absolute, else the user database's home folder; empty when neither is.
std::string HomeFolder()
{
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return home;

  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return {};
  if (!found->pw_dir || found->pw_dir[0] != '/')
    return {};
  return found->pw_dir;
}

// An XDG base folder: the variable when it holds an absolute path, else the home folder
// joined with `fallback`. A relative value is ignored, as the XDG base directory rules ask.
void SetXDGPath(WDL_String& result, const char* variable, const char* fallback)
{
  result.Set("");
  if (const char* value = std::getenv(variable); value && value[0] == '/')
  {
    std::string_view folder(value);
    while (folder.size() > 1 && folder.back() == '/')
      folder.remove_suffix(1);
    result.Set(std::string(folder).c_str());
    return;
  }

  const std::string home = HomeFolder();
  if (!home.empty() && fallback && *fallback)
    result.Set((fs::path(home) / fallback).lexically_normal().c_str());
}

// HOME itself, without the user database: the kit's home and desktop queries answer only
// what the environment says.
const char* AbsoluteHomeVariable()
{
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : nullptr;
}

} // namespace

namespace linux_paths
{

std::string VST3ResourcePathFromModule(const fs::path& moduleFile)
{
  const fs::path arch = moduleFile.parent_path();
  const std::string archName = arch.filename().string();
  if (archName.size() < 7 || !EndsWith(archName, "-linux"))
    return {};

  const fs::path contents = arch.parent_path();
  if (contents.filename() != "Contents")
    return {};

  if (contents.parent_path().extension() != ".vst3")
    return {};

  return (contents / "Resources").lexically_normal().string() + "/";
}

std::string CLAPResourcePathFromModule(const fs::path& moduleFile)
{
  if (moduleFile.extension() != ".clap")
    return {};

  fs::path folder = moduleFile.parent_path() / moduleFile.stem();
  folder += ".resources";
  return folder.lexically_normal().string() + "/";
}

std::string FindResource(const fs::path& folder, const fs::path& name)
{
  if (name.empty() || name.has_root_directory())
    return {};

  const fs::path normalised = name.lexically_normal();
  if (ClimbsOut(normalised))
    return {};

  const fs::path candidate = (folder / normalised).lexically_normal();
  return IsRegularFile(candidate) ? candidate.string() : std::string();
}

} // namespace linux_paths

void PluginPath(WDL_String& path, const void* pModule)
{
  path.Set("");
  fs::path moduleFile;
  if (ModuleFilePath(ModuleAddress(pModule), moduleFile))
    SetDirectoryPath(path, moduleFile.parent_path());
}

void BundleResourcePath(WDL_String& path, const void* pModule)
{
  path.Set("");
  fs::path moduleFile;
  if (!ModuleFilePath(ModuleAddress(pModule), moduleFile))
    return;

  std::string folder = linux_paths::VST3ResourcePathFromModule(moduleFile);
  if (folder.empty())
    folder = linux_paths::CLAPResourcePathFromModule(moduleFile);
  path.Set(folder.c_str());
}

EResourceLocation LocateResource(const char* name, const char* /*type*/, WDL_String& result, const char* /*bundleID*/,
                                 const void* pModule, const char* sharedResourcesSubPath)
{
  result.Set("");
  if (!name || !*name)
    return kNotFound;

  WDL_String folder;
  BundleResourcePath(folder, pModule);
  if (folder.GetLength() > 0)
  {
    if (const std::string found = linux_paths::FindResource(folder.Get(), name); !found.empty())
    {
      result.Set(found.c_str());
      return kFound;
    }
  }

  if (sharedResourcesSubPath && *sharedResourcesSubPath)
  {
    WDL_String base;
    AppSupportPath(base, false);
    if (base.GetLength() > 0)
    {
      const fs::path shared = fs::path(base.Get()) / sharedResourcesSubPath / "Resources";
      if (const std::string found = linux_paths::FindResource(shared, name); !found.empty())
      {
        result.Set(found.c_str());
        return kFound;
      }
    }
  }

  // Last, the name as it stands: an absolute name (a system font found by font matching)
  // by itself, a relative one against the working directory, where it may not climb out.
  const fs::path plain(name);
  if (!plain.has_root_directory() && ClimbsOut(plain.lexically_normal()))
    return kNotFound;
  if (!IsRegularFile(plain))
    return kNotFound;

  std::error_code error;
  const fs::path absolute = fs::absolute(plain, error);
  if (error)
    return kNotFound;
  result.Set(absolute.lexically_normal().c_str());
  return kFound;
}

void UserHomePath(WDL_String& path)
{
  path.Set(AbsoluteHomeVariable());
}

void DesktopPath(WDL_String& path)
{
  path.Set("");
  if (const char* home = AbsoluteHomeVariable())
    path.Set((fs::path(home) / "Desktop").lexically_normal().c_str());
}

void AppSupportPath(WDL_String& path, bool isSystem)
{
  if (isSystem)
    path.Set("/usr/share");
  else
    SetXDGPath(path, "XDG_DATA_HOME", ".local/share");
}

void INIPath(WDL_String& path, const char* pluginName)
{
  SetXDGPath(path, "XDG_CONFIG_HOME", ".config");
  if (path.GetLength() > 0 && pluginName && *pluginName)
    path.Set((fs::path(path.Get()) / pluginName).lexically_normal().c_str());
}

void WebViewCachePath(WDL_String& path)
{
  SetXDGPath(path, "XDG_CACHE_HOME", ".cache");
  if (path.GetLength() > 0)
    path.Set((fs::path(path.Get()) / "iPlug2" / "WebViewCache").lexically_normal().c_str());
}

void VST3PresetsPath(WDL_String& path, const char* mfrName, const char* pluginName, bool isSystem)
{
  path.Set("");
  if (!mfrName || !*mfrName || !pluginName || !*pluginName)
    return;

  fs::path base;
  if (isSystem)
    base = "/usr/share/vst3/presets";
  else if (const char* home = AbsoluteHomeVariable())
    base = fs::path(home) / ".vst3" / "presets";
  else
    return;
  path.Set((base / mfrName / pluginName).lexically_normal().c_str());
}

void HostPath(WDL_String& path, const char* /*appName*/)
{
  path.Set("");
  char executable[4096] = {};
  if (readlink("/proc/self/exe", executable, sizeof(executable) - 1) > 0)
    SetDirectoryPath(path, fs::path(executable).parent_path());
}

} // namespace iplug
