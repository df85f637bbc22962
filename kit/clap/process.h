// One block of processing: audio buffers per port, transport and event lists.
// Everything the record points to is valid only during the process call.
#pragma once

#include "clap/events.h"

CLAP_EXTERN_C_BEGIN

enum
{
  CLAP_PROCESS_ERROR = 0, // the output must be discarded
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3, // the host asks the plug-in's tail extension
  CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

// Either data32 or data64 is set.
typedef struct clap_audio_buffer
{
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  uint64_t constant_mask; // bit n: channel n is constant (a hint; the buffer is still filled)
} clap_audio_buffer_t;

typedef struct clap_process
{
  int64_t steady_time; // -1 when unknown
  uint32_t frames_count;
  const clap_event_transport_t* transport; // null for a free-running host
  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
} clap_process_t;

CLAP_EXTERN_C_END
