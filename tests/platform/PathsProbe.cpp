// A test-only module that answers the path queries about itself. The tests copy it into
// module layouts and load it in child processes, so the loader reports the copy's own file.

#include "IPlugPaths.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Runs one query ("plugin", "bundle", "locate" or "locate-null") and copies its text answer
// into out; answers the lookup's code, 0 for the folder queries, -1 for an unknown query.
extern "C" __attribute__((visibility("default"))) int QuorvelPathsProbe(const char* query, const char* name, char* out,
                                                                        size_t outSize)
{
  WDL_String result;
  result.Set("stale"); // every query must replace what the string held
  int code = 0;
  const std::string_view q(query);
  if (q == "plugin")
    iplug::PluginPath(result, nullptr);
  else if (q == "bundle")
    iplug::BundleResourcePath(result, nullptr);
  else if (q == "locate")
    code = iplug::LocateResource(name, "png", result, "", nullptr, "");
  else if (q == "locate-null")
    code = iplug::LocateResource(nullptr, "png", result, "", nullptr, nullptr);
  else
    return -1;

  std::strncpy(out, result.Get(), outSize - 1);
  out[outSize - 1] = '\0';
  return code;
}
