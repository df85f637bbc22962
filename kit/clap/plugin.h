// The plug-in descriptor and the plug-in instance record.
#pragma once

#include "clap/host.h"
#include "clap/process.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_plugin_descriptor
{
  clap_version_t clap_version;
  const char* id;   // mandatory
  const char* name; // mandatory
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features; // null-terminated
} clap_plugin_descriptor_t;

typedef struct clap_plugin
{
  const clap_plugin_descriptor_t* desc;
  void* plugin_data;

  // [main] On false the host destroys the instance. Host extensions are usable from here on.
  bool (*init)(const struct clap_plugin* plugin);
  // [main & !active]
  void (*destroy)(const struct clap_plugin* plugin);
  // [main & !active] Frame counts are within [1, INT32_MAX].
  bool (*activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                   uint32_t max_frames_count);
  // [main & active]
  void (*deactivate)(const struct clap_plugin* plugin);
  // [audio & active & !processing]
  bool (*start_processing)(const struct clap_plugin* plugin);
  // [audio & active & processing]
  void (*stop_processing)(const struct clap_plugin* plugin);
  // [audio & active] Clears the DSP state; parameters keep their values.
  void (*reset)(const struct clap_plugin* plugin);
  // [audio & active & processing]
  clap_process_status (*process)(const struct clap_plugin* plugin, const clap_process_t* process);
  // [thread-safe] Null when unsupported; the result lives until destroy.
  const void* (*get_extension)(const struct clap_plugin* plugin, const char* id);
  // [main] The answer to host->request_callback.
  void (*on_main_thread)(const struct clap_plugin* plugin);
} clap_plugin_t;

CLAP_EXTERN_C_END
