// The module's entry and plug-in factory, called raw as a host would.
#include "AllocationHook.h"
#include "ThreadCheckedPlugin.h"

#include "tools/host/Host.h"
#include "tools/host/PluginModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using quorvel::host::HostError;
using quorvel::host::PluginModule;

namespace
{

// The whole plug-in id. The create_plugin row derives near-miss ids from it by adding and removing
// one character.
constexpr const char* kPluginId = "com.brannholtaudio.quorvel";

// Loads the module for a test. init and deinit are left to each test, so every test must return
// the module uninitialised.
struct Entry
{
  Entry()
  {
    HostError error;
    // A failed load is reported as a test failure, and the callers' ASSERT_TRUE(e.module) then
    // stops before entry() dereferences a null module.
    module = PluginModule::Load(QUORVEL_MODULE_PATH, error);
    if (!module)
      ADD_FAILURE() << error.message;
  }

  const clap_plugin_entry_t& entry() const { return module->Entry(); }
  const char* path() const { return module->Path().c_str(); }
  const clap_plugin_factory_t* factory() const
  {
    // get_factory answers an untyped pointer, null for any id it does not serve. It is cast to the
    // plug-in factory type asked for.
    return static_cast<const clap_plugin_factory_t*>(entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
  }

  std::unique_ptr<PluginModule> module; // loaded; init and deinit are the tests' own
};

} // namespace

TEST(Entry, ModuleExportsClapEntryAlone)
{
  // nm -D --defined-only lists the dynamic symbols the module defines, one "address type name"
  // line each. This needs nm and POSIX popen.
  const std::string command = std::string("nm -D --defined-only '") + QUORVEL_MODULE_PATH + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe))
  {
    std::istringstream fields(line);
    std::string address, type, name;
    // Only lines with all three fields contribute a name; others are skipped.
    if (fields >> address >> type >> name)
      symbols.push_back(name);
  }
  // pclose gives nm's exit status. A failing nm could have left the list empty or partial, so a
  // nonzero status stops the test.
  ASSERT_EQ(pclose(pipe), 0);
  // Exactly one defined dynamic symbol: the CLAP entry.
  EXPECT_EQ(symbols, std::vector<std::string>{"clap_entry"});
}

// Each row starts and ends with the module uninitialised.
TEST(Entry, EdgeCases)
{
  Entry e;
  ASSERT_TRUE(e.module);
  const clap_plugin_entry_t& entry = e.entry();
  quorvel::host::Host host;
  // A path that differs from the one the module was initialised with.
  const std::string otherPath = std::string(e.path()) + ".other";

  struct Row
  {
    const char* name;
    std::function<void()> run;
  };
  const Row rows[] = {
      {"null or empty path is refused, and no factory is given",
       [&] {
         EXPECT_FALSE(entry.init(nullptr));
         EXPECT_FALSE(entry.init(""));
         // While uninitialised, no factory is handed out.
         EXPECT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
       }},
      {"the same path counts up, deinit counts down, an extra deinit does nothing",
       [&] {
         ASSERT_TRUE(entry.init(e.path()));
         // Two inits with the same path raise the count to 2. One deinit leaves 1, so the factory
         // and its descriptor are still there.
         ASSERT_TRUE(entry.init(e.path()));
         entry.deinit();
         const clap_plugin_factory_t* factory = e.factory();
         ASSERT_NE(factory, nullptr);
         EXPECT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
         entry.deinit();
         EXPECT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
         // A factory pointer kept from before answers null once the count reaches 0. The third
         // deinit at 0 must change nothing.
         EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
         entry.deinit();
         EXPECT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
       }},
      {"another path is refused and the count stays",
       [&] {
         ASSERT_TRUE(entry.init(e.path()));
         // While initialised, a different path is refused without touching the count, so the
         // factory stays available.
         EXPECT_FALSE(entry.init(otherPath.c_str()));
         EXPECT_NE(e.factory(), nullptr);
         entry.deinit();
         EXPECT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
         // Uninitialised again, so the other path is now taken.
         ASSERT_TRUE(entry.init(otherPath.c_str()));
         entry.deinit();
       }},
      {"descriptor only at index 0 and only while initialised; the count is always 1",
       [&] {
         ASSERT_TRUE(entry.init(e.path()));
         const clap_plugin_factory_t* factory = e.factory();
         ASSERT_NE(factory, nullptr);
         // Descriptors exist at index 0 only. UINT32_MAX checks that a large index is refused
         // rather than wrapping.
         EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
         EXPECT_EQ(factory->get_plugin_descriptor(factory, UINT32_MAX), nullptr);
         entry.deinit();
         // The count answers 1 even when uninitialised, though the descriptor is then null.
         EXPECT_EQ(factory->get_plugin_count(factory), 1u);
         EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
       }},
      {"factory ids",
       [&] {
         ASSERT_TRUE(entry.init(e.path()));
         // Only equality is checked: the two preset-discovery ids must get the same answer. Ids
         // that are prefixes, extensions or null get nothing, so ids are matched whole.
         EXPECT_EQ(entry.get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID),
                   entry.get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT));
         EXPECT_EQ(entry.get_factory("clap.preset-discovery-factory"), nullptr);
         EXPECT_EQ(entry.get_factory("clap.plugin-factory.extra"), nullptr);
         EXPECT_EQ(entry.get_factory("clap.plugin-factor"), nullptr);
         EXPECT_EQ(entry.get_factory(nullptr), nullptr);
         entry.deinit();
       }},
      {"create_plugin refuses what does not fit and builds nothing",
       [&] {
         ASSERT_TRUE(entry.init(e.path()));
         const clap_plugin_factory_t* factory = e.factory();
         ASSERT_NE(factory, nullptr);
         clap_host_t oldHost = *host.Record();
         // A copy of the host record claiming CLAP major version 0, which create_plugin must
         // refuse.
         oldHost.clap_version.major = 0;
         const std::string trailing = std::string(kPluginId) + "x";
         const std::string prefix = std::string(kPluginId).substr(0, std::strlen(kPluginId) - 1);
         EXPECT_EQ(factory->create_plugin(factory, host.Record(), "com.example.other"), nullptr);
         EXPECT_EQ(factory->create_plugin(factory, host.Record(), trailing.c_str()), nullptr);
         EXPECT_EQ(factory->create_plugin(factory, host.Record(), prefix.c_str()), nullptr);
         EXPECT_EQ(factory->create_plugin(factory, host.Record(), nullptr), nullptr);
         EXPECT_EQ(factory->create_plugin(factory, nullptr, kPluginId), nullptr);
         EXPECT_EQ(factory->create_plugin(factory, &oldHost, kPluginId), nullptr);

         const clap_plugin_t* plugin = factory->create_plugin(factory, host.Record(), kPluginId);
         ASSERT_NE(plugin, nullptr);
         EXPECT_STREQ(plugin->desc->id, kPluginId);
         // The plug-in is destroyed before deinit. Afterwards the same factory refuses to create.
         plugin->destroy(plugin);
         entry.deinit();
         EXPECT_EQ(factory->create_plugin(factory, host.Record(), kPluginId), nullptr);
       }},
  };

  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    row.run();
    // Each row must end uninitialised; a factory answer here means a row left the count above 0.
    EXPECT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr) << "left initialised";
  }
  ExpectNoThreadViolations(host);
}

TEST(Entry, Descriptor)
{
  Entry e;
  ASSERT_TRUE(e.module);
  ASSERT_TRUE(e.entry().init(e.path()));
  const clap_plugin_factory_t* factory = e.factory();
  const clap_plugin_descriptor_t* desc = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(desc, nullptr);
  // The descriptor claims CLAP 1.2.10.
  EXPECT_EQ(desc->clap_version.major, 1u);
  EXPECT_EQ(desc->clap_version.minor, 2u);
  EXPECT_EQ(desc->clap_version.revision, 10u);
  EXPECT_STREQ(desc->id, kPluginId);
  EXPECT_STREQ(desc->name, "Quorvel");
  EXPECT_STREQ(desc->vendor, "Brannholt Audio");
  EXPECT_STREQ(desc->version, QUORVEL_VERSION);
  ASSERT_NE(desc->manual_url, nullptr);
  // manual_url is present but empty, never null.
  EXPECT_STREQ(desc->manual_url, "");
  EXPECT_STREQ(desc->url, desc->support_url);
  EXPECT_EQ(std::strncmp(desc->url, "https://", 8), 0);
  EXPECT_GT(std::strlen(desc->description), 0u);
  ASSERT_NE(desc->features, nullptr);
  // features is a null-terminated list with exactly two entries.
  EXPECT_STREQ(desc->features[0], "audio-effect");
  EXPECT_STREQ(desc->features[1], "stereo");
  EXPECT_EQ(desc->features[2], nullptr);
  e.entry().deinit();
}

// Every allocation inside clap_init and create_plugin is made to fail in
// turn: the entry answers false or null, never throws, and works afterwards.
TEST(Entry, AllocationFailuresAreRefusals)
{
  Entry e;
  ASSERT_TRUE(e.module);
  const clap_plugin_entry_t& entry = e.entry();

  // Fails allocation n of init, for n = 1, 2, … in turn. Once an attempt makes no allocation fail,
  // n has passed every allocation init makes, so init must succeed and the loop ends. Failing is
  // turned off with 0 before any assertion runs, because gtest allocates too.
  for (int n = 1;; ++n)
  {
    alloc_hook::FailNthAllocation(n);
    const bool ok = entry.init(e.path());
    const bool failed = alloc_hook::FailureHappened();
    alloc_hook::FailNthAllocation(0);
    if (!failed)
    {
      ASSERT_TRUE(ok);
      break;
    }
    ASSERT_FALSE(ok) << "allocation " << n;
    // A failed init must leave the count at 0 and hand out no factory.
    ASSERT_EQ(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr) << "allocation " << n;
  }

  // The last loop pass left the module initialised once, so a factory is available.
  const clap_plugin_factory_t* factory = e.factory();
  ASSERT_NE(factory, nullptr);
  quorvel::host::Host host;
  int failures = 0;
  // The same walk over create_plugin's allocations, with the host shared across attempts. Each
  // failed attempt must return null.
  for (int n = 1;; ++n)
  {
    alloc_hook::FailNthAllocation(n);
    const clap_plugin_t* plugin = factory->create_plugin(factory, host.Record(), kPluginId);
    const bool failed = alloc_hook::FailureHappened();
    alloc_hook::FailNthAllocation(0);
    if (!failed)
    {
      ASSERT_NE(plugin, nullptr);
      plugin->destroy(plugin);
      break;
    }
    ASSERT_EQ(plugin, nullptr) << "allocation " << n;
    ++failures;
  }
  // More than 10 failed attempts means create_plugin made at least 11 allocations, each of which
  // was failed once.
  EXPECT_GT(failures, 10); // the construction was really exercised
  entry.deinit();
  ExpectNoThreadViolations(host);
}
