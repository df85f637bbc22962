/*
 * Keeps a time-ordered list of copied CLAP events and exposes it to a plug-in as a
 * clap_input_events_t whose ctx points back at the list. Add copies each event's bytes into one
 * growing store and inserts the event's offset in time order; Get and the size and get callbacks
 * read through those offsets.
 */
#include "tools/host/InputEventList.h"

#include <algorithm>
#include <cstring>

namespace quorvel::host
{

InputEventList::InputEventList()
  : mEvents{this, &InputEventList::SizeOf, &InputEventList::GetOf}
{}

bool InputEventList::Add(const clap_event_header_t& event)
{
  // A size below the header's cannot hold the time and type fields, so the event is refused.
  if (event.size < sizeof(clap_event_header_t))
    return false;
  const size_t offset = mStorage.size();
  // Rounds up to whole elements: a size of 20 takes (20 + 7) / 8 = 3. Offsets, not pointers, are
  // kept because this resize may move the store.
  mStorage.resize(offset + (event.size + 7) / 8);
  std::memcpy(mStorage.data() + offset, &event, event.size);

  // After the last event whose time is not later: equal times stay in insertion order.
  const auto later = std::upper_bound(mOffsets.begin(), mOffsets.end(), event.time, [this](uint32_t time, size_t o) {
    return time < reinterpret_cast<const clap_event_header_t*>(mStorage.data() + o)->time;
  });
  mOffsets.insert(later, offset);
  return true;
}

void InputEventList::AddParamValue(uint32_t time, clap_id paramId, double value, void* cookie, uint16_t spaceId)
{
  clap_event_param_value_t ev{};
  ev.header = {sizeof(ev), time, spaceId, CLAP_EVENT_PARAM_VALUE, 0};
  ev.param_id = paramId;
  ev.cookie = cookie;
  // The -1 fields leave the value unbound to any note, port, channel or key.
  ev.note_id = -1;
  ev.port_index = -1;
  ev.channel = -1;
  ev.key = -1;
  ev.value = value;
  // Add's result is ignored; sizeof(ev) always passes its size check.
  Add(ev.header);
}

void InputEventList::AddParamGesture(uint32_t time, clap_id paramId, bool begin)
{
  clap_event_param_gesture_t ev{};
  const uint16_t type = begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
  ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
  ev.param_id = paramId;
  Add(ev.header);
}

void InputEventList::Clear()
{
  mStorage.clear();
  mOffsets.clear();
}

const clap_event_header_t* InputEventList::Get(uint32_t index) const
{
  if (index >= mOffsets.size())
    return nullptr;
  return reinterpret_cast<const clap_event_header_t*>(mStorage.data() + mOffsets[index]);
}

uint32_t InputEventList::SizeOf(const clap_input_events_t* list) noexcept
{
  return static_cast<const InputEventList*>(list->ctx)->Size();
}

const clap_event_header_t* InputEventList::GetOf(const clap_input_events_t* list, uint32_t index) noexcept
{
  return static_cast<const InputEventList*>(list->ctx)->Get(index);
}

} // namespace quorvel::host
