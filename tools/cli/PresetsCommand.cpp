// quorvel-host presets <module>: what a DAW's preset browser learns from a module. Each
// preset-discovery provider is run as a host's indexer runs it (create, init, metadata
// for every location it declares, destroy), and every preset is printed with its load
// key, the key that --preset takes. Preset files are not scanned: only locations inside
// the plug-in are listed preset by preset.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"
#include "tools/host/PluginModule.h"

namespace quorvel::cli
{

namespace
{

// One location as declared. Its strings are copied, so it stays usable after the declaring call
// has returned.
struct Location
{
  uint32_t flags;
  std::string name;
  uint32_t kind;
  // Empty when the provider passed a null location string; PrintLocation hands it back to
  // get_metadata as null.
  std::optional<std::string> path;
};

// Keeps the locations a provider declares; file types and sound packs are accepted and
// left aside.
struct Indexer
{
  // The C struct given to the provider. indexer_data points back to this Indexer so the
  // capture-less lambdas, which convert to plain function pointers, can reach it. The Indexer must
  // therefore keep its address for as long as the provider may call it.
  clap_preset_discovery_indexer_t record{};
  std::vector<Location> locations;

  Indexer()
  {
    record.clap_version = CLAP_VERSION;
    record.name = "quorvel-host";
    // Empty strings rather than null, so the provider always gets readable text.
    record.vendor = "";
    record.url = "";
    record.version = "1";
    record.indexer_data = this;
    // Any non-null file type is accepted but not kept.
    record.declare_filetype = [](const clap_preset_discovery_indexer_t*,
                                 const clap_preset_discovery_filetype_t* filetype) { return filetype != nullptr; };
    record.declare_location = [](const clap_preset_discovery_indexer_t* indexer,
                                 const clap_preset_discovery_location_t* location) {
      // A null location, or one without a name, is refused with false and not recorded.
      if (location == nullptr || location->name == nullptr)
        return false;
      auto& self = *static_cast<Indexer*>(indexer->indexer_data);
      self.locations.push_back(
          {location->flags, location->name, location->kind,
           location->location != nullptr ? std::optional<std::string>(location->location) : std::nullopt});
      return true;
    };
    record.declare_soundpack = [](const clap_preset_discovery_indexer_t*,
                                  const clap_preset_discovery_soundpack_t* soundpack) { return soundpack != nullptr; };
    // The indexer offers no extensions.
    record.get_extension = [](const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };
  }
};

struct Preset
{
  std::string key;
  std::string name;
  std::optional<uint32_t> flags; // unset: the location's flags apply
  std::vector<std::string> pluginIds;
};

// Keeps every preset and every error message a provider reports.
struct Receiver
{
  // Same self-pointer scheme as Indexer::record: receiver_data lets the callbacks find this
  // Receiver, so it must not move while get_metadata runs.
  clap_preset_discovery_metadata_receiver_t record{};
  std::vector<Preset> presets;
  std::vector<std::string> errors;

  Receiver()
  {
    record.receiver_data = this;
    record.on_error = [](const clap_preset_discovery_metadata_receiver_t* receiver, int32_t osError,
                         const char* message) {
      std::string text = message != nullptr ? message : "(no message)";
      if (osError != 0)
        text += " (system error " + std::to_string(osError) + ")";
      From(receiver).errors.push_back(text);
    };
    record.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* receiver, const char* name,
                             const char* key) {
      // Each begin_preset opens a new Preset, which later calls then fill in. A null key or name
      // is shown as "(none)".
      From(receiver).presets.push_back({key != nullptr ? key : "(none)", name != nullptr ? name : "(none)", {}, {}});
      return true;
    };
    record.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* receiver,
                              const clap_universal_plugin_id_t* id) {
      // add_plugin_id and set_flags apply to the most recent preset; before any begin_preset they
      // are ignored. An id with abi "clap" and id "a.b" is stored as "clap:a.b", with "?" for
      // either part when it is null.
      if (Preset* preset = From(receiver).Current(); preset != nullptr && id != nullptr)
        preset->pluginIds.push_back(std::string(id->abi != nullptr ? id->abi : "?") + ":" +
                                    (id->id != nullptr ? id->id : "?"));
    };
    record.set_flags = [](const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags) {
      if (Preset* preset = From(receiver).Current())
        preset->flags = flags;
    };
  }

  static Receiver& From(const clap_preset_discovery_metadata_receiver_t* receiver)
  {
    return *static_cast<Receiver*>(receiver->receiver_data);
  }
  Preset* Current() { return presets.empty() ? nullptr : &presets.back(); }
};

std::string Quoted(const std::string& text)
{
  return "\"" + text + "\"";
}

// {"clap:a", "clap:b"} gives "clap:a clap:b"; an empty list gives "-".
std::string JoinIds(const std::vector<std::string>& ids)
{
  std::string text;
  for (const std::string& id : ids)
    text += (text.empty() ? "" : " ") + id;
  return text.empty() ? "-" : text;
}

// Lists one location's presets; false when the provider refused.
bool PrintLocation(const clap_preset_discovery_provider_t& provider, const Location& location, size_t& total)
{
  // Only locations inside the plug-in are queried. File locations print their path and return
  // true, so they never count as failures.
  const bool inPlugin = location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
  std::printf("\nlocation  %s  %s  flags %s\n", Quoted(location.name).c_str(),
              inPlugin ? "inside the plug-in" : Quoted(location.path.value_or("")).c_str(),
              PresetFlagsText(location.flags).c_str());
  if (!inPlugin)
  {
    std::printf("  (preset files are not scanned)\n");
    return true;
  }

  Receiver receiver;
  // The provider's error messages are printed before listed is checked, so they appear even when
  // the listing fails.
  const bool listed = provider.get_metadata(&provider, location.kind, location.path ? location.path->c_str() : nullptr,
                                            &receiver.record);
  for (const std::string& error : receiver.errors)
    PrintError("the provider reports: " + error);
  if (!listed)
  {
    PrintError("the provider could not list the presets of " + Quoted(location.name));
    return false;
  }

  TextTable table;
  table.AddRow({"key", "name", "flags", "plug-in"});
  for (const Preset& preset : receiver.presets)
  {
    // A preset that never got set_flags inherits its location's flags, marked "(location's)".
    const std::string flags =
        preset.flags ? PresetFlagsText(*preset.flags) : PresetFlagsText(location.flags) + " (location's)";
    table.AddRow({preset.key, preset.name, flags, JoinIds(preset.pluginIds)});
  }
  table.Print("  ", {true});
  // total counts only presets from locations that were listed successfully.
  total += receiver.presets.size();
  return true;
}

} // namespace

int RunPresets(const Args& args)
{
  if (args.size() != 1)
    return UsageError("presets needs exactly one argument: the module path");

  host::HostError error;
  // Works on the module directly, with no plug-in instance. Init must succeed before the factory
  // is requested.
  const auto module = host::PluginModule::Load(args[0], error);
  if (module == nullptr || !module->Init(error))
    return Fail(error);
  const clap_preset_discovery_factory_t* factory = module->PresetDiscoveryFactory(error);
  if (factory == nullptr)
    return Fail(error);
  std::printf("module    %s\n", module->Path().c_str());

  int result = kExitOk;
  size_t total = 0;
  const uint32_t count = factory->count(factory);
  for (uint32_t i = 0; i < count; ++i)
  {
    const clap_preset_discovery_provider_descriptor_t* desc = factory->get_descriptor(factory, i);
    // A provider without a descriptor or id records kExitRefused, and the remaining providers are
    // still visited.
    if (desc == nullptr || desc->id == nullptr)
    {
      PrintError("preset provider " + std::to_string(i) + " has no descriptor");
      result = kExitRefused;
      continue;
    }
    std::printf("\nprovider  %s  %s  %s\n", desc->id, Quoted(desc->name != nullptr ? desc->name : "").c_str(),
                desc->vendor != nullptr ? desc->vendor : "");

    // A fresh Indexer for each provider, so locations never carry over. It stays in this scope
    // until destroy because the provider holds a pointer to its record.
    Indexer indexer;
    const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer.record, desc->id);
    if (provider == nullptr)
    {
      PrintError(std::string("the module refused to create the preset provider ") + desc->id);
      result = kExitRefused;
      continue;
    }
    // Locations are read only once init succeeds, so the list holds whatever the provider declared
    // through the indexer up to that point.
    if (!provider->init(provider))
    {
      PrintError(std::string("the preset provider ") + desc->id + " failed to initialise");
      result = kExitRefused;
    }
    else
    {
      for (const Location& location : indexer.locations)
        if (!PrintLocation(*provider, location, total))
          result = kExitRefused;
    }
    // Every provider that was created is destroyed, whether init failed or not.
    provider->destroy(provider);
  }
  // The total across all providers, singular only for exactly one preset.
  std::printf("\n%zu preset%s\n", total, total == 1 ? "" : "s");
  return result;
}

} // namespace quorvel::cli
