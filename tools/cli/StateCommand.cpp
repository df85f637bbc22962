// quorvel-host state save <module> <file> | state load <module> <file>: the plug-in's
// saved state as a DAW keeps it in a project. Save writes a fresh instance's state to the
// file; load gives the file to a fresh instance and prints the parameter values it then
// reports.
#include <cstdio>
#include <string>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"

namespace quorvel::cli
{

namespace
{

int Save(const std::string& modulePath, const std::string& file)
{
  host::HostedPlugin plugin;
  if (int code = OpenFirstPlugin(plugin, modulePath); code != kExitOk)
    return code;
  const auto state = plugin->SaveState();
  ReportViolations(plugin.GetHost());
  if (!state)
    return Fail(plugin->LastError());
  std::string why;
  if (!WriteFile(file, *state, why))
  {
    PrintError(why);
    return kExitFile;
  }
  std::printf("saved %zu bytes of state of %s to %s\n", state->size(), plugin->Descriptor().name, file.c_str());
  return kExitOk;
}

void PrintValues(host::PluginInstance& instance)
{
  TextTable table;
  table.AddRow({"id", "name", "value", "as text"});
  for (const auto& info : instance.ParamInfos())
  {
    const auto value = instance.ParamValue(info.id);
    const std::string text = value ? instance.ValueToText(info.id, *value).value_or("(refused)") : std::string();
    table.AddRow({std::to_string(info.id), info.name, value ? FormatNumber(*value) : "(refused)", text});
  }
  table.Print("", {true, false, true, false});
}

int Load(const std::string& modulePath, const std::string& file)
{
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFile(file, bytes, why))
  {
    PrintError(why);
    return kExitFile;
  }
  host::HostedPlugin plugin;
  if (int code = OpenFirstPlugin(plugin, modulePath); code != kExitOk)
    return code;
  const size_t size = bytes.size();
  const bool loaded = plugin->LoadState(std::move(bytes));
  plugin->PumpMainThread();
  ReportViolations(plugin.GetHost());
  if (!loaded)
  {
    PrintError(plugin->LastError().message + " (" + std::to_string(size) + " bytes from " + file + ")");
    return ExitCodeFor(plugin->LastError());
  }
  std::printf("loaded %zu bytes of state into %s from %s\n", size, plugin->Descriptor().name, file.c_str());
  PrintValues(*plugin.Instance());
  return kExitOk;
}

} // namespace

int RunState(const Args& args)
{
  if (args.size() != 3 || (args[0] != "save" && args[0] != "load"))
    return UsageError("state needs: save <module> <file>, or load <module> <file>");
  return args[0] == "save" ? Save(args[1], args[2]) : Load(args[1], args[2]);
}

} // namespace quorvel::cli
