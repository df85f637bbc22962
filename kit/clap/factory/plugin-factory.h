// The factory that lists and creates the module's plug-ins.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

typedef struct clap_plugin_factory
{
  // [thread-safe]
  uint32_t (*get_plugin_count)(const struct clap_plugin_factory* factory);
  // [thread-safe] Null on error; owned by the module and valid until deinit.
  const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const struct clap_plugin_factory* factory, uint32_t index);
  // [thread-safe] Null on error. The plug-in must not call the host inside create;
  // it is freed with plugin->destroy.
  const clap_plugin_t* (*create_plugin)(const struct clap_plugin_factory* factory, const clap_host_t* host,
                                        const char* plugin_id);
} clap_plugin_factory_t;

CLAP_EXTERN_C_END
