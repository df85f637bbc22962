// One display tick that redraws the whole editor window, at 1x and 2x, on a private Xvfb
// with Mesa's GLX: Cairo draws every control, the whole image goes into the texture and
// the quad is shown and swapped. Skipped when no Xvfb can be started.

#include "IGEditorDelegate.h"
#include "IGraphicsLinux.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace iplug::igraphics;

// A panel about as busy as the real one: a background and a grid of knob-sized discs.
class BenchKnob : public IControl
{
public:
  explicit BenchKnob(const IRECT& bounds)
    : IControl(bounds)
  {}
  void Draw(IGraphics& g) override
  {
    g.FillCircle(IColor(255, 200, 200, 190), mRECT.MW(), mRECT.MH(), mRECT.W() / 2.f);
    g.DrawRadialLine(IColor(255, 20, 20, 20), mRECT.MW(), mRECT.MH(), 135.f, 4.f, mRECT.W() / 2.f, nullptr, 2.f);
  }
};

class BenchPanel : public IControl
{
public:
  explicit BenchPanel(const IRECT& bounds)
    : IControl(bounds)
  {}
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 40, 42, 48), mRECT); }
};

class BenchDelegate : public IGEditorDelegate
{
public:
  BenchDelegate()
  {
    mLayoutFunc = [](IGraphics* g) {
      g->AttachControl(new BenchPanel(IRECT(0.f, 0.f, 790.f, 350.f)));
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 12; ++col)
        {
          const float x = 20.f + 63.f * static_cast<float>(col);
          const float y = 20.f + 80.f * static_cast<float>(row);
          g->AttachControl(new BenchKnob(IRECT(x, y, x + 50.f, y + 50.f)));
        }
    };
  }
};

// Started on first use, stopped when the program ends.
const quorvel_test::XvfbServer& Server()
{
  static quorvel_test::XvfbServer server;
  static const bool started = server.StartAndExport();
  (void)started;
  return server;
}

void BM_EditorWindowFullRedrawTick(benchmark::State& state)
{
  if (!Server().Running())
  {
    state.SkipWithError("no Xvfb");
    return;
  }
  BenchDelegate delegate;
  // One frame a second from the display timer: the ticks measured are the ones called here.
  IGraphicsLinux editor(delegate, 790, 350, 1, static_cast<float>(state.range(0)));
  if (!editor.OpenWindow(nullptr))
  {
    state.SkipWithError("the window did not open");
    return;
  }
  // The first frame also makes the texture and wakes the GL driver's threads.
  editor.OnDisplayTimer();
  for (auto _ : state)
  {
    editor.SetAllControlsDirty();
    editor.OnDisplayTimer();
  }
  state.counters["pixels"] = editor.WindowWidth() * editor.WindowHeight();
  editor.CloseWindow();
}

BENCHMARK(BM_EditorWindowFullRedrawTick)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
