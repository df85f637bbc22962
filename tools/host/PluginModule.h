// One loaded .clap module: the shared object, its clap_entry record and the entry's
// init/deinit pair. Load checks the entry before anything calls it; Init calls
// clap_entry.init with the module's absolute path, and the destructor calls deinit (only
// after a successful init) and unloads the module.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "clap/clap.h"
#include "tools/host/HostError.h"

namespace quorvel::host
{

class PluginModule
{
public:
  // Opens the module and checks its entry record (version, callbacks). Null on failure,
  // with error filled in.
  static std::unique_ptr<PluginModule> Load(const std::string& path, HostError& error);
  // The entry of a plug-in linked into this program, taken as the module at path: nothing
  // is opened or unloaded. For tests that look inside the plug-in they host.
  static std::unique_ptr<PluginModule> InProcess(const clap_plugin_entry_t& entry, const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // clap_entry.init with the absolute module path; once per module object.
  bool Init(HostError& error);
  bool Initialised() const { return mInitialised; }

  const std::string& Path() const { return mPath; }
  const clap_plugin_entry_t& Entry() const { return *mEntry; }

  // The factories, checked for missing callbacks; null (and error filled in) when the
  // module offers none or an incomplete one. Only after Init.
  const clap_plugin_factory_t* PluginFactory(HostError& error) const;
  const clap_preset_discovery_factory_t* PresetDiscoveryFactory(HostError& error) const;

  // The descriptor of the plug-in with this id (the first one for an empty id), checked
  // for a compatible version and a non-empty id and name.
  const clap_plugin_descriptor_t* FindDescriptor(std::string_view pluginId, HostError& error) const;

private:
  PluginModule(void* handle, std::string path, const clap_plugin_entry_t* entry);

  void* mHandle;     // null for an entry in this program
  std::string mPath; // absolute
  const clap_plugin_entry_t* mEntry;
  bool mInitialised = false;
};

// Whether a plug-in's descriptor is usable: compatible version, id and name set.
bool DescriptorIsValid(const clap_plugin_descriptor_t* desc);

} // namespace quorvel::host
