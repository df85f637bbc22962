/*
 * Loads a CLAP module with dlopen, checks its clap_entry record before anything calls it, and
 * wraps the handle, the absolute path and the entry in a PluginModule. Load or InProcess builds
 * the object. Init must succeed before PluginFactory, PresetDiscoveryFactory or FindDescriptor can
 * be used; until then they fail with kWrongState. Each of these getters checks the callbacks it
 * hands out, so callers need no null checks of their own. The destructor calls deinit only after a
 * successful Init, then closes the handle if one was opened.
 */
#include "tools/host/PluginModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace quorvel::host
{

namespace
{

std::string VersionText(const clap_version_t& v)
{
  // Builds major.minor.revision for the failure message, e.g. "0.9.3" from {0, 9, 3}.
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

bool NonEmpty(const char* text)
{
  return text != nullptr && text[0] != '\0';
}

} // namespace

bool DescriptorIsValid(const clap_plugin_descriptor_t* desc)
{
  return desc != nullptr && clap_version_is_compatible(desc->clap_version) && NonEmpty(desc->id) &&
         NonEmpty(desc->name);
}

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, HostError& error)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overload returns false instead of throwing. A missing file, a directory or an
  // unreadable path all end here as kModuleNotFound.
  if (path.empty() || !fs::is_regular_file(path, ec))
  {
    error.Set(HostErrorCode::kModuleNotFound, "no module file at '" + path + "'");
    return nullptr;
  }
  // An absolute path keeps the loader from searching its library folders for a bare name.
  const std::string absolute = fs::absolute(path, ec).string();
  if (ec)
  {
    error.Set(HostErrorCode::kModuleNotFound, "cannot resolve '" + path + "': " + ec.message());
    return nullptr;
  }

  // Clears any stale dlerror text, so the message read after a failed dlopen belongs to this call.
  dlerror();
  // RTLD_NOW resolves every symbol at load time, so unresolved symbols fail here rather than at a
  // later call. RTLD_LOCAL keeps the module's symbols out of reach of modules loaded later.
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
  {
    const char* why = dlerror();
    error.Set(HostErrorCode::kModuleLoadFailed,
              "cannot load '" + absolute + "': " + (why != nullptr ? why : "unknown reason"));
    return nullptr;
  }
  const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (entry == nullptr)
  {
    dlclose(handle);
    error.Set(HostErrorCode::kEntryMissing, "'" + absolute + "' exports no clap_entry");
    return nullptr;
  }
  // The version is checked before any callback field of the entry is read.
  if (!clap_version_is_compatible(entry->clap_version))
  {
    // Formatted before dlclose, because entry points into the module's memory, which dlclose may
    // unmap.
    const std::string version = VersionText(entry->clap_version);
    dlclose(handle);
    error.Set(HostErrorCode::kEntryInvalid,
              "'" + absolute + "' uses CLAP " + version + ", which this host cannot load");
    return nullptr;
  }
  if (entry->init == nullptr || entry->deinit == nullptr || entry->get_factory == nullptr)
  {
    dlclose(handle);
    error.Set(HostErrorCode::kEntryInvalid, "the clap_entry of '" + absolute + "' lacks a callback");
    return nullptr;
  }
  return std::unique_ptr<PluginModule>(new PluginModule(handle, absolute, entry));
}

std::unique_ptr<PluginModule> PluginModule::InProcess(const clap_plugin_entry_t& entry, const std::string& path)
{
  // A null handle stops the destructor from calling dlclose. Only the entry's address is stored,
  // so the entry must outlive the returned object.
  return std::unique_ptr<PluginModule>(new PluginModule(nullptr, path, &entry));
}

PluginModule::PluginModule(void* handle, std::string path, const clap_plugin_entry_t* entry)
  : mHandle(handle),
    mPath(std::move(path)),
    mEntry(entry)
{}

PluginModule::~PluginModule()
{
  // deinit runs only after a successful init, and it runs before dlclose because its code lives
  // inside the module.
  if (mInitialised)
    mEntry->deinit();
  if (mHandle)
    dlclose(mHandle);
}

bool PluginModule::Init(HostError& error)
{
  // A second init is refused so that the single deinit in the destructor stays matched with it.
  if (mInitialised)
  {
    error.Set(HostErrorCode::kWrongState, "the module is already initialised");
    return false;
  }
  if (!mEntry->init(mPath.c_str()))
  {
    error.Set(HostErrorCode::kEntryInitRefused, "clap_entry.init refused '" + mPath + "'");
    return false;
  }
  mInitialised = true;
  return true;
}

const clap_plugin_factory_t* PluginModule::PluginFactory(HostError& error) const
{
  if (!mInitialised)
  {
    error.Set(HostErrorCode::kWrongState, "the module is not initialised");
    return nullptr;
  }
  const auto* factory = static_cast<const clap_plugin_factory_t*>(mEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  if (factory == nullptr)
  {
    error.Set(HostErrorCode::kFactoryMissing, "the module offers no plug-in factory");
    return nullptr;
  }
  if (factory->get_plugin_count == nullptr || factory->get_plugin_descriptor == nullptr ||
      factory->create_plugin == nullptr)
  {
    error.Set(HostErrorCode::kFactoryMissing, "the module's plug-in factory lacks a callback");
    return nullptr;
  }
  return factory;
}

const clap_preset_discovery_factory_t* PluginModule::PresetDiscoveryFactory(HostError& error) const
{
  if (!mInitialised)
  {
    error.Set(HostErrorCode::kWrongState, "the module is not initialised");
    return nullptr;
  }
  const void* found = mEntry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID);
  // Falls back to the compatibility id when the module offers nothing under the final id.
  if (found == nullptr)
    found = mEntry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT);
  const auto* factory = static_cast<const clap_preset_discovery_factory_t*>(found);
  if (factory == nullptr)
  {
    error.Set(HostErrorCode::kFactoryMissing, "the module offers no preset-discovery factory");
    return nullptr;
  }
  if (factory->count == nullptr || factory->get_descriptor == nullptr || factory->create == nullptr)
  {
    error.Set(HostErrorCode::kFactoryMissing, "the module's preset-discovery factory lacks a callback");
    return nullptr;
  }
  return factory;
}

const clap_plugin_descriptor_t* PluginModule::FindDescriptor(std::string_view pluginId, HostError& error) const
{
  const clap_plugin_factory_t* factory = PluginFactory(error);
  if (factory == nullptr)
    return nullptr;
  const uint32_t count = factory->get_plugin_count(factory);
  for (uint32_t i = 0; i < count; ++i)
  {
    const clap_plugin_descriptor_t* desc = factory->get_plugin_descriptor(factory, i);
    // Invalid descriptors are skipped. With an empty id, the result is therefore the first valid
    // descriptor, not necessarily index 0.
    if (!DescriptorIsValid(desc))
      continue;
    if (pluginId.empty() || pluginId == desc->id)
      return desc;
  }
  if (pluginId.empty())
    error.Set(HostErrorCode::kPluginNotFound, "the module describes no usable plug-in");
  else
    error.Set(HostErrorCode::kPluginNotFound, "the module has no plug-in with the id '" + std::string(pluginId) + "'");
  return nullptr;
}

} // namespace quorvel::host
