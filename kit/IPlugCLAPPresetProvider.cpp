/*
 * Serves CLAP preset discovery for the plug-in's factory presets. The host reaches each static
 * callback through the provider record, and its provider_data leads back to this object. Init must
 * succeed before GetMetadata lists anything. Init reads the names and slot indices of the filled
 * slots once, and declares a single plug-in location only when at least one exists. Destroy
 * deletes the object itself, so the record is dead afterwards.
 */
#include "IPlugCLAPPresetProvider.h"

#include "IPlugCLAP.h"

#include <memory>

namespace iplug
{

namespace
{

// A null provider gives null, which each callback turns into false or a delete of nothing.
IPlugCLAPPresetProvider* FromProvider(const clap_preset_discovery_provider_t* provider)
{
  return provider ? static_cast<IPlugCLAPPresetProvider*>(provider->provider_data) : nullptr;
}

// The short-lived instance sees a host that offers nothing and grants nothing.
const void* SubstituteHostGetExtension(const clap_host_t*, const char*)
{
  return nullptr;
}
void SubstituteHostRequest(const clap_host_t*) {}

// Every callback pointer is set to a do-nothing function, so none the instance reaches is null;
// the strings are literals with static storage.
clap_host_t MakeSubstituteHost()
{
  clap_host_t host{};
  host.clap_version = CLAP_VERSION;
  host.host_data = nullptr;
  host.name = "Preset discovery";
  host.vendor = "";
  host.url = "";
  host.version = "1.0.0";
  host.get_extension = SubstituteHostGetExtension;
  host.request_restart = SubstituteHostRequest;
  host.request_process = SubstituteHostRequest;
  host.request_callback = SubstituteHostRequest;
  return host;
}

} // namespace

IPlugCLAPPresetProvider::IPlugCLAPPresetProvider(const clap_preset_discovery_provider_descriptor_t* desc,
                                                 const clap_preset_discovery_indexer_t* indexer,
                                                 const clap_plugin_descriptor_t* pluginDesc, FactoryFunction factory)
  : mProvider{desc, this, Init, Destroy, GetMetadata, GetExtension},
    mIndexer(indexer),
    mPluginDesc(pluginDesc),
    mFactory(factory)
{}

// ---- Callbacks ------------------------------------------------------------------

bool IPlugCLAPPresetProvider::Init(const clap_preset_discovery_provider_t* provider) noexcept
{
  IPlugCLAPPresetProvider* self = FromProvider(provider);
  return self && self->InitPresets();
}

// Deletes the object that owns the provider record the host holds.
void IPlugCLAPPresetProvider::Destroy(const clap_preset_discovery_provider_t* provider) noexcept
{
  delete FromProvider(provider);
}

bool IPlugCLAPPresetProvider::GetMetadata(const clap_preset_discovery_provider_t* provider, uint32_t locationKind,
                                          const char* location,
                                          const clap_preset_discovery_metadata_receiver_t* receiver) noexcept
{
  const IPlugCLAPPresetProvider* self = FromProvider(provider);
  return self && self->ListPresets(locationKind, location, receiver);
}

const void* IPlugCLAPPresetProvider::GetExtension(const clap_preset_discovery_provider_t*, const char*) noexcept
{
  return nullptr;
}

// ---- Work -----------------------------------------------------------------------

bool IPlugCLAPPresetProvider::InitPresets()
{
  // A repeated Init reads nothing again and declares no second location.
  if (mInitialized)
    return true;
  if (!ReadPresetNames())
    return false;

  // With no filled slot, Init still succeeds without declaring a location.
  if (!mPresets.empty())
  {
    const clap_preset_discovery_location_t location{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory Presets",
                                                    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    // A refused declaration leaves mInitialized false, so a later Init reads the names again.
    if (!mIndexer->declare_location(mIndexer, &location))
      return false;
  }
  mInitialized = true;
  return true;
}

bool IPlugCLAPPresetProvider::ReadPresetNames()
{
  // No exception may reach the indexer: a failure to build the instance or
  // the list ends discovery with false, and the instance goes either way.
  try
  {
    const clap_host_t host = MakeSubstituteHost();
    // host is declared first, so the unique_ptr deletes the instance before host leaves scope, on
    // every exit path.
    const std::unique_ptr<Plugin> instance(mFactory(InstanceInfo{mPluginDesc, &host, true}));
    if (!instance)
      return false;

    // Cleared so that a retried read does not list any preset twice.
    mPresets.clear();
    for (int i = 0; i < instance->NPresets(); ++i)
    {
      // Empty slots are skipped but keep their numbering: with slots 0 and 2 filled, the load keys
      // are "0" and "2".
      if (instance->GetPreset(i)->mInitialized)
        mPresets.push_back({instance->GetPresetName(i), std::to_string(i)});
    }
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool IPlugCLAPPresetProvider::ListPresets(uint32_t locationKind, const char* location,
                                          const clap_preset_discovery_metadata_receiver_t* receiver) const
{
  // Only the plug-in location with a null location string, as InitPresets declares, is listed;
  // set_flags is optional, begin_preset and add_plugin_id are required.
  if (!mInitialized || locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver ||
      !receiver->begin_preset || !receiver->add_plugin_id)
    return false;

  const clap_universal_plugin_id_t pluginId{"clap", mPluginDesc->id};
  for (const Preset& preset : mPresets)
  {
    // A false from begin_preset ends the listing and reports failure.
    if (!receiver->begin_preset(receiver, preset.name.c_str(), preset.loadKey.c_str()))
      return false;
    receiver->add_plugin_id(receiver, &pluginId);
    if (receiver->set_flags)
      receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
  }
  return true;
}

} // namespace iplug
