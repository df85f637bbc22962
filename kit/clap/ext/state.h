// Saving and loading the plug-in's state through streams.
#pragma once

#include "clap/plugin.h"
#include "clap/stream.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_STATE[] = "clap.state";

typedef struct clap_plugin_state
{
  // [main]
  bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
  // [main]
  bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
  // [main]
  void (*mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

CLAP_EXTERN_C_END
