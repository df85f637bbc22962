/*
 * Checks the host's two CLAP event lists. InputEventList orders what is added by time, keeping the
 * order of adding for equal times, fills param value events with wildcard fields and refuses a
 * header smaller than itself. OutputEventList copies what the plug-in pushes through try_push,
 * counts refused pushes and stops at a set capacity.
 */
#include <gtest/gtest.h>

#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

namespace quorvel::host
{
namespace
{

TEST(InputEventList, KeepsEventsSortedByTimeAndStableForEqualTimes)
{
  InputEventList list;
  list.AddParamValue(64, 1, 0.1);
  list.AddParamValue(0, 2, 0.2);
  list.AddParamValue(64, 3, 0.3);
  list.AddParamGesture(10, 4, true);
  list.AddParamValue(0, 5, 0.5);

  const clap_input_events_t* events = list.Events();
  ASSERT_EQ(events->size(events), 5u);
  // Added at times 64, 0, 64, 10, 0 with ids 1 to 5; sorted stably, the two time-0 events keep ids
  // 2 then 5, and the two time-64 events keep ids 1 then 3.
  const uint32_t expectedTimes[] = {0, 0, 10, 64, 64};
  const clap_id expectedIds[] = {2, 5, 4, 1, 3};
  for (uint32_t i = 0; i < 5; ++i)
  {
    const clap_event_header_t* h = events->get(events, i);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->time, expectedTimes[i]);
    // The id is read through the struct that the header's type names.
    const clap_id id = h->type == CLAP_EVENT_PARAM_VALUE
                           ? reinterpret_cast<const clap_event_param_value_t*>(h)->param_id
                           : reinterpret_cast<const clap_event_param_gesture_t*>(h)->param_id;
    EXPECT_EQ(id, expectedIds[i]);
  }
  // An index past the end gives null.
  EXPECT_EQ(events->get(events, 5), nullptr);
}

TEST(InputEventList, ParamValueIsACompleteWildcardCoreEvent)
{
  InputEventList list;
  int cookie = 0;
  list.AddParamValue(3, 22, 440.0, &cookie);
  // The fifth argument sets the header's space id in place of the core space.
  list.AddParamValue(4, 22, 1.0, nullptr, 7);
  const auto* ev = reinterpret_cast<const clap_event_param_value_t*>(list.Get(0));
  EXPECT_EQ(ev->header.size, sizeof(clap_event_param_value_t));
  EXPECT_EQ(ev->header.space_id, CLAP_CORE_EVENT_SPACE_ID);
  EXPECT_EQ(ev->header.type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(ev->cookie, &cookie);
  EXPECT_EQ(ev->note_id, -1);
  EXPECT_EQ(ev->port_index, -1);
  EXPECT_EQ(ev->channel, -1);
  EXPECT_EQ(ev->key, -1);
  EXPECT_EQ(ev->value, 440.0);
  EXPECT_EQ(list.Get(1)->space_id, 7);
}

TEST(InputEventList, RefusesAnEventSmallerThanItsHeader)
{
  InputEventList list;
  // A size of 8 is less than sizeof(clap_event_header_t), so the header cannot describe even
  // itself.
  clap_event_header_t header{8, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  EXPECT_FALSE(list.Add(header));
  EXPECT_EQ(list.Size(), 0u);
}

TEST(OutputEventList, CopiesPushedEventsAndRefusesBadOnes)
{
  OutputEventList list;
  const clap_output_events_t* out = list.Events();

  clap_event_param_value_t ev{};
  ev.header = {sizeof(ev), 12, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  ev.param_id = 9;
  ev.value = 0.25;
  EXPECT_TRUE(out->try_push(out, &ev.header));
  ev.value = 0.75; // the list holds its own copy

  clap_event_header_t tooSmall{4, 0, 0, CLAP_EVENT_PARAM_VALUE, 0};
  clap_event_header_t tooLarge{OutputEventList::kMaxEventSize + 1, 0, 0, CLAP_EVENT_PARAM_VALUE, 0};
  EXPECT_FALSE(out->try_push(out, nullptr));
  EXPECT_FALSE(out->try_push(out, &tooSmall));
  EXPECT_FALSE(out->try_push(out, &tooLarge));

  ASSERT_EQ(list.Size(), 1u);
  // Null, too small and too large each count as one refused push, and none of them is stored.
  EXPECT_EQ(list.RefusedPushes(), 3u);
  const clap_event_param_value_t* got = list.GetParamValue(0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->param_id, 9u);
  EXPECT_EQ(got->value, 0.25);
  EXPECT_EQ(got->header.time, 12u);
}

TEST(OutputEventList, RefusesPushesBeyondItsCapacity)
{
  OutputEventList list;
  list.SetCapacity(2);
  clap_event_param_gesture_t ev{};
  ev.header = {sizeof(ev), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0};
  const clap_output_events_t* out = list.Events();
  EXPECT_TRUE(out->try_push(out, &ev.header));
  EXPECT_TRUE(out->try_push(out, &ev.header));
  // The third push finds the capacity of two already full.
  EXPECT_FALSE(out->try_push(out, &ev.header));
  EXPECT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.GetParamValue(0), nullptr); // a gesture is not a value change
}

} // namespace
} // namespace quorvel::host
