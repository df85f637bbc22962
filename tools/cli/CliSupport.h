// What the subcommands share: exit codes, error messages, opening a plug-in and the
// text forms of values and flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clap/clap.h"
#include "tools/host/HostError.h"
#include "tools/host/HostedPlugin.h"

namespace quorvel::cli
{

enum ExitCode
{
  kExitOk = 0,
  kExitRefused = 1, // the plug-in refused or failed a call
  kExitUsage = 2,
  kExitModule = 3, // the module could not be loaded or initialised
  kExitPlugin = 4, // the plug-in could not be created, initialised or activated
  kExitFile = 5,   // a file could not be read or written
};

int ExitCodeFor(const host::HostError& error);

// Prints "quorvel-host: message" on the standard error stream.
void PrintError(std::string_view message);
int Fail(const host::HostError& error);
int UsageError(std::string_view message);

// Opens the module and its first plug-in with the plug-in's log echoed on stderr.
// On failure prints the reason and answers the exit code, else kExitOk.
int OpenFirstPlugin(host::HostedPlugin& plugin, const std::string& modulePath);

// Prints the violations of CLAP's threading and ordering rules the host noticed.
void ReportViolations(const host::Host& host);

std::string FormatNumber(double value); // shortest form that reads back the same
std::string ParamFlagsText(clap_param_info_flags flags);
std::string PortFlagsText(uint32_t flags);
std::string PresetFlagsText(uint32_t flags); // preset-discovery flags

// Columns padded to their widest cell, two blanks apart.
class TextTable
{
public:
  void AddRow(std::vector<std::string> cells);
  void Print(std::string_view indent, const std::vector<bool>& rightAligned = {}) const;

private:
  std::vector<std::vector<std::string>> mRows;
  std::vector<size_t> mWidths;
};

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

} // namespace quorvel::cli
