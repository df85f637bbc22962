/*
 * Parses the channel I/O string into each configuration's per-bus channel counts. It then sizes
 * one connected flag per channel per direction to the largest total any configuration has. The
 * connection queries and the setter check indices against that size, so no flag outside it is read
 * or written. Parsing is all-or-nothing: one bad token empties the whole list.
 */
#include "IPlugProcessor.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace iplug
{

namespace
{

constexpr int kMaxChannelsOnBus = 64;

// "2.1" -> {2, 1}
bool ParseBuses(std::string_view text, std::vector<int>& buses)
{
  buses.clear();
  size_t pos = 0;
  // The loop runs while pos equals the size, so text ending in '.' yields one more empty part,
  // which is refused.
  while (pos <= text.size())
  {
    // For the last part, find gives npos, which min turns into the text's end.
    const size_t dot = std::min(text.find('.', pos), text.size());
    const std::string_view digits = text.substr(pos, dot - pos);
    if (digits.empty() || digits.size() > 2)
      return false;
    int channels = 0;
    for (char c : digits)
    {
      if (!std::isdigit(static_cast<unsigned char>(c)))
        return false;
      channels = channels * 10 + (c - '0');
    }
    if (channels < 1 || channels > kMaxChannelsOnBus)
      return false;
    buses.push_back(channels);
    pos = dot + 1;
  }
  return true;
}

} // namespace

int IOConfig::NChansOnBus(ERoute direction, int busIdx) const
{
  const auto& buses = mBuses[direction];
  return busIdx >= 0 && busIdx < static_cast<int>(buses.size()) ? buses[static_cast<size_t>(busIdx)] : 0;
}

int IOConfig::GetTotalNChannels(ERoute direction) const
{
  int total = 0;
  for (int channels : mBuses[direction])
    total += channels;
  return total;
}

bool IPlugProcessor::ParseChannelIOStr(const char* str, std::vector<IOConfig>& configs)
{
  configs.clear();
  if (!str)
    return false;

  const std::string_view all(str);
  size_t pos = 0;
  while (true)
  {
    pos = all.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos)
      break;
    const size_t end = std::min(all.find_first_of(" \t", pos), all.size());
    const std::string_view token = all.substr(pos, end - pos);
    pos = end;

    // The first '-' splits input from output, so "2-1-1" leaves "1-1" as the output text, which
    // ParseBuses refuses.
    const size_t dash = token.find('-');
    IOConfig config;
    if (dash == std::string_view::npos || !ParseBuses(token.substr(0, dash), config.mBuses[kInput]) ||
        !ParseBuses(token.substr(dash + 1), config.mBuses[kOutput]))
    {
      configs.clear();
      return false;
    }
    configs.push_back(std::move(config));
  }
  // An empty or all-blank string has no tokens and so answers false.
  return !configs.empty();
}

IPlugProcessor::IPlugProcessor(const Config& config)
{
  // The result is not checked: a malformed string leaves no configurations, so both directions
  // have zero channels and every channel reads as not connected.
  ParseChannelIOStr(config.channelIOStr, mIOConfigs);
  for (ERoute direction : {kInput, kOutput})
  {
    int maxChannels = 0;
    for (const IOConfig& io : mIOConfigs)
      maxChannels = std::max(maxChannels, io.GetTotalNChannels(direction));
    // For "1-1 2-1 2.1-2", the input totals are 1, 2 and 3, so 3 input flags; the output totals
    // are 1, 1 and 2, so 2 output flags; all start unconnected.
    mConnected[direction].assign(static_cast<size_t>(maxChannels), false);
  }
}

int IPlugProcessor::NChannelsConnected(ERoute direction) const
{
  return static_cast<int>(std::count(mConnected[direction].begin(), mConnected[direction].end(), true));
}

bool IPlugProcessor::IsChannelConnected(ERoute direction, int chIdx) const
{
  return chIdx >= 0 && chIdx < MaxNChannels(direction) && mConnected[direction][static_cast<size_t>(chIdx)];
}

void IPlugProcessor::SetChannelConnected(ERoute direction, int chIdx, bool connected)
{
  if (chIdx >= 0 && chIdx < MaxNChannels(direction))
    mConnected[direction][static_cast<size_t>(chIdx)] = connected;
}

} // namespace iplug
