// The CLAP entry and factories of the module, and the plug-in class's
// construction, its parameters declared from the table and the parameter-change hook.
#include "plugin/quorvel.h"

#include "kit/IPlugCLAPPresetProvider.h"
#include "kit/WDL_Mutex.h"
#include "resources/PanelArt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

// ---- Configuration ------------------------------------------------------------------

namespace
{

using enum EParamKind;

iplug::Config MakeConfig()
{
  iplug::Config config;
  config.nParams = kNumParams;
  config.nPresets = kNumPresets;
  config.channelIOStr = "1-1 2-1 2-2 2.1-2 2.2-2";
  config.pluginName = kPluginName;
  config.productName = kPluginName;
  config.mfrName = kVendorName;
  config.vendorVersion = kVendorVersion;
  config.uniqueID = iplug::MakeFourCC("QrvR");
  config.mfrID = iplug::MakeFourCC("Brnh");
  config.latency = 0;
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = false;
  config.plugType = 0;
  config.plugHasUI = true;
  config.plugWidth = quorvel::art::kPanelWidth;
  config.plugHeight = quorvel::art::kPanelHeight;
  config.plugMinWidth = quorvel::art::kPanelWidth / 3;
  config.plugMaxWidth = quorvel::art::kPanelWidth * 3;
  config.plugMinHeight = quorvel::art::kPanelHeight / 3;
  config.plugMaxHeight = quorvel::art::kPanelHeight * 3;
  config.plugHostResize = false;
  config.bundleID = "";
  config.appGroupID = "";
  return config;
}

} // namespace

// ---- The plug-in class ------------------------------------------------------------

Quorvel::Quorvel(const iplug::InstanceInfo& info)
  : iplug::IPlugCLAP(info, MakeConfig())
{
  // The gate's own detector, fixed: quick to open, slow enough not to chatter.
  mGate.SetAttackSpeed(10.0);
  mGate.SetReleaseSpeed(100.0);
  InitParameters();
  // Runs after InitParameters so that each declared default is copied into the pending values;
  // without it the engine's first apply would read zero for every parameter instead of the table's
  // defaults.
  for (int i = 0; i < kNumParams; ++i)
    OnParamChange(i);
  // Comes after the parameters are initialised, since preset slot 0 is taken from their declared
  // defaults.
  MakePresets();
  InitEditor();
}

Quorvel::~Quorvel() = default;

namespace
{

// A number's range, step, unit and shape, as its row gives them.
void InitNumber(iplug::IParam& param, const char* name, const ParamRow& row)
{
  // An exact shape of 1.0 selects a linear knob; any other exponent becomes a power curve with
  // that exponent.
  if (row.shape == 1.0)
    param.InitDouble(name, row.defaultValue, row.min, row.max, row.step, row.label, iplug::IParam::kFlagsNone, "",
                     iplug::IParam::ShapeLinear(), iplug::IParam::kUnitCustom);
  else
    param.InitDouble(name, row.defaultValue, row.min, row.max, row.step, row.label, iplug::IParam::kFlagsNone, "",
                     iplug::IParam::ShapePowCurve(row.shape), iplug::IParam::kUnitCustom);
}

} // namespace

void Quorvel::InitParameters()
{
  for (int i = 0; i < kNumParams; ++i)
  {
    const ParamRow& row = kParamTable[i];
    iplug::IParam* param = GetParam(row.index);
    switch (row.kind)
    {
      case kSwitch:
        param->InitBool(row.name, row.defaultValue >= 0.5, row.label, iplug::IParam::kFlagsNone, "", "off", "on");
        break;
      case kChoice:
      {
        // A choice row's max is its last index, so the count is max + 1 (max 2 gives values 0, 1
        // and 2), and row.texts must hold that many display strings.
        const int nValues = static_cast<int>(row.max) + 1;
        param->InitEnum(row.name, static_cast<int>(row.defaultValue), nValues, row.label, iplug::IParam::kFlagsNone,
                        "");
        for (int value = 0; value < nValues; ++value)
          param->SetDisplayText(value, row.texts[value]);
        break;
      }
      case kNumber: InitNumber(*param, row.name, row); break;
      case kModSource: InitModSrc(*param, row); break;
      // A strength row is initialised as a plain number, under its row's name with the suffix
      // added.
      case kModStrength: InitNumber(*param, (std::string(row.name) + " modulation strength").c_str(), row); break;
    }
  }
}

void Quorvel::InitModSrc(iplug::IParam& source, const ParamRow& row)
{
  const std::string sourceName = std::string(row.name) + " modulation source";
  // The row's default is taken as the selected source, and the enum always offers all kNumSrcs
  // choices, labelled from kSrcTexts.
  source.InitEnum(sourceName.c_str(), static_cast<ESrc>(row.defaultValue), kNumSrcs, "", iplug::IParam::kFlagsNone, "");
  for (int value = 0; value < kNumSrcs; ++value)
    source.SetDisplayText(value, kSrcTexts[value]);
}

void Quorvel::OnParamChange(int paramIdx)
{
  // Indices outside the parameter table are ignored, so a stray index can never write past the
  // pending array.
  if (paramIdx < 0 || paramIdx >= kNumParams)
    return;
  // The host and the editor may set one parameter at once, each then passing it on here:
  // a value stored after the parameter has moved on is stored again, so the engine is
  // never left on a value the parameter no longer has.
  const iplug::IParam& param = *GetParam(paramIdx);
  // Each pass stores the value and then rereads the parameter. The loop ends only when the reread
  // matches what was just stored, so the last store always carries the parameter's current value.
  for (double value = param.Value();;)
  {
    mPendingValues.Set(paramIdx, value);
    const double now = param.Value();
    if (now == value)
      return;
    value = now;
  }
}

// ---- Instance construction ----------------------------------------------------------

iplug::Plugin* iplug::MakePlug(const iplug::InstanceInfo& info)
{
  // One instance is built at a time in the process, whoever asks.
  static WDL_Mutex sMutex;
  // The lock is held for the whole construction. The function-local static mutex is built once,
  // and C++ guarantees that this is thread-safe on first use.
  WDL_MutexLock lock(&sMutex);
  return new Quorvel(info);
}

// ---- CLAP entry and plug-in factory -------------------------------------------------

namespace
{

// The path, the descriptor and the init count are shared by every entry and factory function, and
// each of them reads or writes this state only under this mutex.
std::mutex gClapEntryMutex;
std::string gPluginPath;
std::unique_ptr<clap_plugin_descriptor_t> gPluginDesc;
uint32_t gClapEntryInitCount = 0;

bool clap_init(const char* pluginPath) noexcept
{
  // A null or empty path is rejected before the lock is taken, and the count is left unchanged.
  if (!pluginPath || !*pluginPath)
    return false;

  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  try
  {
    // A repeated init with the same path only raises the count. Another path fails and leaves the
    // first initialisation in place.
    if (gClapEntryInitCount > 0)
    {
      if (gPluginPath != pluginPath)
        return false;
      ++gClapEntryInitCount;
      return true;
    }

    // The feature list ends in nullptr, as CLAP requires. It is static, so it outlives every
    // descriptor that points to it.
    static const char* const clap_features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO, nullptr};

    gPluginPath = pluginPath;
    // The nothrow allocation reports failure as null, and the path is then cleared so that no
    // half-built state remains.
    gPluginDesc.reset(new (std::nothrow) clap_plugin_descriptor_t{});
    if (!gPluginDesc)
    {
      gPluginPath.clear();
      return false;
    }
    clap_plugin_descriptor_t& desc = *gPluginDesc;
    desc.clap_version = CLAP_VERSION;
    desc.id = kPluginId;
    desc.name = kPluginName;
    desc.vendor = kVendorName;
    desc.url = kMakerHomePage;
    desc.manual_url = "";
    desc.support_url = kMakerHomePage;
    desc.version = kVersionString;
    desc.description = kPluginDescription;
    desc.features = clap_features;
    // The count becomes 1 only once the descriptor is fully filled, so the getters never hand out
    // an incomplete one.
    gClapEntryInitCount = 1;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

void clap_deinit() noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  if (gClapEntryInitCount == 0)
    return;
  // Only the deinit that balances the last init frees the descriptor and the path. A deinit with
  // nothing initialised does nothing.
  if (--gClapEntryInitCount == 0)
  {
    gPluginPath.clear();
    gPluginDesc.reset();
  }
}

uint32_t clap_get_plugin_count(const clap_plugin_factory_t*) noexcept
{
  return 1;
}

const clap_plugin_descriptor_t* clap_get_plugin_descriptor(const clap_plugin_factory_t*, uint32_t index) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  // Only index 0 exists, and it is returned only while the module is initialised.
  return index == 0 && gClapEntryInitCount > 0 ? gPluginDesc.get() : nullptr;
}

const clap_plugin_t* clap_create_plugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                        const char* pluginId) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  // Creation is refused for a missing host or id, before init, for a host reporting CLAP major
  // version 0, or for any id but this plug-in's own.
  if (!host || !pluginId || !gPluginDesc || gClapEntryInitCount == 0 || host->clap_version.major == 0 ||
      std::strcmp(pluginId, gPluginDesc->id) != 0)
    return nullptr;

  try
  {
    const iplug::InstanceInfo info{gPluginDesc.get(), host, false};
    // The host receives the new instance's clap_plugin handle. An exception from MakePlug is
    // caught below, and the host then gets nullptr.
    return MakePlug(info)->clapPlugin();
  }
  catch (...)
  {
    // A failed construction has been unwound; the host sees no plug-in.
    return nullptr;
  }
}

// The fields follow the order of CLAP's plugin factory: the count, then the descriptor lookup,
// then creation.
const clap_plugin_factory_t clap_factory = {clap_get_plugin_count, clap_get_plugin_descriptor, clap_create_plugin};

// ---- Preset-discovery factory -------------------------------------------------------

const clap_preset_discovery_provider_descriptor_t gPresetProviderDesc = {CLAP_VERSION, kPluginId,
                                                                         "Quorvel Factory Presets", kVendorName};

uint32_t clap_preset_provider_count(const clap_preset_discovery_factory_t*) noexcept
{
  return 1;
}

const clap_preset_discovery_provider_descriptor_t*
clap_preset_provider_descriptor(const clap_preset_discovery_factory_t*, uint32_t index) noexcept
{
  // There is a single provider, and every index other than 0 yields nullptr.
  return index == 0 ? &gPresetProviderDesc : nullptr;
}

const clap_preset_discovery_provider_t* clap_create_preset_provider(const clap_preset_discovery_factory_t*,
                                                                    const clap_preset_discovery_indexer_t* indexer,
                                                                    const char* providerId) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  // The provider is made only after init, for an indexer at CLAP major version 1 or later that has
  // declare_location, and only when the requested provider id equals the plug-in id.
  if (gClapEntryInitCount == 0 || !indexer || !indexer->declare_location || indexer->clap_version.major == 0 ||
      !providerId || std::strcmp(providerId, kPluginId) != 0)
    return nullptr;

  // The provider builds its instances later, in its init, through MakePlug.
  try
  {
    // The provider receives the plug-in descriptor and MakePlug, so that it can build instances of
    // its own.
    auto* provider =
        new iplug::IPlugCLAPPresetProvider(&gPresetProviderDesc, indexer, gPluginDesc.get(), iplug::MakePlug);
    return provider->GetProvider();
  }
  catch (...)
  {
    return nullptr;
  }
}

const clap_preset_discovery_factory_t clap_preset_factory = {
    clap_preset_provider_count, clap_preset_provider_descriptor, clap_create_preset_provider};

const void* clap_get_factory(const char* factoryId) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  // Every factory lookup fails until clap_init has succeeded.
  if (gClapEntryInitCount == 0 || !factoryId)
    return nullptr;
  if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID))
    return &clap_factory;
  // The current preset-discovery id and its compat id both return the same factory.
  if (!std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) ||
      !std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
    return &clap_preset_factory;
  return nullptr;
}

} // namespace

// The exported entry point, which the host looks up by name to reach init, deinit and the
// factories.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION, clap_init, clap_deinit, clap_get_factory};
