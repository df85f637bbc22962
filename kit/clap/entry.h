// The module's single exported symbol: a data object, not a function.
#pragma once

#include "clap/version.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_plugin_entry
{
  clap_version_t clap_version;

  // True also when already initialised. After false the host calls nothing else, not even
  // deinit. init and deinit are counted by the module and never run concurrently with any
  // other call into it.
  bool (*init)(const char* plugin_path);
  void (*deinit)(void);

  // [thread-safe] Null when the factory is not provided; the caller never frees it.
  const void* (*get_factory)(const char* factory_id);
} clap_plugin_entry_t;

CLAP_EXPORT extern const clap_plugin_entry_t clap_entry;

CLAP_EXTERN_C_END
