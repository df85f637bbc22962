/*
 * Implements the host callbacks a plug-in reaches through the clap_host_t record. Each static
 * callback recovers the Host from host_data, then goes through RecordCall, which under one mutex
 * appends the call to mCalls, tagged with the calling thread, plus a violation when init has not
 * started or the thread is not allowed. get_extension answers with the address of a record in
 * mExtensions unless the id was removed. request_callback and request_flush also raise atomic
 * flags that the owner later takes. ClearCalls moves violations aside so AllViolations still
 * reports them.
 */
#include "tools/host/Host.h"

#include <cstdio>
#include <cstring>

namespace quorvel::host
{

namespace
{

// Turns null into nullopt, so a recorded call keeps a null pointer apart from an empty string.
std::optional<std::string> OptionalText(const char* text)
{
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Used only for echoed log lines; a severity outside the listed values prints as unknown instead
// of failing.
const char* SeverityName(clap_log_severity severity)
{
  switch (severity)
  {
    case CLAP_LOG_DEBUG: return "debug";
    case CLAP_LOG_INFO: return "info";
    case CLAP_LOG_WARNING: return "warning";
    case CLAP_LOG_ERROR: return "error";
    case CLAP_LOG_FATAL: return "fatal";
    case CLAP_LOG_HOST_MISBEHAVING: return "host misbehaving";
    case CLAP_LOG_PLUGIN_MISBEHAVING: return "plug-in misbehaving";
    default: return "unknown severity";
  }
}

} // namespace

// The switch covers all three enumerators; "?" is reached only for a value cast in from outside
// the enum.
const char* CallThreadName(CallThread thread)
{
  switch (thread)
  {
    case CallThread::kMain: return "main thread";
    case CallThread::kAudio: return "audio thread";
    case CallThread::kOther: return "another thread";
  }
  return "?";
}

// host_data is this, which is how From finds the Host again, so the Host must not move while a
// plug-in holds the record. The extension initialisers follow HostExtensions' field order and each
// CLAP struct's field order. The constructing thread becomes the main thread.
Host::Host()
  : mRecord{CLAP_VERSION_INIT,
            this,
            "quorvel-host",
            "Quorvel",
            "",
            "1.0.0",
            &Host::GetExtension,
            &Host::RequestRestart,
            &Host::RequestProcess,
            &Host::RequestCallback},
    mExtensions{
        {&Host::Log},
        {&Host::IsMainThreadCb, &Host::IsAudioThreadCb},
        {&Host::ParamsRescan, &Host::ParamsClear, &Host::ParamsRequestFlush},
        {&Host::GuiResizeHintsChanged, &Host::GuiRequestResize, &Host::GuiRequestShow, &Host::GuiRequestHide,
         &Host::GuiClosed},
        {&Host::PresetOnError, &Host::PresetLoaded},
        {&Host::TrackInfoGet},
        {&Host::StateMarkDirty},
        {&Host::LatencyChanged},
        {&Host::TailChanged},
        {&Host::AudioPortsIsRescanFlagSupported, &Host::AudioPortsRescan},
        {&Host::AudioPortsConfigRescan},
    },
    mMainThread(std::this_thread::get_id())
{}

// A default thread id matches no running thread, so IsAudioThread is false everywhere until
// SetAudioThread. Resetting the init flag makes calls before the next instance's init count as
// violations. Recorded calls, removed extensions and track info are kept.
void Host::Detach()
{
  mAudioThread = std::thread::id();
  mPluginInitStarted = false;
  mCallbackPending = false;
  mFlushPending = false;
}

// The transparent comparator lets get_extension look ids up as string_view; adding an id twice has
// no further effect.
void Host::RemoveExtension(std::string_view id)
{
  mRemoved.emplace(id);
}

void Host::SetTrackInfo(std::optional<clap_track_info_t> info)
{
  mTrackInfo = info;
}

// Main is tested first, so a thread that is both main and audio reports as kMain.
CallThread Host::CurrentThread() const
{
  if (IsMainThread())
    return CallThread::kMain;
  if (IsAudioThread())
    return CallThread::kAudio;
  return CallThread::kOther;
}

// Returns a copy taken under the lock, so the caller reads a fixed snapshot while plug-in threads
// keep recording.
HostCalls Host::Calls() const
{
  std::lock_guard lock(mMutex);
  return mCalls;
}

// Violations are saved before the reset, so clearing between test steps never hides a misbehaving
// call from AllViolations.
void Host::ClearCalls()
{
  std::lock_guard lock(mMutex);
  mClearedViolations.insert(mClearedViolations.end(), mCalls.violations.begin(), mCalls.violations.end());
  mCalls = HostCalls{};
}

// Cleared violations come first, then current ones, keeping the order in which they were recorded.
std::vector<std::string> Host::AllViolations() const
{
  std::lock_guard lock(mMutex);
  std::vector<std::string> all = mClearedViolations;
  all.insert(all.end(), mCalls.violations.begin(), mCalls.violations.end());
  return all;
}

// Only valid for a record made by a Host; host_data is cast back without a check.
Host& Host::From(const clap_host_t* host)
{
  return *static_cast<Host*>(host->host_data);
}

// Records one call under the lock, with a violation when the plug-in called before its
// init or from a thread the call does not allow.
template <typename AddFn>
void Host::RecordCall(const char* what, bool allowedHere, AddFn&& add)
{
  // The thread is read before the lock is taken, since reading it needs no shared state.
  const CallThread thread = CurrentThread();
  std::lock_guard lock(mMutex);
  // Both checks can fire for one call, giving two violations: the pre-init one, then the thread
  // one.
  if (!mPluginInitStarted)
    mCalls.violations.push_back(std::string(what) + " called before the plug-in's init");
  if (!allowedHere)
    mCalls.violations.push_back(std::string(what) + " called on the " + CallThreadName(thread));
  // add gets the thread, so each recorded entry carries where the call was made.
  add(mCalls, thread);
}

// --- clap_host_t --------------------------------------------------------------------

const void* Host::GetExtension(const clap_host_t* host, const char* id) noexcept
{
  Host& self = From(host);
  // A null id is recorded only as a violation and not as a query; a pre-init violation may still
  // be added alongside it.
  if (id == nullptr)
  {
    self.RecordCall("get_extension", true, [](HostCalls& calls, CallThread) {
      calls.violations.emplace_back("get_extension called with a null id");
    });
    return nullptr;
  }
  self.RecordCall("get_extension", true,
                  [id](HostCalls& calls, CallThread) { calls.extensionQueries.emplace_back(id); });
  // The removal check comes after recording, so queries for removed ids still appear in
  // extensionQueries.
  if (self.mRemoved.count(std::string_view(id)) != 0)
    return nullptr;

  HostExtensions& ext = self.mExtensions;
  const std::string_view name(id);
  // Each answer points into mExtensions, so callbacks cleared through Extensions() before init are
  // what the plug-in sees; each compat id maps to the same record as its current id.
  if (name == CLAP_EXT_LOG)
    return &ext.log;
  if (name == CLAP_EXT_THREAD_CHECK)
    return &ext.threadCheck;
  if (name == CLAP_EXT_PARAMS)
    return &ext.params;
  if (name == CLAP_EXT_GUI)
    return &ext.gui;
  if (name == CLAP_EXT_PRESET_LOAD || name == CLAP_EXT_PRESET_LOAD_COMPAT)
    return &ext.presetLoad;
  if (name == CLAP_EXT_TRACK_INFO || name == CLAP_EXT_TRACK_INFO_COMPAT)
    return &ext.trackInfo;
  if (name == CLAP_EXT_STATE)
    return &ext.state;
  if (name == CLAP_EXT_LATENCY)
    return &ext.latency;
  if (name == CLAP_EXT_TAIL)
    return &ext.tail;
  if (name == CLAP_EXT_AUDIO_PORTS)
    return &ext.audioPorts;
  if (name == CLAP_EXT_AUDIO_PORTS_CONFIG)
    return &ext.audioPortsConfig;
  return nullptr;
}

void Host::RequestRestart(const clap_host_t* host) noexcept
{
  From(host).RecordCall("request_restart", true,
                        [](HostCalls& calls, CallThread t) { calls.restartRequests.push_back(t); });
}

void Host::RequestProcess(const clap_host_t* host) noexcept
{
  From(host).RecordCall("request_process", true,
                        [](HostCalls& calls, CallThread t) { calls.processRequests.push_back(t); });
}

void Host::RequestCallback(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  self.RecordCall("request_callback", true,
                  [](HostCalls& calls, CallThread t) { calls.callbackRequests.push_back(t); });
  // The flag is raised after recording; several requests before TakeCallbackRequest leave one
  // pending flag but one entry each in callbackRequests.
  self.mCallbackPending = true;
}

// --- log, thread-check ----------------------------------------------------------------

void Host::Log(const clap_host_t* host, clap_log_severity severity, const char* msg) noexcept
{
  Host& self = From(host);
  // The message is copied before the lambda runs; null becomes an empty message plus a violation.
  const std::string text = msg != nullptr ? msg : "";
  self.RecordCall("log", true, [&](HostCalls& calls, CallThread t) {
    if (msg == nullptr)
      calls.violations.emplace_back("log called with a null message");
    calls.logs.push_back({severity, text, t});
  });
  // Echoing happens after RecordCall has returned, so the print does not hold the mutex.
  if (self.mEchoLog)
    std::fprintf(stderr, "[plug-in %s] %s\n", SeverityName(severity), text.c_str());
}

bool Host::IsMainThreadCb(const clap_host_t* host) noexcept
{
  return From(host).IsMainThread();
}

bool Host::IsAudioThreadCb(const clap_host_t* host) noexcept
{
  return From(host).IsAudioThread();
}

// --- params -------------------------------------------------------------------------

void Host::ParamsRescan(const clap_host_t* host, clap_param_rescan_flags flags) noexcept
{
  Host& self = From(host);
  // Allowed only on the main thread; any other thread adds a violation, though the call is still
  // recorded.
  self.RecordCall("params rescan", self.IsMainThread(), [flags](HostCalls& calls, CallThread t) {
    calls.paramsRescans.push_back({flags, t});
  });
}

void Host::ParamsClear(const clap_host_t* host, clap_id paramId, clap_param_clear_flags flags) noexcept
{
  Host& self = From(host);
  self.RecordCall("params clear", self.IsMainThread(), [=](HostCalls& calls, CallThread t) {
    calls.paramsClears.push_back({paramId, flags, t});
  });
}

void Host::ParamsRequestFlush(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  // Allowed on every thread except the audio thread; the flag is raised wherever the call comes
  // from.
  self.RecordCall("params request_flush", !self.IsAudioThread(),
                  [](HostCalls& calls, CallThread t) { calls.paramsFlushRequests.push_back(t); });
  self.mFlushPending = true;
}

// --- gui ----------------------------------------------------------------------------

void Host::GuiResizeHintsChanged(const clap_host_t* host) noexcept
{
  From(host).RecordCall("gui resize_hints_changed", true,
                        [](HostCalls& calls, CallThread t) { calls.resizeHintsChanges.push_back(t); });
}

bool Host::GuiRequestResize(const clap_host_t* host, uint32_t width, uint32_t height) noexcept
{
  Host& self = From(host);
  self.RecordCall("gui request_resize", true, [=](HostCalls& calls, CallThread t) {
    calls.resizeRequests.push_back({width, height, t});
  });
  // Nothing is resized; the answer is only the one set through SetResizeAnswer, true by default.
  return self.mResizeAnswer;
}

bool Host::GuiRequestShow(const clap_host_t* host) noexcept
{
  From(host).RecordCall("gui request_show", true,
                        [](HostCalls& calls, CallThread t) { calls.showRequests.push_back(t); });
  // Only recorded; the request is answered false.
  return false;
}

bool Host::GuiRequestHide(const clap_host_t* host) noexcept
{
  From(host).RecordCall("gui request_hide", true,
                        [](HostCalls& calls, CallThread t) { calls.hideRequests.push_back(t); });
  return false;
}

void Host::GuiClosed(const clap_host_t* host, bool wasDestroyed) noexcept
{
  From(host).RecordCall("gui closed", true,
                        [wasDestroyed](HostCalls& calls, CallThread) { calls.guiClosed.push_back(wasDestroyed); });
}

// --- preset-load, track-info, state, latency, tail ------------------------------------

void Host::PresetOnError(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey,
                         int32_t osError, const char* msg) noexcept
{
  Host& self = From(host);
  // Capturing by reference is sound because RecordCall runs the lambda before this function
  // returns.
  self.RecordCall("preset-load on_error", self.IsMainThread(), [&](HostCalls& calls, CallThread t) {
    calls.presetErrors.push_back(
        {kind, OptionalText(location), OptionalText(loadKey), osError, msg != nullptr ? msg : "", t});
  });
}

void Host::PresetLoaded(const clap_host_t* host, uint32_t kind, const char* location, const char* loadKey) noexcept
{
  Host& self = From(host);
  self.RecordCall("preset-load loaded", self.IsMainThread(), [&](HostCalls& calls, CallThread t) {
    calls.presetsLoaded.push_back({kind, OptionalText(location), OptionalText(loadKey), t});
  });
}

bool Host::TrackInfoGet(const clap_host_t* host, clap_track_info_t* info) noexcept
{
  Host& self = From(host);
  self.RecordCall("track-info get", self.IsMainThread(),
                  [](HostCalls& calls, CallThread t) { calls.trackInfoQueries.push_back(t); });
  // The query is recorded either way; with no configured info or a null out-pointer the answer is
  // false and info is untouched.
  if (!self.mTrackInfo || info == nullptr)
    return false;
  *info = *self.mTrackInfo;
  return true;
}

void Host::StateMarkDirty(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  self.RecordCall("state mark_dirty", self.IsMainThread(),
                  [](HostCalls& calls, CallThread t) { calls.stateMarkedDirty.push_back(t); });
}

void Host::LatencyChanged(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  self.RecordCall("latency changed", self.IsMainThread(),
                  [](HostCalls& calls, CallThread t) { calls.latencyChanges.push_back(t); });
}

void Host::TailChanged(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  // Unlike the other notifications here, this one is allowed only on the audio thread.
  self.RecordCall("tail changed", self.IsAudioThread(),
                  [](HostCalls& calls, CallThread t) { calls.tailChanges.push_back(t); });
}

// --- audio-ports, audio-ports-config -------------------------------------------------

bool Host::AudioPortsIsRescanFlagSupported(const clap_host_t* host, uint32_t) noexcept
{
  Host& self = From(host);
  // Only a possible violation is recorded, and every flag is answered as supported.
  self.RecordCall("audio-ports is_rescan_flag_supported", self.IsMainThread(), [](HostCalls&, CallThread) {});
  return true;
}

void Host::AudioPortsRescan(const clap_host_t* host, uint32_t flags) noexcept
{
  Host& self = From(host);
  // Only the flags are kept; this list, unlike most, does not record the thread.
  self.RecordCall("audio-ports rescan", self.IsMainThread(),
                  [flags](HostCalls& calls, CallThread) { calls.audioPortsRescans.push_back(flags); });
}

void Host::AudioPortsConfigRescan(const clap_host_t* host) noexcept
{
  Host& self = From(host);
  self.RecordCall("audio-ports-config rescan", self.IsMainThread(),
                  [](HostCalls& calls, CallThread t) { calls.audioPortsConfigRescans.push_back(t); });
}

} // namespace quorvel::host
