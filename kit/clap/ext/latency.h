// The plug-in's latency in samples.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_LATENCY[] = "clap.latency";

typedef struct clap_plugin_latency
{
  // [main & (being activated or active)]
  uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
  // [main & being activated] When active, use request_restart instead.
  void (*changed)(const clap_host_t* host);
} clap_host_latency_t;

CLAP_EXTERN_C_END
