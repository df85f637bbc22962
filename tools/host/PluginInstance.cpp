/*
 * Drives one plug-in through CLAP's life cycle and its extensions. Most calls first check that
 * they run on the host's main thread, then compare mState with what the call needs, and either
 * refuse with the reason kept in mError or call the plug-in, handing audio-thread calls to mAudio
 * and waiting for them. Init moves mState from created to initialised, Activate to active,
 * StartProcessing to processing, and StopProcessing and Deactivate step back down. Extension
 * records are fetched on each call and rejected when any callback is null. Process advances a
 * steady-time counter that Activate resets.
 */
#include "tools/host/PluginInstance.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::host
{

namespace
{

// Names of the plug-in record's callbacks in field order, for the completeness check.
constexpr const char* kPluginCallbacks[] = {
    "init",  "destroy", "activate",      "deactivate",    "start_processing", "stop_processing",
    "reset", "process", "get_extension", "on_main_thread"};

// Returns the name of the first null callback in the plug-in record, or null when all ten are set.
const char* MissingPluginCallback(const clap_plugin_t& p)
{
  const void* callbacks[] = {reinterpret_cast<const void*>(p.init),
                             reinterpret_cast<const void*>(p.destroy),
                             reinterpret_cast<const void*>(p.activate),
                             reinterpret_cast<const void*>(p.deactivate),
                             reinterpret_cast<const void*>(p.start_processing),
                             reinterpret_cast<const void*>(p.stop_processing),
                             reinterpret_cast<const void*>(p.reset),
                             reinterpret_cast<const void*>(p.process),
                             reinterpret_cast<const void*>(p.get_extension),
                             reinterpret_cast<const void*>(p.on_main_thread)};
  // Both arrays list the fields in the same order, so index i names the same field in each.
  for (size_t i = 0; i < std::size(callbacks); ++i)
    if (callbacks[i] == nullptr)
      return kPluginCallbacks[i];
  return nullptr;
}

} // namespace

// The checks run before anything is created: a wrong thread or a host that already serves an
// instance fails with no plug-in made.
std::unique_ptr<PluginInstance> PluginInstance::Create(const PluginModule& module, Host& host,
                                                       std::string_view pluginId, HostError& error)
{
  if (!host.IsMainThread())
  {
    error.Set(HostErrorCode::kWrongState, "instances are created on the host's main thread");
    return nullptr;
  }
  // The constructor registers the instance's audio thread with the host, so a set id here means
  // another instance holds this host.
  if (host.AudioThreadId() != std::thread::id())
  {
    error.Set(HostErrorCode::kWrongState, "this host already serves an instance");
    return nullptr;
  }
  const clap_plugin_descriptor_t* desc = module.FindDescriptor(pluginId, error);
  if (desc == nullptr)
    return nullptr;

  // The instance is built before create_plugin, so the host already knows its audio thread when
  // the plug-in receives the host record. On any return below without a plug-in, the unique_ptr
  // destroys the instance with mPlugin still null, and only Detach runs.
  std::unique_ptr<PluginInstance> instance(new PluginInstance(host, desc));
  const clap_plugin_factory_t* factory = module.PluginFactory(error);
  const clap_plugin_t* plugin = factory->create_plugin(factory, host.Record(), desc->id);
  if (plugin == nullptr)
  {
    error.Set(HostErrorCode::kCreateRefused, std::string("create_plugin refused '") + desc->id + "'");
    return nullptr;
  }
  // A record with a null callback or no descriptor is destroyed at once (if it has destroy) and
  // reported as refused. Later calls can therefore invoke every callback without checking it.
  if (const char* missing = MissingPluginCallback(*plugin); missing != nullptr || plugin->desc == nullptr)
  {
    if (plugin->destroy != nullptr)
      plugin->destroy(plugin);
    error.Set(HostErrorCode::kCreateRefused, std::string("the plug-in record of '") + desc->id + "' lacks " +
                                                 (missing != nullptr ? missing : "its descriptor"));
    return nullptr;
  }
  // mPlugin is set only for a complete record; the destructor uses it to decide whether the
  // plug-in must be torn down.
  instance->mPlugin = plugin;
  return instance;
}

PluginInstance::PluginInstance(Host& host, const clap_plugin_descriptor_t* descriptor)
  : mHost(host),
    mDescriptor(descriptor)
{
  mHost.SetAudioThread(mAudio.Id());
}

// Steps down in CLAP's order: stop processing, then deactivate, then destroy, so each call finds
// the state it expects. StopProcessing runs on the audio thread and the other calls here on the
// main thread.
PluginInstance::~PluginInstance()
{
  if (mPlugin != nullptr)
  {
    RequireMainThread("destroy");
    if (mState == State::kProcessing)
      StopProcessing();
    if (mState == State::kActive)
      Deactivate();
    mPlugin->destroy(mPlugin);
  }
  mHost.Detach();
}

void PluginInstance::RequireMainThread(const char* call) const
{
  if (mHost.IsMainThread())
    return;
  // A host that calls off the main thread is broken; carrying on would hide it.
  std::fprintf(stderr, "quorvel-host: %s must be called on the host's main thread\n", call);
  std::abort();
}

// Returns false so that refusing callers can write return Refuse(...).
bool PluginInstance::Refuse(HostErrorCode code, std::string message)
{
  mError.Set(code, std::move(message));
  return false;
}

const void* PluginInstance::RawExtension(const char* id) const
{
  // CLAP allows get_extension only from init on.
  if (mState == State::kCreated)
    return nullptr;
  return mPlugin->get_extension(mPlugin, id);
}

// Every plug-in extension record this host reads is a plain list of callbacks.
bool PluginInstance::AllCallbacksSet(const void* record, size_t size)
{
  using Callback = void (*)();
  // Counts whole pointer slots: a record of four callbacks on a 64-bit build is 32 bytes, which
  // gives 4 checks.
  const size_t count = size / sizeof(Callback);
  for (size_t i = 0; i < count; ++i)
  {
    Callback callback;
    // Each slot is copied out rather than read by casting the record to an array of pointers, a
    // type the record does not declare.
    std::memcpy(&callback, static_cast<const char*>(record) + i * sizeof(Callback), sizeof(Callback));
    if (callback == nullptr)
      return false;
  }
  return true;
}

// Unlike Extension, this neither checks the callbacks nor sets LastError when the extension is
// absent.
bool PluginInstance::HasExtension(const char* id)
{
  return RawExtension(id) != nullptr;
}

// --- Life cycle ------------------------------------------------------------------------

bool PluginInstance::Init()
{
  RequireMainThread("init");
  if (mState != State::kCreated)
    return Refuse(HostErrorCode::kWrongState, "init runs once, right after creation");
  mHost.NotePluginInitStarted();
  // On refusal mState stays kCreated, so Init may be called again.
  if (!mPlugin->init(mPlugin))
    return Refuse(HostErrorCode::kInitRefused, std::string("'") + mDescriptor->id + "' refused init");
  mState = State::kInitialised;
  return true;
}

bool PluginInstance::Activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
  RequireMainThread("activate");
  if (mState != State::kInitialised)
    return Refuse(HostErrorCode::kWrongState, "activate needs an initialised, inactive instance");
  // !(sampleRate > 0.0) also rejects NaN, which fails every comparison, and isfinite rejects
  // infinity. For example, 48000 with frames 1 to 512 passes, but 48000 with a minimum of 0 is
  // refused before the plug-in is asked.
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || minFrames < 1 || maxFrames < minFrames ||
      maxFrames > static_cast<uint32_t>(INT32_MAX))
    return Refuse(HostErrorCode::kWrongState, "activate needs a positive sample rate and 1 <= min <= max frames");
  if (!mPlugin->activate(mPlugin, sampleRate, minFrames, maxFrames))
    return Refuse(HostErrorCode::kActivateRefused, "the plug-in refused activate");
  // The activation values are kept only after the plug-in accepts, and steady time restarts at 0
  // for the new activation.
  mState = State::kActive;
  mSampleRate = sampleRate;
  mMinFrames = minFrames;
  mMaxFrames = maxFrames;
  mSteadyTime = 0;
  return true;
}

void PluginInstance::Deactivate()
{
  RequireMainThread("deactivate");
  // Deactivating a processing instance stops it first, so callers need not do so.
  if (mState == State::kProcessing)
    StopProcessing();
  // Does nothing when the instance is not active, so the destructor and repeated calls raise no
  // error.
  if (mState != State::kActive)
    return;
  mPlugin->deactivate(mPlugin);
  mState = State::kInitialised;
}

bool PluginInstance::StartProcessing()
{
  RequireMainThread("StartProcessing");
  if (mState != State::kActive)
    return Refuse(HostErrorCode::kWrongState, "start_processing needs an active instance that is not processing");
  bool started = false;
  // Run waits for the lambda, so started is read only after the audio thread has written it. A
  // refusal leaves the instance active.
  mAudio.Run([&] { started = mPlugin->start_processing(mPlugin); });
  if (!started)
    return Refuse(HostErrorCode::kStartProcessingRefused, "the plug-in refused start_processing");
  mState = State::kProcessing;
  return true;
}

void PluginInstance::StopProcessing()
{
  RequireMainThread("StopProcessing");
  if (mState != State::kProcessing)
    return;
  mAudio.Run([&] { mPlugin->stop_processing(mPlugin); });
  mState = State::kActive;
}

void PluginInstance::Reset()
{
  RequireMainThread("Reset");
  if (mState != State::kActive && mState != State::kProcessing)
  {
    // Refuse's false is dropped here; callers learn of the refusal through LastError.
    Refuse(HostErrorCode::kWrongState, "reset needs an active instance");
    return;
  }
  mAudio.Run([&] { mPlugin->reset(mPlugin); });
}

bool PluginInstance::ActivateAndStart(double sampleRate, uint32_t maxFrames, uint32_t minFrames)
{
  // The parameters arrive as max then min but are passed in Activate's min-then-max order.
  // StartProcessing runs only after a successful Activate, and a failed start leaves the instance
  // active.
  return Activate(sampleRate, minFrames, maxFrames) && StartProcessing();
}

// --- Processing -------------------------------------------------------------------------

clap_process_status PluginInstance::Process(AudioBuffers& buffers, uint32_t frames, const InputEventList* in,
                                            OutputEventList* out, const clap_event_transport_t* transport)
{
  RequireMainThread("Process");
  if (mState != State::kProcessing)
  {
    Refuse(HostErrorCode::kWrongState, "process needs a processing instance");
    return CLAP_PROCESS_ERROR;
  }
  // The block must fit both the frames promised at activation and the buffers' own length.
  if (frames > mMaxFrames || frames > buffers.MaxFrames())
  {
    Refuse(HostErrorCode::kWrongState, "the block is longer than the activation's maximum or the buffers");
    return CLAP_PROCESS_ERROR;
  }
  // The scratch list is emptied on each call so that events the plug-in pushes to it do not pile
  // up across blocks.
  mScratchOutput.Clear();
  // A null input becomes mNoInput, to which nothing here adds, and a null output becomes the
  // scratch list, so the plug-in always gets both lists.
  const clap_process_t process = MakeProcess(buffers, frames, mSteadyTime, (in != nullptr ? in : &mNoInput)->Events(),
                                             (out != nullptr ? out : &mScratchOutput)->Events(), transport);

  clap_process_status status = CLAP_PROCESS_ERROR;
  mAudio.Run([&] { status = mPlugin->process(mPlugin, &process); });
  // Steady time advances by the block length whatever status the plug-in returned. Blocks of 256
  // and then 512 frames see steady_time 0 and 256, and the next block sees 768.
  mSteadyTime += frames;
  return status;
}

std::unique_ptr<AudioBuffers> PluginInstance::MakeBuffers(SampleFormat format, bool inPlace)
{
  // Ports are read at call time, so buffers made before a configuration change no longer match.
  // The length is MaxFrames from the last successful activation.
  return std::make_unique<AudioBuffers>(format, CurrentPortChannels(), mMaxFrames, inPlace);
}

// --- Parameters ---------------------------------------------------------------------------

uint32_t PluginInstance::ParamCount()
{
  RequireMainThread("params count");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // Without the extension the count is 0, and Extension has already set LastError.
  return params != nullptr ? params->count(mPlugin) : 0;
}

std::optional<clap_param_info_t> PluginInstance::ParamInfo(uint32_t index)
{
  RequireMainThread("params get_info");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  if (params == nullptr)
    return std::nullopt;
  // The record is zeroed first, so fields the plug-in leaves unset read as 0 and as empty text.
  clap_param_info_t info{};
  if (!params->get_info(mPlugin, index, &info))
  {
    Refuse(HostErrorCode::kCallRefused, "params get_info refused index " + std::to_string(index));
    return std::nullopt;
  }
  // The texts are read as C strings later; a plug-in that fills a whole array must not
  // make the host read past it.
  info.name[CLAP_NAME_SIZE - 1] = '\0';
  info.module[CLAP_PATH_SIZE - 1] = '\0';
  return info;
}

std::vector<clap_param_info_t> PluginInstance::ParamInfos()
{
  std::vector<clap_param_info_t> infos;
  const uint32_t count = ParamCount();
  infos.reserve(count);
  // Indices whose get_info fails are skipped, so the vector can be shorter than the count and its
  // positions need not match parameter indices.
  for (uint32_t i = 0; i < count; ++i)
    if (auto info = ParamInfo(i))
      infos.push_back(*info);
  return infos;
}

std::optional<double> PluginInstance::ParamValue(clap_id id)
{
  RequireMainThread("params get_value");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  double value = 0.0;
  if (params == nullptr)
    return std::nullopt;
  if (!params->get_value(mPlugin, id, &value))
  {
    Refuse(HostErrorCode::kCallRefused, "params get_value refused id " + std::to_string(id));
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> PluginInstance::ValueToText(clap_id id, double value)
{
  RequireMainThread("params value_to_text");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  if (params == nullptr)
    return std::nullopt;
  char text[CLAP_NAME_SIZE + 1] = {};
  if (!params->value_to_text(mPlugin, id, value, text, CLAP_NAME_SIZE))
  {
    Refuse(HostErrorCode::kCallRefused, "params value_to_text refused id " + std::to_string(id));
    return std::nullopt;
  }
  return std::string(text); // text[CLAP_NAME_SIZE] stays 0 whatever the plug-in wrote
}

std::optional<double> PluginInstance::TextToValue(clap_id id, const std::string& text)
{
  RequireMainThread("params text_to_value");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  if (params == nullptr)
    return std::nullopt;
  double value = 0.0;
  if (!params->text_to_value(mPlugin, id, text.c_str(), &value))
  {
    Refuse(HostErrorCode::kCallRefused, "params text_to_value refused '" + text + "'");
    return std::nullopt;
  }
  return value;
}

bool PluginInstance::Flush(const InputEventList& in, OutputEventList& out)
{
  RequireMainThread("params flush");
  // Flush is refused before init, when RawExtension would refuse get_extension anyway, and while
  // processing.
  if (mState == State::kCreated)
    return Refuse(HostErrorCode::kWrongState, "flush needs an initialised instance");
  if (mState == State::kProcessing)
    return Refuse(HostErrorCode::kWrongState, "while processing, events go with process");
  const auto* params = Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // Returns false without Refuse, because Extension has already recorded why.
  if (params == nullptr)
    return false;
  // While active but not processing, flush goes to the audio thread; while only initialised, it
  // runs here on the main thread.
  if (mState == State::kActive)
    mAudio.Run([&] { params->flush(mPlugin, in.Events(), out.Events()); });
  else
    params->flush(mPlugin, in.Events(), out.Events());
  // True means flush was called; flush itself returns nothing to check.
  return true;
}

// --- State ----------------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> PluginInstance::SaveState(size_t pieceSize)
{
  // The stream lives only for this call, so its bytes are copied out on success.
  MemoryOutputStream stream(pieceSize);
  if (!SaveState(stream))
    return std::nullopt;
  return stream.Data();
}

bool PluginInstance::LoadState(std::vector<uint8_t> bytes, size_t pieceSize)
{
  // The bytes are moved into the stream, so the caller's vector is not copied again.
  MemoryInputStream stream(std::move(bytes), pieceSize);
  return LoadState(stream);
}

bool PluginInstance::SaveState(MemoryOutputStream& stream)
{
  RequireMainThread("state save");
  const auto* state = Extension<clap_plugin_state_t>(CLAP_EXT_STATE);
  if (state == nullptr)
    return false;
  // A failed save still leaves whatever the plug-in wrote in the stream, for a caller that passed
  // its own stream to inspect.
  if (!state->save(mPlugin, stream.Stream()))
    return Refuse(HostErrorCode::kCallRefused, "the plug-in could not save its state");
  return true;
}

bool PluginInstance::LoadState(MemoryInputStream& stream)
{
  RequireMainThread("state load");
  const auto* state = Extension<clap_plugin_state_t>(CLAP_EXT_STATE);
  if (state == nullptr)
    return false;
  // The stream's Position afterwards shows how far the plug-in read, even after a refusal.
  if (!state->load(mPlugin, stream.Stream()))
    return Refuse(HostErrorCode::kCallRefused, "the plug-in refused the state");
  return true;
}

// --- Audio ports --------------------------------------------------------------------------------

std::vector<clap_audio_port_info_t> PluginInstance::AudioPorts(bool isInput)
{
  RequireMainThread("audio-ports");
  std::vector<clap_audio_port_info_t> ports;
  const auto* ext = Extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  if (ext == nullptr)
    return ports;
  // The count is asked on every call, so ports the plug-in has changed are read afresh.
  const uint32_t count = ext->count(mPlugin, isInput);
  for (uint32_t i = 0; i < count; ++i)
  {
    clap_audio_port_info_t info{};
    // All or nothing: one failed get empties the whole list, so callers never see a port list with
    // gaps.
    if (!ext->get(mPlugin, i, isInput, &info))
    {
      Refuse(HostErrorCode::kCallRefused, "audio-ports get refused port " + std::to_string(i));
      ports.clear();
      return ports;
    }
    // Terminates the name at the last byte, as ParamInfo does, so a full array is still read as a
    // C string.
    info.name[CLAP_NAME_SIZE - 1] = '\0';
    ports.push_back(info);
  }
  return ports;
}

PortChannels PluginInstance::CurrentPortChannels()
{
  PortChannels channels;
  // Each AudioPorts call checks the thread itself. A plug-in without the extension gives no inputs
  // and no outputs.
  for (const auto& port : AudioPorts(true))
    channels.inputs.push_back(port.channel_count);
  for (const auto& port : AudioPorts(false))
    channels.outputs.push_back(port.channel_count);
  return channels;
}

std::vector<clap_audio_ports_config_t> PluginInstance::AudioPortsConfigs()
{
  RequireMainThread("audio-ports-config");
  std::vector<clap_audio_ports_config_t> configs;
  const auto* ext = Extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  if (ext == nullptr)
    return configs;
  const uint32_t count = ext->count(mPlugin);
  for (uint32_t i = 0; i < count; ++i)
  {
    clap_audio_ports_config_t config{};
    // Follows the same all-or-nothing rule as AudioPorts.
    if (!ext->get(mPlugin, i, &config))
    {
      Refuse(HostErrorCode::kCallRefused, "audio-ports-config get refused index " + std::to_string(i));
      configs.clear();
      return configs;
    }
    config.name[CLAP_NAME_SIZE - 1] = '\0';
    configs.push_back(config);
  }
  return configs;
}

bool PluginInstance::SelectAudioPortsConfig(clap_id configId)
{
  RequireMainThread("audio-ports-config select");
  // Only kInitialised qualifies: before init the extension cannot be fetched, and active or
  // processing instances are refused.
  if (mState != State::kInitialised)
    return Refuse(HostErrorCode::kWrongState, "a port configuration is selected only while inactive");
  const auto* ext = Extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  if (ext == nullptr)
    return false;
  if (!ext->select(mPlugin, configId))
    return Refuse(HostErrorCode::kCallRefused, "the plug-in refused port configuration " + std::to_string(configId));
  return true;
}

std::optional<clap_id> PluginInstance::CurrentAudioPortsConfig()
{
  RequireMainThread("audio-ports-config-info current_config");
  // The compat id is tried only when the main id is not offered.
  const auto* ext = Extension<clap_plugin_audio_ports_config_info_t>(CLAP_EXT_AUDIO_PORTS_CONFIG_INFO,
                                                                     CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT);
  if (ext == nullptr)
    return std::nullopt;
  return ext->current_config(mPlugin);
}

// --- Latency, tail, render -----------------------------------------------------------------------

std::optional<uint32_t> PluginInstance::Latency()
{
  RequireMainThread("latency get");
  // Unlike Tail, latency is asked only while active or processing.
  if (mState != State::kActive && mState != State::kProcessing)
  {
    Refuse(HostErrorCode::kWrongState, "latency is asked only while active");
    return std::nullopt;
  }
  const auto* ext = Extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
  if (ext == nullptr)
    return std::nullopt;
  return ext->get(mPlugin);
}

std::optional<uint32_t> PluginInstance::Tail()
{
  RequireMainThread("tail get");
  const auto* ext = Extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
  if (ext == nullptr)
    return std::nullopt;
  return ext->get(mPlugin);
}

bool PluginInstance::SetRenderMode(clap_plugin_render_mode mode)
{
  RequireMainThread("render set");
  const auto* ext = Extension<clap_plugin_render_t>(CLAP_EXT_RENDER);
  if (ext == nullptr)
    return false;
  if (!ext->set(mPlugin, mode))
    return Refuse(HostErrorCode::kCallRefused, "the plug-in refused render mode " + std::to_string(mode));
  return true;
}

// --- Requests the plug-in made of the host --------------------------------------------------------

bool PluginInstance::PumpMainThread(OutputEventList* flushOut)
{
  RequireMainThread("PumpMainThread");
  bool ran = false;
  // mState is tested first, so before init the callback request is not taken and remains for a
  // later pump.
  if (mState != State::kCreated && mHost.TakeCallbackRequest())
  {
    mPlugin->on_main_thread(mPlugin);
    ran = true;
  }
  // While processing, the requested flush happens through the next process call.
  if (mState != State::kProcessing && mState != State::kCreated && mHost.TakeFlushRequest())
  {
    OutputEventList& out = flushOut != nullptr ? *flushOut : mScratchOutput;
    // The scratch list is emptied only when it receives the output; a caller's flushOut keeps what
    // it already held.
    if (flushOut == nullptr)
      mScratchOutput.Clear();
    // Flush is evaluated before ran, so it still runs when on_main_thread has already run; the
    // result is true if either ran.
    ran = Flush(mNoInput, out) || ran;
  }
  return ran;
}

} // namespace quorvel::host
