/*
 * Shared helpers of the CLI subcommands: host errors become exit codes and prefixed messages,
 * numbers and CLAP flag sets become text, whole files are read and written, and rows are laid out
 * as aligned columns. A command that hits a host::HostError can return Fail's result directly,
 * since Fail prints the message and answers the code ExitCodeFor picks. TextTable keeps every row
 * and widens its column widths as rows arrive, so all AddRow calls must come before Print for the
 * columns to line up.
 */
#include "tools/cli/CliSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvel::cli
{

using host::HostErrorCode;

// Load and entry failures map to kExitModule, creating, initialising, activating or starting the
// instance to kExitPlugin, and a missing extension, a refused call or a wrong state to
// kExitRefused.
int ExitCodeFor(const host::HostError& error)
{
  switch (error.code)
  {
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
  // A code outside the listed enumerators also ends as kExitRefused.
  return kExitRefused;
}

void PrintError(std::string_view message)
{
  // The precision argument bounds the output by the view's size, because a string_view need not
  // end in a zero byte.
  std::fprintf(stderr, "quorvel-host: %.*s\n", static_cast<int>(message.size()), message.data());
}

int Fail(const host::HostError& error)
{
  PrintError(error.message);
  return ExitCodeFor(error);
}

int UsageError(std::string_view message)
{
  PrintError(message);
  std::fprintf(stderr, "Run 'quorvel-host --help' for the commands.\n");
  return kExitUsage;
}

int OpenFirstPlugin(host::HostedPlugin& plugin, const std::string& modulePath)
{
  // Echo is turned on before Open, so the plug-in's log from loading and creation already reaches
  // stderr.
  plugin.GetHost().SetEchoLog(true);
  if (!plugin.Open(modulePath))
    return Fail(plugin.LastError());
  return kExitOk;
}

void ReportViolations(const host::Host& host)
{
  // Each violation is printed as a warning only; the command's exit code does not change.
  for (const std::string& violation : host.Calls().violations)
    PrintError("warning: the plug-in broke a CLAP rule: " + violation);
}

// Tries 6 to 17 significant digits and keeps the first text strtod reads back as the same value:
// 0.1 stops at 6 digits as "0.1"; a value that never reads back equal, such as NaN, keeps the
// 17-digit text.
std::string FormatNumber(double value)
{
  char text[32];
  for (int precision = 6; precision <= 17; ++precision)
  {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value)
      break;
  }
  return text;
}

namespace
{

struct FlagName
{
  uint32_t flag;
  const char* name;
};

// Names come out in the list's order, each separated by one blank; bits no name covers are
// appended in hex, and an empty result becomes "-". PortFlagsText(0x101) gives "main 0x100".
std::string FlagsText(uint32_t flags, std::initializer_list<FlagName> names)
{
  std::string text;
  for (const FlagName& n : names)
  {
    if ((flags & n.flag) == 0)
      continue;
    if (!text.empty())
      text += ' ';
    text += n.name;
    // Clearing the named bit leaves only unnamed bits for the hex tail, and a later name for the
    // same bit is skipped.
    flags &= ~n.flag;
  }
  if (flags != 0)
  {
    char rest[24];
    std::snprintf(rest, sizeof rest, "%s0x%x", text.empty() ? "" : " ", flags);
    text += rest;
  }
  return text.empty() ? "-" : text;
}

} // namespace

// The order of this list is the order in which the names are printed.
std::string ParamFlagsText(clap_param_info_flags flags)
{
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

std::string PortFlagsText(uint32_t flags)
{
  return FlagsText(flags, {
                              {CLAP_AUDIO_PORT_IS_MAIN, "main"},
                              {CLAP_AUDIO_PORT_SUPPORTS_64BITS, "supports-64-bits"},
                              {CLAP_AUDIO_PORT_PREFERS_64BITS, "prefers-64-bits"},
                              {CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, "requires-common-sample-size"},
                          });
}

std::string PresetFlagsText(uint32_t flags)
{
  return FlagsText(flags, {
                              {CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "factory"},
                              {CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "user"},
                              {CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT, "demo"},
                              {CLAP_PRESET_DISCOVERY_IS_FAVORITE, "favorite"},
                          });
}

// On an open failure bytes is left untouched; otherwise it is cleared and filled with 64 KiB reads
// until fread returns 0.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why)
{
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
  {
    why = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0)
    bytes.insert(bytes.end(), block, block + n);
  const bool failed = std::ferror(file) != 0;
  // errno is saved before fclose, which may change it, so the message names the read's own error.
  const int readErrno = errno;
  std::fclose(file);
  if (failed)
  {
    why = "cannot read '" + path + "': " + std::strerror(readErrno);
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
  {
    why = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
  // A short write is noted here, but its errno is used only if fclose succeeds after it.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeErrno = errno;
  if (std::fclose(file) != 0 || !written)
  {
    // When fwrite wrote everything, the failure came from fclose flushing the data, so fclose's
    // errno is reported.
    why = "cannot write '" + path + "': " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

// Rows may have different lengths; mWidths grows to the longest row, and each width is the widest
// cell seen in that column.
void TextTable::AddRow(std::vector<std::string> cells)
{
  if (cells.size() > mWidths.size())
    mWidths.resize(cells.size(), 0);
  for (size_t i = 0; i < cells.size(); ++i)
    mWidths[i] = std::max(mWidths[i], cells[i].size());
  mRows.push_back(std::move(cells));
}

void TextTable::Print(std::string_view indent, const std::vector<bool>& rightAligned) const
{
  for (const auto& row : mRows)
  {
    std::string line(indent);
    for (size_t i = 0; i < row.size(); ++i)
    {
      // Columns past the end of rightAligned are left-aligned.
      const bool right = i < rightAligned.size() && rightAligned[i];
      // mWidths[i] is at least row[i].size() because AddRow took the maximum, so the subtraction
      // cannot wrap; rows {"a","bbb"} and {"cc","d"} print as "a   bbb" and "cc  d".
      const std::string pad(mWidths[i] - row[i].size(), ' ');
      // The last cell is not padded on the right, so lines carry no trailing blanks.
      line += right ? pad + row[i] : (i + 1 < row.size() ? row[i] + pad : row[i]);
      // Two blanks go between cells only, never after the last.
      if (i + 1 < row.size())
        line += "  ";
    }
    std::printf("%s\n", line.c_str());
  }
}

} // namespace quorvel::cli
