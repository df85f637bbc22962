#include "MeterArt.h"

#include "PanelArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvel::art
{

namespace
{

constexpr double kCx = kMeterCentreX, kCy = kMeterCentreY;
constexpr double kFaceRadius = 83.0;
constexpr double kFaceBottom = 134.0; // the window's flat lower edge

void Direction(double angle, double& dx, double& dy)
{
  dx = std::sin(angle);
  dy = -std::cos(angle);
}

void Needle(cairo_t* cr, int frame, int frames, double px, double py, double length, Rgb colour, double width)
{
  const double value = frames > 1 ? double(frame) / double(frames - 1) : 0.0;
  double dx, dy;
  Direction(MeterAngle(value), dx, dy);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Shadow on the face, then the needle, thinning towards its tip.
  for (int pass = 0; pass < 2; ++pass)
  {
    const double ox = pass == 0 ? 1.2 : 0.0, oy = pass == 0 ? 1.8 : 0.0;
    cairo_new_path(cr);
    const double nx = -dy, ny = dx;
    const double base = width * 1.6, tip = width * 0.5;
    cairo_move_to(cr, px + ox - dx * 8 + nx * base, py + oy - dy * 8 + ny * base);
    cairo_line_to(cr, px + ox + dx * length + nx * tip, py + oy + dy * length + ny * tip);
    cairo_line_to(cr, px + ox + dx * length - nx * tip, py + oy + dy * length - ny * tip);
    cairo_line_to(cr, px + ox - dx * 8 - nx * base, py + oy - dy * 8 - ny * base);
    cairo_close_path(cr);
    if (pass == 0)
      cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    else
      SetColour(cr, colour);
    cairo_fill(cr);
  }
}

void Tick(cairo_t* cr, double value, double r0, double r1, double width)
{
  double dx, dy;
  Direction(MeterAngle(value), dx, dy);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, kCx + dx * r0, kCy + dy * r0);
  cairo_line_to(cr, kCx + dx * r1, kCy + dy * r1);
  cairo_stroke(cr);
}

void ScaleArc(cairo_t* cr, double r, double v0, double v1, double width)
{
  // Cairo's angles run clockwise from 3 o'clock.
  cairo_set_line_width(cr, width);
  cairo_new_path(cr);
  cairo_arc(cr, kCx, kCy, r, MeterAngle(v0) - M_PI / 2, MeterAngle(v1) - M_PI / 2);
  cairo_stroke(cr);
}

void FaceWindow(cairo_t* cr, double grow)
{
  const double r = kFaceRadius + grow, bottom = kFaceBottom + grow;
  const double half = std::acos((bottom - kCy) / r);
  cairo_new_path(cr);
  cairo_arc(cr, kCx, kCy, r, M_PI / 2 + half, M_PI / 2 - half + 2 * M_PI);
  cairo_close_path(cr);
}

} // namespace

double MeterAngle(double value)
{
  return kMeterAngleMin + (kMeterAngleMax - kMeterAngleMin) * value;
}

double MeterValueOfDb(double db)
{
  const double floor = std::pow(10.0, -1.2);
  return (std::pow(10.0, db / 20.0) - floor) / (1.0 - floor);
}

void DrawOuterNeedle(cairo_t* cr, int frame, int frames)
{
  const StripArt& s = Strip("VU-stack-outer.png");
  Needle(cr, frame, frames, s.pivotX, s.pivotY, 75.5, Hex(0xf2ecd9), 0.75);
}

void DrawInnerNeedle(cairo_t* cr, int frame, int frames)
{
  const StripArt& s = Strip("VU-stack-inner.png");
  Needle(cr, frame, frames, s.pivotX, s.pivotY, 50.5, Hex(0xff7a2e), 0.8);
}

void DrawGlow(cairo_t* cr, Rgb c)
{
  const StripArt& strip = Strip("glow_r.png"); // all three glows share one size
  const double cx = strip.pivotX, cy = strip.pivotY;
  // A white-hot core fading through the LED's colour to nothing at the frame's edge.
  SetRadial(cr, cx, cy, 0, cx, cy, std::min(cx, cy),
            {{0.0, {1, 1, 0.92}},
             {0.12, Mix(c, Hex(0xffffff), 0.55)},
             {0.26, c, 0.85},
             {0.5, c, 0.28},
             {0.75, c, 0.08},
             {1.0, c, 0.0}});
  cairo_paint(cr);
}

void DrawLedLens(cairo_t* cr, double cx, double cy, Rgb c)
{
  // Chrome bezel, then a dark coloured dome with a small reflection.
  cairo_arc(cr, cx, cy, 4.6, 0, 2 * M_PI);
  SetLinear(cr, cx, cy - 4.6, cx, cy + 4.6, {{0, {0.75, 0.76, 0.78}}, {1, {0.22, 0.23, 0.25}}});
  cairo_fill(cr);
  const Rgb dark = Mix(c, Hex(0x000000), 0.78);
  SetRadial(cr, cx - 0.8, cy - 1, 0.2, cx, cy, 3.4,
            {{0, Mix(dark, Hex(0xffffff), 0.25)}, {1, {dark.r * 0.6, dark.g * 0.6, dark.b * 0.6}}});
  cairo_arc(cr, cx, cy, 3.4, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_arc(cr, cx - 1.1, cy - 1.2, 0.8, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawMeterFace(cairo_t* cr)
{
  // Bezel: a chrome ring round the window, shadowed below.
  cairo_save(cr);
  cairo_translate(cr, 0.8, 1.6);
  FaceWindow(cr, 4.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_fill(cr);
  cairo_restore(cr);
  FaceWindow(cr, 4.0);
  SetLinear(cr, kCx - 60, kCy - 90, kCx + 60, kCy + 40,
            {{0, {0.85, 0.86, 0.88}}, {0.45, {0.42, 0.43, 0.45}}, {0.7, {0.7, 0.71, 0.73}}, {1, {0.25, 0.26, 0.28}}});
  cairo_fill(cr);

  // Face: near black with a warm backlight from below the scale, so the coloured markers,
  // which add light, stand out.
  FaceWindow(cr, 0.0);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.025);
  cairo_fill(cr);
  cairo_save(cr);
  FaceWindow(cr, -0.8);
  cairo_clip(cr);
  SetRadial(cr, kCx, kCy - 10, 10, kCx, kCy - 10, kFaceRadius, {{0, {0.13, 0.11, 0.085}}, {1, {0.045, 0.045, 0.05}}});
  cairo_paint(cr);

  const Rgb ink = Hex(0xe6dcc4), red = Hex(0xe0452a);
  const double db0 = MeterValueOfDb(-3.0);
  // Outer scale, the gate detector: a ring on the same radii as its markers (63 to 77).
  SetColour(cr, ink, 0.85);
  ScaleArc(cr, 70, 0, db0, 0.8);
  SetColour(cr, red, 0.95);
  ScaleArc(cr, 71, db0, 1, 2.6);
  for (int i = 0; i <= 20; ++i)
  {
    const double v = i / 20.0;
    SetColour(cr, v >= db0 ? red : ink, 0.9);
    Tick(cr, v, i % 2 == 0 ? 64 : 67, i % 2 == 0 ? 76 : 72.5, i % 2 == 0 ? 0.9 : 0.6);
  }
  // Inner scale, the follower: ticks on the outer part of its marker band (30 to 52).
  SetColour(cr, ink, 0.7);
  ScaleArc(cr, 48, 0, 1, 0.6);
  for (int i = 0; i <= 10; ++i)
  {
    SetColour(cr, ink, 0.8);
    Tick(cr, i / 10.0, 44, 51, i % 5 == 0 ? 0.9 : 0.6);
  }
  // dB legends between the two rings serve both: the needles share one scale.
  SetFont(cr, 6.4, Weight::kMedium);
  const struct
  {
    double db;
    const char* text;
  } legends[] = {{-24, "24"}, {-18, "18"}, {-12, "12"}, {-9, "9"}, {-6, "6"}, {-3, "3"}, {0, "0"}};
  for (const auto& l : legends)
  {
    const double v = MeterValueOfDb(l.db);
    double dx, dy;
    Direction(MeterAngle(v), dx, dy);
    SetColour(cr, l.db > -3.5 ? red : ink, 0.95);
    DrawText(cr, l.text, kCx + dx * 57.5, kCy + dy * 57.5, Align::kCentre);
  }
  SetFont(cr, 5.6, Weight::kMedium);
  SetColour(cr, ink, 0.75);
  DrawText(cr, "GATE", kCx + 56, kCy + 21, Align::kCentre, 0.5);
  DrawText(cr, "FOLLOW", kCx + 34, kCy + 17, Align::kCentre, 0.4);
  DrawText(cr, "dB", kCx, kCy - 36, Align::kCentre, 0.3);
  DrawText(cr, "INPUT TRIM", kCx, kCy + 24.5, Align::kCentre, 0.5);
  cairo_restore(cr);

  // Glass: a soft reflection across the upper half.
  cairo_save(cr);
  FaceWindow(cr, 0.0);
  cairo_clip(cr);
  SetLinear(cr, kCx, kCy - kFaceRadius, kCx, kCy, {{0, {1, 1, 1}, 0.09}, {1, {1, 1, 1}, 0}});
  cairo_arc(cr, kCx - 30, kCy - 95, 110, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

} // namespace quorvel::art
