// Real-time or offline rendering.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_RENDER[] = "clap.render";

enum
{
  CLAP_RENDER_REALTIME = 0, // the default
  CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
  // [main]
  bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
  // [main] True when the mode was applied.
  bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

CLAP_EXTERN_C_END
