// Preset discovery through the built module, as a host's indexer runs it: the
// preset-discovery factory, a provider with a test indexer, and the listing of the
// presets into a test metadata receiver.
#include "AllocationHook.h"
#include "FactoryPresetData.h"
#include "tools/host/PluginModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using quorvel::host::HostError;
using quorvel::host::PluginModule;

namespace
{

// An indexer that counts and keeps what the provider declares, and accepts or refuses
// locations. With keepLocations off it allocates nothing, so it can run while the
// allocation hook is armed.
struct TestIndexer
{
  // The C struct handed to the factory. Its callbacks reach this object only through indexer_data,
  // which holds this, so a TestIndexer must outlive every provider made from it and must stay
  // where it was built.
  clap_preset_discovery_indexer_t record{};
  // What declare_location answers; a test turns it off to make the provider's init fail.
  bool acceptLocations = true;
  bool keepLocations = true;
  // Counted whether or not keepLocations is on, so the allocation test can still check how many
  // locations were declared.
  int declareCalls = 0;
  // The copied struct's pointers still point into the provider's memory, which is why the name is
  // read from locationNames instead.
  std::vector<clap_preset_discovery_location_t> locations; // with the name copied below
  std::vector<std::string> locationNames;

  TestIndexer()
  {
    record.clap_version = CLAP_VERSION;
    record.name = "preset tests";
    record.vendor = "";
    record.url = "";
    record.version = "1";
    record.indexer_data = this;
    // Filetypes and soundpacks are refused; the tests only look at the declared location.
    record.declare_filetype = [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_filetype_t*) {
      return false;
    };
    record.declare_location = [](const clap_preset_discovery_indexer_t* indexer,
                                 const clap_preset_discovery_location_t* location) {
      // Capture-less lambdas become plain function pointers, so the object is found again through
      // indexer_data.
      auto& self = *static_cast<TestIndexer*>(indexer->indexer_data);
      ++self.declareCalls;
      if (self.keepLocations)
      {
        self.locations.push_back(*location);
        // A null name is kept as "(null)", so it fails the name check instead of building a
        // std::string from null.
        self.locationNames.emplace_back(location->name ? location->name : "(null)");
      }
      return self.acceptLocations;
    };
    record.declare_soundpack = [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) {
      return false;
    };
    record.get_extension = [](const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };
  }
};

// One accepted begin_preset call, with the plugin ids and flags the provider attached to it
// afterwards.
struct ReceivedPreset
{
  std::string name;
  std::string key;
  std::vector<std::string> pluginIds; // "abi:id"
  std::vector<uint32_t> flags;
};

// A metadata receiver that keeps every preset. It can refuse presets from a given count on,
// and can leave set_flags out, as a receiver may.
struct TestReceiver
{
  clap_preset_discovery_metadata_receiver_t record{};
  std::vector<ReceivedPreset> presets;
  int beginCalls = 0;
  // begin_preset accepts while its 1-based call count is at most this. For example, 2 accepts the
  // first two presets and refuses the third.
  int acceptPresets = INT32_MAX;

  explicit TestReceiver(bool withSetFlags = true)
  {
    record.receiver_data = this;
    record.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* receiver, const char* name,
                             const char* key) {
      auto& self = *static_cast<TestReceiver*>(receiver->receiver_data);
      // The increment comes first, so beginCalls also counts the refused call: with acceptPresets
      // at 2 it ends at 3.
      if (++self.beginCalls > self.acceptPresets)
        return false;
      self.presets.push_back({name ? name : "(null)", key ? key : "(null)", {}, {}});
      return true;
    };
    record.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* receiver,
                              const clap_universal_plugin_id_t* id) {
      auto& self = *static_cast<TestReceiver*>(receiver->receiver_data);
      // Attaches to the preset begun most recently, so the ids land on the right entry only if the
      // provider calls add_plugin_id after begin_preset.
      self.presets.back().pluginIds.push_back(std::string(id->abi) + ":" + id->id);
    };
    // Without it, set_flags stays null from the value-initialised record, and the provider must
    // then list the presets without flags.
    if (withSetFlags)
      record.set_flags = [](const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags) {
        static_cast<TestReceiver*>(receiver->receiver_data)->presets.back().flags.push_back(flags);
      };
  }
};

class PresetDiscovery : public ::testing::Test
{
protected:
  // Loads and initialises the built module and takes its preset-discovery factory. It keeps the id
  // of the descriptor FindDescriptor returns for an empty query, which the tests use as the
  // provider id.
  void SetUp() override
  {
    HostError error;
    module = PluginModule::Load(QUORVEL_MODULE_PATH, error);
    ASSERT_TRUE(module) << error.message;
    ASSERT_TRUE(module->Init(error)) << error.message;
    factory = module->PresetDiscoveryFactory(error);
    ASSERT_NE(factory, nullptr) << error.message;
    const clap_plugin_descriptor_t* desc = module->FindDescriptor({}, error);
    ASSERT_NE(desc, nullptr) << error.message;
    pluginId = desc->id;
  }

  // Destroys each provider Create recorded. Gtest runs TearDown before the fixture's members go,
  // so the module is still loaded here.
  void TearDown() override
  {
    for (const clap_preset_discovery_provider_t* provider : providers)
      provider->destroy(provider);
  }

  // Only non-null providers are recorded, so TearDown never destroys a refused one.
  const clap_preset_discovery_provider_t* Create(const TestIndexer& indexer, const char* id)
  {
    const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer.record, id);
    if (provider)
      providers.push_back(provider);
    return provider;
  }
  const clap_preset_discovery_provider_t* Create(const TestIndexer& indexer)
  {
    // The provider is created under the plug-in's own id, which the factory descriptor also
    // carries.
    return Create(indexer, pluginId.c_str());
  }

  // Declared before the providers vector and destroyed after TearDown has already released every
  // provider.
  std::unique_ptr<PluginModule> module;
  const clap_preset_discovery_factory_t* factory = nullptr;
  std::string pluginId;
  std::vector<const clap_preset_discovery_provider_t*> providers;
};

} // namespace

TEST_F(PresetDiscovery, TheFactoryDescribesOneProviderEvenWhileUninitialised)
{
  // Index 1 is one past the only descriptor, so it must give null.
  EXPECT_EQ(factory->count(factory), 1u);
  const clap_preset_discovery_provider_descriptor_t* desc = factory->get_descriptor(factory, 0);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->clap_version.major, 1u);
  EXPECT_EQ(desc->id, pluginId);
  EXPECT_STREQ(desc->name, "Quorvel Factory Presets");
  EXPECT_STREQ(desc->vendor, "Brannholt Audio");
  EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);

  // Uninitialised, the descriptor is still answered but no provider is made.
  const clap_plugin_entry_t& entry = module->Entry();
  // After deinit, the same descriptor pointer is still given out, but create refuses. init is
  // called again so the fixture ends against an initialised entry.
  entry.deinit();
  EXPECT_EQ(factory->get_descriptor(factory, 0), desc);
  TestIndexer indexer;
  EXPECT_EQ(Create(indexer), nullptr);
  ASSERT_TRUE(entry.init(module->Path().c_str()));
}

TEST_F(PresetDiscovery, CreateRefusesIndexersAndIdsThatDoNotFit)
{
  TestIndexer withoutDeclareLocation;
  withoutDeclareLocation.record.declare_location = nullptr;
  TestIndexer oldIndexer;
  oldIndexer.record.clap_version.major = 0;
  TestIndexer indexer;
  // One character short and one too many. Both are refused, so the id must match exactly, not as a
  // prefix.
  const std::string prefix = pluginId.substr(0, pluginId.size() - 1);
  const std::string longer = pluginId + "x";

  EXPECT_EQ(Create(withoutDeclareLocation), nullptr);
  EXPECT_EQ(Create(oldIndexer), nullptr);
  EXPECT_EQ(factory->create(factory, nullptr, pluginId.c_str()), nullptr);
  EXPECT_EQ(Create(indexer, nullptr), nullptr);
  EXPECT_EQ(Create(indexer, prefix.c_str()), nullptr);
  EXPECT_EQ(Create(indexer, longer.c_str()), nullptr);
  EXPECT_EQ(Create(indexer, ""), nullptr);
  // None of the refused creations reached declare_location on the valid indexer.
  EXPECT_EQ(indexer.declareCalls, 0);
}

TEST_F(PresetDiscovery, TheIndexerSeesOneLocationWithEveryFactoryPreset)
{
  TestIndexer indexer;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);
  // Creating a provider declares nothing; the location comes in init.
  EXPECT_EQ(indexer.declareCalls, 0); // not before init
  ASSERT_TRUE(provider->init(provider));
  // An extension id the provider does not know gives null.
  EXPECT_EQ(provider->get_extension(provider, "clap.preset-discovery-factory/2"), nullptr);

  ASSERT_EQ(indexer.locations.size(), 1u);
  EXPECT_EQ(indexer.locations[0].flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
  EXPECT_EQ(indexer.locationNames[0], "Factory Presets");
  EXPECT_EQ(indexer.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
  // A location of the plug-in kind carries no path.
  EXPECT_EQ(indexer.locations[0].location, nullptr);

  // Runs once with set_flags and once without. Without it, every preset's flags stay empty and
  // get_metadata must still succeed.
  for (const bool withSetFlags : {true, false})
  {
    SCOPED_TRACE(withSetFlags ? "with set_flags" : "without set_flags");
    TestReceiver receiver(withSetFlags);
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record));
    ASSERT_EQ(receiver.presets.size(), static_cast<size_t>(kNumFactorySlots));
    for (int i = 0; i < kNumFactorySlots; ++i)
    {
      const ReceivedPreset& preset = receiver.presets[static_cast<size_t>(i)];
      EXPECT_EQ(preset.name, kPresetNames[i]);
      // The key is the slot index in decimal, the form preset loading accepts.
      EXPECT_EQ(preset.key, std::to_string(i));
      EXPECT_EQ(preset.pluginIds, std::vector<std::string>{"clap:" + pluginId});
      EXPECT_EQ(preset.flags, withSetFlags ? std::vector<uint32_t>{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT}
                                           : std::vector<uint32_t>{});
    }
  }
}

TEST_F(PresetDiscovery, ASecondInitBuildsNoNewInstance)
{
  TestIndexer indexer;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);

  // Building the short-lived instance allocates; answering again must not.
  alloc_hook::WatchThread(std::this_thread::get_id());
  const bool first = provider->init(provider);
  const size_t firstAllocations = alloc_hook::WatchedAllocations();
  alloc_hook::WatchThread(std::this_thread::get_id());
  const bool again = provider->init(provider);
  alloc_hook::StopWatching();
  EXPECT_TRUE(first);
  EXPECT_TRUE(again);
  // The lower bound shows the watch really saw the first init's work, so the zero for the second
  // is meaningful.
  EXPECT_GT(firstAllocations, 100u);
  EXPECT_EQ(alloc_hook::WatchedAllocations(), 0u);
  // Two inits, yet only one declaration.
  EXPECT_EQ(indexer.declareCalls, 1);
}

TEST_F(PresetDiscovery, ARefusedLocationFailsInitUntilTheIndexerAccepts)
{
  TestIndexer indexer;
  indexer.acceptLocations = false;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);
  // With the location refused, init fails and get_metadata refuses too. The provider stays usable
  // for another init.
  EXPECT_FALSE(provider->init(provider));
  TestReceiver receiver;
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record));
  EXPECT_TRUE(receiver.presets.empty());

  indexer.acceptLocations = true;
  EXPECT_TRUE(provider->init(provider));
  // The second init declares the location again instead of keeping the first refusal.
  EXPECT_EQ(indexer.declareCalls, 2);
  EXPECT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record));
  EXPECT_EQ(receiver.presets.size(), static_cast<size_t>(kNumFactorySlots));
}

TEST_F(PresetDiscovery, MetadataIsRefusedForOtherLocationsAndIncompleteReceivers)
{
  TestIndexer indexer;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);
  TestReceiver receiver;
  // get_metadata refuses before any successful init.
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record))
      << "before init";
  ASSERT_TRUE(provider->init(provider));

  TestReceiver withoutBegin;
  withoutBegin.record.begin_preset = nullptr;
  TestReceiver withoutPluginId;
  withoutPluginId.record.add_plugin_id = nullptr;
  // Refused in turn: a file location, a plug-in location with a path, a null receiver, and
  // receivers lacking begin_preset or add_plugin_id.
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr, &receiver.record));
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "/presets", &receiver.record));
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr));
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &withoutBegin.record));
  EXPECT_FALSE(
      provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &withoutPluginId.record));
  EXPECT_TRUE(receiver.presets.empty());
  // The incomplete receiver is turned away before any preset is begun.
  EXPECT_EQ(withoutPluginId.beginCalls, 0);
}

TEST_F(PresetDiscovery, AReceiverThatRefusesAPresetStopsTheListing)
{
  TestIndexer indexer;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);
  ASSERT_TRUE(provider->init(provider));
  TestReceiver receiver;
  receiver.acceptPresets = 2;
  // The third begin_preset is refused, and get_metadata then returns false without asking for a
  // fourth.
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record));
  EXPECT_EQ(receiver.beginCalls, 3);
  EXPECT_EQ(receiver.presets.size(), 2u);
}

TEST_F(PresetDiscovery, AnAllocationFailureDuringInitIsAnsweredWithFalse)
{
  // Fails each allocation of init in turn, until init gets through without one failing.
  TestIndexer indexer;
  // The indexer then allocates nothing itself, so every counted allocation belongs to the
  // provider.
  indexer.keepLocations = false;
  const clap_preset_discovery_provider_t* provider = Create(indexer);
  ASSERT_NE(provider, nullptr);
  // n counts from 1, and FailNthAllocation(0) disarms the hook after each try. The loop ends at
  // the first n beyond the number of allocations init makes. Each earlier try must answer false
  // and leave the provider ready to retry.
  for (int n = 1;; ++n)
  {
    alloc_hook::FailNthAllocation(n);
    const bool initialised = provider->init(provider);
    const bool failed = alloc_hook::FailureHappened();
    alloc_hook::FailNthAllocation(0);
    if (!failed)
    {
      EXPECT_TRUE(initialised);
      break;
    }
    ASSERT_FALSE(initialised) << "allocation " << n;
  }
  // Only the attempt that got through declared the location, so every failed attempt stopped
  // before declaring.
  EXPECT_EQ(indexer.declareCalls, 1);
  TestReceiver receiver;
  // The retried init leaves a provider that lists every slot.
  EXPECT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver.record));
  EXPECT_EQ(receiver.presets.size(), static_cast<size_t>(kNumFactorySlots));
}
