// Parameters: the plug-in's list and conversions, the host's rescan and flush requests.
#pragma once

#include "clap/plugin.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_PARAMS[] = "clap.params";

// Bits of clap_param_info_flags, combined with OR; an automatable stepped enum sets 1 | (1 << 5) |
// (1 << 16), which is 65569.
enum
{
  CLAP_PARAM_IS_STEPPED = 1 << 0, // values are truncated to integers
  CLAP_PARAM_IS_PERIODIC = 1 << 1,
  CLAP_PARAM_IS_HIDDEN = 1 << 2,
  CLAP_PARAM_IS_READONLY = 1 << 3,
  CLAP_PARAM_IS_BYPASS = 1 << 4,
  CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
  CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
  CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
  CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
  CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
  CLAP_PARAM_IS_MODULATABLE = 1 << 10,
  CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
  CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
  CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
  CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
  CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
  CLAP_PARAM_IS_ENUM = 1 << 16, // together with CLAP_PARAM_IS_STEPPED
};
typedef uint32_t clap_param_info_flags;

// min_value, max_value and default_value are plain values, in the units a param value event
// carries.
typedef struct clap_param_info
{
  clap_id id;
  clap_param_info_flags flags;
  // The cookie returns in param value and param mod events, beside param_id.
  void* cookie;
  char name[CLAP_NAME_SIZE];
  char module[CLAP_PATH_SIZE]; // '/'-separated, may be empty
  double min_value;
  double max_value;
  double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
  // [main]
  uint32_t (*count)(const clap_plugin_t* plugin);
  // [main]
  bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
  // [main]
  bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
  // [main] Writes null-terminated UTF-8.
  bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                        uint32_t out_buffer_capacity);
  // [main]
  bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
  // [audio if active, else main] Never concurrent with process.
  void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

// Bits ORed together to tell the host what to read again; RESCAN_VALUES | RESCAN_TEXT is 3.
enum
{
  CLAP_PARAM_RESCAN_VALUES = 1 << 0,
  CLAP_PARAM_RESCAN_TEXT = 1 << 1,
  CLAP_PARAM_RESCAN_INFO = 1 << 2,
  CLAP_PARAM_RESCAN_ALL = 1 << 3, // only while deactivated
};
typedef uint32_t clap_param_rescan_flags;

// Passed with a param_id to clear, selecting what the host drops for that parameter.
enum
{
  CLAP_PARAM_CLEAR_ALL = 1 << 0,
  CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
  CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params
{
  // [main]
  void (*rescan)(const clap_host_t* host, clap_param_rescan_flags flags);
  // [main]
  void (*clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
  // [thread-safe, not the audio thread]
  void (*request_flush)(const clap_host_t* host);
} clap_host_params_t;

CLAP_EXTERN_C_END
