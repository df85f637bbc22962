// The CLAP entry and factories of the module, and the plug-in class's
// construction, parameter table and parameter-change hook.
#include "plugin/quorvel.h"

#include "kit/IPlugCLAPPresetProvider.h"
#include "kit/WDL_Mutex.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

// ---- Parameter table --------------------------------------------------------------

namespace
{

enum class EKind
{
  kSwitch,     // off / on
  kChoice,     // values 0 .. max, each with its text
  kNumber,     // a double with a linear (shape 1) or power-curve shape
  kModSource,  // with the kModStrength row after it, one InitModSrc call;
  kModStrength // the name is the destination's
};

struct ParamRow
{
  EParams index;
  const char* name;
  EKind kind;
  double defaultValue;
  double min;
  double max;
  double step;
  const char* label;
  double shape;
  const char* const* texts;
};

constexpr const char* kLFOShapeTexts[] = {"sine", "tri", "nonlinear", "saw", "square"};
constexpr const char* kCutoffShapeTexts[] = {"low pass", "wide band pass", "narrow band pass"};
constexpr const char* kSrcTexts[kNumSrcs] = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};

using enum EKind;

// clang-format off
constexpr ParamRow kParamTable[kNumParams] = {
//  index                                 name                                   kind          default           min    max      step  label  shape  texts
  { kSidechainDetector,                  "sidechain detector",                  kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kInputTrim,                          "input trim",                          kNumber,      0,                -8,    24,      0.1,  "dB",  1,     nullptr },
  { kLFO1Rate,                           "LFO 1 rate",                          kNumber,      0.5,              0,     1,       0.01, "",    2,     nullptr },
  { kLFO2Rate,                           "LFO 2 rate",                          kNumber,      0.2,              0,     1,       0.01, "",    2,     nullptr },
  { kLFO1TempoSync,                      "LFO 1 tempo sync",                    kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kLFO2TempoSync,                      "LFO 2 tempo sync",                    kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kLFO1Shape,                          "LFO 1 shape",                         kChoice,      1,                0,     4,       1,    "",    1,     kLFOShapeTexts },
  { kLFO2Shape,                          "LFO 2 shape",                         kChoice,      1,                0,     4,       1,    "",    1,     kLFOShapeTexts },
  { kEnvelopeFollowerSpeed,              "envelope follower speed",             kNumber,      0.25,             0,     1,       0.01, "",    1,     nullptr },
  { kEnvelopeFollowerFloor,              "envelope follower floor",             kNumber,      -18,              -24,   0,       0.01, "dB",  1,     nullptr },
  { kEnvelopeFollowerCeiling,            "envelope follower ceiling",           kNumber,      -3,               -24,   0,       0.01, "dB",  1,     nullptr },
  { kADSRGateOnThreshold,                "ADSR gate on threshold",              kNumber,      -12,              -24,   0,       0.01, "dB",  1,     nullptr },
  { kADSRGateHysteresis,                 "ADSR gate hysteresis",                kNumber,      3,                0,     18,      0.01, "dB",  1,     nullptr },
  { kADSRGateHold,                       "ADSR gate hold",                      kNumber,      0,                0,     500,     1,    "ms",  1,     nullptr },
  { kADSRAttack,                         "ADSR attack",                         kNumber,      0.06666666666667, 0,     1,       0.01, "",    2.5,   nullptr },
  { kADSRDecay,                          "ADSR decay",                          kNumber,      0.16666666666667, 0,     1,       0.01, "",    2.5,   nullptr },
  { kADSRSustain,                        "ADSR sustain",                        kNumber,      0.75,             0,     1,       0.01, "",    1,     nullptr },
  { kADSRRelease,                        "ADSR release",                        kNumber,      0.08333333333333, 0,     1,       0.01, "",    2.5,   nullptr },
  { kCutoffFilterEnable,                 "cutoff filter enable",                kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kCutoffFilterShape,                  "cutoff filter shape",                 kChoice,      0,                0,     2,       1,    "",    1,     kCutoffShapeTexts },
  { kCutoffFilterModulationSource,       "cutoff filter",                       kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kCutoffFilterModulationStrength,     "cutoff filter",                       kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kCutoffFilterFrequency,              "cutoff filter frequency",             kNumber,      18000,            10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kResonance,                          "resonance",                           kNumber,      0,                0,     1,       0.01, "",    2,     nullptr },
  { kHighPassFrequency,                  "high pass frequency",                 kNumber,      10,               10,    18000,   1,    "Hz",  4,     nullptr },
  { kDriveEnable,                        "drive enable",                        kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kDriveModulationSource,              "drive",                               kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kDriveModulationStrength,            "drive",                               kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kDrive,                              "drive",                               kNumber,      0,                0,     1,       0.01, "",    1,     nullptr },
  { kDriveFeedback,                      "drive feedback",                      kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kPhaserEnable,                       "phaser enable",                       kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kPhaserWetModulationSource,          "phaser wet",                          kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserWetModulationStrength,        "phaser wet",                          kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserWet,                          "phaser wet",                          kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency1ModulationSource,   "phaser frequency 1",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency1ModulationStrength, "phaser frequency 1",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency1,                   "phaser frequency 1",                  kNumber,      3400,             10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFrequency2ModulationSource,   "phaser frequency 2",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency2ModulationStrength, "phaser frequency 2",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency2,                   "phaser frequency 2",                  kNumber,      110,              10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFrequency3ModulationSource,   "phaser frequency 3",                  kModSource,   kSrcLFO2,         0,     4,       1,    "",    1,     kSrcTexts },
  { kPhaserFrequency3ModulationStrength, "phaser frequency 3",                  kModStrength, 1,                -1,    1,       0.01, "",    1,     nullptr },
  { kPhaserFrequency3,                   "phaser frequency 3",                  kNumber,      12000,            10,    18000,   1,    "Hz",  2.5,   nullptr },
  { kPhaserFeedback,                     "phaser feedback",                     kNumber,      0.7,              0,     1,       0.01, "",    1,     nullptr },
  { kPhaserSuperStereo,                  "phaser super stereo",                 kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kChorusEnable,                       "chorus enable",                       kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kChorusWetModulationSource,          "chorus wet",                          kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kChorusWetModulationStrength,        "chorus wet",                          kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kChorusWet,                          "chorus wet",                          kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kChorusDelayModulationSource,        "chorus delay",                        kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kChorusDelayModulationStrength,      "chorus delay",                        kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kChorusDelay,                        "chorus delay",                        kNumber,      0.25,             0,     1,       0.01, "",    1.5,   nullptr },
  { kChorusSpread,                       "chorus spread",                       kNumber,      1,                0,     1,       0.01, "",    1,     nullptr },
  { kChorusSuperStereo,                  "chorus super stereo",                 kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kOutputModulationSource,             "output",                              kModSource,   kSrcNone,         0,     4,       1,    "",    1,     kSrcTexts },
  { kOutputModulationStrength,           "output",                              kModStrength, 0,                -1,    1,       0.01, "",    1,     nullptr },
  { kOutput,                             "output",                              kNumber,      1,                0,     2,       0.01, "",    1,     nullptr },
  { kMotorizedKnobs,                     "motorized knobs",                     kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
  { kBrickwallLimit,                     "brickwall limit",                     kSwitch,      1,                0,     1,       1,    "",    1,     nullptr },
  { kUnused,                             "unused",                              kSwitch,      0,                0,     1,       1,    "",    1,     nullptr },
};
// clang-format on

constexpr bool TableIsInIndexOrder()
{
  for (int i = 0; i < kNumParams; ++i)
    if (kParamTable[i].index != i)
      return false;
  return true;
}
static_assert(TableIsInIndexOrder(), "every parameter row sits at its own index");

iplug::Config MakeConfig()
{
  iplug::Config config;
  config.nParams = kNumParams;
  config.nPresets = kNumPresets;
  config.channelIOStr = "1-1 2-1 2-2 2.1-2 2.2-2";
  config.pluginName = kPluginName;
  config.productName = kPluginName;
  config.mfrName = kVendorName;
  config.vendorVersion = 0x00040104;
  config.uniqueID = iplug::MakeFourCC("QrvR");
  config.mfrID = iplug::MakeFourCC("Brnh");
  config.latency = 0;
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = false;
  config.plugType = 0;
  config.plugHasUI = true;
  config.plugWidth = 790;
  config.plugHeight = 350;
  config.plugMinWidth = 790 / 3;
  config.plugMaxWidth = 790 * 3;
  config.plugMinHeight = 350 / 3;
  config.plugMaxHeight = 350 * 3;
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
  for (int i = 0; i < kNumParams; ++i)
    OnParamChange(i);
  MakePresets();
}

Quorvel::~Quorvel() = default;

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
        const int nValues = static_cast<int>(row.max) + 1;
        param->InitEnum(row.name, static_cast<int>(row.defaultValue), nValues, row.label, iplug::IParam::kFlagsNone,
                        "");
        for (int value = 0; value < nValues; ++value)
          param->SetDisplayText(value, row.texts[value]);
        break;
      }
      case kNumber:
        if (row.shape == 1.0)
          param->InitDouble(row.name, row.defaultValue, row.min, row.max, row.step, row.label,
                            iplug::IParam::kFlagsNone, "", iplug::IParam::ShapeLinear(), iplug::IParam::kUnitCustom);
        else
          param->InitDouble(row.name, row.defaultValue, row.min, row.max, row.step, row.label,
                            iplug::IParam::kFlagsNone, "", iplug::IParam::ShapePowCurve(row.shape),
                            iplug::IParam::kUnitCustom);
        break;
      case kModSource:
      {
        const ParamRow& strength = kParamTable[i + 1];
        InitModSrc(row.index, strength.index, row.name, static_cast<ESrc>(row.defaultValue), strength.defaultValue);
        ++i;
        break;
      }
      case kModStrength: break; // declared with its source
    }
  }
}

void Quorvel::InitModSrc(EParams src, EParams strength, const char* name, ESrc defaultSource, double defaultStrength)
{
  const std::string sourceName = std::string(name) + " modulation source";
  iplug::IParam* source = GetParam(src);
  source->InitEnum(sourceName.c_str(), defaultSource, kNumSrcs, "", iplug::IParam::kFlagsNone, "");
  for (int value = 0; value < kNumSrcs; ++value)
    source->SetDisplayText(value, kSrcTexts[value]);

  const std::string strengthName = std::string(name) + " modulation strength";
  GetParam(strength)->InitDouble(strengthName.c_str(), defaultStrength, -1.0, 1.0, 0.01, "", iplug::IParam::kFlagsNone,
                                 "", iplug::IParam::ShapeLinear(), iplug::IParam::kUnitCustom);
}

void Quorvel::OnParamChange(int paramIdx)
{
  if (paramIdx >= 0 && paramIdx < kNumParams)
    mPendingValues.Set(paramIdx, GetParam(paramIdx)->Value());
}

// ---- Instance construction ----------------------------------------------------------

iplug::Plugin* iplug::MakePlug(const iplug::InstanceInfo& info)
{
  // One instance is built at a time in the process, whoever asks.
  static WDL_Mutex sMutex;
  WDL_MutexLock lock(&sMutex);
  return new Quorvel(info);
}

// ---- CLAP entry and plug-in factory -------------------------------------------------

namespace
{

std::mutex gClapEntryMutex;
std::string gPluginPath;
std::unique_ptr<clap_plugin_descriptor_t> gPluginDesc;
uint32_t gClapEntryInitCount = 0;

bool clap_init(const char* pluginPath) noexcept
{
  if (!pluginPath || !*pluginPath)
    return false;

  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  try
  {
    if (gClapEntryInitCount > 0)
    {
      if (gPluginPath != pluginPath)
        return false;
      ++gClapEntryInitCount;
      return true;
    }

    static const char* const clap_features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO, nullptr};

    gPluginPath = pluginPath;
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
  return index == 0 && gClapEntryInitCount > 0 ? gPluginDesc.get() : nullptr;
}

const clap_plugin_t* clap_create_plugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                        const char* pluginId) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  if (!host || !pluginId || !gPluginDesc || gClapEntryInitCount == 0 || host->clap_version.major == 0 ||
      std::strcmp(pluginId, gPluginDesc->id) != 0)
    return nullptr;

  try
  {
    const iplug::InstanceInfo info{gPluginDesc.get(), host, false};
    return MakePlug(info)->clapPlugin();
  }
  catch (...)
  {
    // A failed construction has been unwound; the host sees no plug-in.
    return nullptr;
  }
}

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
  return index == 0 ? &gPresetProviderDesc : nullptr;
}

const clap_preset_discovery_provider_t* clap_create_preset_provider(const clap_preset_discovery_factory_t*,
                                                                    const clap_preset_discovery_indexer_t* indexer,
                                                                    const char* providerId) noexcept
{
  std::lock_guard<std::mutex> lock(gClapEntryMutex);
  if (gClapEntryInitCount == 0 || !indexer || !indexer->declare_location || indexer->clap_version.major == 0 ||
      !providerId || std::strcmp(providerId, kPluginId) != 0)
    return nullptr;

  // The provider builds its instances later, in its init, through MakePlug.
  try
  {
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
  if (gClapEntryInitCount == 0 || !factoryId)
    return nullptr;
  if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID))
    return &clap_factory;
  if (!std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) ||
      !std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
    return &clap_preset_factory;
  return nullptr;
}

} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION, clap_init, clap_deinit, clap_get_factory};
