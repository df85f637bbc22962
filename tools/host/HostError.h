// What went wrong when the host could not get a plug-in to do something: a kind the
// command line turns into an exit code, and a message a person can act on.
#pragma once

#include <string>

namespace quorvel::host
{

enum class HostErrorCode
{
  kNone,
  kModuleNotFound,   // no file at the module path
  kModuleLoadFailed, // the dynamic loader refused the file
  kEntryMissing,     // no clap_entry symbol
  kEntryInvalid,     // incompatible version or a missing entry callback
  kEntryInitRefused, // clap_entry.init answered false
  kFactoryMissing,   // the factory is absent or incomplete
  kPluginNotFound,   // no plug-in with the requested id
  kCreateRefused,    // create_plugin answered null or an incomplete record
  kInitRefused,
  kActivateRefused,
  kStartProcessingRefused,
  kExtensionMissing, // the plug-in lacks an extension or one of its callbacks
  kCallRefused,      // the plug-in answered false or an error to a call
  kWrongState,       // the call does not fit the instance's state, so the host does not make it
};

struct HostError
{
  HostErrorCode code = HostErrorCode::kNone;
  std::string message;

  explicit operator bool() const { return code != HostErrorCode::kNone; }
  void Set(HostErrorCode c, std::string m)
  {
    code = c;
    message = std::move(m);
  }
  void Clear()
  {
    code = HostErrorCode::kNone;
    message.clear();
  }
};

} // namespace quorvel::host
