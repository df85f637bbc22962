// quorvel-host info <module>: what a DAW learns when it scans a module. For each plug-in
// of the factory: the descriptor; then, from an initialised instance, the parameters
// (range, default, default as text, flags), the audio ports and the port configurations.
#include <cstdio>
#include <string>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Command.h"

namespace quorvel::cli
{

namespace
{

// Turns absent descriptor strings into "(null)", since passing a null pointer to %s is undefined.
const char* Text(const char* text)
{
  return text != nullptr ? text : "(null)";
}

void PrintDescriptor(const clap_plugin_descriptor_t& d)
{
  std::printf("  id           %s\n", Text(d.id));
  std::printf("  name         %s\n", Text(d.name));
  std::printf("  vendor       %s\n", Text(d.vendor));
  std::printf("  version      %s\n", Text(d.version));
  std::printf("  url          %s\n", Text(d.url));
  std::printf("  manual url   %s\n", Text(d.manual_url));
  std::printf("  support url  %s\n", Text(d.support_url));
  std::printf("  description  %s\n", Text(d.description));
  std::printf("  clap         %u.%u.%u\n", d.clap_version.major, d.clap_version.minor, d.clap_version.revision);
  // Features are printed after the label, each preceded by a space, up to the null terminator. A
  // null or empty features array leaves the line blank after the label.
  std::printf("  features    ");
  if (d.features != nullptr)
    for (const char* const* f = d.features; *f != nullptr; ++f)
      std::printf(" %s", *f);
  std::printf("\n");
}

void PrintParameters(host::PluginInstance& instance)
{
  // With no parameters, only the count of zero is printed and no table follows.
  const auto infos = instance.ParamInfos();
  std::printf("\n  parameters (%zu)\n", infos.size());
  if (infos.empty())
    return;
  TextTable table;
  table.AddRow({"id", "name", "min", "max", "default", "default as text", "flags"});
  for (const auto& info : infos)
  {
    std::string flags = ParamFlagsText(info.flags);
    // module is a fixed char array in clap_param_info, so an empty string means no module path.
    // Only a non-empty path is appended to the flags column.
    if (info.module[0] != '\0')
      flags += std::string("  module ") + info.module;
    // When the plug-in will not render the default as text, ValueToText answers an empty optional,
    // and the cell shows "(refused)".
    table.AddRow({std::to_string(info.id), info.name, FormatNumber(info.min_value), FormatNumber(info.max_value),
                  FormatNumber(info.default_value),
                  instance.ValueToText(info.id, info.default_value).value_or("(refused)"), flags});
  }
  table.Print("  ", {true, false, true, true, true, false, false});
}

void PrintPorts(host::PluginInstance& instance)
{
  std::printf("\n  audio ports\n");
  // Inputs are listed before outputs. A side with no ports prints a single "none" line.
  for (bool isInput : {true, false})
  {
    const auto ports = instance.AudioPorts(isInput);
    if (ports.empty())
      std::printf("  %-6s  none\n", isInput ? "input" : "output");
    for (size_t i = 0; i < ports.size(); ++i)
    {
      const auto& p = ports[i];
      // The index i counts within one side only, so an input 0 and an output 0 can both exist; id
      // is the port's own identifier.
      std::printf("  %-6s  %zu  id %u  \"%s\"  %u channel%s  type %s  flags %s  in-place pair ",
                  isInput ? "input" : "output", i, p.id, p.name, p.channel_count, p.channel_count == 1 ? "" : "s",
                  p.port_type != nullptr && p.port_type[0] != '\0' ? p.port_type : "unspecified",
                  PortFlagsText(p.flags).c_str());
      // CLAP_INVALID_ID marks a port without an in-place partner.
      if (p.in_place_pair == CLAP_INVALID_ID)
        std::printf("none\n");
      else
        std::printf("%u\n", p.in_place_pair);
    }
  }
}

std::string MainPortText(bool has, uint32_t channels, const char* type)
{
  if (!has)
    return "no main port";
  std::string text = "main " + std::to_string(channels) + " ch";
  if (type != nullptr && type[0] != '\0')
    text += std::string(" ") + type;
  return text;
}

void PrintConfigs(host::PluginInstance& instance)
{
  // Configurations are requested only when the plug-in exposes the extension, so "not offered"
  // stays distinct from an empty list.
  if (!instance.HasExtension(CLAP_EXT_AUDIO_PORTS_CONFIG))
  {
    std::printf("\n  audio port configurations: not offered\n");
    return;
  }
  const auto configs = instance.AudioPortsConfigs();
  const auto current = instance.CurrentAudioPortsConfig();
  std::printf("\n  audio port configurations (%zu", configs.size());
  // The current id is shown only when the plug-in answers with a real one: an empty optional or
  // CLAP_INVALID_ID leaves it out.
  if (current && *current != CLAP_INVALID_ID)
    std::printf(", current id %u", *current);
  std::printf(")\n");
  for (const auto& c : configs)
  {
    std::printf("  id %-3u \"%s\"  in: %u port%s, %s  out: %u port%s, %s\n", c.id, c.name, c.input_port_count,
                c.input_port_count == 1 ? "" : "s",
                MainPortText(c.has_main_input, c.main_input_channel_count, c.main_input_port_type).c_str(),
                c.output_port_count, c.output_port_count == 1 ? "" : "s",
                MainPortText(c.has_main_output, c.main_output_channel_count, c.main_output_port_type).c_str());
  }
}

} // namespace

int RunInfo(const Args& args)
{
  if (args.size() != 1)
    return UsageError("info needs exactly one argument: the module path");

  host::HostedPlugin plugin;
  plugin.GetHost().SetEchoLog(true);
  if (!plugin.Load(args[0]))
    return Fail(plugin.LastError());

  host::HostError error;
  // The factory is looked up on the module alone; if it is missing, error carries the reason to
  // Fail.
  const clap_plugin_factory_t* factory = plugin.Module()->PluginFactory(error);
  if (factory == nullptr)
    return Fail(error);
  std::printf("module       %s\n", plugin.Module()->Path().c_str());
  const clap_version_t& v = plugin.Module()->Entry().clap_version;
  std::printf("clap         %u.%u.%u\n", v.major, v.minor, v.revision);
  // Only the presence of the preset-discovery factory is reported here; the presets command lists
  // its contents.
  std::printf("preset discovery  %s\n",
              plugin.Module()->PresetDiscoveryFactory(error) != nullptr ? "offered" : "not offered");

  const uint32_t count = factory->get_plugin_count(factory);
  // A module whose factory counts zero plug-ins is an error in itself, with kExitPlugin.
  if (count == 0)
  {
    PrintError("the module holds no plug-in");
    return kExitPlugin;
  }
  int result = kExitOk;
  // A bad descriptor or a failed Create records an exit code and moves on to the next plug-in, so
  // one broken entry does not hide the rest. If several fail, the last failure's code is returned.
  for (uint32_t i = 0; i < count; ++i)
  {
    std::printf("\nplug-in %u of %u\n", i + 1, count);
    const clap_plugin_descriptor_t* desc = factory->get_plugin_descriptor(factory, i);
    if (!host::DescriptorIsValid(desc))
    {
      PrintError("plug-in " + std::to_string(i) + " has no usable descriptor");
      result = kExitPlugin;
      continue;
    }
    PrintDescriptor(*desc);
    // The single HostedPlugin holds one instance at a time: it is created, queried and closed
    // again for each plug-in in turn.
    if (!plugin.Create(desc->id))
    {
      result = Fail(plugin.LastError());
      continue;
    }
    PrintParameters(*plugin.Instance());
    PrintPorts(*plugin.Instance());
    PrintConfigs(*plugin.Instance());
    // Runs any main-thread work the plug-in asked for while it was being queried, before the
    // instance is closed.
    plugin.Instance()->PumpMainThread();
    plugin.CloseInstance();
  }
  // Called once, after every plug-in has been visited, so it covers the whole scan.
  ReportViolations(plugin.GetHost());
  return result;
}

} // namespace quorvel::cli
