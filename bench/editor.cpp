// The editor's drawing: a full redraw of a panel-like scene (background, 80
// strip knobs, 17 additive glows, needles, radial markers and a value bubble)
// at 1x, 1.5x and 2x, and the idle tick's redraw of the display controls.
#include "IGEditorDelegate.h"
#include "igraphics/IBKnobControl.h"
#include "igraphics/IBitmapControl.h"
#include "igraphics/IGraphicsCairo.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace iplug::igraphics;
namespace fs = std::filesystem;

namespace
{

// Strips drawn once per process into a temporary folder, at 1x and 2x.
class SceneArt
{
public:
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer.
  SceneArt()
  {
    std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    mDir = mkdtemp(pattern.data());
    for (int scale : {1, 2})
    {
      Write("bg", scale, 790, 350, 1, [](cairo_t* cr, int, double w, double h) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.22, 0.25);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.06, 0.08);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
      });
      Write("knob", scale, 40, 40, 136, [](cairo_t* cr, int frame, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.45, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.62);
        cairo_fill(cr);
        // The knob's 136 frames span -0.75π to +0.75π: frame 0 points at -135°, frame 135 at
        // +135°, and frame 67 at about -1°.
        const double a = (frame / 135.0 * 1.5 - 0.75) * M_PI;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + std::sin(a) * w * 0.4, h / 2 - std::cos(a) * h * 0.4);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_line_width(cr, w * 0.06);
        cairo_stroke(cr);
      });
      Write("glow", scale, 30, 30, 1, [](cairo_t* cr, int, double w, double h) {
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.2, 0.1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.2, 0.1, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
      });
      Write("needle", scale, 100, 100, 101, [](cairo_t* cr, int frame, double w, double h) {
        // The needle's 101 frames sweep from -0.4π to +0.4π about the bottom centre; frame 50
        // points straight up.
        const double a = (frame / 100.0 - 0.5) * M_PI * 0.8;
        cairo_move_to(cr, w / 2, h);
        cairo_line_to(cr, w / 2 + std::sin(a) * w * 0.45, h - std::cos(a) * h * 0.9);
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_set_line_width(cr, w * 0.02);
        cairo_stroke(cr);
      });
    }
  }
  ~SceneArt() { fs::remove_all(mDir); }
  std::string Path(const char* name) const { return (mDir / (std::string(name) + ".png")).string(); }

private:
  // Stacks the frames top to bottom on one surface. Each frame is clipped to its band and
  // translated so the paint lambda draws in 0..fw by 0..fh. The save and restore undo the clip and
  // the translation; without them, the clips would intersect and the offsets would accumulate.
  template <class Paint>
  void Write(const char* name, int scale, int w, int h, int frames, Paint paint)
  {
    const int fw = w * scale;
    const int fh = h * scale;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fw, fh * frames);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < frames; ++i)
    {
      cairo_save(cr);
      cairo_rectangle(cr, 0, i * fh, fw, fh);
      cairo_clip(cr);
      cairo_translate(cr, 0, i * fh);
      paint(cr, i, fw, fh);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    const std::string file = scale == 1 ? std::string(name) + ".png" : std::string(name) + "@2x.png";
    cairo_surface_write_to_png(s, (mDir / file).c_str());
    cairo_surface_destroy(s);
  }

  fs::path mDir;
};

// A function-local static: the strips are written on the first Scene's first use, and the folder
// is removed at exit.
const SceneArt& Art()
{
  static SceneArt art;
  return art;
}

// Draws its bitmap with additive blending, weighted by the control's value.
class Glow : public IControl
{
public:
  Glow(float x, float y, const IBitmap& b)
    : IControl(IRECT(x, y, x + b.FW(), y + b.FH())),
      mBitmap(b)
  {
    SetIgnoreMouse(true);
  }
  void Draw(IGraphics& g) override
  {
    const IBlend add(kBlendAdd, static_cast<float>(GetValue()));
    g.DrawBitmap(mBitmap, mRECT, 1, &add);
  }

private:
  IBitmap mBitmap;
};

// A 120 px square centred on the given point. The line runs from radius 30 to 52 at -108 + 200 ×
// value degrees: value 0 gives -108°, 0.5 gives -8° and 1 gives 92°.
class Marker : public IControl
{
public:
  Marker(float cx, float cy)
    : IControl(IRECT(cx - 60, cy - 60, cx + 60, cy + 60))
  {
    SetIgnoreMouse(true);
  }
  void Draw(IGraphics& g) override
  {
    const IBlend add(kBlendAdd, 0.85f);
    g.DrawRadialLine(COLOR_RED, mRECT.MW(), mRECT.MH(), -108.f + 200.f * static_cast<float>(GetValue()), 30.f, 52.f,
                     &add);
  }
};

class Bubble : public IControl
{
public:
  explicit Bubble(const IRECT& r)
    : IControl(r)
  {}
  void Draw(IGraphics& g) override
  {
    g.FillRoundRect(IColor(180, 0, 0, 0), mRECT, 5.f);
    // The text needs the font that Scene loads before attaching controls.
    g.DrawText(IText(16.f, COLOR_WHITE), "3400 Hz", mRECT);
  }
};

struct Scene
{
  explicit Scene(float scale)
  {
    // The width and height match the background strip's 790 by 350.
    g = std::make_unique<IGraphicsCairo>(dlg, 790, 350, 18, scale);
    g->OnViewInitialized(nullptr);
    g->LoadFont("Roboto-Regular", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");
    const IBitmap bg = g->LoadBitmap(Art().Path("bg").c_str());
    const IBitmap knob = g->LoadBitmap(Art().Path("knob").c_str(), 136);
    const IBitmap glow = g->LoadBitmap(Art().Path("glow").c_str());
    const IBitmap needle = g->LoadBitmap(Art().Path("needle").c_str(), 101);
    // Attached first, so the controls attached after it draw over it.
    g->AttachControl(new IBitmapControl(0, 0, bg));
    for (int i = 0; i < 17; ++i)
      display.push_back(g->AttachControl(new Glow(20.f + 44.f * i, 150.f, glow)));
    for (int i = 0; i < 2; ++i)
      display.push_back(g->AttachControl(new IBitmapControl(300.f + 30.f * i, 30.f + 30.f * i, needle)));
    for (int i = 0; i < 4; ++i)
      display.push_back(g->AttachControl(new Marker(397.f, 106.f)));
    for (int i = 0; i < 80; ++i)
    {
      // Five rows of 16 knobs, 48 px apart; odd indices move up 150 px. For example, i = 17 lands
      // at x = 53, y = 70.
      IControl* k = g->AttachControl(
          new IBKnobControl(5.f + 48.f * (i % 16), 190.f + 30.f * (i / 16) - 150.f * (i % 2), knob, -1));
      // Values cycle in sixteenths: i = 16 gives 1.0 and i = 17 gives 0 again.
      k->SetValue((i % 17) / 16.0);
      // Counts 17 glows, 2 needles, 4 markers and 9 knobs, giving the 32 display controls.
      if (i < 9)
        display.push_back(k);
    }
    g->AttachControl(new Bubble(IRECT(100, 100, 180, 124)));
  }

  void Redraw()
  {
    // IsDirty fills the list with the areas of dirty controls, which Draw then repaints.
    IRECTList rects;
    g->IsDirty(rects);
    g->Draw(rects);
  }

  IGEditorDelegate dlg;
  std::unique_ptr<IGraphicsCairo> g;
  std::vector<IControl*> display;
};

void BM_EditorFullRedraw(benchmark::State& state)
{
  // A percentage argument: 150 gives a scale of 1.5.
  Scene scene(static_cast<float>(state.range(0)) / 100.f);
  for (auto _ : state)
  {
    // Marks every control dirty, so each pass repaints the whole scene.
    scene.g->SetAllControlsDirty();
    scene.Redraw();
  }
}
BENCHMARK(BM_EditorFullRedraw)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// What the 20 ms idle tick leaves dirty: the 32 display controls.
void BM_EditorIdleRedraw(benchmark::State& state)
{
  Scene scene(static_cast<float>(state.range(0)) / 100.f);
  // An untimed first redraw clears the startup dirtiness, so the timed passes repaint only the
  // display controls.
  scene.Redraw();
  double v = 0.0;
  for (auto _ : state)
  {
    // A new value on every pass makes each display control dirty; once v exceeds 1 it wraps back
    // to 0.
    v = v > 1.0 ? 0.0 : v + 0.01;
    for (IControl* c : scene.display)
      c->SetValueFromDelegate(v);
    scene.Redraw();
  }
}
BENCHMARK(BM_EditorIdleRedraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
