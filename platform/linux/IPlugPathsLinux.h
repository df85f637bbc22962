#pragma once
// The folder rules behind the kit's path queries on Linux, kept apart from the loader and
// environment look-ups so that they can be checked on any path.

#include <filesystem>
#include <string>

namespace iplug::linux_paths
{

// "<bundle>.vst3/Contents/Resources/" for a module in "<bundle>.vst3/Contents/<arch>-linux/",
// else empty.
std::string VST3ResourcePathFromModule(const std::filesystem::path& moduleFile);

// "<stem>.resources/" beside a module whose extension is exactly ".clap", else empty.
std::string CLAPResourcePathFromModule(const std::filesystem::path& moduleFile);

// The normalised path of the regular file `name` inside `folder`; empty for an empty or
// absolute name, a name that climbs out of the folder, or no regular file there.
std::string FindResource(const std::filesystem::path& folder, const std::filesystem::path& name);

} // namespace iplug::linux_paths
