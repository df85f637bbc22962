#pragma once
// Where the module and its files are, and the per-user folders the kit can ask for. Every
// answer is written into a caller-owned WDL_String, replacing its content; an empty string
// means not determined or not found. The module's folders and the host's folder end with
// "/", the per-user folders do not. A null module address means this module.

#include "WDL_String.h"

namespace iplug
{

enum EResourceLocation
{
  kNotFound = 0,
  kFound = 1, // the result holds the full path of an existing regular file
};

// The folder of the module's real file (symbolic links resolved).
void PluginPath(WDL_String& path, const void* pModule);

// The module's resources folder: a VST3 bundle's Resources folder, else "<stem>.resources/"
// beside a ".clap" module; empty for a module in neither layout.
void BundleResourcePath(WDL_String& path, const void* pModule);

// Finds a resource by name in the resources folder, then (with a shared-resources sub-path)
// in the user's data folder, then as the name itself. A name that climbs out of the folder
// it is looked up in is refused. The type and the bundle identifier play no part.
EResourceLocation LocateResource(const char* name, const char* type, WDL_String& result, const char* bundleID,
                                 const void* pModule, const char* sharedResourcesSubPath);

// Per-user folders; none of them is created or checked for existence.
void UserHomePath(WDL_String& path);
void DesktopPath(WDL_String& path);
void AppSupportPath(WDL_String& path, bool isSystem);
void INIPath(WDL_String& path, const char* pluginName);
void WebViewCachePath(WDL_String& path);
void VST3PresetsPath(WDL_String& path, const char* mfrName, const char* pluginName, bool isSystem);
void HostPath(WDL_String& path, const char* appName);

} // namespace iplug
