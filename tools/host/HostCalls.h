// What the plug-in asked of the host, as the host recorded it, each call with the thread
// it came on, so tests can check both the call and where it was made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clap/clap.h"

namespace quorvel::host
{

enum class CallThread
{
  kMain,
  kAudio,
  kOther
};

const char* CallThreadName(CallThread thread);

struct LogCall
{
  clap_log_severity severity;
  std::string message;
  CallThread thread;
};

struct ParamsRescanCall
{
  clap_param_rescan_flags flags;
  CallThread thread;
};

struct ParamsClearCall
{
  clap_id paramId;
  clap_param_clear_flags flags;
  CallThread thread;
};

struct ResizeRequest
{
  uint32_t width;
  uint32_t height;
  CallThread thread;
};

struct PresetLoadCall
{
  uint32_t locationKind;
  std::optional<std::string> location; // nullopt for a null pointer
  std::optional<std::string> loadKey;
  CallThread thread;
};

struct PresetErrorCall
{
  uint32_t locationKind;
  std::optional<std::string> location;
  std::optional<std::string> loadKey;
  int32_t osError;
  std::string message;
  CallThread thread;
};

struct HostCalls
{
  std::vector<std::string> extensionQueries; // ids passed to host get_extension, in order
  std::vector<LogCall> logs;
  std::vector<ParamsRescanCall> paramsRescans;
  std::vector<ParamsClearCall> paramsClears;
  std::vector<CallThread> paramsFlushRequests;
  std::vector<CallThread> callbackRequests;
  std::vector<CallThread> restartRequests;
  std::vector<CallThread> processRequests;
  std::vector<ResizeRequest> resizeRequests;
  std::vector<CallThread> resizeHintsChanges;
  std::vector<CallThread> showRequests;
  std::vector<CallThread> hideRequests;
  std::vector<bool> guiClosed; // was_destroyed of each closed call
  std::vector<PresetLoadCall> presetsLoaded;
  std::vector<PresetErrorCall> presetErrors;
  std::vector<CallThread> trackInfoQueries;
  std::vector<CallThread> latencyChanges;
  std::vector<CallThread> tailChanges;
  std::vector<CallThread> stateMarkedDirty;
  std::vector<uint32_t> audioPortsRescans;
  std::vector<CallThread> audioPortsConfigRescans;
  // Calls CLAP forbids where they were made: wrong thread, or before the plug-in's init.
  std::vector<std::string> violations;
};

} // namespace quorvel::host
