// A module, a host and one instance in one object, for tests and tools: the host is
// created with the HostedPlugin, so the constructing thread is the main thread.
//
//   HostedPlugin plugin;
//   plugin.GetHost().RemoveExtension(CLAP_EXT_TRACK_INFO);   // optional, before Open
//   ASSERT_TRUE(plugin.Open("build/Quorvel.clap")) << plugin.LastError().message;
//   ASSERT_TRUE(plugin->ActivateAndStart(48000, 512));
//   auto buffers = plugin->MakeBuffers(SampleFormat::kFloat32);
//   plugin->Process(*buffers, 512);
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/host/Host.h"
#include "tools/host/HostError.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/PluginModule.h"

namespace quorvel::host
{

class HostedPlugin
{
public:
  HostedPlugin() = default;
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  // Loads the module and calls clap_entry.init.
  bool Load(const std::string& modulePath);
  // The same for a plug-in linked into this program (PluginModule::InProcess).
  bool LoadInProcess(const clap_plugin_entry_t& entry, const std::string& modulePath);
  // Creates the plug-in with this id (the module's first for an empty id) and inits it.
  bool Create(std::string_view pluginId = {});
  // Load, then Create.
  bool Open(const std::string& modulePath, std::string_view pluginId = {});
  // Destroys the instance (stopping and deactivating it first); the module stays loaded.
  void CloseInstance();

  Host& GetHost() { return mHost; }
  PluginModule* Module() { return mModule.get(); }
  PluginInstance* Instance() { return mInstance.get(); }
  PluginInstance* operator->() { return mInstance.get(); }
  // The last failure of Load, Create or Open, else the instance's last failure.
  const HostError& LastError() const;

private:
  // Keeps the module once its clap_entry.init succeeds.
  bool Init(std::unique_ptr<PluginModule> module);

  Host mHost;
  std::unique_ptr<PluginModule> mModule;
  std::unique_ptr<PluginInstance> mInstance;
  HostError mError;
};

} // namespace quorvel::host
