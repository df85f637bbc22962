/*
 * Owns zeroed per-channel sample storage for each input and output port in one sample format, and
 * builds the clap_audio_buffer_t records a process call points to. The constructor builds the
 * inputs, then the outputs. In place, output port 0 reuses the input port 0 channels, so the
 * plug-in reads and writes the same memory. The channel accessors hand out raw pointers for
 * filling and reading around each call. MakeProcess gathers the records and events into a
 * clap_process_t.
 */
#include "tools/host/AudioBuffers.h"

#include <algorithm>

namespace quorvel::host
{

AudioBuffers::AudioBuffers(SampleFormat format, PortChannels ports, uint32_t maxFrames, bool inPlace)
  : mFormat(format),
    mPorts(std::move(ports)),
    mMaxFrames(maxFrames),
    mInPlace(inPlace)
{
  // Inputs are built first because in-place outputs take their pointers from mInputs.
  BuildPorts(mPorts.inputs, mInputs, mInputRecords, nullptr);
  BuildPorts(mPorts.outputs, mOutputs, mOutputRecords, inPlace ? &mInputs : nullptr);
}

void AudioBuffers::BuildPorts(const std::vector<uint32_t>& counts, std::vector<Port>& ports,
                              std::vector<clap_audio_buffer_t>& records, const std::vector<Port>* shareWith)
{
  ports.resize(counts.size());
  for (size_t p = 0; p < counts.size(); ++p)
  {
    Port& port = ports[p];
    // Only output port 0 can share, and only with input port 0.
    const Port* shared = (shareWith != nullptr && p == 0 && !shareWith->empty()) ? &(*shareWith)[0] : nullptr;
    // In place, output channels up to the input port's count reuse its buffers. A stereo output
    // over a mono input shares channel 0 and gets its own channel 1. Only the active format's list
    // is filled, so the sum equals that list's size.
    for (uint32_t c = 0; c < counts[p]; ++c)
    {
      // A channel's samples stay where they are when the outer list grows: vectors move
      // their buffers, so the pointers taken here remain valid.
      if (shared != nullptr && c < shared->pointers32.size() + shared->pointers64.size())
      {
        if (mFormat == SampleFormat::kFloat32)
          port.pointers32.push_back(shared->pointers32[c]);
        else
          port.pointers64.push_back(shared->pointers64[c]);
      }
      else if (mFormat == SampleFormat::kFloat32)
      {
        port.pointers32.push_back(mChannels32.emplace_back(mMaxFrames, 0.0f).data());
      }
      else
      {
        port.pointers64.push_back(mChannels64.emplace_back(mMaxFrames, 0.0).data());
      }
    }
    clap_audio_buffer_t record{};
    // Taken after the port's list is complete, so data() no longer moves; the other format's
    // pointer stays null.
    record.data32 = mFormat == SampleFormat::kFloat32 ? port.pointers32.data() : nullptr;
    record.data64 = mFormat == SampleFormat::kFloat64 ? port.pointers64.data() : nullptr;
    record.channel_count = counts[p];
    records.push_back(record);
  }
}

template <typename Sample>
Sample* AudioBuffers::Channel(std::vector<Port>& ports, uint32_t port, uint32_t channel,
                              std::vector<Sample*> Port::*pointers)
{
  if (port >= ports.size())
    return nullptr;
  const std::vector<Sample*>& list = ports[port].*pointers;
  // A request in the wrong format finds an empty list and returns null, as does an out-of-range
  // port or channel.
  return channel < list.size() ? list[channel] : nullptr;
}

float* AudioBuffers::Input32(uint32_t port, uint32_t channel)
{
  return Channel(mInputs, port, channel, &Port::pointers32);
}
double* AudioBuffers::Input64(uint32_t port, uint32_t channel)
{
  return Channel(mInputs, port, channel, &Port::pointers64);
}
float* AudioBuffers::Output32(uint32_t port, uint32_t channel)
{
  return Channel(mOutputs, port, channel, &Port::pointers32);
}
double* AudioBuffers::Output64(uint32_t port, uint32_t channel)
{
  return Channel(mOutputs, port, channel, &Port::pointers64);
}

void AudioBuffers::Clear()
{
  // Each buffer is zeroed once, because shared channels are not stored twice.
  for (auto& channel : mChannels32)
    std::fill(channel.begin(), channel.end(), 0.0f);
  for (auto& channel : mChannels64)
    std::fill(channel.begin(), channel.end(), 0.0);
}

clap_process_t MakeProcess(AudioBuffers& buffers, uint32_t frames, int64_t steadyTime, const clap_input_events_t* in,
                           const clap_output_events_t* out, const clap_event_transport_t* transport)
{
  clap_process_t process{};
  // The caller supplies steadyTime; nothing here advances it between calls.
  process.steady_time = steadyTime;
  process.frames_count = frames;
  process.transport = transport;
  process.audio_inputs = buffers.InputRecords();
  process.audio_outputs = buffers.OutputRecords();
  process.audio_inputs_count = buffers.InputCount();
  process.audio_outputs_count = buffers.OutputCount();
  process.in_events = in;
  process.out_events = out;
  return process;
}

} // namespace quorvel::host
