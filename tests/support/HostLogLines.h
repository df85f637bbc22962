// The texts the plug-in logged to the host, each checked to be a misbehaving-host
// report: the plug-in logs nothing else.
#pragma once

#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> HostLogLines(quorvel::host::Host& host)
{
  std::vector<std::string> lines;
  for (const auto& log : host.Calls().logs)
  {
    EXPECT_EQ(log.severity, CLAP_LOG_HOST_MISBEHAVING);
    lines.push_back(log.message);
  }
  return lines;
}
