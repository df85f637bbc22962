// The audio a host passes to process: per port, one buffer per channel in 32- or 64-bit
// floats, and the clap_audio_buffer_t records that point at them. In place, the main
// output port (index 0) writes into the main input port's channels, as a host does for
// an in-place pair.
#pragma once

#include <cstdint>
#include <vector>

#include "clap/process.h"

namespace quorvel::host
{

enum class SampleFormat
{
  kFloat32,
  kFloat64
};

struct PortChannels
{
  std::vector<uint32_t> inputs;  // channel count of each input port, in port order
  std::vector<uint32_t> outputs; // likewise for the output ports
};

class AudioBuffers
{
public:
  AudioBuffers(SampleFormat format, PortChannels ports, uint32_t maxFrames, bool inPlace = false);
  AudioBuffers(const AudioBuffers&) = delete;
  AudioBuffers& operator=(const AudioBuffers&) = delete;

  SampleFormat Format() const { return mFormat; }
  uint32_t MaxFrames() const { return mMaxFrames; }
  bool InPlace() const { return mInPlace; }
  const PortChannels& Ports() const { return mPorts; }

  // Channel buffers of MaxFrames() samples; null for a port or channel that does not
  // exist or a sample format the buffers were not made in.
  float* Input32(uint32_t port, uint32_t channel);
  double* Input64(uint32_t port, uint32_t channel);
  float* Output32(uint32_t port, uint32_t channel);
  double* Output64(uint32_t port, uint32_t channel);

  // Sets every input and output sample to 0.
  void Clear();

  const clap_audio_buffer_t* InputRecords() const { return mInputRecords.data(); }
  clap_audio_buffer_t* OutputRecords() { return mOutputRecords.data(); }
  uint32_t InputCount() const { return static_cast<uint32_t>(mInputRecords.size()); }
  uint32_t OutputCount() const { return static_cast<uint32_t>(mOutputRecords.size()); }

private:
  struct Port
  {
    std::vector<float*> pointers32;
    std::vector<double*> pointers64;
  };

  void BuildPorts(const std::vector<uint32_t>& counts, std::vector<Port>& ports,
                  std::vector<clap_audio_buffer_t>& records, const std::vector<Port>* shareWith);
  template <typename Sample>
  static Sample* Channel(std::vector<Port>& ports, uint32_t port, uint32_t channel,
                         std::vector<Sample*> Port::*pointers);

  SampleFormat mFormat;
  PortChannels mPorts;
  uint32_t mMaxFrames;
  bool mInPlace;
  std::vector<std::vector<float>> mChannels32;
  std::vector<std::vector<double>> mChannels64;
  std::vector<Port> mInputs;
  std::vector<Port> mOutputs;
  std::vector<clap_audio_buffer_t> mInputRecords;
  std::vector<clap_audio_buffer_t> mOutputRecords;
};

// One process record over the buffers, for a call made on the audio thread.
clap_process_t MakeProcess(AudioBuffers& buffers, uint32_t frames, int64_t steadyTime, const clap_input_events_t* in,
                           const clap_output_events_t* out, const clap_event_transport_t* transport = nullptr);

} // namespace quorvel::host
