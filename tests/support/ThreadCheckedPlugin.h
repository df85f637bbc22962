// The built module under the project's host, as every test of the host boundary
// holds it: when it goes away (the instance destroyed first, so its deactivation is
// checked too), it fails the running test for every call the plug-in made to the host
// on a thread that CLAP does not allow for that call.
#pragma once

#include "tools/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectNoThreadViolations(const quorvel::host::Host& host)
{
  for (const std::string& violation : host.AllViolations())
    ADD_FAILURE() << "host call on the wrong thread: " << violation;
}

class ThreadCheckedPlugin : public quorvel::host::HostedPlugin
{
public:
  ~ThreadCheckedPlugin()
  {
    CloseInstance();
    ExpectNoThreadViolations(GetHost());
  }
};
