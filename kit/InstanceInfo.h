// What the plug-in factory hands to a new instance: the descriptor it is
// made for, the host that drives it, and whether it runs without the
// instance timer (the preset provider's short-lived instances).
#pragma once

struct clap_plugin_descriptor;
struct clap_host;

namespace iplug
{

struct InstanceInfo
{
  const clap_plugin_descriptor* mDesc = nullptr;
  const clap_host* mHost = nullptr;
  bool mNoTimer = false;
};

} // namespace iplug
