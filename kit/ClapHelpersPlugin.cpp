/*
 * Supplies the CLAP glue's behaviour: false defaults for the extension virtuals declared out of
 * line, the clap_plugin_t record built around this instance, host-extension lookup and checks, the
 * main-thread work queue, and the static C callbacks. Each callback recovers the instance through
 * from() and calls the matching virtual; those that can allocate catch every exception and answer
 * failure. The code needs this order: the constructor only stores the host, clapInit fetches its
 * extensions before init(), and clapDestroy calls willDestroy before deleting the instance.
 */
#include "ClapHelpersPlugin.h"

#include <cstdio>
#include <cstring>

namespace clap::helpers
{

// Default answers of the extension methods a subclass leaves alone.
bool Plugin::paramsInfo(uint32_t, clap_param_info_t*) const
{
  return false;
}
bool Plugin::paramsValue(clap_id, double*)
{
  return false;
}
bool Plugin::paramsValueToText(clap_id, double, char*, uint32_t)
{
  return false;
}
bool Plugin::paramsTextToValue(clap_id, const char*, double*)
{
  return false;
}
void Plugin::paramsFlush(const clap_input_events_t*, const clap_output_events_t*) {}
bool Plugin::audioPortsInfo(uint32_t, bool, clap_audio_port_info_t*) const
{
  return false;
}
bool Plugin::audioPortsGetConfig(uint32_t, clap_audio_ports_config_t*) const
{
  return false;
}

// plugin_data, the second field, is set to this; from() casts it back, which is how each static
// callback reaches the instance. Fields are set by position in clap_plugin_t's order, and no host
// extension is asked for yet.
Plugin::Plugin(const clap_plugin_descriptor_t* desc, const clap_host_t* host)
  : mPlugin{desc,
            this,
            clapInit,
            clapDestroy,
            clapActivate,
            clapDeactivate,
            clapStartProcessing,
            clapStopProcessing,
            clapReset,
            clapProcess,
            clapGetExtension,
            clapOnMainThread},
    mHost(host)
{}

// ---- Host services ----------------------------------------------------------

void Plugin::initHostExtensions()
{
  // Each lookup yields null when the host has no get_extension or does not offer the id, and
  // canUse* reads null as absent.
  mHostLog = hostExtension<clap_host_log_t>(CLAP_EXT_LOG);
  mHostThreadCheck = hostExtension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
  mHostParams = hostExtension<clap_host_params_t>(CLAP_EXT_PARAMS);
  mHostLatency = hostExtension<clap_host_latency_t>(CLAP_EXT_LATENCY);
  mHostTail = hostExtension<clap_host_tail_t>(CLAP_EXT_TAIL);
  mHostState = hostExtension<clap_host_state_t>(CLAP_EXT_STATE);
  mHostGui = hostExtension<clap_host_gui_t>(CLAP_EXT_GUI);
  mHostPresetLoad = hostExtension<clap_host_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  mHostTrackInfo = hostExtension<clap_host_track_info_t>(CLAP_EXT_TRACK_INFO);
  // The compat id is asked only when the stable one yields null, so a host offering both gets the
  // stable record.
  if (!mHostTrackInfo)
    mHostTrackInfo = hostExtension<clap_host_track_info_t>(CLAP_EXT_TRACK_INFO_COMPAT);
}

void Plugin::hostMisbehaving(const char* message) const
{
  // Without a host log callback the message goes to stderr, one line per call.
  if (canUseHostLog())
    mHostLog->log(mHost, CLAP_LOG_HOST_MISBEHAVING, message);
  else
    std::fprintf(stderr, "%s\n", message);
}

bool Plugin::canUseThreadCheck() const
{
  // Both callbacks must be present, though isMainThread calls only is_main_thread.
  return mHostThreadCheck && mHostThreadCheck->is_main_thread && mHostThreadCheck->is_audio_thread;
}

bool Plugin::canUseHostParams() const
{
  if (!mHostParams)
    return false;
  // A partial record is reported and refused on each check, so a host lacking request_flush logs
  // once per call here.
  if (mHostParams->rescan && mHostParams->clear && mHostParams->request_flush)
    return true;
  hostMisbehaving("clap_host_params is partially implemented");
  return false;
}

bool Plugin::canUseHostPresetLoad() const
{
  if (!mHostPresetLoad)
    return false;
  if (mHostPresetLoad->on_error && mHostPresetLoad->loaded)
    return true;
  hostMisbehaving("clap_host_preset_load is partially implemented");
  return false;
}

bool Plugin::canUseHostTrackInfo() const
{
  if (!mHostTrackInfo)
    return false;
  if (mHostTrackInfo->get)
    return true;
  hostMisbehaving("clap_host_track_info is partially implemented");
  return false;
}

bool Plugin::canUseHostTail() const
{
  if (!mHostTail)
    return false;
  if (mHostTail->changed)
    return true;
  hostMisbehaving("clap_host_tail is partially implemented");
  return false;
}

bool Plugin::isMainThread() const
{
  // Without a complete thread check this answers false even on the main thread, so runOnMainThread
  // then queues all work and waits for the host's callback.
  return canUseThreadCheck() && mHostThreadCheck->is_main_thread(mHost);
}

void Plugin::runOnMainThread(std::function<void()> work)
{
  if (isMainThread())
  {
    work();
    return;
  }
  {
    // The lock covers only the push, so request_callback is made without holding it.
    std::lock_guard<std::mutex> lock(mMainThreadQueueLock);
    mMainThreadQueue.push_back(std::move(work));
  }
  // With no request_callback the work waits in the queue until the host next calls on_main_thread
  // on its own.
  if (mHost && mHost->request_callback)
    mHost->request_callback(mHost);
}

void Plugin::onMainThread()
{
  std::vector<std::function<void()>> queue;
  {
    std::lock_guard<std::mutex> lock(mMainThreadQueueLock);
    // Swapping under the lock and running outside it lets queued work call runOnMainThread again
    // without deadlock; work it queues lands in the member queue for a later callback.
    queue.swap(mMainThreadQueue);
  }
  // An exception from one item leaves this loop, dropping the items after it with the local
  // vector; clapOnMainThread then swallows it.
  for (auto& work : queue)
    work();
}

// ---- Extension records --------------------------------------------------------

const clap_plugin_params_t Plugin::sParams = {clapParamsCount,       clapParamsInfo,        clapParamsValue,
                                              clapParamsValueToText, clapParamsTextToValue, clapParamsFlush};
// These records, like sParams, are initialised by position and must follow their struct's field
// order.
const clap_plugin_state_t Plugin::sState = {clapStateSave, clapStateLoad};
const clap_plugin_preset_load_t Plugin::sPresetLoad = {clapPresetLoadFromLocation};
const clap_plugin_audio_ports_t Plugin::sAudioPorts = {clapAudioPortsCount, clapAudioPortsInfo};
const clap_plugin_audio_ports_config_t Plugin::sAudioPortsConfig = {clapAudioPortsConfigCount, clapAudioPortsGetConfig,
                                                                    clapAudioPortsSetConfig};
const clap_plugin_latency_t Plugin::sLatency = {clapLatencyGet};
const clap_plugin_tail_t Plugin::sTail = {clapTailGet};
const clap_plugin_render_t Plugin::sRender = {clapRenderHasHardRealtimeRequirement, clapRenderSet};

// ---- C callbacks ----------------------------------------------------------------
// No exception may cross into the host: callbacks that can allocate answer
// failure instead.

bool Plugin::clapInit(const clap_plugin_t* plugin) noexcept
{
  try
  {
    // init() runs after initHostExtensions, so a subclass may use canUse* and the host accessors
    // inside it; an exception from either step answers false.
    Plugin& self = from(plugin);
    self.initHostExtensions();
    return self.init();
  }
  catch (...)
  {
    return false;
  }
}

void Plugin::clapDestroy(const clap_plugin_t* plugin) noexcept
{
  Plugin& self = from(plugin);
  // willDestroy runs while the subclass part still exists; after delete the record is gone with
  // the instance. With no try block, an exception here ends the process through std::terminate.
  self.willDestroy();
  delete &self;
}

bool Plugin::clapActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrameCount,
                          uint32_t maxFrameCount) noexcept
{
  try
  {
    return from(plugin).activate(sampleRate, minFrameCount, maxFrameCount);
  }
  catch (...)
  {
    return false;
  }
}

void Plugin::clapDeactivate(const clap_plugin_t* plugin) noexcept
{
  // These lifecycle callbacks forward without a try block, relying on the virtuals not throwing.
  from(plugin).deactivate();
}
bool Plugin::clapStartProcessing(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).startProcessing();
}
void Plugin::clapStopProcessing(const clap_plugin_t* plugin) noexcept
{
  from(plugin).stopProcessing();
}
void Plugin::clapReset(const clap_plugin_t* plugin) noexcept
{
  from(plugin).reset();
}

clap_process_status Plugin::clapProcess(const clap_plugin_t* plugin, const clap_process_t* process) noexcept
{
  return from(plugin).process(process);
}

const void* Plugin::clapGetExtension(const clap_plugin_t* plugin, const char* id) noexcept
{
  // A null id answers null before strcmp could read it.
  if (!id)
    return nullptr;
  const Plugin& self = from(plugin);
  // A record is handed out only when the id matches and the subclass claims the extension;
  // otherwise later checks run and the answer ends as null.
  if (!std::strcmp(id, CLAP_EXT_PARAMS) && self.implementsParams())
    return &sParams;
  if (!std::strcmp(id, CLAP_EXT_STATE) && self.implementsState())
    return &sState;
  // Both preset-load ids yield the same record.
  if ((!std::strcmp(id, CLAP_EXT_PRESET_LOAD) || !std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT)) &&
      self.implementsPresetLoad())
    return &sPresetLoad;
  if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS) && self.implementsAudioPorts())
    return &sAudioPorts;
  if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS_CONFIG) && self.implementsAudioPortsConfig())
    return &sAudioPortsConfig;
  if (!std::strcmp(id, CLAP_EXT_LATENCY) && self.implementsLatency())
    return &sLatency;
  if (!std::strcmp(id, CLAP_EXT_TAIL) && self.implementsTail())
    return &sTail;
  if (!std::strcmp(id, CLAP_EXT_RENDER) && self.implementsRender())
    return &sRender;
  return nullptr;
}

void Plugin::clapOnMainThread(const clap_plugin_t* plugin) noexcept
{
  // on_main_thread has no way to report failure, so exceptions stop here.
  try
  {
    from(plugin).onMainThread();
  }
  catch (...)
  {}
}

uint32_t Plugin::clapParamsCount(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).paramsCount();
}

bool Plugin::clapParamsInfo(const clap_plugin_t* plugin, uint32_t paramIndex, clap_param_info_t* info) noexcept
{
  // A null info answers false without calling the virtual; the same guard stands on the other
  // out-pointer callbacks below.
  return info && from(plugin).paramsInfo(paramIndex, info);
}

bool Plugin::clapParamsValue(const clap_plugin_t* plugin, clap_id paramId, double* value) noexcept
{
  return value && from(plugin).paramsValue(paramId, value);
}

bool Plugin::clapParamsValueToText(const clap_plugin_t* plugin, clap_id paramId, double value, char* display,
                                   uint32_t size) noexcept
{
  try
  {
    // A null buffer or a size of zero answers false, so the virtual is only called with room for
    // at least one byte.
    return display && size > 0 && from(plugin).paramsValueToText(paramId, value, display, size);
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapParamsTextToValue(const clap_plugin_t* plugin, clap_id paramId, const char* display,
                                   double* value) noexcept
{
  try
  {
    return display && value && from(plugin).paramsTextToValue(paramId, display, value);
  }
  catch (...)
  {
    return false;
  }
}

void Plugin::clapParamsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                             const clap_output_events_t* out) noexcept
{
  from(plugin).paramsFlush(in, out);
}

bool Plugin::clapStateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) noexcept
{
  try
  {
    // An exception while saving or loading answers false, the same answer as the defaults that
    // refuse state.
    return from(plugin).stateSave(stream);
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapStateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) noexcept
{
  try
  {
    return from(plugin).stateLoad(stream);
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapPresetLoadFromLocation(const clap_plugin_t* plugin, uint32_t locationKind, const char* location,
                                        const char* loadKey) noexcept
{
  try
  {
    return from(plugin).presetLoadFromLocation(locationKind, location, loadKey);
  }
  catch (...)
  {
    return false;
  }
}

uint32_t Plugin::clapAudioPortsCount(const clap_plugin_t* plugin, bool isInput) noexcept
{
  // The default offers zero ports in each direction.
  return from(plugin).audioPortsCount(isInput);
}

bool Plugin::clapAudioPortsInfo(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                                clap_audio_port_info_t* info) noexcept
{
  return info && from(plugin).audioPortsInfo(index, isInput, info);
}

uint32_t Plugin::clapAudioPortsConfigCount(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).audioPortsConfigCount();
}

bool Plugin::clapAudioPortsGetConfig(const clap_plugin_t* plugin, uint32_t index,
                                     clap_audio_ports_config_t* config) noexcept
{
  // The configuration's name is built in memory.
  try
  {
    return config && from(plugin).audioPortsGetConfig(index, config);
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapAudioPortsSetConfig(const clap_plugin_t* plugin, clap_id configId) noexcept
{
  // The id reaches the virtual unchecked; the default refuses every id.
  return from(plugin).audioPortsSetConfig(configId);
}

uint32_t Plugin::clapLatencyGet(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).latencyGet();
}
uint32_t Plugin::clapTailGet(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).tailGet();
}

bool Plugin::clapRenderHasHardRealtimeRequirement(const clap_plugin_t* plugin) noexcept
{
  // Neither render callback catches exceptions; the defaults claim no hard real-time need and
  // refuse every mode.
  return from(plugin).renderHasHardRealtimeRequirement();
}

bool Plugin::clapRenderSet(const clap_plugin_t* plugin, clap_plugin_render_mode mode) noexcept
{
  return from(plugin).renderSetMode(mode);
}

} // namespace clap::helpers
