// One plug-in instance driven as a host drives it: created through the module's factory,
// then init, activate, start processing, process blocks, and back down, each call made on
// the thread CLAP names for it. Main-thread calls must come from the host's main thread
// (the program stops with a message otherwise); audio-thread calls are handed to the
// instance's own AudioThread and waited for. The host refuses calls that do not fit the
// instance's state (processing before activation, selecting a port layout while active)
// instead of passing them on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clap/clap.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/AudioThread.h"
#include "tools/host/Host.h"
#include "tools/host/HostError.h"
#include "tools/host/InputEventList.h"
#include "tools/host/MemoryInputStream.h"
#include "tools/host/MemoryOutputStream.h"
#include "tools/host/OutputEventList.h"
#include "tools/host/PluginModule.h"

namespace quorvel::host
{

class PluginInstance
{
public:
  enum class State
  {
    kCreated,
    kInitialised,
    kActive,
    kProcessing
  };

  // create_plugin for the plug-in with this id (the module's first for an empty id). The
  // host must outlive the instance and serve no other.
  static std::unique_ptr<PluginInstance> Create(const PluginModule& module, Host& host, std::string_view pluginId,
                                                HostError& error);
  // Stops processing, deactivates and destroys, each on its own thread.
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const clap_plugin_t* Plugin() const { return mPlugin; }
  const clap_plugin_descriptor_t& Descriptor() const { return *mDescriptor; }
  Host& GetHost() { return mHost; }
  AudioThread& Audio() { return mAudio; }
  State GetState() const { return mState; }
  const HostError& LastError() const { return mError; }

  // --- Life cycle --------------------------------------------------------------------
  bool Init();
  bool Activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
  void Deactivate();
  bool StartProcessing(); // on the audio thread
  void StopProcessing();  // on the audio thread
  void Reset();           // on the audio thread; only while active
  // Activate, then start processing.
  bool ActivateAndStart(double sampleRate, uint32_t maxFrames, uint32_t minFrames = 1);
  double SampleRate() const { return mSampleRate; }
  uint32_t MaxFrames() const { return mMaxFrames; }

  // --- Processing --------------------------------------------------------------------
  // One process call on the audio thread, with the buffers as given (their records must
  // match the plug-in's ports, which MakeBuffers ensures). Null event lists are passed
  // as empty lists, a null transport as a free-running host. steady_time counts the
  // frames processed since activation. CLAP_PROCESS_ERROR, with LastError set, when the
  // host refuses the call.
  clap_process_status Process(AudioBuffers& buffers, uint32_t frames, const InputEventList* in = nullptr,
                              OutputEventList* out = nullptr, const clap_event_transport_t* transport = nullptr);
  // Buffers shaped after the plug-in's current audio ports, MaxFrames() long.
  std::unique_ptr<AudioBuffers> MakeBuffers(SampleFormat format, bool inPlace = false);

  // --- Extensions --------------------------------------------------------------------
  // The plug-in's record for id, or for compatId when id is not offered; null when
  // neither is offered or the record lacks a callback, with LastError set.
  template <typename Record>
  const Record* Extension(const char* id, const char* compatId = nullptr);
  bool HasExtension(const char* id);

  // --- Parameters (main thread) --------------------------------------------------------
  uint32_t ParamCount();
  std::optional<clap_param_info_t> ParamInfo(uint32_t index);
  std::vector<clap_param_info_t> ParamInfos();
  std::optional<double> ParamValue(clap_id id);
  std::optional<std::string> ValueToText(clap_id id, double value);
  std::optional<double> TextToValue(clap_id id, const std::string& text);
  // params flush: on the audio thread while active, else on the main thread; never
  // while processing (the events then go with process).
  bool Flush(const InputEventList& in, OutputEventList& out);

  // --- State (main thread) -------------------------------------------------------------
  // The streams' piece size is the most bytes one read or write moves.
  std::optional<std::vector<uint8_t>> SaveState(size_t pieceSize = MemoryOutputStream::kUnlimited);
  bool LoadState(std::vector<uint8_t> bytes, size_t pieceSize = MemoryInputStream::kUnlimited);
  // With a prepared stream, e.g. one told to fail part-way.
  bool SaveState(MemoryOutputStream& stream);
  bool LoadState(MemoryInputStream& stream);

  // --- Audio ports and their configurations (main thread) -----------------------------
  std::vector<clap_audio_port_info_t> AudioPorts(bool isInput);
  PortChannels CurrentPortChannels();
  std::vector<clap_audio_ports_config_t> AudioPortsConfigs();
  // Only while not active; the host then rescans the ports, as CLAP asks.
  bool SelectAudioPortsConfig(clap_id configId);
  // From audio-ports-config-info; nullopt when the plug-in does not offer it.
  std::optional<clap_id> CurrentAudioPortsConfig();

  // --- Latency, tail, render -----------------------------------------------------------
  std::optional<uint32_t> Latency(); // main thread, while active
  std::optional<uint32_t> Tail();    // main thread
  bool SetRenderMode(clap_plugin_render_mode mode);

  // --- Requests the plug-in made of the host ---------------------------------------------
  // Answers a pending request_callback with on_main_thread and a pending request_flush
  // with a flush while not processing (output into flushOut, or a scratch list). True
  // when something ran.
  bool PumpMainThread(OutputEventList* flushOut = nullptr);

private:
  PluginInstance(Host& host, const clap_plugin_descriptor_t* descriptor);
  void RequireMainThread(const char* call) const;
  bool Refuse(HostErrorCode code, std::string message);
  const void* RawExtension(const char* id) const;
  static bool AllCallbacksSet(const void* record, size_t size);

  Host& mHost;
  const clap_plugin_descriptor_t* mDescriptor;
  AudioThread mAudio;
  const clap_plugin_t* mPlugin = nullptr;
  State mState = State::kCreated;
  HostError mError;
  double mSampleRate = 0.0;
  uint32_t mMinFrames = 0;
  uint32_t mMaxFrames = 0;
  int64_t mSteadyTime = 0;
  InputEventList mNoInput;
  OutputEventList mScratchOutput;
};

template <typename Record>
const Record* PluginInstance::Extension(const char* id, const char* compatId)
{
  const void* record = RawExtension(id);
  if (record == nullptr && compatId != nullptr)
    record = RawExtension(compatId);
  if (record == nullptr)
  {
    Refuse(HostErrorCode::kExtensionMissing, std::string("the plug-in does not offer ") + id);
    return nullptr;
  }
  if (!AllCallbacksSet(record, sizeof(Record)))
  {
    Refuse(HostErrorCode::kExtensionMissing, std::string("the plug-in's ") + id + " lacks a callback");
    return nullptr;
  }
  return static_cast<const Record*>(record);
}

} // namespace quorvel::host
