/*
 * Adapts CLAP host callbacks to the kit's plug-in base. Stepped parameters travel to and from the
 * host in their own units, all others as normalised positions. Host events are applied before each
 * block, and editor edits queued in ParamChangesToHost go out after it, or through a params flush
 * requested when the host is not processing. State is one double per parameter, and factory
 * presets load by slot index. Port configurations are chosen at init or by the host while
 * inactive, and audio is copied between host buffers and preallocated double buffers around
 * ProcessBlock.
 */
#include "IPlugCLAP.h"

#include "DenormalGuard.h"
#include "TypedValue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace iplug
{

namespace
{

// Stands in for the tempo whenever the transport does not carry a finite, positive one.
constexpr double kDefaultTempo = 120.0;
// The size of each read stateLoad asks the stream for.
constexpr int kStateReadBlockSize = 256;

// snprintf always terminates and cuts the text to fit; a null source is written as an empty
// string.
void CopyString(char* dst, size_t capacity, const char* src)
{
  std::snprintf(dst, capacity, "%s", src ? src : "");
}

const char* PortType(int channels)
{
  // Only mono and stereo have a named CLAP port type; other counts give null.
  return channels == 1 ? CLAP_PORT_MONO : channels == 2 ? CLAP_PORT_STEREO : nullptr;
}

std::string ChannelsName(int channels)
{
  // Counts other than one and two are spelled out: 6 gives "6 channels".
  return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
}

// "stereo in + mono sidechain -> stereo out"
std::string IOConfigName(const IOConfig& io)
{
  // Input buses 2 and 1 with output 2 give "stereo in + mono sidechain -> stereo out". With no
  // input buses the arrow is left out, so an instrument reads just "stereo out".
  std::string name;
  for (int bus = 0; bus < io.NBuses(kInput); ++bus)
  {
    if (bus > 0)
      name += " + ";
    name += ChannelsName(io.NChansOnBus(kInput, bus)) + (bus == 0 ? " in" : " sidechain");
  }
  name += name.empty() ? "" : " -> ";
  for (int bus = 0; bus < io.NBuses(kOutput); ++bus)
    name += (bus > 0 ? " + " : "") + ChannelsName(io.NChansOnBus(kOutput, bus)) + " out";
  return name;
}

// A preset's load key is its slot index written the one way preset discovery
// writes it: digits only, no sign, blank or leading zero, at most INT_MAX.
// Parsed by hand so that neither the locale nor an overflow can bend it.
std::optional<int> ParsePresetLoadKey(std::string_view key)
{
  // Rejects "" and "007", but a lone "0" is accepted as slot 0.
  if (key.empty() || (key.size() > 1 && key.front() == '0'))
    return std::nullopt;

  int value = 0;
  for (const char c : key)
  {
    if (c < '0' || c > '9')
      return std::nullopt;
    const int digit = c - '0';
    // This check is the same as value * 10 + digit <= INT_MAX, without the overflow. With value
    // 214748364, digit 8 gives (2147483647 - 8) / 10 = 214748363 and is refused. Digit 7 gives
    // 214748364 and passes, which yields INT_MAX exactly.
    if (value > (INT_MAX - digit) / 10)
      return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Channel c of a host buffer, in whichever sample size the host chose.
template <typename T>
T* HostChannel(T** channels, const clap_audio_buffer_t& buffer, uint32_t c)
{
  // Null when the host gave no array of that sample size or the index is past channel_count.
  return channels && c < buffer.channel_count ? channels[c] : nullptr;
}

// Every sample of a non-empty channel equals its first, as the host will read them.
template <typename T>
bool IsConstant(const T* samples, size_t n)
{
  // Comparison starts at the second sample against the first. The samples are compared in the
  // buffer's own type, so a float channel is judged after conversion.
  return n > 0 && std::all_of(samples + 1, samples + n, [first = samples[0]](T x) { return x == first; });
}

} // namespace

// The port configuration starts as the first stereo one, or index 0 when there is none. The
// scratch pointer arrays are sized for the largest channel counts of any configuration.
IPlugCLAP::IPlugCLAP(const InstanceInfo& info, const Config& config)
  : IPlugAPIBase(config),
    IPlugProcessor(config),
    clap::helpers::Plugin(info.mDesc, info.mHost),
    mNoTimer(info.mNoTimer),
    mIOConfigIdx(std::max(FindIOConfig(2, 2), 0)),
    mParamChangesToHost(config.nParams),
    mInputPtrs(static_cast<size_t>(MaxNChannels(kInput)), nullptr),
    mOutputPtrs(static_cast<size_t>(MaxNChannels(kOutput)), nullptr),
    mGui(*this, config.plugHasUI, config.plugHostResize, config.plugWidth, config.plugHeight,
         [this](uint32_t width, uint32_t height) {
           // A resize is reported as accepted when the host offers no GUI extension; otherwise the
           // host's answer is returned.
           return !canUseHostGui() || hostGui()->request_resize(host(), width, height);
         })
{}

// ---- Core callbacks -------------------------------------------------------------

bool IPlugCLAP::init()
{
  // The track's channel count chooses the first port configuration that
  // matches it; without one the plug-in starts in stereo.
  int trackChannels = -1;
  if (canUseHostTrackInfo())
  {
    clap_track_info_t trackInfo{};
    if (hostTrackInfo()->get(host(), &trackInfo) && (trackInfo.flags & CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL))
      trackChannels = trackInfo.audio_channel_count;
  }
  // Track channels of -1 mean the host said nothing about the track.
  int configIdx = FindIOConfig(trackChannels, trackChannels);
  if (configIdx < 0)
    configIdx = FindIOConfig(2, 2);
  // With neither a matching nor a stereo configuration, configuration 0 is used.
  mIOConfigIdx = std::max(configIdx, 0);

  // Decided once here, so that process never calls the host's log.
  mTellHostOfTail = canUseHostTail();
  // Hosts with the tail extension get a tail status; others get continue-if-not-quiet.
  mProcessStatus = mTellHostOfTail ? CLAP_PROCESS_TAIL : CLAP_PROCESS_CONTINUE_IF_NOT_QUIET;

  // An instance created without a timer never forwards host changes to the editor and never calls
  // OnIdle.
  if (!mNoTimer)
    CreateTimer();
  return true;
}

void IPlugCLAP::willDestroy()
{
  // A host may destroy the instance with its editor still open.
  mGui.Destroy();
  // The timer is stopped after the editor is gone and before the instance's destruction begins.
  DeleteTimer();
}

bool IPlugCLAP::activate(double sampleRate, uint32_t minFrameCount, uint32_t maxFrameCount)
{
  (void)minFrameCount;
  // The block size is stored as an int, so frame counts above INT32_MAX are refused along with
  // zero frames and a non-finite or non-positive rate.
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFrameCount < 1 || maxFrameCount > INT32_MAX)
    return false;

  // Everything process needs for the largest block, so the audio thread never allocates.
  const size_t frames = maxFrameCount;
  // Each direction uses one contiguous buffer, with channel c at offset c * frames. Two outputs at
  // 512 frames give 1024 doubles, with channel 1 starting at 512.
  mInputData.assign(mInputPtrs.size() * frames, 0.0);
  mOutputData.assign(mOutputPtrs.size() * frames, 0.0);
  for (size_t c = 0; c < mInputPtrs.size(); ++c)
    mInputPtrs[c] = mInputData.data() + c * frames;
  for (size_t c = 0; c < mOutputPtrs.size(); ++c)
    mOutputPtrs[c] = mOutputData.data() + c * frames;

  SetSampleRate(sampleRate);
  SetBlockSize(static_cast<int>(maxFrameCount));
  // Both resets run after the new rate and block size are set, so they can read them.
  OnParamReset();
  OnReset();
  // The host asks for the tail of an activated plug-in itself; changes from here on are told.
  mTailToldToHost = GetTailSize();
  // While active, audioPortsSetConfig refuses to change the configuration.
  mActive = true;
  return true;
}

void IPlugCLAP::deactivate()
{
  // The buffers stay allocated for the next activation.
  mActive = false;
}

bool IPlugCLAP::startProcessing()
{
  // While this is set, AskForFlushWhenIdle leaves edits for process to collect.
  mProcessing = true;
  return true;
}

void IPlugCLAP::stopProcessing()
{
  // With an edit made after the last process call, no call is coming that would take
  // it. Sequentially consistent with AskForFlushWhenIdle: either the edit saw
  // processing stopped, or this sees the edit.
  mProcessing = false;
  // mFlushAsked is shared with AskForFlushWhenIdle, so only one main-thread request is pending at
  // a time.
  if (mParamChangesToHost.Pending() && !mFlushAsked.exchange(true))
  {
    // Set before the callback is requested, so onMainThread finds it.
    mFlushAfterStop = true;
    // request_callback may be called from any thread.
    if (host()->request_callback)
      host()->request_callback(host());
  }
}

void IPlugCLAP::onMainThread()
{
  Plugin::onMainThread();
  // The exchange consumes the request once. Clearing mFlushAsked before RequestFlush lets a later
  // edit ask again.
  if (mFlushAfterStop.exchange(false))
  {
    mFlushAsked = false;
    RequestFlush();
  }
}

void IPlugCLAP::reset()
{
  // OnReset runs under the same denormal guard as process.
  DenormalGuard denormalGuard;
  OnReset();
}

clap_process_status IPlugCLAP::process(const clap_process_t* process)
{
  DenormalGuard denormalGuard;
  // The buffers were sized at activation, so a larger block cannot be processed.
  if (!process || process->frames_count > static_cast<uint32_t>(GetBlockSize()))
    return CLAP_PROCESS_ERROR;

  const int nFrames = static_cast<int>(process->frames_count);
  // Every parameter event takes effect before the block, whatever its time in the block. Edits are
  // collected only after the block, and the tail is reported last.
  ProcessParamEvents(process->in_events);
  UpdateTimeInfo(process->transport);
  ReadInputs(process, nFrames);
  ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), nFrames);
  WriteOutputs(process, nFrames);
  SendParamChangesToHost(process->out_events);
  TellHostOfChangedTail();
  // The status was fixed in init and does not depend on the output.
  return mProcessStatus;
}

void IPlugCLAP::TellHostOfChangedTail()
{
  const uint32_t tail = GetTailSize();
  // The host hears only changes from the size last reported; activate sets the starting point.
  if (tail == mTailToldToHost)
    return;
  // The record is updated even when the host cannot be told, so the comparison stays current.
  mTailToldToHost = tail;
  // CLAP takes this call on the audio thread only, which is where process runs.
  if (mTellHostOfTail)
    hostTail()->changed(host());
}

// ---- Parameters -----------------------------------------------------------------

double IPlugCLAP::FromHostValue(const IParam& param, double hostValue)
{
  // An enum with four entries takes host 2.0 as choice 2. A linear 20..20000 parameter takes host
  // 0.5 as 10010.
  return param.GetStepped() ? param.Constrain(hostValue) : param.FromNormalized(hostValue);
}

double IPlugCLAP::ToHostValue(const IParam& param, double value)
{
  return param.GetStepped() ? param.Constrain(value) : param.ToNormalized(value);
}

bool IPlugCLAP::paramsInfo(uint32_t paramIndex, clap_param_info_t* info) const
{
  // Ids above INT32_MAX are capped, so the cast to int never turns negative.
  const IParam* param = GetParam(static_cast<int>(std::min<uint32_t>(paramIndex, INT32_MAX)));
  if (!param)
    return false;

  std::memset(info, 0, sizeof(*info));
  // The id is the index, which is why every id lookup here casts it straight to an index.
  info->id = paramIndex;
  info->flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_REQUIRES_PROCESS;
  // Stepped parameters advertise their own range, matching FromHostValue; the rest advertise 0..1.
  if (param->GetStepped())
  {
    info->flags |= CLAP_PARAM_IS_STEPPED;
    info->min_value = param->GetMin();
    info->max_value = param->GetMax();
  }
  else
  {
    info->min_value = 0.0;
    info->max_value = 1.0;
  }
  info->default_value = ToHostValue(*param, param->GetDefault());
  info->cookie = nullptr;
  CopyString(info->name, sizeof(info->name), param->GetName());
  CopyString(info->module, sizeof(info->module), "");
  return true;
}

bool IPlugCLAP::paramsValue(clap_id paramId, double* value)
{
  const IParam* param = GetParam(static_cast<int>(std::min<uint32_t>(paramId, INT32_MAX)));
  if (!param)
    return false;
  *value = ToHostValue(*param, param->Value());
  return true;
}

bool IPlugCLAP::paramsValueToText(clap_id paramId, double value, char* display, uint32_t size)
{
  const IParam* param = GetParam(static_cast<int>(std::min<uint32_t>(paramId, INT32_MAX)));
  if (!param || !std::isfinite(value))
    return false;
  // The host value is mapped to the parameter's units before formatting.
  return param->GetDisplay(FromHostValue(*param, value), display,
                           static_cast<int>(std::min<uint32_t>(size, INT32_MAX)));
}

bool IPlugCLAP::paramsTextToValue(clap_id paramId, const char* display, double* value)
{
  const IParam* param = GetParam(static_cast<int>(std::min<uint32_t>(paramId, INT32_MAX)));
  if (!param || !display)
    return false;
  // The editor's value entry reads the same way: a host's parameter field must not
  // take "-6,5" as -6 where the panel refuses it.
  const std::optional<double> parsed = ParseTypedValue(*param, display);
  if (!parsed)
    return false;
  *value = ToHostValue(*param, *parsed);
  return true;
}

void IPlugCLAP::paramsFlush(const clap_input_events_t* in, const clap_output_events_t* out)
{
  // A flush does both halves of process's parameter work, without audio.
  ProcessParamEvents(in);
  SendParamChangesToHost(out);
}

void IPlugCLAP::ProcessParamEvents(const clap_input_events_t* in)
{
  // A missing list or missing callbacks mean there is nothing to read.
  if (!in || !in->size || !in->get)
    return;
  const uint32_t count = in->size(in);
  for (uint32_t i = 0; i < count; ++i)
  {
    const clap_event_header_t* header = in->get(in, i);
    // Skips anything outside the core space, anything that is not a value event, and events too
    // small to hold one.
    if (!header || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE ||
        header->size < sizeof(clap_event_param_value_t))
      continue;
    const auto* event = reinterpret_cast<const clap_event_param_value_t*>(header);
    SetParameterFromHost(event->param_id, event->value);
  }
}

void IPlugCLAP::SetParameterFromHost(clap_id paramId, double hostValue)
{
  const int paramIdx = static_cast<int>(std::min<uint32_t>(paramId, INT32_MAX));
  IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(hostValue))
    return;
  const double value = param->Constrain(FromHostValue(*param, hostValue));
  // What the host now believes; the collection at the end of this call corrects it when
  // the plug-in's value differs.
  mParamChangesToHost.HostSet(paramIdx, ToHostValue(*param, value));
  // The control the user holds keeps the user's value, as a touched fader does against
  // automation: the host hears it back instead.
  if (mParamChangesToHost.Held(paramIdx))
    return;
  // The value is stored, marked for the editor's next timer tick, and then announced to the
  // plug-in.
  param->Set(value);
  mParamsChangedByHost.Mark(paramIdx);
  OnParamChange(paramIdx);
}

void IPlugCLAP::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  mParamChangesToHost.BeginGesture(paramIdx);
}

void IPlugCLAP::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  // A flush is asked for only when ending the gesture returns true.
  if (mParamChangesToHost.EndGesture(paramIdx))
    AskForFlushWhenIdle();
}

void IPlugCLAP::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  (void)normalizedValue;
  // The host value comes from the parameter's stored value, not the argument, so stepped
  // parameters go out in their own units. A flush is asked for when Value returns true.
  if (const IParam* param = GetParam(paramIdx))
    if (mParamChangesToHost.Value(paramIdx, ToHostValue(*param, param->Value())))
      AskForFlushWhenIdle();
}

void IPlugCLAP::AskForFlushWhenIdle()
{
  // A host that is processing collects the edit with the next block; one that is not,
  // through a params flush.
  if (mProcessing)
    return;
  // On the main thread the flush is asked for at once. From other threads it is posted once until
  // the main thread runs it.
  if (isMainThread())
    RequestFlush();
  else if (!mFlushAsked.exchange(true))
    runOnMainThread([this] {
      mFlushAsked = false;
      RequestFlush();
    });
}

void IPlugCLAP::RequestFlush()
{
  // Without the host's params extension no flush is asked for.
  if (canUseHostParams())
    hostParams()->request_flush(host());
}

void IPlugCLAP::SendParamChangesToHost(const clap_output_events_t* out)
{
  const bool canPush = out && out->try_push;
  auto send = [&](ParamChangesToHost::Event type, int paramIdx, double hostValue) {
    // Without a list to take them, the events wait for one.
    if (!canPush)
      return false;
    if (type == ParamChangesToHost::Event::kValue)
    {
      clap_event_param_value_t event{};
      // The header holds size, time 0 (block start), the core space, the type and no flags.
      event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
      event.param_id = static_cast<clap_id>(paramIdx);
      event.cookie = nullptr;
      // The -1 fields are CLAP wildcards: the change applies to the parameter as a whole, not to a
      // note, port, channel or key.
      event.note_id = -1;
      event.port_index = -1;
      event.channel = -1;
      event.key = -1;
      event.value = hostValue;
      return out->try_push(out, &event.header);
    }
    clap_event_param_gesture_t event{};
    const uint16_t eventType = type == ParamChangesToHost::Event::kBeginGesture ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                                : CLAP_EVENT_PARAM_GESTURE_END;
    event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, eventType, 0};
    event.param_id = static_cast<clap_id>(paramIdx);
    return out->try_push(out, &event.header);
  };
  auto current = [this](int paramIdx) {
    // Dereferenced without a check, so Collect must pass only valid indices.
    const IParam& param = *GetParam(paramIdx);
    return ToHostValue(param, param.Value());
  };
  mParamChangesToHost.Collect(send, current);
}

// ---- State ----------------------------------------------------------------------

bool IPlugCLAP::stateSave(const clap_ostream_t* stream)
{
  if (!stream || !stream->write)
    return false;

  IByteChunk chunk;
  // Reserves one double per parameter, the size stateLoad expects.
  chunk.Reserve(NParams() * static_cast<int>(sizeof(double)));
  if (!SerializeState(chunk))
    return false;

  const uint8_t* data = chunk.GetData();
  int64_t remaining = chunk.Size();
  while (remaining > 0)
  {
    // Handles partial writes. A result below 1 ends the save, so a stream that makes no progress
    // cannot loop forever.
    const int64_t written = stream->write(stream, data, static_cast<uint64_t>(remaining));
    if (written < 1 || written > remaining)
      return false;
    data += written;
    remaining -= written;
  }
  return true;
}

bool IPlugCLAP::stateLoad(const clap_istream_t* stream)
{
  if (!stream || !stream->read)
    return false;

  // The state is exactly one double per parameter. Reading stops as soon as
  // the stream holds more, and nothing is applied until the whole state has
  // been read and checked.
  const int expectedSize = NParams() * static_cast<int>(sizeof(double));
  IByteChunk chunk;
  chunk.Reserve(expectedSize);
  uint8_t block[kStateReadBlockSize];
  while (true)
  {
    const int64_t read = stream->read(stream, block, sizeof(block));
    // A negative result is a stream error; 0 marks the end.
    if (read < 0 || read > static_cast<int64_t>(sizeof(block)))
      return false;
    if (read == 0)
      break;
    // A stream longer than the expected state fails here, before the extra bytes are stored.
    if (chunk.Size() + read > expectedSize)
      return false;
    chunk.PutBytes(block, static_cast<int>(read));
  }
  // The size must be exact, and unserialising must end exactly at that size.
  if (chunk.Size() != expectedSize || UnserializeState(chunk, 0) != expectedSize)
    return false;

  // Once the values are in, the plug-in, the editor and the host's value display are updated in
  // that order.
  OnRestoreState();
  SendCurrentParamValuesFromDelegate();
  if (canUseHostParams())
    hostParams()->rescan(host(), CLAP_PARAM_RESCAN_VALUES);
  return true;
}

// ---- Preset load ----------------------------------------------------------------

bool IPlugCLAP::presetLoadFromLocation(uint32_t locationKind, const char* location, const char* loadKey)
{
  // Only presets inside the plug-in are loaded: the location must be null and the key non-empty.
  if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !loadKey || !*loadKey)
    return ReportPresetLoadError(locationKind, location, loadKey);

  // RestorePreset refuses slots beyond the count and slots without a preset.
  const std::optional<int> idx = ParsePresetLoadKey(loadKey);
  if (!idx || !RestorePreset(*idx))
    return ReportPresetLoadError(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, loadKey);
  SendCurrentParamValuesFromDelegate();

  if (canUseHostParams())
    hostParams()->rescan(host(), CLAP_PARAM_RESCAN_VALUES);
  if (canUseHostPresetLoad())
    hostPresetLoad()->loaded(host(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, loadKey);
  return true;
}

bool IPlugCLAP::ReportPresetLoadError(uint32_t locationKind, const char* location, const char* loadKey) const
{
  if (canUseHostPresetLoad())
    hostPresetLoad()->on_error(host(), locationKind, location, loadKey, 0, "Unknown factory preset");
  return false;
}

// ---- Audio ports ----------------------------------------------------------------

int IPlugCLAP::FindIOConfig(int mainInputChannels, int mainOutputChannels) const
{
  for (int i = 0; i < NIOConfigs(); ++i)
  {
    const IOConfig& io = GetIOConfig(i);
    // Matches only the main bus of each direction; the first match wins, and -1 means none.
    if (io.NChansOnBus(kInput, 0) == mainInputChannels && io.NChansOnBus(kOutput, 0) == mainOutputChannels)
      return i;
  }
  return -1;
}

uint32_t IPlugCLAP::audioPortsCount(bool isInput) const
{
  // With no configurations there are no ports at all.
  if (NIOConfigs() == 0)
    return 0;
  return static_cast<uint32_t>(GetIOConfig(mIOConfigIdx).NBuses(isInput ? kInput : kOutput));
}

bool IPlugCLAP::audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const
{
  // This also rejects every index when there are no configurations, since the count is then 0.
  if (index >= audioPortsCount(isInput))
    return false;

  const ERoute direction = isInput ? kInput : kOutput;
  const int channels = GetIOConfig(mIOConfigIdx).NChansOnBus(direction, static_cast<int>(index));
  std::memset(info, 0, sizeof(*info));
  info->id = index;
  // Every output port is "Output"; input port 0 is "Input" and any later input port is
  // "Sidechain".
  CopyString(info->name, sizeof(info->name), !isInput ? "Output" : index == 0 ? "Input" : "Sidechain");
  // Both sample sizes are handled by ReadInputs and WriteOutputs, so 64-bit support is always
  // declared.
  info->flags = CLAP_AUDIO_PORT_SUPPORTS_64BITS;
  if (index == 0)
    info->flags |= CLAP_AUDIO_PORT_IS_MAIN;
  info->channel_count = static_cast<uint32_t>(channels);
  info->port_type = PortType(channels);
  // No in-place pair is declared; ReadInputs copies the inputs regardless.
  info->in_place_pair = CLAP_INVALID_ID;
  return true;
}

bool IPlugCLAP::audioPortsGetConfig(uint32_t index, clap_audio_ports_config_t* config) const
{
  if (index >= static_cast<uint32_t>(NIOConfigs()))
    return false;

  const IOConfig& io = GetIOConfig(static_cast<int>(index));
  std::memset(config, 0, sizeof(*config));
  config->id = index;
  CopyString(config->name, sizeof(config->name), IOConfigName(io).c_str());
  config->input_port_count = static_cast<uint32_t>(io.NBuses(kInput));
  config->output_port_count = static_cast<uint32_t>(io.NBuses(kOutput));
  config->has_main_input = io.NBuses(kInput) > 0;
  config->main_input_channel_count = static_cast<uint32_t>(io.NChansOnBus(kInput, 0));
  config->main_input_port_type = PortType(io.NChansOnBus(kInput, 0));
  config->has_main_output = io.NBuses(kOutput) > 0;
  config->main_output_channel_count = static_cast<uint32_t>(io.NChansOnBus(kOutput, 0));
  config->main_output_port_type = PortType(io.NChansOnBus(kOutput, 0));
  return true;
}

bool IPlugCLAP::audioPortsSetConfig(clap_id configId)
{
  // The ports cannot change while active, since the buffers were sized for the current
  // configuration.
  if (mActive || configId >= static_cast<clap_id>(NIOConfigs()))
    return false;
  mIOConfigIdx = static_cast<int>(configId);
  return true;
}

// ---- Latency and render ---------------------------------------------------------

uint32_t IPlugCLAP::latencyGet() const
{
  // A negative configured latency is reported as 0.
  return static_cast<uint32_t>(std::max(GetConfig().latency, 0));
}

bool IPlugCLAP::renderSetMode(clap_plugin_render_mode mode)
{
  // Any mode other than realtime and offline is refused.
  if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
    return false;
  SetRenderingOffline(mode == CLAP_RENDER_OFFLINE);
  return true;
}

// ---- Processing helpers (audio thread: no allocation, no lock) -------------------

void IPlugCLAP::UpdateTimeInfo(const clap_event_transport_t* transport)
{
  // Without a transport the previous block's values stand.
  if (!transport)
    return;

  // Starts from the previous time info, so fields not set here keep their old values.
  ITimeInfo timeInfo = GetTimeInfo();
  const bool hasTempo =
      (transport->flags & CLAP_TRANSPORT_HAS_TEMPO) && std::isfinite(transport->tempo) && transport->tempo > 0.0;
  timeInfo.mTempo = hasTempo ? transport->tempo : kDefaultTempo;
  // Converts CLAP's fixed-point seconds to samples: 2 seconds at 48000 Hz gives 96000. A value of
  // -1 means the position is unknown.
  timeInfo.mSamplePos = (transport->flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE)
                            ? static_cast<double>(transport->song_pos_seconds) / CLAP_SECTIME_FACTOR * GetSampleRate()
                            : -1.0;
  timeInfo.mPPQPos = (transport->flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE)
                         ? static_cast<double>(transport->song_pos_beats) / CLAP_BEATTIME_FACTOR
                         : -1.0;
  SetTimeInfo(timeInfo);
}

void IPlugCLAP::ReadInputs(const clap_process_t* process, int nFrames)
{
  // Inputs are always copied, so an output buffer that is also the input
  // (in-place processing) is written only after everything was read.
  const IOConfig& io = GetIOConfig(mIOConfigIdx);
  const size_t n = static_cast<size_t>(nFrames);
  int ch = 0;
  for (int bus = 0; bus < io.NBuses(kInput); ++bus)
  {
    const clap_audio_buffer_t* buffer =
        process->audio_inputs && static_cast<uint32_t>(bus) < process->audio_inputs_count ? &process->audio_inputs[bus]
                                                                                          : nullptr;
    for (int c = 0; c < io.NChansOnBus(kInput, bus); ++c, ++ch)
    {
      double* dst = mInputPtrs[static_cast<size_t>(ch)];
      const double* src64 = buffer ? HostChannel(buffer->data64, *buffer, static_cast<uint32_t>(c)) : nullptr;
      const float* src32 = buffer ? HostChannel(buffer->data32, *buffer, static_cast<uint32_t>(c)) : nullptr;
      // 64-bit data is preferred when both sizes are present. A missing channel reads as silence
      // and is marked unconnected.
      if (src64)
        std::copy(src64, src64 + n, dst);
      else if (src32)
        std::copy(src32, src32 + n, dst);
      else
        std::fill(dst, dst + n, 0.0);
      SetChannelConnected(kInput, ch, src64 || src32);
    }
  }
  // Channels past this configuration's count are marked unconnected.
  for (; ch < MaxNChannels(kInput); ++ch)
    SetChannelConnected(kInput, ch, false);

  ch = 0;
  for (int bus = 0; bus < io.NBuses(kOutput); ++bus)
  {
    const clap_audio_buffer_t* buffer =
        process->audio_outputs && static_cast<uint32_t>(bus) < process->audio_outputs_count
            ? &process->audio_outputs[bus]
            : nullptr;
    for (int c = 0; c < io.NChansOnBus(kOutput, bus); ++c, ++ch)
    {
      // Outputs are only checked for connection here; WriteOutputs fills them after the block.
      const bool connected = buffer && (HostChannel(buffer->data64, *buffer, static_cast<uint32_t>(c)) ||
                                        HostChannel(buffer->data32, *buffer, static_cast<uint32_t>(c)));
      SetChannelConnected(kOutput, ch, connected);
    }
  }
  for (; ch < MaxNChannels(kOutput); ++ch)
    SetChannelConnected(kOutput, ch, false);
}

void IPlugCLAP::WriteOutputs(const clap_process_t* process, int nFrames)
{
  // With no output buffers there is nothing to write.
  if (!process->audio_outputs)
    return;
  const IOConfig& io = GetIOConfig(mIOConfigIdx);
  const size_t n = static_cast<size_t>(nFrames);
  int ch = 0;
  // Walks the host's buses, not the configuration's; ch advances by this configuration's channel
  // count per bus.
  for (uint32_t bus = 0; bus < process->audio_outputs_count; ++bus)
  {
    clap_audio_buffer_t& buffer = process->audio_outputs[bus];
    const int ourChannels = io.NChansOnBus(kOutput, static_cast<int>(bus));
    uint64_t constantMask = 0;
    for (uint32_t c = 0; c < buffer.channel_count; ++c)
    {
      // A host channel this configuration does not have gets silence.
      const double* src =
          static_cast<int>(c) < ourChannels ? mOutputPtrs[static_cast<size_t>(ch + static_cast<int>(c))] : nullptr;
      bool constant = false;
      if (double* dst64 = HostChannel(buffer.data64, buffer, c))
      {
        if (src)
          std::copy(src, src + n, dst64);
        else
          std::fill(dst64, dst64 + n, 0.0);
        // The check runs on what was written, after any conversion to float.
        constant = IsConstant(dst64, n);
      }
      else if (float* dst32 = HostChannel(buffer.data32, buffer, c))
      {
        if (src)
          std::transform(src, src + n, dst32, [](double x) { return static_cast<float>(x); });
        else
          std::fill(dst32, dst32 + n, 0.0f);
        constant = IsConstant(dst32, n);
      }
      // The mask has 64 bits, so channels from 64 on are never marked.
      if (constant && c < 64)
        constantMask |= uint64_t{1} << c;
    }
    // A hint hosts may use to skip a channel; only exactly constant channels are marked.
    buffer.constant_mask = constantMask;
    ch += ourChannels;
  }
}

} // namespace iplug
