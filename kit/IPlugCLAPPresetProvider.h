// The factory-preset provider of CLAP preset discovery. Init builds a
// short-lived instance on a substitute host, copies the names of its filled
// preset slots and deletes it again, so the indexer never holds a live
// instance; each preset's load key is its slot index in decimal.
#pragma once

#include "clap/clap.h"

#include <string>
#include <vector>

namespace iplug
{

struct InstanceInfo;
class IPlugCLAP;
using Plugin = IPlugCLAP;

class IPlugCLAPPresetProvider
{
public:
  struct Preset
  {
    std::string name;
    std::string loadKey;
  };

  // Builds one instance of the plug-in.
  using FactoryFunction = Plugin* (*)(const InstanceInfo& info);

  IPlugCLAPPresetProvider(const clap_preset_discovery_provider_descriptor_t* desc,
                          const clap_preset_discovery_indexer_t* indexer, const clap_plugin_descriptor_t* pluginDesc,
                          FactoryFunction factory);
  IPlugCLAPPresetProvider(const IPlugCLAPPresetProvider&) = delete;
  IPlugCLAPPresetProvider& operator=(const IPlugCLAPPresetProvider&) = delete;

  // The record the host holds; its provider_data leads back here.
  const clap_preset_discovery_provider_t* GetProvider() const { return &mProvider; }

  // -- The provider's callbacks
  static bool Init(const clap_preset_discovery_provider_t* provider) noexcept;
  static void Destroy(const clap_preset_discovery_provider_t* provider) noexcept;
  static bool GetMetadata(const clap_preset_discovery_provider_t* provider, uint32_t locationKind, const char* location,
                          const clap_preset_discovery_metadata_receiver_t* receiver) noexcept;
  static const void* GetExtension(const clap_preset_discovery_provider_t* provider, const char* extensionId) noexcept;

private:
  bool InitPresets();
  bool ReadPresetNames();
  bool ListPresets(uint32_t locationKind, const char* location,
                   const clap_preset_discovery_metadata_receiver_t* receiver) const;

  clap_preset_discovery_provider_t mProvider;
  const clap_preset_discovery_indexer_t* mIndexer;
  const clap_plugin_descriptor_t* mPluginDesc;
  FactoryFunction mFactory;
  std::vector<Preset> mPresets;
  bool mInitialized = false;
};

} // namespace iplug
