/*
 * TryPush copies each accepted event into word storage and records the word it starts at; Get
 * hands back pointers into that storage, and Clear empties both lists and the refusal count. A
 * push that outgrows the reserve moves the storage, so pointers from Get should not be kept across
 * later pushes.
 */
#include "tools/host/OutputEventList.h"

#include <cstring>

namespace quorvel::host
{

namespace
{
constexpr size_t kReservedEvents = 1024;
// This reserves room for 1024 parameter value events, counted in 8-byte words.
constexpr size_t kReservedWords = kReservedEvents * sizeof(clap_event_param_value_t) / 8;
} // namespace

OutputEventList::OutputEventList()
  : mEvents{this, &OutputEventList::TryPush}
{
  mStorage.reserve(kReservedWords);
  mOffsets.reserve(kReservedEvents);
}

void OutputEventList::Clear()
{
  mStorage.clear();
  mOffsets.clear();
  mRefused = 0;
}

const clap_event_header_t* OutputEventList::Get(uint32_t index) const
{
  if (index >= mOffsets.size())
    return nullptr;
  return reinterpret_cast<const clap_event_header_t*>(mStorage.data() + mOffsets[index]);
}

const clap_event_param_value_t* OutputEventList::GetParamValue(uint32_t index) const
{
  const clap_event_header_t* header = Get(index);
  // The size check keeps the cast from reading past the bytes that were copied for a shorter
  // event.
  if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE ||
      header->size < sizeof(clap_event_param_value_t))
    return nullptr;
  return reinterpret_cast<const clap_event_param_value_t*>(header);
}

bool OutputEventList::TryPush(const clap_output_events_t* list, const clap_event_header_t* event) noexcept
{
  auto* self = static_cast<OutputEventList*>(list->ctx);
  // The upper bound also bounds the copy below, and the capacity check counts held events, not
  // bytes.
  if (event == nullptr || event->size < sizeof(clap_event_header_t) || event->size > kMaxEventSize ||
      self->mOffsets.size() >= self->mCapacity)
  {
    ++self->mRefused;
    return false;
  }
  const size_t offset = self->mStorage.size();
  // The size rounds up to whole words: a 41-byte event takes 6 words. The new words come zeroed,
  // so the padding after the event reads 0.
  self->mStorage.resize(offset + (event->size + 7) / 8);
  std::memcpy(self->mStorage.data() + offset, event, event->size);
  self->mOffsets.push_back(offset);
  return true;
}

} // namespace quorvel::host
