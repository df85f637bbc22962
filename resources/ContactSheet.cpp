// quorvel-contact-sheet: composes the generated art into one PNG, to look at it as a user
// would: the assembled panel at 1x and 2x (controls at assorted positions, some LEDs lit,
// needles and threshold markers on the meter), then sample frames of every strip at 1x and 2x.
//
//   quorvel-contact-sheet <Quorvel.resources folder> <output.png> [Roboto folder]

#include "ArtCanvas.h"
#include "MeterArt.h"
#include "PanelArt.h"
#include "PanelPlaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace quorvel::art;

namespace
{

class Images
{
public:
  explicit Images(std::string dir)
    : mDir(std::move(dir))
  {}
  ~Images()
  {
    for (auto& [name, surface] : mLoaded)
      cairo_surface_destroy(surface);
  }

  cairo_surface_t* Get(std::string_view name, int scale)
  {
    const size_t dot = name.rfind('.');
    const std::string file =
        scale > 1 ? std::string(name.substr(0, dot)) + "@" + std::to_string(scale) + "x" + std::string(name.substr(dot))
                  : std::string(name);
    auto it = mLoaded.find(file);
    if (it == mLoaded.end())
      it = mLoaded.emplace(file, cairo_image_surface_create_from_png((mDir + "/" + file).c_str())).first;
    return it->second;
  }

private:
  std::string mDir;
  std::map<std::string, cairo_surface_t*> mLoaded;
};

// Draws frame (0-based) of a strip with its top-left corner at logical (x, y); the context is
// in device pixels and the strip is at the given scale, so nothing is resampled.
void Blit(cairo_t* cr, Images& images, const StripArt& s, int frame, double x, double y, int scale, double alpha = 1.0,
          bool additive = false)
{
  cairo_surface_t* img = images.Get(s.name, scale);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS)
    return;
  const double px = std::round(x * scale), py = std::round(y * scale);
  cairo_save(cr);
  cairo_rectangle(cr, px, py, s.width * scale, s.height * scale);
  cairo_clip(cr);
  cairo_set_source_surface(cr, img, px, py - double(frame) * s.height * scale);
  if (additive)
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void RadialMarker(cairo_t* cr, double value, double r0, double r1, Rgb colour, int scale)
{
  const double a = MeterAngle(value);
  const double dx = std::sin(a), dy = -std::cos(a);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  SetColour(cr, colour, 0.85);
  cairo_set_line_width(cr, scale);
  cairo_move_to(cr, (kMeterCentreX + dx * r0) * scale, (kMeterCentreY + dy * r0) * scale);
  cairo_line_to(cr, (kMeterCentreX + dx * r1) * scale, (kMeterCentreY + dy * r1) * scale);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The panel as the editor would show it, with a spread of values so every kind of frame shows.
void Panel(cairo_t* cr, Images& images, double ox, double oy, int scale)
{
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  Blit(cr, images, Strip("bg.png"), 0, 0, 0, scale);
  int i = 0;
  for (const LedPlace& led : LedPlaces())
    Blit(cr, images, Strip(led.strip), 0, led.x, led.y, scale, (i++ % 3) * 0.5, true);
  const auto& meters = quorvel::panel::kMeters;
  Blit(cr, images, kStrips[meters[0].strip], 62, meters[0].x, meters[0].y, scale);
  Blit(cr, images, kStrips[meters[1].strip], 40, meters[1].x, meters[1].y, scale);
  RadialMarker(cr, MeterValueOfDb(-18), 30, 52, Hex(0xff0000), scale);
  RadialMarker(cr, MeterValueOfDb(-3), 30, 52, Hex(0xffff00), scale);
  RadialMarker(cr, MeterValueOfDb(-15), 63, 77, Hex(0xff0000), scale);
  RadialMarker(cr, MeterValueOfDb(-12), 63, 77, Hex(0x00ff00), scale);
  i = 0;
  for (const ControlPlace& p : ControlPlaces())
  {
    const StripArt& s = Strip(p.strip);
    const double value = std::fmod(0.37 * (i++) + 0.1, 1.0);
    const int frame = std::clamp(int((s.frames - 1) * value + 0.5), 0, s.frames - 1);
    Blit(cr, images, s, frame, p.x, p.y, scale);
  }
  cairo_restore(cr);
}

void Caption(cairo_t* cr, const std::string& text, double x, double y)
{
  SetFont(cr, 13, Weight::kMedium);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  DrawText(cr, text, x, y, Align::kLeft);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 3)
  {
    std::fprintf(stderr, "usage: %s <Quorvel.resources folder> <output.png> [Roboto folder]\n", argv[0]);
    return 2;
  }
  LoadFonts(argc > 3 ? argv[3] : argv[1]);
  Images images(argv[1]);

  constexpr int kSamples = 12, kMargin = 20, kWidth = 1620;
  // Height: both panels, then per strip a caption and a row at 1x and at 2x.
  int height = kMargin + 20 + 350 + 30 + 700 + 30;
  for (const StripArt& s : kStrips)
    if (s.name != "bg.png")
      height += 20 + s.height * 3 + 16 + 8;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.82, 0.82, 0.8);
  cairo_paint(cr);

  double y = kMargin;
  Caption(cr, "Panel at 1x (790 x 350)", kMargin, y + 6);
  Panel(cr, images, kMargin, y + 20, 1);
  y += 20 + 350 + 10;
  Caption(cr, "Panel at 2x", kMargin, y + 6);
  Panel(cr, images, kMargin, y + 20, 2);
  y += 20 + 700 + 20;

  for (const StripArt& s : kStrips)
  {
    if (s.name == "bg.png")
      continue;
    const int shown = std::min({kSamples, s.frames, (kWidth - 2 * kMargin) / (s.width * 2 + 8)});
    Caption(cr,
            std::string(s.name) + "  (" + std::to_string(s.frames) + " frames, " + std::to_string(s.width) + " x " +
                std::to_string(s.height) + ")",
            kMargin, y + 8);
    y += 20;
    for (int scale = 1; scale <= 2; ++scale)
    {
      double x = kMargin;
      for (int k = 0; k < shown; ++k)
      {
        const int frame = shown > 1 ? int(std::lround(double(k) * (s.frames - 1) / (shown - 1))) : 0;
        // A piece of panel colour behind each frame, as the art will sit on it.
        cairo_set_source_rgb(cr, 0.17, 0.18, 0.2);
        cairo_rectangle(cr, x - 2, y - 2, s.width * scale + 4, s.height * scale + 4);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        Blit(cr, images, s, frame, 0, 0, scale, 1.0, s.name.starts_with("glow"));
        cairo_restore(cr);
        x += s.width * scale + 8;
      }
      y += s.height * scale + 8;
    }
    y += 8;
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, argv[2]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  UnloadFonts();
  return ok ? 0 : 1;
}
