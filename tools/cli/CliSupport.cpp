#include "tools/cli/CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorvel::cli {

using host::HostErrorCode;

int ExitCodeFor(const host::HostError& error) {
  switch (error.code) {
    case HostErrorCode::kNone: return kExitOk;
    case HostErrorCode::kModuleNotFound:
    case HostErrorCode::kModuleLoadFailed:
    case HostErrorCode::kEntryMissing:
    case HostErrorCode::kEntryInvalid:
    case HostErrorCode::kEntryInitRefused:
    case HostErrorCode::kFactoryMissing: return kExitModule;
    case HostErrorCode::kPluginNotFound:
    case HostErrorCode::kCreateRefused:
    case HostErrorCode::kInitRefused:
    case HostErrorCode::kActivateRefused:
    case HostErrorCode::kStartProcessingRefused: return kExitPlugin;
    case HostErrorCode::kExtensionMissing:
    case HostErrorCode::kCallRefused:
    case HostErrorCode::kWrongState: return kExitRefused;
  }
  return kExitRefused;
}

void PrintError(std::string_view message) {
  std::fprintf(stderr, "quorvel-host: %.*s\n", static_cast<int>(message.size()), message.data());
}

int Fail(const host::HostError& error) {
  PrintError(error.message);
  return ExitCodeFor(error);
}

int UsageError(std::string_view message) {
  PrintError(message);
  std::fprintf(stderr, "Run 'quorvel-host --help' for the commands.\n");
  return kExitUsage;
}

int OpenFirstPlugin(host::HostedPlugin& plugin, const std::string& modulePath) {
  plugin.GetHost().SetEchoLog(true);
  if (!plugin.Open(modulePath))
    return Fail(plugin.LastError());
  return kExitOk;
}

void ReportViolations(const host::Host& host) {
  for (const std::string& violation : host.Calls().violations)
    PrintError("warning: the plug-in broke a CLAP rule: " + violation);
}

std::string FormatNumber(double value) {
  char text[32];
  for (int precision = 6; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value)
      break;
  }
  return text;
}

namespace {

struct FlagName {
  uint32_t flag;
  const char* name;
};

std::string FlagsText(uint32_t flags, std::initializer_list<FlagName> names) {
  std::string text;
  for (const FlagName& n : names) {
    if ((flags & n.flag) == 0)
      continue;
    if (!text.empty())
      text += ' ';
    text += n.name;
    flags &= ~n.flag;
  }
  if (flags != 0) {
    char rest[24];
    std::snprintf(rest, sizeof rest, "%s0x%x", text.empty() ? "" : " ", flags);
    text += rest;
  }
  return text.empty() ? "-" : text;
}

}  // namespace

std::string ParamFlagsText(clap_param_info_flags flags) {
  return FlagsText(flags, {
                              {CLAP_PARAM_IS_STEPPED, "stepped"},
                              {CLAP_PARAM_IS_PERIODIC, "periodic"},
                              {CLAP_PARAM_IS_HIDDEN, "hidden"},
                              {CLAP_PARAM_IS_READONLY, "readonly"},
                              {CLAP_PARAM_IS_BYPASS, "bypass"},
                              {CLAP_PARAM_IS_AUTOMATABLE, "automatable"},
                              {CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID, "automatable-per-note-id"},
                              {CLAP_PARAM_IS_AUTOMATABLE_PER_KEY, "automatable-per-key"},
                              {CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL, "automatable-per-channel"},
                              {CLAP_PARAM_IS_AUTOMATABLE_PER_PORT, "automatable-per-port"},
                              {CLAP_PARAM_IS_MODULATABLE, "modulatable"},
                              {CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID, "modulatable-per-note-id"},
                              {CLAP_PARAM_IS_MODULATABLE_PER_KEY, "modulatable-per-key"},
                              {CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL, "modulatable-per-channel"},
                              {CLAP_PARAM_IS_MODULATABLE_PER_PORT, "modulatable-per-port"},
                              {CLAP_PARAM_REQUIRES_PROCESS, "requires-process"},
                              {CLAP_PARAM_IS_ENUM, "enum"},
                          });
}

std::string PortFlagsText(uint32_t flags) {
  return FlagsText(flags, {
                              {CLAP_AUDIO_PORT_IS_MAIN, "main"},
                              {CLAP_AUDIO_PORT_SUPPORTS_64BITS, "supports-64-bits"},
                              {CLAP_AUDIO_PORT_PREFERS_64BITS, "prefers-64-bits"},
                              {CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, "requires-common-sample-size"},
                          });
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    why = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    why = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    why = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace quorvel::cli
