// Every test program that includes this runs against its own Xvfb, started before the
// first test and stopped after the last, with DISPLAY pointed at it.
#pragma once

#include "XvfbServer.h"

#include <gtest/gtest.h>

class XvfbEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_TRUE(mServer.StartAndExport()) << mServer.Error(); }
  void TearDown() override { mServer.Stop(); }

private:
  quorvel_test::XvfbServer mServer;
};

inline ::testing::Environment* const gXvfbEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
