// The plug-in's tail in samples; INT32_MAX or more means infinite.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_TAIL[] = "clap.tail";

typedef struct clap_plugin_tail
{
  // [main, audio]
  uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
  // [audio]
  void (*changed)(const clap_host_t* host);
} clap_host_tail_t;

CLAP_EXTERN_C_END
