// The events a host hands to process or flush: a clap_input_events_t over copies of
// whole events, kept sorted by time as CLAP requires.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clap/events.h"

namespace quorvel::host
{

class InputEventList
{
public:
  InputEventList();
  InputEventList(const InputEventList&) = delete;
  InputEventList& operator=(const InputEventList&) = delete;

  // Copies header.size bytes from event. Events of equal time keep the order they were
  // added in. False (and nothing added) for a size smaller than the header.
  bool Add(const clap_event_header_t& event);

  // A core-space parameter value change for every note, port, channel and key.
  void AddParamValue(uint32_t time, clap_id paramId, double value, void* cookie = nullptr,
                     uint16_t spaceId = CLAP_CORE_EVENT_SPACE_ID);
  void AddParamGesture(uint32_t time, clap_id paramId, bool begin);

  void Clear();
  uint32_t Size() const { return static_cast<uint32_t>(mOffsets.size()); }
  const clap_event_header_t* Get(uint32_t index) const;
  const clap_input_events_t* Events() const { return &mEvents; }

private:
  static uint32_t SizeOf(const clap_input_events_t* list) noexcept;
  static const clap_event_header_t* GetOf(const clap_input_events_t* list, uint32_t index) noexcept;

  clap_input_events_t mEvents;
  // Storage in 8-byte words keeps every event aligned for its widest field.
  std::vector<uint64_t> mStorage;
  std::vector<size_t> mOffsets; // in words, ordered by event time
};

} // namespace quorvel::host
