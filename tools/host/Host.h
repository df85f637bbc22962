// The host record one plug-in instance receives, with the host-side extensions a plug-in
// fetches: log, thread-check, params, gui, preset-load, track-info, state, latency, tail,
// audio-ports and audio-ports-config. Every call the plug-in makes is recorded (see
// HostCalls) together with its thread, and calls made on a thread CLAP does not allow are
// noted as violations.
//
// The main thread is the thread that constructs the Host; the instance names its audio
// thread. Before the plug-in's init, a test can remove an extension or clear one of its
// callbacks to exercise the plug-in's handling of a partial host.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "clap/clap.h"
#include "tools/host/HostCalls.h"

namespace quorvel::host
{

// The host's extension records; editable before the plug-in's init.
struct HostExtensions
{
  clap_host_log_t log;
  clap_host_thread_check_t threadCheck;
  clap_host_params_t params;
  clap_host_gui_t gui;
  clap_host_preset_load_t presetLoad;
  clap_host_track_info_t trackInfo;
  clap_host_state_t state;
  clap_host_latency_t latency;
  clap_host_tail_t tail;
  clap_host_audio_ports_t audioPorts;
  clap_host_audio_ports_config_t audioPortsConfig;
};

class Host
{
public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const clap_host_t* Record() const { return &mRecord; }

  // --- Configuration, before the plug-in's init ------------------------------------
  HostExtensions& Extensions() { return mExtensions; }
  // get_extension answers null for this id from now on.
  void RemoveExtension(std::string_view id);
  // What track-info get answers; nullopt makes it answer false (the default).
  void SetTrackInfo(std::optional<clap_track_info_t> info);
  // What gui request_resize answers (true by default).
  void SetResizeAnswer(bool accept) { mResizeAnswer = accept; }
  // Also print the plug-in's log lines on the standard error stream.
  void SetEchoLog(bool echo) { mEchoLog = echo; }

  // --- Threads --------------------------------------------------------------------
  std::thread::id MainThread() const { return mMainThread; }
  // Set by the instance before the plug-in exists; a host serves one instance at a time.
  void SetAudioThread(std::thread::id id) { mAudioThread = id; }
  std::thread::id AudioThreadId() const { return mAudioThread; }
  bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }
  bool IsAudioThread() const { return std::this_thread::get_id() == mAudioThread; }
  CallThread CurrentThread() const;

  // --- Instance progress, told by the instance ------------------------------------
  // From here on the plug-in may use the host's extensions.
  void NotePluginInitStarted() { mPluginInitStarted = true; }
  // The instance is gone: the host may serve a new one.
  void Detach();

  // --- What the plug-in did -------------------------------------------------------
  HostCalls Calls() const;
  void ClearCalls();
  // Every wrong-thread or malformed call since the host was made, ClearCalls or not.
  std::vector<std::string> AllViolations() const;
  // Takes the pending request_callback or request_flush (true if there was one).
  bool TakeCallbackRequest() { return mCallbackPending.exchange(false); }
  bool TakeFlushRequest() { return mFlushPending.exchange(false); }

private:
  static Host& From(const clap_host_t* host);
  template <typename AddFn>
  void RecordCall(const char* what, bool allowedHere, AddFn&& add);

  static const void* GetExtension(const clap_host_t* host, const char* id) noexcept;
  static void RequestRestart(const clap_host_t* host) noexcept;
  static void RequestProcess(const clap_host_t* host) noexcept;
  static void RequestCallback(const clap_host_t* host) noexcept;

  static void Log(const clap_host_t* host, clap_log_severity severity, const char* msg) noexcept;
  static bool IsMainThreadCb(const clap_host_t* host) noexcept;
  static bool IsAudioThreadCb(const clap_host_t* host) noexcept;
  static void ParamsRescan(const clap_host_t* host, clap_param_rescan_flags flags) noexcept;
  static void ParamsClear(const clap_host_t* host, clap_id paramId, clap_param_clear_flags flags) noexcept;
  static void ParamsRequestFlush(const clap_host_t* host) noexcept;
  static void GuiResizeHintsChanged(const clap_host_t* host) noexcept;
  static bool GuiRequestResize(const clap_host_t* host, uint32_t width, uint32_t height) noexcept;
  static bool GuiRequestShow(const clap_host_t* host) noexcept;
  static bool GuiRequestHide(const clap_host_t* host) noexcept;
  static void GuiClosed(const clap_host_t* host, bool wasDestroyed) noexcept;
  static void PresetOnError(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey,
                            int32_t osError, const char* msg) noexcept;
  static void PresetLoaded(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey) noexcept;
  static bool TrackInfoGet(const clap_host_t* host, clap_track_info_t* info) noexcept;
  static void StateMarkDirty(const clap_host_t* host) noexcept;
  static void LatencyChanged(const clap_host_t* host) noexcept;
  static void TailChanged(const clap_host_t* host) noexcept;
  static bool AudioPortsIsRescanFlagSupported(const clap_host_t* host, uint32_t flag) noexcept;
  static void AudioPortsRescan(const clap_host_t* host, uint32_t flags) noexcept;
  static void AudioPortsConfigRescan(const clap_host_t* host) noexcept;

  clap_host_t mRecord;
  HostExtensions mExtensions;
  std::set<std::string, std::less<>> mRemoved;
  std::optional<clap_track_info_t> mTrackInfo;
  bool mResizeAnswer = true;
  bool mEchoLog = false;

  const std::thread::id mMainThread;
  std::thread::id mAudioThread;
  std::atomic<bool> mPluginInitStarted = false;
  std::atomic<bool> mCallbackPending = false;
  std::atomic<bool> mFlushPending = false;

  // The plug-in may call from its own threads (timers, editor) as well.
  mutable std::mutex mMutex;
  HostCalls mCalls;
  std::vector<std::string> mClearedViolations;
};

} // namespace quorvel::host
