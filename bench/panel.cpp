// The whole panel on the plug-in itself, drawn headless: one idle tick (the meter
// snapshot into the 32 display controls and motorized knobs) and a redraw of all 84
// controls at 1x and 2x, as the display thread makes it after a resize.
#include "igraphics/IGraphicsCairo.h"
#include "plugin/quorvel.h"
#include "tools/host/Host.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using namespace iplug::igraphics;

// An instance made through the plug-in's own entry, its editor open over the built art.
class Panel
{
public:
  explicit Panel(float scale)
  {
    // The strips and the font are found in the current folder when not beside a module.
    const auto resources = std::filesystem::path(QUORVEL_MODULE_PATH).parent_path() / "Quorvel.resources";
    if (chdir(resources.c_str()) != 0)
      return;
    clap_entry.init("/in-process/Quorvel.clap");
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
    mPlugin->init(mPlugin);
    mQuorvel = &static_cast<Quorvel&>(*static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data));
    mQuorvel->mMakeGraphicsFunc = [this, scale] { return new IGraphicsCairo(*mQuorvel, 790, 350, 18, scale); };
    mQuorvel->OpenWindow(nullptr);
  }
  ~Panel()
  {
    if (!mPlugin)
      return;
    mQuorvel->CloseWindow();
    mPlugin->destroy(mPlugin);
    clap_entry.deinit();
  }

  Quorvel* Plug() { return mQuorvel; }
  IGraphics* UI() { return mQuorvel ? mQuorvel->GetUI() : nullptr; }

private:
  quorvel::host::Host mHost;
  const clap_plugin_t* mPlugin = nullptr;
  Quorvel* mQuorvel = nullptr;
};

void BM_PanelIdleTick(benchmark::State& state)
{
  Panel panel(1.f);
  if (!panel.UI())
  {
    state.SkipWithError("no editor");
    return;
  }
  for (auto _ : state)
    panel.Plug()->OnIdle();
}
BENCHMARK(BM_PanelIdleTick);

void BM_PanelRedraw(benchmark::State& state)
{
  Panel panel(static_cast<float>(state.range(0)));
  IGraphics* g = panel.UI();
  if (!g)
  {
    state.SkipWithError("no editor");
    return;
  }
  for (auto _ : state)
  {
    g->SetAllControlsDirty();
    IRECTList rects;
    if (g->IsDirty(rects))
      g->Draw(rects);
  }
  state.SetLabel(std::to_string(state.range(0)) + "x");
}
BENCHMARK(BM_PanelRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
