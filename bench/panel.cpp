// The whole panel on the plug-in itself, drawn headless: one idle tick (the meter
// snapshot into the 32 display controls and motorized knobs) and a redraw of all 84
// controls at 1x and 2x, as the display thread makes it after a resize.
#include "InProcessQuorvel.h"
#include "igraphics/IGraphicsCairo.h"
#include "resources/PanelArt.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace iplug::igraphics;

// The plug-in's editor open over the built art.
class Panel
{
public:
  explicit Panel(float scale)
  {
    Quorvel* plug = mInstance.Plug();
    if (!plug)
      return;
    plug->mMakeGraphicsFunc = [plug, scale] {
      return new IGraphicsCairo(*plug, quorvel::art::kPanelWidth, quorvel::art::kPanelHeight, kMeterRateHz, scale);
    };
    plug->OpenWindow(nullptr);
  }
  ~Panel()
  {
    if (mInstance.Plug())
      mInstance.Plug()->CloseWindow();
  }

  Quorvel* Plug() { return mInstance.Plug(); }
  IGraphics* UI() { return Plug() ? Plug()->GetUI() : nullptr; }

private:
  InProcessQuorvel mInstance;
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
