// Audio through the module: sample formats, in-place buffers, port
// configurations, sample rates and block sizes, and the audio thread's rules.
#include "AllocationHook.h"
#include "HostedQuorvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <xmmintrin.h>

using quorvel::host::AudioBuffers;
using quorvel::host::PluginInstance;
using quorvel::host::SampleFormat;

namespace
{

// Fills every input channel of the buffers with noise from the generator.
void FillInputs(AudioBuffers& buffers, uint32_t frames, std::mt19937& random)
{
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (uint32_t port = 0; port < buffers.Ports().inputs.size(); ++port)
    for (uint32_t c = 0; c < buffers.Ports().inputs[port]; ++c)
      for (uint32_t i = 0; i < frames; ++i)
      {
        // The noise is drawn as a float and only widened for 64-bit buffers, so with the same seed
        // both sample sizes get identical input values, which the sample-size comparison test
        // relies on.
        const float x = noise(random);
        if (buffers.Format() == SampleFormat::kFloat32)
          buffers.Input32(port, c)[i] = x;
        else
          buffers.Input64(port, c)[i] = x;
      }
}

// Copies one channel of frames samples as doubles, whatever the buffer format; input picks the
// input side, otherwise the output side.
std::vector<double> Channel(AudioBuffers& buffers, bool input, uint32_t port, uint32_t channel, uint32_t frames)
{
  std::vector<double> samples(frames);
  for (uint32_t i = 0; i < frames; ++i)
  {
    if (buffers.Format() == SampleFormat::kFloat32)
      samples[i] = input ? buffers.Input32(port, channel)[i] : buffers.Output32(port, channel)[i];
    else
      samples[i] = input ? buffers.Input64(port, channel)[i] : buffers.Output64(port, channel)[i];
  }
  return samples;
}

// Concatenates every output channel, port by port and channel by channel, so two renders compare
// element for element only when their port layouts match.
std::vector<double> Outputs(AudioBuffers& buffers, uint32_t frames)
{
  std::vector<double> all;
  for (uint32_t port = 0; port < buffers.Ports().outputs.size(); ++port)
    for (uint32_t c = 0; c < buffers.Ports().outputs[port]; ++c)
    {
      const auto samples = Channel(buffers, false, port, c, frames);
      all.insert(all.end(), samples.begin(), samples.end());
    }
  return all;
}

std::vector<double> Inputs(AudioBuffers& buffers, uint32_t frames)
{
  std::vector<double> all;
  for (uint32_t port = 0; port < buffers.Ports().inputs.size(); ++port)
    for (uint32_t c = 0; c < buffers.Ports().inputs[port]; ++c)
    {
      const auto samples = Channel(buffers, true, port, c, frames);
      all.insert(all.end(), samples.begin(), samples.end());
    }
  return all;
}

// Runs noise through a fresh instance for a few blocks and returns every output sample.
std::vector<double> Render(SampleFormat format, bool inPlace, uint32_t configId, bool checkInputsUntouched)
{
  ThreadCheckedPlugin plugin;
  EXPECT_TRUE(plugin.Open(QUORVEL_MODULE_PATH));
  EXPECT_TRUE(plugin->SelectAudioPortsConfig(configId));
  EXPECT_TRUE(plugin->ActivateAndStart(48000, 256));
  auto buffers = plugin->MakeBuffers(format, inPlace);
  // The seed depends only on the configuration, so the separate and in-place renders of one
  // configuration get the same noise and can be compared exactly.
  std::mt19937 random(configId + 1);
  std::vector<double> rendered;
  for (int block = 0; block < 8; ++block)
  {
    FillInputs(*buffers, 256, random);
    // Snapshot taken before Process so the untouched check can compare against it afterwards.
    const auto inputs = Inputs(*buffers, 256);
    EXPECT_NE(plugin->Process(*buffers, 256), CLAP_PROCESS_ERROR);
    if (checkInputsUntouched)
    {
      EXPECT_EQ(Inputs(*buffers, 256), inputs);
    }
    const auto out = Outputs(*buffers, 256);
    rendered.insert(rendered.end(), out.begin(), out.end());
  }
  // Records of thread-rule violations kept by the thread-checking host must stay empty over all
  // eight blocks.
  EXPECT_TRUE(plugin.GetHost().Calls().violations.empty());
  return rendered;
}

class Process : public HostedQuorvel
{
protected:
  void SetUp() override { Open(); }
};

} // namespace

TEST_F(Process, PortConfigurations)
{
  struct Config
  {
    std::vector<uint32_t> inputs;
    std::vector<uint32_t> outputs;
  };
  const std::vector<Config> expected = {
      {{1}, {1}}, {{2}, {1}}, {{2}, {2}}, {{2, 1}, {2}}, {{2, 2}, {2}},
  };
  const auto configs = instance().AudioPortsConfigs();
  // ASSERT rather than EXPECT, because the loop indexes expected by each id of configs.
  ASSERT_EQ(configs.size(), expected.size());
  for (uint32_t id = 0; id < configs.size(); ++id)
  {
    SCOPED_TRACE(configs[id].name);
    EXPECT_EQ(configs[id].id, id);
    EXPECT_EQ(configs[id].input_port_count, expected[id].inputs.size());
    // Every expected configuration has exactly one output port, so only the input port count
    // varies.
    EXPECT_EQ(configs[id].output_port_count, 1u);
    EXPECT_TRUE(configs[id].has_main_input);
    EXPECT_EQ(configs[id].main_input_channel_count, expected[id].inputs[0]);
    EXPECT_EQ(configs[id].main_output_channel_count, expected[id].outputs[0]);

    ASSERT_TRUE(instance().SelectAudioPortsConfig(id));
    const auto ports = instance().CurrentPortChannels();
    EXPECT_EQ(ports.inputs, expected[id].inputs);
    EXPECT_EQ(ports.outputs, expected[id].outputs);
    const auto inputPorts = instance().AudioPorts(true);
    EXPECT_TRUE(inputPorts[0].flags & CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_TRUE(inputPorts[0].flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    if (inputPorts.size() > 1)
    {
      EXPECT_FALSE(inputPorts[1].flags & CLAP_AUDIO_PORT_IS_MAIN); // the sidechain
    }
  }
  // Only ids 0 to 4 exist, so the next id must be refused.
  EXPECT_FALSE(instance().SelectAudioPortsConfig(5));
}

// In-place processing gives what separate buffers give, and separate input
// buffers are never written, in both sample sizes and every configuration.
TEST_F(Process, AConfigurationDescribedWithoutMemoryIsARefusalNotAnException)
{
  // The extension is called directly through the raw plug-in pointer, so an exception from get
  // reaches the catch here instead of a host wrapper.
  const auto* ext = static_cast<const clap_plugin_audio_ports_config_t*>(
      instance().Plugin()->get_extension(instance().Plugin(), CLAP_EXT_AUDIO_PORTS_CONFIG));
  ASSERT_NE(ext, nullptr);
  for (uint32_t id = 0; id < ext->count(instance().Plugin()); ++id)
  {
    int failures = 0;
    // Fails the first, then the second, and so on, allocation of one get call; the loop ends on
    // the first n at which no failure happened, meaning get needed fewer than n allocations.
    for (int n = 1;; ++n)
    {
      clap_audio_ports_config_t config{};
      bool ok = false;
      bool threw = false;
      alloc_hook::FailNthAllocation(n);
      try
      {
        ok = ext->get(instance().Plugin(), id, &config);
      }
      catch (...)
      {
        threw = true;
      }
      const bool failed = alloc_hook::FailureHappened();
      // Disarmed before the assertions so the test framework's own allocations are not failed.
      alloc_hook::FailNthAllocation(0);
      ASSERT_FALSE(threw) << "config " << id << ", allocation " << n;
      if (!failed)
      {
        EXPECT_TRUE(ok);
        break;
      }
      EXPECT_FALSE(ok) << "config " << id << ", allocation " << n;
      ++failures;
    }
    // At least one allocation must have been failed, otherwise the loop never exercised a refusal.
    EXPECT_GT(failures, 0) << "config " << id; // its name really was built
  }
}

TEST(ProcessBuffers, InPlaceAndSeparateBuffersAgreeAndInputsStayUntouched)
{
  for (uint32_t config = 0; config < 5; ++config)
    for (SampleFormat format : {SampleFormat::kFloat32, SampleFormat::kFloat64})
    {
      SCOPED_TRACE(testing::Message() << "configuration " << config
                                      << (format == SampleFormat::kFloat32 ? ", 32-bit" : ", 64-bit"));
      const auto separate = Render(format, false, config, true);
      // The inputs are not checked here because in place they share memory with the outputs.
      const auto inPlace = Render(format, true, config, false);
      EXPECT_EQ(separate, inPlace);
      for (double x : separate)
        ASSERT_TRUE(std::isfinite(x));
    }
}

// 32-bit buffers carry the same audio as 64-bit ones, to float precision.
TEST(ProcessBuffers, BothSampleSizesGiveTheSameAudio)
{
  for (uint32_t config = 0; config < 5; ++config)
  {
    const auto single = Render(SampleFormat::kFloat32, false, config, false);
    const auto dbl = Render(SampleFormat::kFloat64, false, config, false);
    ASSERT_EQ(single.size(), dbl.size());
    for (size_t i = 0; i < single.size(); ++i)
      ASSERT_NEAR(single[i], dbl[i], 1e-6 * (1.0 + std::fabs(dbl[i]))) << "configuration " << config << " sample " << i;
  }
}

TEST_F(Process, SampleRatesAndBlockSizes)
{
  std::mt19937 random(3);
  for (double sampleRate : {1000.0, 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0})
    for (uint32_t maxFrames : {1u, 64u, 16384u})
    {
      SCOPED_TRACE(testing::Message() << sampleRate << " Hz, blocks up to " << maxFrames);
      ASSERT_TRUE(instance().ActivateAndStart(sampleRate, maxFrames)) << instance().LastError().message;
      auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
      std::uniform_int_distribution<uint32_t> size(1, maxFrames);
      // Covers a full block, a single frame, two random sizes from 1 to maxFrames, an empty block
      // of 0 frames and a full block again; with maxFrames 1 every non-empty size is 1.
      for (uint32_t frames : {maxFrames, 1u, size(random), size(random), 0u, maxFrames})
      {
        FillInputs(*buffers, frames, random);
        ASSERT_NE(instance().Process(*buffers, frames), CLAP_PROCESS_ERROR) << frames;
        for (double x : Outputs(*buffers, frames))
          ASSERT_TRUE(std::isfinite(x));
      }
      // Stopped and deactivated so the next sample rate and block size can activate this same
      // instance again.
      instance().StopProcessing();
      instance().Deactivate();
    }
}

TEST_F(Process, TheHostsFloatingPointControlIsRestored)
{
  ASSERT_TRUE(instance().ActivateAndStart(48000, 128));
  auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
  for (unsigned hostState : {0x1f80u, 0x1f80u | 0x8040u, 0x1f80u | 0x6000u})
  {
    unsigned after = 0;
    // The control register is per thread, so it is set and read through Audio().Run on the audio
    // thread rather than on the test's thread.
    instance().Audio().Run([&] { _mm_setcsr(hostState); });
    ASSERT_NE(instance().Process(*buffers, 128), CLAP_PROCESS_ERROR);
    instance().Audio().Run([&] { after = _mm_getcsr(); });
    EXPECT_EQ(after & ~0x3fu, hostState & ~0x3fu); // the exception flags aside
    // Put back before the next case so each host state starts from the same register value.
    instance().Audio().Run([&] { _mm_setcsr(0x1f80u); });
  }
}

TEST(ProcessAllocation, TheAudioThreadAllocatesNothingOnceActive)
{
  ThreadCheckedPlugin plugin;
  ASSERT_TRUE(plugin.Load(QUORVEL_MODULE_PATH));
  // The parameter changes change the tail, and the recording host's own note of each
  // "changed" call would count here: answer it without recording.
  plugin.GetHost().Extensions().tail.changed = [](const clap_host_t*) {};
  ASSERT_TRUE(plugin.Create());
  PluginInstance& instance = *plugin.Instance();
  ASSERT_TRUE(instance.ActivateAndStart(48000, 512));
  auto buffers = instance.MakeBuffers(SampleFormat::kFloat32);
  std::mt19937 random(5);
  quorvel::host::InputEventList events;
  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 93.0;

  // Only the audio thread is watched, and only from here on, so activation and buffer setup
  // allocations on other threads do not count.
  alloc_hook::WatchThread(instance.Audio().Id());
  for (int block = 0; block < 50; ++block)
  {
    events.Clear();
    // Every block carries a new value for each of the 60 parameter ids.
    for (clap_id id = 0; id < 60; ++id)
      events.AddParamValue(0, id, std::uniform_real_distribution<double>(0.0, 1.0)(random));
    // Advances the timeline by one 512-frame block at 48 kHz, in CLAP's fixed-point seconds.
    transport.song_pos_seconds += static_cast<clap_sectime>(512.0 / 48000.0 * CLAP_SECTIME_FACTOR);
    FillInputs(*buffers, 512, random);
    // The frame count is 1 + (block × 10 % 512), e.g. 491 at block 49, and the transport is sent
    // on two blocks out of every three, so varying sizes and missing transports are both covered.
    instance.Process(*buffers, 1 + block * 10 % 512, &events, nullptr, block % 3 ? &transport : nullptr);
  }
  // Reset is inside the watched span, so it too must not allocate on the audio thread.
  instance.Reset();
  alloc_hook::StopWatching();
  EXPECT_EQ(alloc_hook::WatchedAllocations(), 0u);
}
