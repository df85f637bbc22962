// Edits made in an editor reach the host: through process while the host
// processes, otherwise through a params flush the plug-in asks for on the
// host's main thread. The host here is a stand-in that records the calls
// CLAP lets a plug-in make (thread-check, request_callback, params).
#include "kit/IPlugCLAP.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{

// The host record points back at this object through host_data, so each captureless callback can
// recover the FakeHost and its counters. onMainThread drives both thread-check answers, and the
// audio-thread answer is always its negation.
struct FakeHost
{
  FakeHost()
  {
    record.clap_version = CLAP_VERSION;
    record.host_data = this;
    record.name = "fake";
    record.version = "1";
    // The thread check is offered on every request and the params extension only while offerParams
    // is set. Any other identifier gets nullptr.
    record.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
      auto& self = *static_cast<FakeHost*>(h->host_data);
      if (!strcmp(id, CLAP_EXT_THREAD_CHECK))
        return &self.threadCheck;
      if (!strcmp(id, CLAP_EXT_PARAMS) && self.offerParams)
        return &self.params;
      return nullptr;
    };
    record.request_restart = [](const clap_host_t*) {};
    record.request_process = [](const clap_host_t*) {};
    record.request_callback = [](const clap_host_t* h) { ++static_cast<FakeHost*>(h->host_data)->callbackRequests; };
    threadCheck.is_main_thread = [](const clap_host_t* h) {
      return static_cast<FakeHost*>(h->host_data)->onMainThread;
    };
    threadCheck.is_audio_thread = [](const clap_host_t* h) {
      return !static_cast<FakeHost*>(h->host_data)->onMainThread;
    };
    params.rescan = [](const clap_host_t*, clap_param_rescan_flags) {};
    params.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
    params.request_flush = [](const clap_host_t* h) { ++static_cast<FakeHost*>(h->host_data)->flushRequests; };
  }

  clap_host_t record{};
  clap_host_thread_check_t threadCheck{};
  clap_host_params_t params{};
  bool offerParams = true;
  bool onMainThread = true;
  int callbackRequests = 0;
  int flushRequests = 0;
};

class TwoParams : public iplug::IPlugCLAP
{
public:
  static iplug::Config MakeConfig()
  {
    iplug::Config config;
    config.nParams = 2;
    config.channelIOStr = "2-2";
    return config;
  }

  // The gain spans -10 to 10, so normalised 0.75 becomes 5.0, 0.25 becomes -5.0 and 0.2 becomes
  // -6.0. Passing false for noTimer lets the instance timer run, which the host-change test needs.
  explicit TwoParams(const clap_host_t* host, bool noTimer = true)
    : IPlugCLAP({nullptr, host, noTimer}, MakeConfig())
  {
    GetParam(0)->InitDouble("gain", 0.0, -10.0, 10.0, 0.1);
    GetParam(1)->InitBool("switch", false);
  }

  void ProcessBlock(double**, double**, int) override {}
  void OnParamChange(int paramIdx) override { changes.push_back(paramIdx); }
  // On the instance timer's thread.
  void SendCurrentParamValueFromDelegate(int paramIdx) override
  {
    // The timer thread appends here while the test thread reads through ShownGain, which copies
    // the list under the same lock.
    std::lock_guard lock(shownMutex);
    if (paramIdx == 0)
      shownGain.push_back(GetParam(0)->Value());
  }
  std::vector<double> ShownGain()
  {
    std::lock_guard lock(shownMutex);
    return shownGain;
  }

  std::vector<int> changes;

private:
  std::mutex shownMutex;
  std::vector<double> shownGain;
};

// Collects what the plug-in pushes.
struct EventSink
{
  // Every event is recorded and accepted, so the plug-in never sees a full queue. Any event that
  // is not a value is read as a gesture, and its value is recorded as 0.0.
  EventSink()
  {
    list.ctx = this;
    list.try_push = [](const clap_output_events_t* l, const clap_event_header_t* e) {
      auto& self = *static_cast<EventSink*>(l->ctx);
      if (e->type == CLAP_EVENT_PARAM_VALUE)
      {
        auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
        self.seen.push_back({e->type, v->param_id, v->value});
      }
      else
      {
        auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(e);
        self.seen.push_back({e->type, g->param_id, 0.0});
      }
      return true;
    };
  }
  struct Seen
  {
    uint16_t type;
    clap_id id;
    double value;
    // The defaulted equality lets whole event lists be compared with EXPECT_EQ.
    bool operator==(const Seen&) const = default;
  };
  clap_output_events_t list{};
  std::vector<Seen> seen;
};

// An empty input list, for flushes and blocks that carry no host events.
clap_input_events_t NoEvents()
{
  clap_input_events_t in{};
  in.size = [](const clap_input_events_t*) -> uint32_t { return 0; };
  in.get = [](const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; };
  return in;
}

struct Fixture
{
  // The plug-in must pass init before any extension is used. The destructor ends the instance
  // through the CLAP destroy call.
  explicit Fixture(bool offerParams = true)
  {
    host.offerParams = offerParams;
    plug = new TwoParams(&host.record);
    clap = plug->clapPlugin();
    EXPECT_TRUE(clap->init(clap));
  }
  ~Fixture() { clap->destroy(clap); }

  // Drains what the plug-in has queued for the host, passing no host events in.
  void Flush()
  {
    auto* params = static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
    const clap_input_events_t in = NoEvents();
    params->flush(clap, &in, &sink.list);
  }
  // A flush carrying one host value.
  void FlushWith(clap_id param, double value)
  {
    // The header holds the size, time 0, the core event space, the value type and no flags. A -1
    // in the note fields leaves the event not tied to any note, port, channel or key.
    clap_event_param_value_t e{};
    e.header = {sizeof(e), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = param;
    e.note_id = e.port_index = e.channel = e.key = -1;
    e.value = value;
    // The list's ctx is the lone event, and get returns its header for any index; size reports 1,
    // so only index 0 is asked for.
    clap_input_events_t in{&e, [](const clap_input_events_t*) -> uint32_t { return 1; },
                           [](const clap_input_events_t* l, uint32_t) {
                             return &static_cast<const clap_event_param_value_t*>(l->ctx)->header;
                           }};
    auto* params = static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
    params->flush(clap, &in, &sink.list);
  }
  // A saved state of these parameter values, loaded as a host loads one.
  bool LoadState(std::vector<double> values)
  {
    // The stream yields the doubles' raw bytes in index order, as the plug-in's state holds them.
    struct Reader
    {
      std::vector<double> values;
      size_t offset = 0;
    } reader{std::move(values)};
    clap_istream_t stream{&reader, [](const clap_istream_t* st, void* buffer, uint64_t size) -> int64_t {
                            auto& r = *static_cast<Reader*>(st->ctx);
                            // Each read is limited to the bytes left, and it returns 0 once they
                            // run out. For two values (16 bytes), a read of 1000 returns 16 and
                            // the next read returns 0.
                            const size_t n = std::min<size_t>(size, r.values.size() * sizeof(double) - r.offset);
                            std::memcpy(buffer, reinterpret_cast<const char*>(r.values.data()) + r.offset, n);
                            r.offset += n;
                            return static_cast<int64_t>(n);
                          }};
    auto* state = static_cast<const clap_plugin_state_t*>(clap->get_extension(clap, CLAP_EXT_STATE));
    return state->load(clap, &stream);
  }

  FakeHost host;
  TwoParams* plug;
  const clap_plugin_t* clap;
  EventSink sink;
};

using Seen = EventSink::Seen;

} // namespace

TEST(IPlugCLAPEditorEdits, OnTheMainThreadTheFlushIsRequestedAtOnce)
{
  Fixture f;
  // On the main thread, begin alone asks for no flush. The value and the end each ask for one,
  // which gives two, and no callback is needed.
  f.plug->BeginInformHostOfParamChangeFromUI(0);
  f.plug->SendParameterValueFromUI(0, 0.75);
  f.plug->EndInformHostOfParamChangeFromUI(0);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(0)->Value(), 5.0);
  EXPECT_EQ(f.plug->changes, std::vector<int>{0});
  // The value, and the end; the begin alone leaves nothing for the host.
  EXPECT_EQ(f.host.flushRequests, 2);
  EXPECT_EQ(f.host.callbackRequests, 0);

  // The queued begin, value and end leave in that order, with the value still normalised. The
  // queue is then empty, so a second flush pushes nothing.
  f.Flush();
  EXPECT_EQ(f.sink.seen, (std::vector<Seen>{{CLAP_EVENT_PARAM_GESTURE_BEGIN, 0, 0.0},
                                            {CLAP_EVENT_PARAM_VALUE, 0, 0.75},
                                            {CLAP_EVENT_PARAM_GESTURE_END, 0, 0.0}}));
  f.sink.seen.clear();
  f.Flush();
  EXPECT_TRUE(f.sink.seen.empty());
}

TEST(IPlugCLAPEditorEdits, FromAnotherThreadTheFlushWaitsForTheMainThread)
{
  Fixture f;
  // Off the main thread the plug-in may not ask for a flush, so it asks for a callback. The flush
  // is requested only once on_main_thread runs.
  f.host.onMainThread = false;
  f.plug->SendParameterValueFromUI(1, 1.0);
  EXPECT_EQ(f.host.flushRequests, 0);
  EXPECT_EQ(f.host.callbackRequests, 1);

  f.host.onMainThread = true;
  f.clap->on_main_thread(f.clap);
  EXPECT_EQ(f.host.flushRequests, 1);
  f.Flush();
  EXPECT_EQ(f.sink.seen, (std::vector<Seen>{{CLAP_EVENT_PARAM_VALUE, 1, 1.0}}));
}

TEST(IPlugCLAPEditorEdits, WhileProcessingTheEditLeavesWithTheBlock)
{
  Fixture f;
  // Once processing starts, an edit asks for neither a flush nor a callback. It goes out with the
  // next process call, even one of zero frames.
  ASSERT_TRUE(f.clap->activate(f.clap, 48000, 1, 16));
  ASSERT_TRUE(f.clap->start_processing(f.clap));
  f.plug->SendParameterValueFromUI(0, 0.25);
  EXPECT_EQ(f.host.flushRequests, 0);
  EXPECT_EQ(f.host.callbackRequests, 0);

  const clap_input_events_t in = NoEvents();
  clap_process_t process{};
  process.frames_count = 0;
  process.in_events = &in;
  process.out_events = &f.sink.list;
  f.clap->process(f.clap, &process);
  EXPECT_EQ(f.sink.seen, (std::vector<Seen>{{CLAP_EVENT_PARAM_VALUE, 0, 0.25}}));
  f.clap->stop_processing(f.clap);
  f.clap->deactivate(f.clap);
}

// While the user holds a parameter's control, the host's values for it are not taken, a
// flush's nor a state's: the host hears the user's value back, and the other parameters
// load as ever. Released, the parameter takes the host's values again.
TEST(IPlugCLAPEditorEdits, AHeldParameterKeepsTheUsersValueAgainstTheHosts)
{
  Fixture f;
  f.plug->BeginInformHostOfParamChangeFromUI(0);
  f.plug->SendParameterValueFromUI(0, 0.75);
  f.plug->changes.clear();
  // The host's 0.2 for the held gain is ignored and no change hook runs. The pending begin and
  // value go out, and a later flush sends the held 0.75 back.
  f.FlushWith(0, 0.2);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(0)->Value(), 5.0);
  EXPECT_TRUE(f.plug->changes.empty()) << "the engine never hears the host's value";
  EXPECT_EQ(f.sink.seen,
            (std::vector<Seen>{{CLAP_EVENT_PARAM_GESTURE_BEGIN, 0, 0.0}, {CLAP_EVENT_PARAM_VALUE, 0, 0.75}}));
  f.sink.seen.clear();
  f.FlushWith(0, 0.2);
  EXPECT_EQ(f.sink.seen, (std::vector<Seen>{{CLAP_EVENT_PARAM_VALUE, 0, 0.75}})) << "the held value, sent back";

  // The state's -6.0 for the held gain is skipped, while the switch, which nobody holds, loads
  // 1.0.
  ASSERT_TRUE(f.LoadState({-6.0, 1.0}));
  EXPECT_DOUBLE_EQ(f.plug->GetParam(0)->Value(), 5.0);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(1)->Value(), 1.0);

  // Once the gain is released, the host's 0.2 is taken and maps to -10 + 20 × 0.2 = -6.0. The only
  // event left to push is the queued gesture end.
  f.plug->EndInformHostOfParamChangeFromUI(0);
  f.sink.seen.clear();
  f.FlushWith(0, 0.2);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(0)->Value(), -6.0);
  EXPECT_EQ(f.sink.seen, (std::vector<Seen>{{CLAP_EVENT_PARAM_GESTURE_END, 0, 0.0}}));
}

TEST(IPlugCLAPEditorEdits, AHostWithoutParamsIsNotAsked)
{
  // The host offers no params extension, so no flush is requested, but the value still changes
  // inside the plug-in.
  Fixture f(false);
  f.plug->SendParameterValueFromUI(0, 0.75);
  EXPECT_EQ(f.host.flushRequests, 0);
  EXPECT_DOUBLE_EQ(f.plug->GetParam(0)->Value(), 5.0);
}

// Host changes reach the editor side at the timer's ticks: however many come between two
// ticks, none is lost and the editor side is handed the parameter's value as it is then,
// so it ends on the host's last.
TEST(IPlugCLAPHostChanges, TheEditorSideEndsOnTheHostsLastValueAtTheTicks)
{
  FakeHost host;
  auto* plug = new TwoParams(&host.record, false);
  const clap_plugin_t* clap = plug->clapPlugin();
  ASSERT_TRUE(clap->init(clap));
  auto* params = static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));

  // The list's ctx is this Events object, so it must stay where it was built; a copy's list would
  // still read the original's values.
  struct Events
  {
    std::vector<clap_event_param_value_t> values;
    clap_input_events_t list{
        this,
        [](const clap_input_events_t* l) { return static_cast<uint32_t>(static_cast<Events*>(l->ctx)->values.size()); },
        [](const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
          return &static_cast<Events*>(l->ctx)->values[i].header;
        }};
  };
  constexpr int kBatches = 4;
  constexpr int kPerBatch = 300;
  std::vector<double> sent;
  EventSink sink;
  for (int batch = 0; batch < kBatches; ++batch)
  {
    Events events;
    for (int i = 0; i < kPerBatch; ++i)
    {
      // param_id is left zeroed, so every event targets the gain.
      clap_event_param_value_t e{};
      e.header = {sizeof(e), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
      e.note_id = e.port_index = e.channel = e.key = -1;
      // Positions cycle through 0.00 to 1.00 in 101 steps, for example 0 gives 0.0, 100 gives 1.0
      // and 101 gives 0.0 again. sent records each as a plain value.
      e.value = (batch * kPerBatch + i) % 101 / 100.0;
      events.values.push_back(e);
      sent.push_back(plug->GetParam(0)->FromNormalized(e.value));
    }
    params->flush(clap, &events.list, &sink.list);
    // Polls until the timer has handed the editor side the last value this batch sent.
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<double> shown = plug->ShownGain();
      return !shown.empty() && shown.back() == sent.back();
    })) << "batch "
        << batch;
  }
  // Each value the editor side received must be one the host sent, never a blend or an
  // intermediate.
  for (const double shown : plug->ShownGain())
    EXPECT_NE(std::find(sent.begin(), sent.end(), shown), sent.end()) << shown << " is no value the host sent";
  clap->destroy(clap);
}
