// A test fixture holding the built module and one Quorvel instance driven by the
// project's host; its ThreadCheckedPlugin fails the test for every host call the
// plug-in made on a thread CLAP does not allow for it.
#pragma once

#include "ThreadCheckedPlugin.h"

#include <gtest/gtest.h>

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

  quorvel::host::Host& host() { return plugin.GetHost(); }
  quorvel::host::PluginInstance& instance() { return *plugin.Instance(); }

  ThreadCheckedPlugin plugin;
};
