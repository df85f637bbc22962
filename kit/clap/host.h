// The host record a plug-in instance receives at creation.
#pragma once

#include "clap/version.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_host
{
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;

  // [thread-safe] Not before plugin->init; the result lives until after plugin->destroy.
  const void* (*get_extension)(const struct clap_host* host, const char* extension_id);
  // [thread-safe] Deactivate and reactivate the plug-in, possibly later.
  void (*request_restart)(const struct clap_host* host);
  // [thread-safe] Activate and start processing.
  void (*request_process)(const struct clap_host* host);
  // [thread-safe] The host answers with plugin->on_main_thread on the main thread.
  void (*request_callback)(const struct clap_host* host);
} clap_host_t;

CLAP_EXTERN_C_END
