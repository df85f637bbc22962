// An edit made in a headless editor of a kit plug-in reaches the host as
// gesture begin, values and gesture end in the output events of the next
// process call.
#include "EditorKitFixture.h"

#include "IPlugCLAP.h"
#include "igraphics/IKnobControlBase.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace editor_test;

namespace
{

// Bound to parameter 0 with a gearing of 1.0, on a 100-pixel-high rectangle, so a vertical drag of
// 25 pixels moves the normalized value by 0.25.
class Knob : public IKnobControlBase
{
public:
  explicit Knob(const IRECT& r)
    : IKnobControlBase(r, 0, EDirection::Vertical, 1.0)
  {}
  void Draw(IGraphics&) override {}
};

// One parameter with stereo in and out and an editor. The graphics and layout lambdas run when
// OpenWindow builds the editor.
class KitPlug : public iplug::IPlugCLAP
{
public:
  static iplug::Config MakeConfig()
  {
    iplug::Config config;
    config.nParams = 1;
    config.channelIOStr = "2-2";
    config.plugHasUI = true;
    return config;
  }
  explicit KitPlug(const clap_host_t* host)
    : IPlugCLAP({nullptr, host, true}, MakeConfig())
  {
    GetParam(0)->InitDouble("gain", 0.0, -10.0, 10.0, 0.01);
    mMakeGraphicsFunc = [this] { return new IGraphicsCairo(*this, 100, 100); };
    mLayoutFunc = [](IGraphics* g) { g->AttachControl(new Knob(IRECT(0, 0, 50, 100))); };
  }
  void ProcessBlock(double**, double**, int) override {}
};

struct Host
{
  Host()
  {
    record.clap_version = CLAP_VERSION;
    // The static callbacks find their Host through host_data, so the Host must stay where it is
    // while the plug holds the record.
    record.host_data = this;
    record.name = "test";
    record.version = "1";
    record.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
      auto* self = static_cast<Host*>(h->host_data);
      return std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0 ? &self->threadCheck : nullptr;
    };
    // Every callback is wired to a handler that does nothing.
    record.request_restart = record.request_process = record.request_callback = [](const clap_host_t*) {};
    // Every thread reports as both main and audio, so calls made from the test thread pass either
    // check.
    threadCheck.is_main_thread = [](const clap_host_t*) { return true; };
    threadCheck.is_audio_thread = [](const clap_host_t*) { return true; };
  }
  clap_host_t record{};
  clap_host_thread_check_t threadCheck{};
};

struct Seen
{
  uint16_t type;
  clap_id id;
  double value;
};

} // namespace

TEST(EditorToHost, ADragReachesTheHostAsBeginValuesEndInTheNextProcessCall)
{
  Host host;
  auto* plug = new KitPlug(&host.record);
  const clap_plugin_t* clap = plug->clapPlugin();
  // The plug is initialised, activated at 48000 Hz with 1 to 64 frames and started before its
  // window opens.
  ASSERT_TRUE(clap->init(clap));
  ASSERT_TRUE(clap->activate(clap, 48000, 1, 64));
  ASSERT_TRUE(clap->start_processing(clap));
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  IGraphics& g = *plug->GetUI();

  IMouseInfo p;
  // The press at (10, 50) lies inside the knob.
  p.x = 10, p.y = 50, p.ms = IMouseMod(true);
  g.OnMouseDown({p});
  p.dY = -25.f; // a quarter of the knob's height: +0.25
  g.OnMouseDrag({p});
  g.OnMouseDrag({p});
  g.OnMouseUp({p});
  // The value starts at 0.0, which is 0.5 normalized. Two steps of +0.25 reach 1.0 normalized, and
  // the parameter reads 10.0, the top of its range.
  EXPECT_DOUBLE_EQ(plug->GetParam(0)->Value(), 10.0);

  std::vector<Seen> seen;
  clap_output_events_t out{};
  out.ctx = &seen;
  // Each event is recorded and accepted. The value is kept only for parameter value events and is
  // 0 for the others.
  out.try_push = [](const clap_output_events_t* l, const clap_event_header_t* e) {
    auto* list = static_cast<std::vector<Seen>*>(l->ctx);
    const double value =
        e->type == CLAP_EVENT_PARAM_VALUE ? reinterpret_cast<const clap_event_param_value_t*>(e)->value : 0.0;
    list->push_back({e->type, reinterpret_cast<const clap_event_param_gesture_t*>(e)->param_id, value});
    return true;
  };
  // The input list is empty, so only the editor's events come out.
  clap_input_events_t in{};
  in.size = [](const clap_input_events_t*) -> uint32_t { return 0; };
  in.get = [](const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; };
  clap_process_t process{};
  process.in_events = &in;
  process.out_events = &out;
  clap->process(clap, &process);

  // Both drag steps came before the block: the host hears the latest value.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(seen[1].type, CLAP_EVENT_PARAM_VALUE);
  // The host receives 1.0, the normalized value, even though the parameter reads 10.0.
  EXPECT_DOUBLE_EQ(seen[1].value, 1.0);
  EXPECT_EQ(seen[2].type, CLAP_EVENT_PARAM_GESTURE_END);
  for (const Seen& s : seen)
    EXPECT_EQ(s.id, 0u);

  // Teardown runs in the reverse order of setup.
  plug->CloseWindow();
  clap->stop_processing(clap);
  clap->deactivate(clap);
  clap->destroy(clap);
}
