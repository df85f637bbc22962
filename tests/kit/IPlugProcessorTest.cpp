/*
 * Checks that ParseChannelIOStr turns a space-separated channel string into one IOConfig per word,
 * with input buses before the dash, output buses after it, and dots separating buses. It also
 * checks that any malformed string is refused and leaves the vector empty.
 */
#include "kit/IPlugProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using iplug::IOConfig;
using iplug::IPlugProcessor;
using iplug::kInput;
using iplug::kOutput;

TEST(IPlugProcessor, ChannelStringGivesOneConfigurationPerWord)
{
  std::vector<IOConfig> configs;
  // "2.1-2" gives the input buses {2, 1} and one output bus of 2.
  ASSERT_TRUE(IPlugProcessor::ParseChannelIOStr("1-1 2-1 2-2 2.1-2 2.2-2", configs));
  const std::vector<std::vector<int>> expectedInputs = {{1}, {2}, {2}, {2, 1}, {2, 2}};
  const std::vector<std::vector<int>> expectedOutputs = {{1}, {1}, {2}, {2}, {2}};
  ASSERT_EQ(configs.size(), 5u);
  for (size_t i = 0; i < configs.size(); ++i)
  {
    EXPECT_EQ(configs[i].mBuses[kInput], expectedInputs[i]) << i;
    EXPECT_EQ(configs[i].mBuses[kOutput], expectedOutputs[i]) << i;
  }
  // The total adds up the buses, here 2 + 2 = 4. A bus index past the last bus reports 0 channels.
  EXPECT_EQ(configs[4].GetTotalNChannels(kInput), 4);
  EXPECT_EQ(configs[3].NChansOnBus(kInput, 1), 1);
  EXPECT_EQ(configs[3].NChansOnBus(kInput, 2), 0);
}

TEST(IPlugProcessor, MalformedChannelStringsGiveNoConfiguration)
{
  for (const char* text : {"", "   ", "2", "2-", "-2", "2..1-2", "2.-2", "a-2", "2-2 x", "0-2", "2-2-2", "100-2"})
  {
    std::vector<IOConfig> configs;
    EXPECT_FALSE(IPlugProcessor::ParseChannelIOStr(text, configs)) << "'" << text << "'";
    EXPECT_TRUE(configs.empty()) << "'" << text << "'";
  }
}
