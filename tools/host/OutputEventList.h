// Where the plug-in pushes its events: a clap_output_events_t that copies each event.
// Room is reserved up front so a push on the audio thread does not allocate; a capacity
// can make the list refuse pushes, as a full host queue would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "clap/events.h"

namespace quorvel::host
{

class OutputEventList
{
public:
  static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();
  // Larger than any event CLAP defines; a bigger header.size is taken as corrupt.
  static constexpr uint32_t kMaxEventSize = 4096;

  OutputEventList();
  OutputEventList(const OutputEventList&) = delete;
  OutputEventList& operator=(const OutputEventList&) = delete;

  // try_push answers false once this many events are held.
  void SetCapacity(size_t events) { mCapacity = events; }

  void Clear();
  uint32_t Size() const { return static_cast<uint32_t>(mOffsets.size()); }
  const clap_event_header_t* Get(uint32_t index) const;
  // The index-th event if it is a core-space parameter value change, else null.
  const clap_event_param_value_t* GetParamValue(uint32_t index) const;
  size_t RefusedPushes() const { return mRefused; }

  const clap_output_events_t* Events() const { return &mEvents; }

private:
  static bool TryPush(const clap_output_events_t* list, const clap_event_header_t* event) noexcept;

  clap_output_events_t mEvents;
  std::vector<uint64_t> mStorage;
  std::vector<size_t> mOffsets; // in words
  size_t mCapacity = kUnlimited;
  size_t mRefused = 0;
};

} // namespace quorvel::host
