// What the host hears of the plug-in's parameter edits: every gesture begin, value and
// gesture end the plug-in pushed into the output lists of process and flush calls, in
// order, with checks of what a host that records automation relies on.
#pragma once

#include "tools/host/OutputEventList.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

class HostParamEventRecorder
{
public:
  struct Event
  {
    char kind; // 'B' begin, 'V' value, 'E' end
    clap_id param;
    double value; // of a value
  };

  // Appends the parameter events of a list the plug-in filled (any thread).
  void Take(const quorvel::host::OutputEventList& out)
  {
    std::lock_guard lock(mMutex);
    for (uint32_t i = 0; i < out.Size(); ++i)
    {
      const clap_event_header_t* e = out.Get(i);
      if (e->space_id != CLAP_CORE_EVENT_SPACE_ID)
        continue;
      if (e->type == CLAP_EVENT_PARAM_VALUE)
      {
        const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
        mEvents.push_back({'V', v->param_id, v->value});
      }
      else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END)
      {
        const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(e);
        mEvents.push_back({e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? 'B' : 'E', g->param_id, 0.0});
      }
    }
  }

  std::vector<Event> For(clap_id param) const
  {
    std::lock_guard lock(mMutex);
    std::vector<Event> events;
    for (const Event& e : mEvents)
      if (e.param == param)
        events.push_back(e);
    return events;
  }

  void Clear()
  {
    std::lock_guard lock(mMutex);
    mEvents.clear();
  }

  // The parameter's events from the first-th on, as letters, a run of values as one
  // "V": a drag reads "BVE".
  std::string Sequence(clap_id param, size_t first = 0) const
  {
    const std::vector<Event> events = For(param);
    std::string s;
    for (size_t i = first; i < events.size(); ++i)
      if (events[i].kind != 'V' || s.empty() || s.back() != 'V')
        s += events[i].kind;
    return s;
  }

  bool Ended(clap_id param) const
  {
    const std::string s = Sequence(param);
    return !s.empty() && s.back() == 'E';
  }

  // The last value the host heard, or NaN.
  double LastValue(clap_id param) const
  {
    double last = std::numeric_limits<double>::quiet_NaN();
    for (const Event& e : For(param))
      if (e.kind == 'V')
        last = e.value;
    return last;
  }

  // What a host would find wrong with the parameter's events, or "" when nothing:
  // every begin closed by one end with a value between, none nested, and the last value
  // heard equal to the plug-in's own (when the host heard any).
  std::string Problems(clap_id param, double pluginValue) const
  {
    bool open = false, valued = false, anyValue = false;
    double last = 0.0;
    for (const Event& e : For(param))
    {
      if (e.kind == 'B')
      {
        if (open)
          return "a begin inside an open gesture";
        open = true, valued = false;
      }
      else if (e.kind == 'E')
      {
        if (!open)
          return "an end without a begin";
        if (!valued)
          return "a gesture without a value";
        open = false;
      }
      else
        valued = anyValue = true, last = e.value;
    }
    if (open)
      return "a gesture left open";
    if (anyValue && last != pluginValue)
      return "the host ends on " + std::to_string(last) + ", the plug-in on " + std::to_string(pluginValue);
    return "";
  }

private:
  mutable std::mutex mMutex;
  std::vector<Event> mEvents;
};
