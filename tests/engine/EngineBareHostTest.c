/* A host written in C, without the C++ runtime: the module brings libstdc++ into the
 * process when it is loaded, after the audio thread has started, as in hosts that are
 * not C++ programs. Thread-local storage of a library loaded that way is allocated on
 * each thread's first touch, so any use of it on the audio thread shows up here as an
 * allocation, even in the very first block. Counts every malloc, calloc and realloc
 * made on the audio thread while the module processes; exits non-zero on any. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "clap/clap.h"

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

static __thread int tCounting;
static long gAllocations;

static void Count(void)
{
  if (tCounting)
    __atomic_add_fetch(&gAllocations, 1, __ATOMIC_RELAXED);
}
/* Exported, so that the module and the libraries it loads call these. */
#define EXPORTED __attribute__((visibility("default")))
EXPORTED void* malloc(size_t n)
{
  Count();
  return __libc_malloc(n);
}
EXPORTED void* calloc(size_t n, size_t size)
{
  Count();
  return __libc_calloc(n, size);
}
EXPORTED void* realloc(void* p, size_t n)
{
  Count();
  return __libc_realloc(p, n);
}

static const void* GetExtension(const clap_host_t* host, const char* id)
{
  (void)host, (void)id;
  return NULL;
}
static void Request(const clap_host_t* host)
{
  (void)host;
}
static const clap_host_t kHost = {CLAP_VERSION_INIT, NULL,    "bare host", "",     "", "1",
                                  GetExtension,      Request, Request,     Request};

enum
{
  kFrames = 512,
  kBlocks = 12,
  kLFO1TempoSync = 4,
  kLFO1Shape = 6,
  kLFO2Shape = 7
};

/* Block b carries one change: the LFO shapes step through all five, LFO 1 locks to the tempo. */
static clap_event_param_value_t gEvent;
static uint32_t EventCount(const clap_input_events_t* list)
{
  (void)list;
  return 1;
}
static const clap_event_header_t* EventAt(const clap_input_events_t* list, uint32_t i)
{
  (void)list, (void)i;
  return &gEvent.header;
}
static bool Drop(const clap_output_events_t* list, const clap_event_header_t* event)
{
  (void)list, (void)event;
  return true;
}

static const clap_plugin_t* gPlugin;
static pthread_barrier_t gLoaded;
static double gIn[2][kFrames], gOut[2][kFrames];
static long gCounts[kBlocks];

static void* AudioThread(void* unused)
{
  (void)unused;
  pthread_barrier_wait(&gLoaded); /* started before the module is loaded */
  pthread_barrier_wait(&gLoaded); /* and processes once it is active */

  double* in[2] = {gIn[0], gIn[1]};
  double* out[2] = {gOut[0], gOut[1]};
  clap_audio_buffer_t inputs = {NULL, in, 2, 0, 0}, outputs = {NULL, out, 2, 0, 0};
  const clap_input_events_t events = {NULL, EventCount, EventAt};
  const clap_output_events_t outEvents = {NULL, Drop};
  clap_event_transport_t transport;
  memset(&transport, 0, sizeof transport);
  transport.header = (clap_event_header_t){sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 97.0;

  gPlugin->start_processing(gPlugin);
  for (int b = 0; b < kBlocks; ++b)
  {
    memset(&gEvent, 0, sizeof gEvent);
    gEvent.header = (clap_event_header_t){sizeof gEvent, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    gEvent.param_id = b == 3 ? kLFO1TempoSync : (b % 2 ? kLFO2Shape : kLFO1Shape);
    gEvent.value = b == 3 ? 1.0 : (double)(b % 5);
    gEvent.note_id = gEvent.port_index = gEvent.channel = gEvent.key = -1;
    transport.song_pos_seconds = (clap_sectime)b * kFrames * CLAP_SECTIME_FACTOR / 48000;
    for (int i = 0; i < kFrames; ++i)
      gIn[0][i] = gIn[1][i] = (i % 64 < 32 ? 0.5 : -0.5) * (b % 3 ? 1.0 : 0.01);

    clap_process_t process;
    memset(&process, 0, sizeof process);
    process.steady_time = (int64_t)b * kFrames;
    process.frames_count = kFrames;
    process.transport = &transport;
    process.audio_inputs = &inputs;
    process.audio_outputs = &outputs;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &events;
    process.out_events = &outEvents;

    const long before = __atomic_load_n(&gAllocations, __ATOMIC_RELAXED);
    tCounting = 1;
    gPlugin->process(gPlugin, &process);
    tCounting = 0;
    gCounts[b] = __atomic_load_n(&gAllocations, __ATOMIC_RELAXED) - before;
  }
  gPlugin->stop_processing(gPlugin);
  return NULL;
}

int main(void)
{
  pthread_t audio;
  pthread_barrier_init(&gLoaded, NULL, 2);
  pthread_create(&audio, NULL, AudioThread, NULL);
  pthread_barrier_wait(&gLoaded);

  void* module = dlopen(QUORVEL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!module)
  {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  const clap_plugin_entry_t* entry = (const clap_plugin_entry_t*)dlsym(module, "clap_entry");
  if (!entry || !entry->init(QUORVEL_MODULE_PATH))
    return 1;
  const clap_plugin_factory_t* factory = (const clap_plugin_factory_t*)entry->get_factory(CLAP_PLUGIN_FACTORY_ID);

  /* The counter must see the module's allocations: creating an instance makes some. */
  tCounting = 1;
  gPlugin = factory->create_plugin(factory, &kHost, "com.brannholtaudio.quorvel");
  tCounting = 0;
  if (!gPlugin || gAllocations == 0 || !gPlugin->init(gPlugin) || !gPlugin->activate(gPlugin, 48000.0, 1, kFrames))
  {
    fprintf(stderr, "no instance, or its allocations were not counted\n");
    return 1;
  }
  pthread_barrier_wait(&gLoaded);
  pthread_join(audio, NULL);

  int failed = 0;
  for (int b = 0; b < kBlocks; ++b)
    if (gCounts[b] != 0)
    {
      fprintf(stderr, "block %d: %ld allocations on the audio thread\n", b, gCounts[b]);
      failed = 1;
    }
  gPlugin->deactivate(gPlugin);
  gPlugin->destroy(gPlugin);
  entry->deinit();
  return failed;
}
