/*
 * Owns a Host, a PluginModule and a PluginInstance and sequences them: Load or LoadInProcess keeps
 * a module once its entry init succeeds, then Create makes and inits one instance, and each step's
 * failure lands in mError.
 */
#include "tools/host/HostedPlugin.h"

namespace quorvel::host
{

HostedPlugin::~HostedPlugin()
{
  // The instance goes before the module's deinit and unload.
  mInstance.reset();
  mModule.reset();
}

bool HostedPlugin::Load(const std::string& modulePath)
{
  mError.Clear();
  if (mModule)
  {
    mError.Set(HostErrorCode::kWrongState, "a module is already loaded");
    return false;
  }
  return Init(PluginModule::Load(modulePath, mError));
}

bool HostedPlugin::LoadInProcess(const clap_plugin_entry_t& entry, const std::string& modulePath)
{
  mError.Clear();
  if (mModule)
  {
    mError.Set(HostErrorCode::kWrongState, "a module is already loaded");
    return false;
  }
  return Init(PluginModule::InProcess(entry, modulePath));
}

bool HostedPlugin::Init(std::unique_ptr<PluginModule> module)
{
  // A null module means the loader already wrote mError; a module whose init fails is dropped
  // here, leaving no module loaded.
  if (!module || !module->Init(mError))
    return false;
  mModule = std::move(module);
  return true;
}

bool HostedPlugin::Create(std::string_view pluginId)
{
  mError.Clear();
  if (!mModule || mInstance)
  {
    mError.Set(HostErrorCode::kWrongState, mModule ? "an instance already exists" : "no module is loaded");
    return false;
  }
  auto instance = PluginInstance::Create(*mModule, mHost, pluginId, mError);
  if (!instance)
    return false;
  if (!instance->Init())
  {
    // The error is copied out because the instance is discarded when this returns.
    mError = instance->LastError();
    return false; // CLAP: a refused init is followed by destroy, which the instance's end does
  }
  mInstance = std::move(instance);
  return true;
}

bool HostedPlugin::Open(const std::string& modulePath, std::string_view pluginId)
{
  return Load(modulePath) && Create(pluginId);
}

void HostedPlugin::CloseInstance()
{
  mInstance.reset();
}

const HostError& HostedPlugin::LastError() const
{
  // The host object's own error wins; only when its last call succeeded does the instance's error
  // show.
  if (!mError && mInstance)
    return mInstance->LastError();
  return mError;
}

} // namespace quorvel::host
