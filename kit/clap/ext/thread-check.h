// Lets the plug-in ask which of the host's threads it runs on.
#pragma once

#include "clap/host.h"

CLAP_EXTERN_C_BEGIN

static const CLAP_CONSTEXPR char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

typedef struct clap_host_thread_check
{
  // [thread-safe]
  bool (*is_main_thread)(const clap_host_t* host);
  // [thread-safe]
  bool (*is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

CLAP_EXTERN_C_END
