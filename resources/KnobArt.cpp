/*
 * Draws the rotary controls and the envelope slider one frame per call, at the pivot and size
 * given by the strip table. A frame index becomes a value from 0 to 1, and KnobAngle turns that
 * value into an angle. Shared steps then paint a knurled skirt whose ridges turn with that angle,
 * a cap on top and two pointers. Each knob's Draw function fixes its look in a KnobLook and reuses
 * these steps. The LFO knob replaces the cap with a glass window that traces the LFO's wave
 * tables, and the slider moves a cap along a slot instead of turning.
 */
#include "KnobArt.h"

#include "ArtCanvas.h"
#include "PanelArt.h"
#include "dsp/LFO.h"

#include <algorithm>
#include <cmath>

namespace quorvel::art
{

namespace
{

struct KnobLook
{
  double radius;   // outer edge of the knurled skirt
  double capRatio; // top cap radius as a share of the skirt
  bool metalCap;   // brushed aluminium top, else black plastic
  Rgb insert;      // coloured ring on the cap (alpha 0 when none)
  // Cap draws the insert ring only when this is above zero.
  double insertAlpha;
  // Number of ridge lines spaced evenly round the skirt.
  int ridges;
};

double Value(int frame, int frames)
{
  // With 64 frames: frame 0 gives 0, frame 21 gives 21 / 63 = 0.333 and frame 63 gives 1. A single
  // frame gives 0, which avoids dividing by zero.
  return frames > 1 ? double(frame) / double(frames - 1) : 0.0;
}

// Screen direction of a clockwise angle from 12 o'clock.
void Direction(double angle, double& dx, double& dy)
{
  // Angle 0 gives (0, -1), straight up; pi / 2 gives (1, 0), to the right, because screen y grows
  // downwards.
  dx = std::sin(angle);
  dy = -std::cos(angle);
}

void Pointer(cairo_t* cr, double cx, double cy, double angle, double r0, double r1, double width, Rgb colour)
{
  double dx, dy;
  Direction(angle, dx, dy);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  SetColour(cr, colour);
  cairo_move_to(cr, cx + dx * r0, cy + dy * r0);
  cairo_line_to(cr, cx + dx * r1, cy + dy * r1);
  cairo_stroke(cr);
}

void Skirt(cairo_t* cr, double cx, double cy, const KnobLook& look, double angle)
{
  const double r = look.radius;
  // Spread scales with size: the big knob's radius 20.5 gives a spread of 4.28.
  CircleShadow(cr, cx, cy, r, r * 0.16 + 1.0, 0.55);

  SetLinear(cr, cx - r * 0.5, cy - r, cx + r * 0.5, cy + r,
            {{0, {0.27, 0.28, 0.30}}, {0.55, {0.11, 0.115, 0.125}}, {1, {0.05, 0.05, 0.055}}});
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);

  // Ridges turn with the knob; each catches light by where it faces.
  const double inner = r * (look.capRatio + 0.06);
  cairo_set_line_width(cr, std::max(0.45, r * 0.045));
  for (int i = 0; i < look.ridges; ++i)
  {
    const double a = angle + 2 * M_PI * i / look.ridges;
    double dx, dy;
    Direction(a, dx, dy);
    // Dot product with the light direction (-0.6, -0.8), mapped to 0..1. A ridge pointing up-left
    // gives 1 and alpha 0.27, and one pointing down-right gives 0 and alpha 0.05.
    const double facing = 0.5 + 0.5 * (-dx * 0.6 - dy * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + 0.22 * facing * facing);
    cairo_move_to(cr, cx + dx * inner, cy + dy * inner);
    cairo_line_to(cr, cx + dx * (r - 0.3), cy + dy * (r - 0.3));
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 0.7);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
  cairo_arc(cr, cx, cy, r - 0.35, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void Cap(cairo_t* cr, double cx, double cy, const KnobLook& look)
{
  const double rc = look.radius * look.capRatio;
  // Bevel: the cap's rim is lit on top and shaded below.
  SetLinear(cr, cx, cy - rc, cx, cy + rc, {{0, {1, 1, 1}, 0.55}, {1, {0, 0, 0}, 0.7}});
  // Filled 0.7 beyond the cap first; the cap then covers the middle, leaving only a lit and shaded
  // rim.
  cairo_arc(cr, cx, cy, rc + 0.7, 0, 2 * M_PI);
  cairo_fill(cr);

  if (look.metalCap)
    ConicMetal(cr, cx, cy, rc, 0.50, 0.92);
  else
  {
    // The highlight's centre sits up and left, matching the light on the skirt.
    SetRadial(cr, cx - rc * 0.35, cy - rc * 0.45, 0, cx, cy, rc, {{0, {0.30, 0.31, 0.33}}, {1, {0.08, 0.085, 0.09}}});
    cairo_arc(cr, cx, cy, rc, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  if (look.insertAlpha > 0)
  {
    SetColour(cr, look.insert, look.insertAlpha);
    // The ring is 16% of the cap radius wide and centred at 0.88 of it.
    cairo_set_line_width(cr, rc * 0.16);
    cairo_arc(cr, cx, cy, rc * 0.88, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
}

void DrawKnob(cairo_t* cr, const StripArt& strip, const KnobLook& look, double value)
{
  const double cx = strip.pivotX, cy = strip.pivotY;
  const double angle = KnobAngle(value);
  Skirt(cr, cx, cy, look, angle);
  Cap(cr, cx, cy, look);
  const double r = look.radius, rc = r * look.capRatio;
  // A cream line across the skirt and an engraved line on the cap, so the position reads at
  // a glance even on the smallest knobs.
  Pointer(cr, cx, cy, angle, rc * 0.25, rc * 0.92, std::max(0.9, r * 0.085),
          look.metalCap ? Hex(0x1b1b1d) : palette::kLegend);
  // The second pointer spans the skirt, from just outside the cap to just inside the rim.
  Pointer(cr, cx, cy, angle, rc + r * 0.08, r - r * 0.06, std::max(1.1, r * 0.1), palette::kLegend);
}

} // namespace

double KnobAngle(double value)
{
  // Linear in value, with no clamp: value 0.5 lands midway between kKnobAngleMin and
  // kKnobAngleMax.
  return kKnobAngleMin + (kKnobAngleMax - kKnobAngleMin) * value;
}

void DrawBigKnob(cairo_t* cr, int frame, int frames)
{
  // Look fields in order: skirt radius, cap share, metal cap, insert colour, insert alpha and
  // ridge count.
  DrawKnob(cr, Strip("big-knob-stack.png"), {20.5, 0.66, true, {}, 0, 40}, Value(frame, frames));
}

void DrawTinyKnob(cairo_t* cr, int frame, int frames)
{
  DrawKnob(cr, Strip("tiny-knob-stack.png"), {11.0, 0.62, true, {}, 0, 24}, Value(frame, frames));
}

void DrawCapKnob(cairo_t* cr, int frame, int frames)
{
  DrawKnob(cr, Strip("knob-cap-stack.png"), {8.6, 0.62, false, palette::kTitle, 0.85, 18}, Value(frame, frames));
}

void DrawTrimKnob(cairo_t* cr, int frame, int frames)
{
  DrawKnob(cr, Strip("trim-stack.png"), {17.0, 0.64, false, {}, 0, 36}, Value(frame, frames));
}

namespace
{

double ShapeAt(LFO::ELFOShape shape, double phase)
{
  const float* table = LFO::MakeLFOCache(shape);
  // The clamp keeps phase 1.0, which would index kTableSize, on the last entry.
  const int i = std::clamp(int(phase * LFO::kTableSize), 0, LFO::kTableSize - 1);
  return table[i];
}

} // namespace

void DrawLfoKnob(cairo_t* cr, int frame, int frames)
{
  const StripArt& strip = Strip("lfo-stack.png");
  const double cx = strip.pivotX, cy = strip.pivotY, value = Value(frame, frames);
  const KnobLook look{15.5, 0.74, false, {}, 0, 32};
  const double angle = KnobAngle(value);
  Skirt(cr, cx, cy, look, angle);
  Pointer(cr, cx, cy, angle, look.radius * 0.8, look.radius - 0.8, 1.6, palette::kLegend);

  // The window: dark glass with the selected shape traced in lamp light. Between two shapes
  // the trace blends them, so every frame shows where the knob stands.
  const double rw = look.radius * 0.7;
  cairo_arc(cr, cx, cy, rw + 0.8, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.025);
  cairo_fill(cr);
  SetRadial(cr, cx, cy + rw * 0.3, 0, cx, cy, rw, {{0, {0.10, 0.08, 0.05}}, {1, {0.04, 0.035, 0.03}}});
  cairo_arc(cr, cx, cy, rw, 0, 2 * M_PI);
  cairo_fill(cr);

  // The value spans four intervals between shapes. Value 0.6 gives pos 2.4, so the trace is 60%
  // shape 2 and 40% shape 3. Value 1 gives pos 4, a 3 and t 1, which is shape 4 alone.
  const double pos = value * 4.0;
  const int a = std::min(int(pos), 3);
  const double t = pos - a;
  // The trace is 1.3 window radii wide. A table value v is drawn v * h above the centre line.
  const double w = rw * 1.3, h = rw * 0.55;
  cairo_save(cr);
  // The clip sits slightly inside the window, so neither the trace nor the glint reaches its rim.
  cairo_arc(cr, cx, cy, rw - 0.6, 0, 2 * M_PI);
  cairo_clip(cr);
  SetColour(cr, Hex(0x2e2416));
  cairo_set_line_width(cr, 0.4);
  cairo_move_to(cr, cx - w * 0.5, cy);
  cairo_line_to(cr, cx + w * 0.5, cy);
  cairo_stroke(cr);
  const int steps = 96;
  for (int i = 0; i <= steps; ++i)
  {
    // The 0.999 factor keeps the last sample's phase below 1.
    const double phase = double(i) / steps * 0.999;
    const double v = ShapeAt(LFO::ELFOShape(a), phase) * (1 - t) + ShapeAt(LFO::ELFOShape(a + 1), phase) * t;
    const double x = cx - w * 0.5 + w * double(i) / steps, y = cy - v * h;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.4);
  SetColour(cr, palette::kLamp, 0.25);
  // The path is preserved, so the faint wide glow and the bright narrow core share one trace.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, Hex(0xffd08a));
  cairo_stroke(cr);
  // A glint on the glass.
  SetLinear(cr, cx, cy - rw, cx, cy, {{0, {1, 1, 1}, 0.16}, {1, {1, 1, 1}, 0}});
  // An upper half-disc lit from above, trimmed by the window clip.
  cairo_arc(cr, cx, cy - rw * 0.35, rw * 0.8, M_PI, 2 * M_PI);
  cairo_fill(cr);
  // Removes the window clip before the caller's next drawing.
  cairo_restore(cr);
}

void DrawEnvSlider(cairo_t* cr, int frame, int frames)
{
  const double value = Value(frame, frames);
  const double cx = 11, top = 7, bottom = 57; // travel of the cap's centre line
  // Slot cut into the panel.
  RoundedRect(cr, cx - 2, 3, 4, 58, 2);
  cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_stroke(cr);

  // Value 0 puts the cap at 57, the bottom of its travel; 1 puts it at 7 and 0.5 at 32.
  const double y = bottom - (bottom - top) * value;
  // Shadow, then a ridged cap with a cream index line.
  cairo_save(cr);
  // Draws the shadow offset down and right; restore undoes the offset before the cap itself.
  cairo_translate(cr, 0.8, 1.4);
  RoundedRect(cr, cx - 9, y - 5.5, 18, 11, 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_fill(cr);
  cairo_restore(cr);
  RoundedRect(cr, cx - 9, y - 5.5, 18, 11, 2);
  SetLinear(
      cr, 0, y - 5.5, 0, y + 5.5,
      {{0, {0.36, 0.37, 0.39}}, {0.5, {0.16, 0.165, 0.175}}, {0.52, {0.10, 0.10, 0.11}}, {1, {0.20, 0.205, 0.215}}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.5);
  // Two ridges, 3 above and 3 below the index line.
  for (int i = -1; i <= 1; i += 2)
  {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_move_to(cr, cx - 7, y + i * 3.0);
    cairo_line_to(cr, cx + 7, y + i * 3.0);
    cairo_stroke(cr);
  }
  SetColour(cr, palette::kLegend);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, cx - 7.5, y);
  cairo_line_to(cr, cx + 7.5, y);
  cairo_stroke(cr);
}

} // namespace quorvel::art
