// A test fixture holding the built module and one Quorvel instance driven
// by the project's host. Every test ends by checking that each call the
// plug-in made to the host came on a thread CLAP allows for it.
#pragma once

#include "tools/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <string>

class HostedQuorvel : public ::testing::Test
{
protected:
  // Loads the module; the host may be configured before Create().
  void Load() { ASSERT_TRUE(plugin.Load(QUORVEL_MODULE_PATH)) << plugin.LastError().message; }
  void Create() { ASSERT_TRUE(plugin.Create()) << plugin.LastError().message; }
  void Open()
  {
    Load();
    Create();
  }

  void TearDown() override
  {
    for (const std::string& violation : plugin.GetHost().Calls().violations)
      ADD_FAILURE() << "host call on the wrong thread: " << violation;
  }

  quorvel::host::Host& host() { return plugin.GetHost(); }
  quorvel::host::PluginInstance& instance() { return *plugin.Instance(); }

  quorvel::host::HostedPlugin plugin;
};
