// An instance made through the plug-in's own entry point, inside the benchmark's process,
// so that a benchmark can reach the plug-in class and its editor directly.
#pragma once

#include "plugin/quorvel.h"
#include "tools/host/Host.h"

#include <filesystem>
#include <unistd.h>

extern "C" const clap_plugin_entry_t clap_entry;

class InProcessQuorvel
{
public:
  InProcessQuorvel()
  {
    // The strips and the font are found in the current folder when not beside a module.
    const auto resources = std::filesystem::path(QUORVEL_MODULE_PATH).parent_path() / "Quorvel.resources";
    if (chdir(resources.c_str()) != 0)
      return;
    clap_entry.init("/in-process/Quorvel.clap");
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
    mPlugin->init(mPlugin);
    mQuorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data));
  }
  ~InProcessQuorvel()
  {
    if (!mPlugin)
      return;
    mPlugin->destroy(mPlugin);
    clap_entry.deinit();
  }
  InProcessQuorvel(const InProcessQuorvel&) = delete;
  InProcessQuorvel& operator=(const InProcessQuorvel&) = delete;

  // Null when the resources folder was not found.
  const clap_plugin_t* Plugin() const { return mPlugin; }
  Quorvel* Plug() const { return mQuorvel; }

private:
  quorvel::host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  Quorvel* mQuorvel = nullptr;
};
