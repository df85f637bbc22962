// The CLAP glue under the kit's wrapper: it owns the clap_plugin_t record the
// host holds, turns each C callback into a virtual call, offers the
// extensions a subclass says it implements, and fetches the host's
// extensions once at init. It also keeps the queue of work that must run on
// the host's main thread.
#pragma once

#include "clap/clap.h"

#include <functional>
#include <mutex>
#include <vector>

namespace clap::helpers
{

class Plugin
{
public:
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const clap_plugin_t* clapPlugin() const { return &mPlugin; }

protected:
  Plugin(const clap_plugin_descriptor_t* desc, const clap_host_t* host);
  virtual ~Plugin() = default;

  // -- Core callbacks
  virtual bool init() { return true; }
  // The host's destroy, just before the instance is deleted while it is still whole:
  // the place to stop threads that call into it.
  virtual void willDestroy() {}
  virtual bool activate(double sampleRate, uint32_t minFrameCount, uint32_t maxFrameCount)
  {
    (void)sampleRate, (void)minFrameCount, (void)maxFrameCount;
    return true;
  }
  virtual void deactivate() {}
  virtual bool startProcessing() { return true; }
  virtual void stopProcessing() {}
  virtual void reset() {}
  virtual clap_process_status process(const clap_process_t* process)
  {
    (void)process;
    return CLAP_PROCESS_SLEEP;
  }

  // -- clap.params
  virtual bool implementsParams() const { return false; }
  virtual uint32_t paramsCount() const { return 0; }
  virtual bool paramsInfo(uint32_t paramIndex, clap_param_info_t* info) const;
  virtual bool paramsValue(clap_id paramId, double* value);
  virtual bool paramsValueToText(clap_id paramId, double value, char* display, uint32_t size);
  virtual bool paramsTextToValue(clap_id paramId, const char* display, double* value);
  virtual void paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out);

  // -- clap.state
  virtual bool implementsState() const { return false; }
  virtual bool stateSave(const clap_ostream_t* stream)
  {
    (void)stream;
    return false;
  }
  virtual bool stateLoad(const clap_istream_t* stream)
  {
    (void)stream;
    return false;
  }

  // -- clap.preset-load (offered under its draft id as well)
  virtual bool implementsPresetLoad() const { return false; }
  virtual bool presetLoadFromLocation(uint32_t locationKind, const char* location, const char* loadKey)
  {
    (void)locationKind, (void)location, (void)loadKey;
    return false;
  }

  // -- clap.audio-ports
  virtual bool implementsAudioPorts() const { return false; }
  virtual uint32_t audioPortsCount(bool isInput) const
  {
    (void)isInput;
    return 0;
  }
  virtual bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const;

  // -- clap.audio-ports-config
  virtual bool implementsAudioPortsConfig() const { return false; }
  virtual uint32_t audioPortsConfigCount() const { return 0; }
  virtual bool audioPortsGetConfig(uint32_t index, clap_audio_ports_config_t* config) const;
  virtual bool audioPortsSetConfig(clap_id configId)
  {
    (void)configId;
    return false;
  }

  // -- clap.latency
  virtual bool implementsLatency() const { return false; }
  virtual uint32_t latencyGet() const { return 0; }

  // -- clap.tail
  virtual bool implementsTail() const { return false; }
  virtual uint32_t tailGet() const { return 0; }

  // -- clap.render
  virtual bool implementsRender() const { return false; }
  virtual bool renderHasHardRealtimeRequirement() { return false; }
  virtual bool renderSetMode(clap_plugin_render_mode mode)
  {
    (void)mode;
    return false;
  }

  // -- clap.gui, forwarded unchanged (ClapHelpersGui.cpp). The glue answers
  // get_preferred_api and get_resize_hints with false, set_transient with false and
  // ignores suggest_title: an embedded editor has no use for them.
  virtual bool implementsGui() const { return false; }
  virtual bool guiIsApiSupported(const char* api, bool isFloating);
  virtual bool guiCreate(const char* api, bool isFloating);
  virtual void guiDestroy() {}
  virtual bool guiSetScale(double scale);
  virtual bool guiShow() { return false; }
  virtual bool guiHide() { return false; }
  virtual bool guiGetSize(uint32_t* width, uint32_t* height);
  virtual bool guiCanResize() const { return false; }
  virtual bool guiAdjustSize(uint32_t* width, uint32_t* height);
  virtual bool guiSetSize(uint32_t width, uint32_t height);
  virtual bool guiSetParent(const clap_window_t* window);

  // -- Host services. Each host extension is fetched once, before init().
  // canUse* answers whether an extension is present and complete; a present
  // one that lacks a callback the plug-in needs is reported through
  // hostMisbehaving at that moment and not called.
  const clap_host_t* host() const { return mHost; }
  bool canUseHostLog() const { return mHostLog && mHostLog->log; }
  bool canUseThreadCheck() const;
  bool canUseHostParams() const;
  bool canUseHostPresetLoad() const;
  bool canUseHostTrackInfo() const;
  bool canUseHostTail() const;
  const clap_host_params_t* hostParams() const { return mHostParams; }
  const clap_host_preset_load_t* hostPresetLoad() const { return mHostPresetLoad; }
  const clap_host_track_info_t* hostTrackInfo() const { return mHostTrackInfo; }
  const clap_host_tail_t* hostTail() const { return mHostTail; }
  const clap_host_gui_t* hostGui() const { return mHostGui; }
  // The host's gui extension with request_resize.
  bool canUseHostGui() const;

  // Logs at severity "host misbehaving", or to stderr when the host has no log.
  void hostMisbehaving(const char* message) const;
  bool isMainThread() const;

  // Runs the work at once on the main thread, otherwise queues it and asks
  // the host for a main-thread callback; the queue runs in order there.
  void runOnMainThread(std::function<void()> work);

  // The host's on_main_thread: runs the queued work in order.
  virtual void onMainThread();

private:
  void initHostExtensions();

  template <typename T>
  const T* hostExtension(const char* id) const
  {
    return mHost && mHost->get_extension ? static_cast<const T*>(mHost->get_extension(mHost, id)) : nullptr;
  }

  static Plugin& from(const clap_plugin_t* plugin) { return *static_cast<Plugin*>(plugin->plugin_data); }

  static bool clapInit(const clap_plugin_t* plugin) noexcept;
  static void clapDestroy(const clap_plugin_t* plugin) noexcept;
  static bool clapActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrameCount,
                           uint32_t maxFrameCount) noexcept;
  static void clapDeactivate(const clap_plugin_t* plugin) noexcept;
  static bool clapStartProcessing(const clap_plugin_t* plugin) noexcept;
  static void clapStopProcessing(const clap_plugin_t* plugin) noexcept;
  static void clapReset(const clap_plugin_t* plugin) noexcept;
  static clap_process_status clapProcess(const clap_plugin_t* plugin, const clap_process_t* process) noexcept;
  static const void* clapGetExtension(const clap_plugin_t* plugin, const char* id) noexcept;
  static void clapOnMainThread(const clap_plugin_t* plugin) noexcept;

  static uint32_t clapParamsCount(const clap_plugin_t* plugin) noexcept;
  static bool clapParamsInfo(const clap_plugin_t* plugin, uint32_t paramIndex, clap_param_info_t* info) noexcept;
  static bool clapParamsValue(const clap_plugin_t* plugin, clap_id paramId, double* value) noexcept;
  static bool clapParamsValueToText(const clap_plugin_t* plugin, clap_id paramId, double value, char* display,
                                    uint32_t size) noexcept;
  static bool clapParamsTextToValue(const clap_plugin_t* plugin, clap_id paramId, const char* display,
                                    double* value) noexcept;
  static void clapParamsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                              const clap_output_events_t* out) noexcept;
  static bool clapStateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) noexcept;
  static bool clapStateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) noexcept;
  static bool clapPresetLoadFromLocation(const clap_plugin_t* plugin, uint32_t locationKind, const char* location,
                                         const char* loadKey) noexcept;
  static uint32_t clapAudioPortsCount(const clap_plugin_t* plugin, bool isInput) noexcept;
  static bool clapAudioPortsInfo(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                                 clap_audio_port_info_t* info) noexcept;
  static uint32_t clapAudioPortsConfigCount(const clap_plugin_t* plugin) noexcept;
  static bool clapAudioPortsGetConfig(const clap_plugin_t* plugin, uint32_t index,
                                      clap_audio_ports_config_t* config) noexcept;
  static bool clapAudioPortsSetConfig(const clap_plugin_t* plugin, clap_id configId) noexcept;
  static uint32_t clapLatencyGet(const clap_plugin_t* plugin) noexcept;
  static uint32_t clapTailGet(const clap_plugin_t* plugin) noexcept;
  static bool clapRenderHasHardRealtimeRequirement(const clap_plugin_t* plugin) noexcept;
  static bool clapRenderSet(const clap_plugin_t* plugin, clap_plugin_render_mode mode) noexcept;

  static bool clapGuiIsApiSupported(const clap_plugin_t* plugin, const char* api, bool isFloating) noexcept;
  static bool clapGuiGetPreferredApi(const clap_plugin_t* plugin, const char** api, bool* isFloating) noexcept;
  static bool clapGuiCreate(const clap_plugin_t* plugin, const char* api, bool isFloating) noexcept;
  static void clapGuiDestroy(const clap_plugin_t* plugin) noexcept;
  static bool clapGuiSetScale(const clap_plugin_t* plugin, double scale) noexcept;
  static bool clapGuiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) noexcept;
  static bool clapGuiCanResize(const clap_plugin_t* plugin) noexcept;
  static bool clapGuiGetResizeHints(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints) noexcept;
  static bool clapGuiAdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) noexcept;
  static bool clapGuiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height) noexcept;
  static bool clapGuiSetParent(const clap_plugin_t* plugin, const clap_window_t* window) noexcept;
  static bool clapGuiSetTransient(const clap_plugin_t* plugin, const clap_window_t* window) noexcept;
  static void clapGuiSuggestTitle(const clap_plugin_t* plugin, const char* title) noexcept;
  static bool clapGuiShow(const clap_plugin_t* plugin) noexcept;
  static bool clapGuiHide(const clap_plugin_t* plugin) noexcept;

  static const clap_plugin_params_t sParams;
  static const clap_plugin_gui_t sGui;
  static const clap_plugin_state_t sState;
  static const clap_plugin_preset_load_t sPresetLoad;
  static const clap_plugin_audio_ports_t sAudioPorts;
  static const clap_plugin_audio_ports_config_t sAudioPortsConfig;
  static const clap_plugin_latency_t sLatency;
  static const clap_plugin_tail_t sTail;
  static const clap_plugin_render_t sRender;

  clap_plugin_t mPlugin;
  const clap_host_t* const mHost;

  const clap_host_log_t* mHostLog = nullptr;
  const clap_host_thread_check_t* mHostThreadCheck = nullptr;
  const clap_host_params_t* mHostParams = nullptr;
  const clap_host_latency_t* mHostLatency = nullptr;
  const clap_host_tail_t* mHostTail = nullptr;
  const clap_host_state_t* mHostState = nullptr;
  const clap_host_gui_t* mHostGui = nullptr;
  const clap_host_preset_load_t* mHostPresetLoad = nullptr;
  const clap_host_track_info_t* mHostTrackInfo = nullptr;

  std::mutex mMainThreadQueueLock;
  std::vector<std::function<void()>> mMainThreadQueue;
};

} // namespace clap::helpers
