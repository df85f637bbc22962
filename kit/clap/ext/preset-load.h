// Loading a preset that preset discovery reported, with the same kind, location and key.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// The draft id, same records.
static const CLAP_CONSTEXPR char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

typedef struct clap_plugin_preset_load
{
  // [main]
  bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                        const char* load_key);
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load
{
  // [main] After a failed from_location; os_error 0 means no OS error.
  void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                   int32_t os_error, const char* msg);
  // [main] load_key is set for presets inside a container, else null.
  void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
} clap_host_preset_load_t;

CLAP_EXTERN_C_END
