// The audio thread allocates nothing once it has seen a block size: this program counts
// every operator new and malloc made on the audio thread while the built module
// processes. Its allocation functions are exported, so the dlopened module calls them.

#include "EngineHarness.h"

#include "plugin/QuorvelParams.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <new>
#include <random>

namespace
{
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void Count()
{
  if (tCounting)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size)
{
  Count();
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
  return Allocate(size);
}
void* operator new[](std::size_t size)
{
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  Count();
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

// The C allocator too, except under AddressSanitizer, which owns malloc there.
#if !defined(__SANITIZE_ADDRESS__)
extern "C"
{
  void* __libc_malloc(std::size_t);
  void* __libc_calloc(std::size_t, std::size_t);
  void* __libc_realloc(void*, std::size_t);
  void* malloc(std::size_t size)
  {
    Count();
    return __libc_malloc(size);
  }
  void* calloc(std::size_t n, std::size_t size)
  {
    Count();
    return __libc_calloc(n, size);
  }
  void* realloc(void* p, std::size_t size)
  {
    Count();
    return __libc_realloc(p, size);
  }
}
#endif

namespace engine_test
{
namespace
{

TEST(EngineAllocation, NoneOnTheAudioThreadAfterTheFirstBlockOfASize)
{
  constexpr uint32_t kMaxBlock = 4096;
  EngineHarness h;
  // The parameter changes change the tail, and the recording host's own note of each
  // "changed" call would count here: answer it without recording.
  h.GetHost().Extensions().tail.changed = [](const clap_host_t*) {};
  // Every stage on, every destination modulated, tempo sync on.
  h.Open(kStereoSidechain,
         {{kSidechainDetector, 1},
          {kCutoffFilterEnable, 1},
          {kDriveEnable, 1},
          {kLFO1TempoSync, 1},
          {kLFO2TempoSync, 1},
          {kCutoffFilterModulationSource, kSrcLFO1},
          {kDriveModulationSource, kSrcADSR},
          {kPhaserWetModulationSource, kSrcEnvFollower},
          {kChorusWetModulationSource, kSrcLFO2},
          {kChorusDelayModulationSource, kSrcLFO1},
          {kOutputModulationSource, kSrcEnvFollower}},
         48000.0, kMaxBlock, SampleFormat::kFloat32);
  const auto params = h.Instance().ParamInfos();

  // Blocks of several sizes, each with a few parameter changes (shapes, sync and stage
  // switches included) and a running transport; one block carries a NaN, which resets
  // the chain on the audio thread.
  const uint32_t sizes[] = {512, 512, kMaxBlock, 1, 333, kMaxBlock, 1, 64, 333, 512, 64, kMaxBlock, 7, 7};
  constexpr int kRounds = 6;
  std::mt19937 random(5);
  std::vector<std::unique_ptr<quorvel::host::InputEventList>> events;
  for (size_t b = 0; b < std::size(sizes) * kRounds; ++b)
  {
    auto& list = *events.emplace_back(std::make_unique<quorvel::host::InputEventList>());
    for (int k = 0; k < 4; ++k)
    {
      const auto& info = params[random() % params.size()];
      const double value =
          (info.flags & CLAP_PARAM_IS_STEPPED)
              ? std::floor(info.min_value + (random() % 1000) / 1000.0 * (info.max_value - info.min_value + 1))
              : (random() % 1001) / 1000.0;
      list.AddParamValue(random() % 4, info.id, value);
    }
  }

  auto& buffers = h.Buffers();
  Noise noise(21);
  for (uint32_t port = 0; port < 2; ++port)
    for (uint32_t c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < kMaxBlock; ++i)
        buffers.Input32(port, c)[i] = static_cast<float>(noise.Next());

  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;

  std::vector<long> counts;
  counts.reserve(events.size());
  quorvel::host::OutputEventList out;
  const clap_plugin_t* plugin = h.Instance().Plugin();
  h.Instance().Audio().Run([&] {
    int64_t position = 0;
    for (size_t b = 0; b < events.size(); ++b)
    {
      const uint32_t n = sizes[b % std::size(sizes)];
      transport.tempo = 90.0 + 10.0 * (b % 7);
      transport.song_pos_seconds = position * CLAP_SECTIME_FACTOR / 48000;
      const float saved = buffers.Input32(0, 0)[3];
      if (b == 20)
        buffers.Input32(0, 0)[3] = std::numeric_limits<float>::quiet_NaN();
      clap_process_t process{};
      process.steady_time = position;
      process.frames_count = n;
      process.transport = &transport;
      process.audio_inputs = buffers.InputRecords();
      process.audio_outputs = buffers.OutputRecords();
      process.audio_inputs_count = buffers.InputCount();
      process.audio_outputs_count = buffers.OutputCount();
      process.in_events = events[b]->Events();
      process.out_events = out.Events();

      const long before = gAllocations.load();
      tCounting = true;
      plugin->process(plugin, &process);
      tCounting = false;
      counts.push_back(gAllocations.load() - before);
      buffers.Input32(0, 0)[3] = saved;
      position += n;
    }
  });

  std::map<uint32_t, bool> seen;
  for (size_t b = 0; b < counts.size(); ++b)
  {
    const uint32_t n = sizes[b % std::size(sizes)];
    if (seen[n])
    {
      EXPECT_EQ(counts[b], 0) << "block " << b << " of " << n << " frames";
    }
    seen[n] = true;
  }
}

TEST(EngineAllocation, TheCounterSeesTheModulesAllocations)
{
  // Guards the test above against counting nothing: creating an instance allocates
  // inside the module, on this thread.
  tCounting = true;
  const long before = gAllocations.load();
  {
    EngineHarness h;
    h.Open(kStereo, {}, 48000.0, 64);
    EXPECT_GT(gAllocations.load(), before);
  }
  tCounting = false;
}

} // namespace
} // namespace engine_test
