// Editor edits on their way to the host: what a collection hands the host after a
// series of edits, a host list that refuses events, edits racing the collector, and the
// host's own values meeting the editor's: a held parameter, and the value the host is
// left on.
#include "kit/ParamChangesToHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using iplug::ParamChangesToHost;
using Event = ParamChangesToHost::Event;

// A collection as text: "B0 V0=0.5 E0"; current gives the plug-in's values.
std::string Collect(ParamChangesToHost& q, int refuseAfter = -1, const std::function<double(int)>& current = nullptr)
{
  std::string s;
  // Counts the events the list has accepted in this collection. With refuseAfter n, the first n
  // are taken and every later one is refused, so refuseAfter 1 over "B0 V0=0.50 E0" yields "B0".
  int taken = 0;
  auto send = [&](Event e, int idx, double v) {
    // A refuseAfter of -1 never refuses. Returning false tells the collection the event was not
    // taken, and the tests expect it to be offered again at the next collection.
    if (refuseAfter >= 0 && taken >= refuseAfter)
      return false;
    ++taken;
    char text[32];
    // Begin and end events print their letter and index only. Values also print the number to two
    // decimals, so 0.3 reads "V1=0.30". Only events after the first get a leading space.
    const char kind = e == Event::kBeginGesture ? 'B' : e == Event::kEndGesture ? 'E' : 'V';
    if (e == Event::kValue)
      std::snprintf(text, sizeof(text), "%s%c%d=%.2f", s.empty() ? "" : " ", kind, idx, v);
    else
      std::snprintf(text, sizeof(text), "%s%c%d", s.empty() ? "" : " ", kind, idx);
    s += text;
    return true;
  };
  // The current-values overload is used only when a function is given, so tests without one
  // exercise the plain Collect.
  if (current)
    q.Collect(send, current);
  else
    q.Collect(send);
  return s;
}

// One round of a case: the edits made, then the exact text the following collection must produce.
// Null edits collect with nothing new.
struct Step
{
  std::function<void(ParamChangesToHost&)> edits;
  const char* collected;
};

struct Case
{
  const char* name;
  std::vector<Step> steps;
};

TEST(ParamChangesToHost, CollectionsHandTheHostWellFormedGestures)
{
  // begin(i) builds a step edit that only opens a gesture on parameter i, with no value.
  auto begin = [](int i) { return [i](ParamChangesToHost& q) { q.BeginGesture(i); }; };
  const Case cases[] = {
      {"a gesture with values: the latest value between begin and end",
       {{[](ParamChangesToHost& q) { q.BeginGesture(1), q.Value(1, 0.2), q.Value(1, 0.3), q.EndGesture(1); },
         "B1 V1=0.30 E1"},
        {nullptr, ""}}},
      {"a gesture that changed nothing sends nothing",
       {{[](ParamChangesToHost& q) { q.BeginGesture(0), q.EndGesture(0); }, ""}}},
      {"a gesture begun inside an open one joins it; only the last end closes",
       {{[](ParamChangesToHost& q) { q.BeginGesture(0), q.Value(0, 0.1), q.BeginGesture(0), q.EndGesture(0); },
         "B0 V0=0.10"},
        {[](ParamChangesToHost& q) { q.Value(0, 0.2), q.EndGesture(0); }, "V0=0.20 E0"}}},
      {"a value without a gesture is a value alone", {{[](ParamChangesToHost& q) { q.Value(2, 0.5); }, "V2=0.50"}}},
      {"collected while open: the end comes with a later collection",
       {{[](ParamChangesToHost& q) { q.BeginGesture(0), q.Value(0, 0.4); }, "B0 V0=0.40"},
        {nullptr, ""},
        {[](ParamChangesToHost& q) { q.EndGesture(0); }, "E0"}}},
      {"gestures ended and begun again between collections merge into the host's open one",
       {{[](ParamChangesToHost& q) { q.BeginGesture(0), q.Value(0, 0.1); }, "B0 V0=0.10"},
        {[](ParamChangesToHost& q) {
           // The host already heard B0 and no end. The ends and begins between collections
           // therefore fold into that open gesture, and only the latest value, 0.40, is expected.
           q.Value(0, 0.2), q.EndGesture(0), q.BeginGesture(0), q.Value(0, 0.3), q.EndGesture(0), q.BeginGesture(0),
               q.Value(0, 0.4);
         },
         "V0=0.40"},
        {[](ParamChangesToHost& q) { q.EndGesture(0); }, "E0"}}},
      {"parameters keep apart; an end without a begin and indices out of range are ignored",
       {{[](ParamChangesToHost& q) {
           // With three parameters, -1 and 3 are out of range. The first EndGesture(0) has nothing
           // open. Parameter 0's later begin and end carry no value, so only parameter 2's gesture
           // is sent.
           q.EndGesture(0), q.BeginGesture(0), q.BeginGesture(2), q.Value(2, 0.7), q.Value(-1, 0.1), q.Value(3, 0.1),
               q.BeginGesture(3), q.EndGesture(0), q.EndGesture(2);
         },
         "B2 V2=0.70 E2"}}},
      {"an end once no gesture is open is ignored",
       {{[](ParamChangesToHost& q) { q.BeginGesture(1), q.Value(1, 0.9), q.EndGesture(1), q.EndGesture(1); },
         "B1 V1=0.90 E1"},
        {begin(1), ""}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh collection of three parameters, indices 0 to 2.
    ParamChangesToHost q(3);
    for (const Step& s : c.steps)
    {
      if (s.edits)
        s.edits(q);
      EXPECT_EQ(Collect(q), s.collected);
      // A list that accepts everything must leave nothing behind after any collection.
      EXPECT_FALSE(q.Pending());
    }
  }
}

TEST(ParamChangesToHost, EventsAListRefusedWaitForTheNextCollection)
{
  ParamChangesToHost q(2);
  // The comma operator runs the calls left to right, like separate statements.
  q.BeginGesture(0), q.Value(0, 0.5), q.EndGesture(0);
  q.Value(1, 0.25);
  // refuseAfter 0 refuses the very first event, so nothing is sent and everything stays pending.
  EXPECT_EQ(Collect(q, 0), "");
  EXPECT_TRUE(q.Pending());
  // Events keep their order across collections: B0 is taken first, then V0 and E0, and V1 comes
  // last.
  EXPECT_EQ(Collect(q, 1), "B0");
  EXPECT_EQ(Collect(q, 2), "V0=0.50 E0");
  EXPECT_EQ(Collect(q), "V1=0.25");
  EXPECT_FALSE(q.Pending());
}

// The editor's two threads edit while the collector takes events as a busy host would:
// whatever the interleaving, the host sees gestures that open and close in turn, a
// value inside each, and ends on the last value written.
TEST(ParamChangesToHost, EditsRacingTheCollectorReachTheHostWellFormed)
{
  constexpr int kParams = 4;
  ParamChangesToHost q(kParams);
  std::atomic<int> editorsDone{0};
  // Editor a owns the even parameters and editor b the odd ones. Each round on each parameter
  // opens a gesture, writes round+0.1, round+0.2 and round+0.3, and ends it.
  auto editor = [&](int firstParam) {
    for (int round = 0; round < 2000; ++round)
      for (int i = firstParam; i < kParams; i += 2)
      {
        q.BeginGesture(i);
        for (int k = 1; k <= 3; ++k)
          q.Value(i, round + k / 10.0);
        if (round % 3 == 0)
          q.Value((i + 2) % kParams, -round); // a value without a gesture, on another parameter
        q.EndGesture(i);
      }
    ++editorsDone;
  };
  std::thread a(editor, 0), b(editor, 1);

  // Checker state written only by this thread inside the collect callback.
  bool open[kParams] = {};
  bool valued[kParams] = {};
  double last[kParams] = {};
  std::string problem;
  auto collect = [&] {
    q.Collect([&](Event e, int i, double v) {
      if (e == Event::kBeginGesture)
      {
        if (open[i])
          problem = "a begin inside an open gesture";
        open[i] = true, valued[i] = false;
      }
      else if (e == Event::kEndGesture)
      {
        // A gesture that changed nothing sends nothing, so every end the host sees must follow a
        // value.
        if (!open[i] || !valued[i])
          problem = "an end without a begin or a value";
        open[i] = false;
      }
      else
        valued[i] = true, last[i] = v;
      return true;
    });
  };
  // Collections run repeatedly while both editors write, so they interleave with the edits.
  while (editorsDone < 2)
    collect();
  a.join();
  b.join();
  // A last collection after the joins takes whatever the final edits left.
  collect();
  EXPECT_EQ(problem, "");
  for (int i = 0; i < kParams; ++i)
  {
    EXPECT_FALSE(open[i]) << i;
    // The final round is 1999. Its last write on every parameter is 1999 + 3/10 = 1999.3. The
    // -round write is made only when round % 3 == 0, and 1999 % 3 is 1, so it never comes last.
    EXPECT_DOUBLE_EQ(last[i], 1999.3) << i;
  }
}

TEST(ParamChangesToHost, AParameterIsHeldFromItsFirstBeginToItsLastEnd)
{
  ParamChangesToHost q(2);
  EXPECT_FALSE(q.Held(0));
  q.BeginGesture(0);
  // A second begin on an open parameter nests inside the first.
  q.BeginGesture(0);
  EXPECT_TRUE(q.Held(0));
  EXPECT_FALSE(q.Held(1));
  q.EndGesture(0);
  EXPECT_TRUE(q.Held(0)) << "a nested gesture is still open";
  q.EndGesture(0);
  EXPECT_FALSE(q.Held(0)) << "also after a gesture that changed nothing";
  // Indices outside 0..1 are never held.
  EXPECT_FALSE(q.Held(-1));
  EXPECT_FALSE(q.Held(2));
}

// The host sets values in the same call that collects the editor's: whatever the order
// of the two, the host is left on the plug-in's value.
TEST(ParamChangesToHost, ACollectionLeavesTheHostOnThePluginsValue)
{
  struct HostCase
  {
    const char* name;
    std::function<void(ParamChangesToHost&)> before; // the editor's, then the host's doings
    double plugin;                                   // parameter 0's value at the collection
    const char* collected;
  };
  const HostCase cases[] = {
      {"a host value the plug-in took is not sent back", [](ParamChangesToHost& q) { q.HostSet(0, 0.9); }, 0.9, ""},
      {"a host value over a held parameter: the host hears the held value",
       [](ParamChangesToHost& q) { q.BeginGesture(0), q.HostSet(0, 0.9); }, 0.3, "V0=0.30"},
      {"a held parameter's edit after the host's value: the edit alone",
       [](ParamChangesToHost& q) { q.HostSet(0, 0.9), q.BeginGesture(0), q.Value(0, 0.3); }, 0.3, "B0 V0=0.30"},
      {"an edit the host had not collected, then its own value: the edit, then the host's value back",
       [](ParamChangesToHost& q) { q.BeginGesture(0), q.Value(0, 0.3), q.EndGesture(0), q.HostSet(0, 0.9); }, 0.9,
       "B0 V0=0.30 E0 V0=0.90"},
      {"an edit whose parameter the host loaded since: the edit, then the loaded value",
       [](ParamChangesToHost& q) { q.Value(0, 0.3); }, 0.6, "V0=0.30 V0=0.60"},
  };
  for (const HostCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    ParamChangesToHost q(2);
    c.before(q);
    // Parameter 0 answers the case's plug-in value and every other parameter 0.0. None of the
    // cases edits parameter 1.
    const auto current = [&](int i) { return i == 0 ? c.plugin : 0.0; };
    EXPECT_EQ(Collect(q, -1, current), c.collected);
    // The same current values again must send nothing, so a correction is handed over only once.
    EXPECT_EQ(Collect(q, -1, current), "") << "each correction once";
  }
}

TEST(ParamChangesToHost, ACorrectionTheListRefusesWaitsForTheNextCollection)
{
  ParamChangesToHost q(2);
  // The open gesture holds parameter 1 while the host sets 0.9, and the plug-in's value stays 0.3.
  q.BeginGesture(1);
  q.HostSet(1, 0.9);
  const auto current = [](int i) { return i == 1 ? 0.3 : 0.0; };
  // The refused correction stays queued and is sent whole by the next collection that accepts it.
  EXPECT_EQ(Collect(q, 0, current), "");
  EXPECT_EQ(Collect(q, -1, current), "V1=0.30");
  EXPECT_EQ(Collect(q, -1, current), "");
}

} // namespace
