// Value entry from the editor to the host, on the plug-in itself: an instance
// made through the plug-in's own clap_entry in this process, its editor
// context drawn headless over it as the delegate, a knob Shift-clicked and a
// value typed. The host sees the edit in the output events of its next
// process call and reads the new value back through the params extension.

#include "editor/IBBrannholtKnobControl.h"
#include "igraphics/IGraphicsCairo.h"
#include "igraphics/ITextEntryControl.h"
#include "plugin/quorvel.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Host.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using namespace iplug::igraphics;
using quorvel::host::AudioBuffers;
using quorvel::host::SampleFormat;

constexpr uint32_t kBlock = 64;

class HostedEditor
{
public:
  HostedEditor()
  {
    EXPECT_TRUE(clap_entry.init("/in-process/Quorvel.clap"));
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
    EXPECT_TRUE(mPlugin->init(mPlugin));
    mParams = static_cast<const clap_plugin_params_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
    EXPECT_TRUE(mPlugin->activate(mPlugin, 48000.0, 1, kBlock));
    EXPECT_TRUE(mPlugin->start_processing(mPlugin));
    mBuffers = std::make_unique<AudioBuffers>(SampleFormat::kFloat64, quorvel::host::PortChannels{{2}, {2}}, kBlock);
    mBuffers->Clear();

    auto& quorvel = static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data));
    mGraphics = std::make_unique<IGraphicsCairo>(quorvel, 790, 350);
    mGraphics->AttachPopupMenuControl();
    mGraphics->AttachTextEntryControl();
    mGraphics->OnViewInitialized(nullptr);
  }

  ~HostedEditor()
  {
    mGraphics.reset();
    mPlugin->stop_processing(mPlugin);
    mPlugin->deactivate(mPlugin);
    mPlugin->destroy(mPlugin);
    clap_entry.deinit();
  }

  IGraphics& Graphics() { return *mGraphics; }

  // The host's value for a text, as the params extension reads it.
  double HostValueOf(clap_id param, const char* text)
  {
    double value = 0.0;
    EXPECT_TRUE(mParams->text_to_value(mPlugin, param, text, &value)) << text;
    return value;
  }

  double HostValue(clap_id param)
  {
    double value = 0.0;
    EXPECT_TRUE(mParams->get_value(mPlugin, param, &value));
    return value;
  }

  // Shift-click at (x, y), type text, press Enter.
  void Enter(float x, float y, const std::string& text)
  {
    const IMouseMod shift(true, false, true);
    mGraphics->OnMouseDown({IMouseInfo{x, y, 0.f, 0.f, shift}});
    mGraphics->OnMouseUp({IMouseInfo{x, y, 0.f, 0.f, shift}});
    ASSERT_TRUE(mGraphics->GetTextEntryControl()->GetActive());
    for (const char c : text)
    {
      const char s[2] = {c, '\0'};
      mGraphics->OnKeyDown(0.f, 0.f, IKeyPress(s, c));
    }
    mGraphics->OnKeyDown(0.f, 0.f, IKeyPress("", kVK_RETURN));
  }

  // One block; answers the output events as (type, param, value).
  std::vector<std::tuple<uint16_t, clap_id, double>> Process()
  {
    quorvel::host::OutputEventList out;
    const clap_process_t process = quorvel::host::MakeProcess(*mBuffers, kBlock, 0, mEvents.Events(), out.Events());
    EXPECT_NE(mPlugin->process(mPlugin, &process), CLAP_PROCESS_ERROR);
    std::vector<std::tuple<uint16_t, clap_id, double>> events;
    for (uint32_t i = 0; i < out.Size(); ++i)
    {
      const clap_event_header_t* header = out.Get(i);
      if (header->type == CLAP_EVENT_PARAM_VALUE)
      {
        const auto* e = out.GetParamValue(i);
        events.emplace_back(header->type, e->param_id, e->value);
      }
      else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
      {
        events.emplace_back(header->type, reinterpret_cast<const clap_event_param_gesture_t*>(header)->param_id, 0.0);
      }
    }
    return events;
  }

private:
  quorvel::host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  const clap_plugin_params_t* mParams = nullptr;
  std::unique_ptr<AudioBuffers> mBuffers;
  quorvel::host::InputEventList mEvents;
  std::unique_ptr<IGraphicsCairo> mGraphics;
};

TEST(ValueEntryThroughThePlugIn, ATypedValueReachesTheParameterAndTheHost)
{
  HostedEditor editor;
  // The value entry needs no picture: a knob without a strip, given an area.
  auto* knob = new IBBrannholtKnobControl(100, 50, IBitmap(), kPhaserFrequency2, EDirection::Vertical, 6.0);
  knob->SetTargetAndDrawRECTs(IRECT(100, 50, 150, 100));
  editor.Graphics().AttachControl(knob);
  editor.Process();
  const double at110 = editor.HostValue(kPhaserFrequency2);
  ASSERT_NEAR(at110, editor.HostValueOf(kPhaserFrequency2, "110"), 1e-12);

  editor.Enter(120, 70, "3400 Hz");
  const double at3400 = editor.HostValueOf(kPhaserFrequency2, "3400");
  EXPECT_NEAR(editor.HostValue(kPhaserFrequency2), at3400, 1e-12);
  std::vector<uint16_t> sequence;
  for (const auto& [type, param, value] : editor.Process())
  {
    if (param != kPhaserFrequency2)
      continue;
    sequence.push_back(type);
    if (type == CLAP_EVENT_PARAM_VALUE)
    {
      EXPECT_NEAR(value, at3400, 1e-12);
    }
  }
  EXPECT_EQ(sequence, (std::vector<uint16_t>{CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,
                                             CLAP_EVENT_PARAM_GESTURE_END}))
      << "the click that opened the entry changed nothing; the typed value is one edit";

  for (const char* refused : {"nan", "3,4", "inf", "12 kHz"})
  {
    editor.Enter(120, 70, refused);
    EXPECT_NEAR(editor.HostValue(kPhaserFrequency2), at3400, 1e-12) << refused;
    for (const auto& [type, param, v] : editor.Process())
      EXPECT_NE(type, CLAP_EVENT_PARAM_VALUE) << refused << " sent " << v;
  }
}

} // namespace
