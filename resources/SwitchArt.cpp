#include "SwitchArt.h"

#include "ArtCanvas.h"

#include <cmath>

namespace quorvel::art
{

namespace
{

// A recessed opening in the panel: dark inside, shaded on top, lit on the lower lip.
void Recess(cairo_t* cr, double x, double y, double w, double h, double r)
{
  RoundedRect(cr, x, y, w, h, r);
  cairo_set_source_rgb(cr, 0.035, 0.037, 0.04);
  cairo_fill(cr);
  RoundedRect(cr, x + 0.3, y + 0.3, w - 0.6, h - 0.6, r);
  SetLinear(cr, 0, y, 0, y + h, {{0, {0, 0, 0}, 0.9}, {1, {1, 1, 1}, 0.28}});
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
}

// A slide switch's light plastic cap with three grip ridges, across or along its travel.
void Actuator(cairo_t* cr, double x, double y, double w, double h, bool ridgesAcross)
{
  RoundedRect(cr, x, y, w, h, 1.7);
  SetLinear(cr, 0, y, 0, y + h, {{0, {0.87, 0.87, 0.85}}, {1, {0.51, 0.51, 0.49}}});
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  const double cx = x + w * 0.5, cy = y + h * 0.5;
  for (int i = -1; i <= 1; ++i)
  {
    if (ridgesAcross)
    {
      cairo_move_to(cr, x + 2, cy + i * 2.2);
      cairo_line_to(cr, x + w - 2, cy + i * 2.2);
    }
    else
    {
      cairo_move_to(cr, cx + i * 2.2, y + 2);
      cairo_line_to(cr, cx + i * 2.2, y + h - 2);
    }
  }
  cairo_stroke(cr);
}

void HexNut(cairo_t* cr, double cx, double cy, double r)
{
  CircleShadow(cr, cx, cy, r, 1.6, 0.5);
  cairo_new_path(cr);
  for (int i = 0; i < 6; ++i)
  {
    const double a = M_PI / 6 + i * M_PI / 3;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  SetLinear(cr, cx - r, cy - r, cx + r, cy + r,
            {{0, {0.85, 0.86, 0.88}}, {0.5, {0.55, 0.56, 0.58}}, {1, {0.30, 0.31, 0.33}}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  cairo_stroke(cr);
  // The threaded bushing the lever comes out of.
  cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
  cairo_fill(cr);
}

// The chrome bat lever seen from the front: it leans towards (dx, dy) and its ball end is
// nearest the viewer, so it is drawn last and largest.
void BatLever(cairo_t* cr, double cx, double cy, double dx, double dy, double length)
{
  const double ex = cx + dx * length, ey = cy + dy * length;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_move_to(cr, cx + 1.2, cy + 1.8);
  cairo_line_to(cr, ex + 1.2, ey + 1.8);
  cairo_stroke(cr);
  SetLinear(cr, cx - dy * 2, cy + dx * 2, cx + dy * 2, cy - dx * 2,
            {{0, {0.35, 0.36, 0.38}}, {0.45, {0.95, 0.96, 0.97}}, {1, {0.45, 0.46, 0.48}}});
  cairo_set_line_width(cr, 2.8);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, ex, ey);
  cairo_stroke(cr);
  SetRadial(cr, ex - 1, ey - 1.2, 0.2, ex, ey, 3.4,
            {{0, {1, 1, 1}}, {0.6, {0.62, 0.63, 0.65}}, {1, {0.28, 0.29, 0.31}}});
  cairo_arc(cr, ex, ey, 3.3, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Lamp(cairo_t* cr, double cx, double cy, double r, bool lit, Rgb colour)
{
  cairo_arc(cr, cx, cy, r + 0.5, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
  cairo_fill(cr);
  if (lit)
  {
    SetRadial(cr, cx, cy, 0, cx, cy, r * 2.2, {{0, {1, 0.95, 0.8}, 1}, {0.35, colour, 1}, {1, colour, 0}});
    cairo_arc(cr, cx, cy, r * 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  else
  {
    SetColour(cr, Mix(colour, Hex(0x000000), 0.72));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

} // namespace

void DrawToggleH(cairo_t* cr, int frame, int)
{
  HexNut(cr, 17, 8, 6.2);
  BatLever(cr, 17, 8, frame == 0 ? -1 : 1, 0, 11.5);
}

void DrawToggleV(cairo_t* cr, int frame, int)
{
  // Up is on, as on most hardware.
  HexNut(cr, 8, 17, 6.2);
  BatLever(cr, 8, 17, 0, frame == 0 ? 1 : -1, 11.5);
}

void DrawSlideSwitch(cairo_t* cr, int frame, double width, double height)
{
  Recess(cr, 0.5, 0.5, width - 1, height - 1, 2.5);
  const double knobW = width * 0.5 - 1.5, knobH = height - 3.5;
  const double x = frame == 0 ? 1.75 : width - 1.75 - knobW, y = 1.75;
  Actuator(cr, x, y, knobW, knobH, false);
  // The uncovered half of the slot shows a lamp-coloured mark when the switch is on.
  if (frame != 0)
  {
    SetColour(cr, palette::kLamp, 0.9);
    RoundedRect(cr, 3.5, height * 0.5 - 1.2, knobW - 4, 2.4, 1.2);
    cairo_fill(cr);
  }
}

void DrawModSwitch(cairo_t* cr, int frame, double width, double height)
{
  // A lit legend window above five position dots, like a stepping selector with a display.
  RoundedRect(cr, 0.5, 0.5, width - 1, height - 1, 2.5);
  SetLinear(cr, 0, 0, 0, height, {{0, {0.34, 0.35, 0.37}}, {1, {0.13, 0.135, 0.145}}});
  cairo_fill(cr);
  Recess(cr, 2, 1.8, width - 4, height - 6.6, 1.6);

  const bool off = frame == 2;
  SetFont(cr, 7.6, Weight::kMedium);
  if (!off)
  {
    // Lamp light spilling round the letters.
    SetColour(cr, palette::kLamp, 0.14);
    RoundedRect(cr, 3, 2.8, width - 6, height - 8.6, 1.2);
    cairo_fill(cr);
  }
  SetColour(cr, off ? Hex(0x6d6a63) : Hex(0xffcf85));
  DrawText(cr, kModSourceLegends[frame], width * 0.5, 1.8 + (height - 6.6) * 0.5, Align::kCentre, 0.25);

  const double dotsY = height - 2.6, span = width - 14;
  for (int i = 0; i < 5; ++i)
  {
    const double x = 7 + span * i / 4.0;
    if (i == frame)
    {
      SetColour(cr, off ? palette::kLegend : palette::kLamp);
      cairo_arc(cr, x, dotsY, 1.15, 0, 2 * M_PI);
    }
    else
    {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
      cairo_arc(cr, x, dotsY, 0.8, 0, 2 * M_PI);
    }
    cairo_fill(cr);
  }
}

void DrawFilterShapeSwitch(cairo_t* cr, int frame, int frames)
{
  Recess(cr, 3, 0.5, 8, 39, 2.5);
  const double travel = 39 - 14, y = 1.5 + travel * frame / double(frames - 1);
  Actuator(cr, 1.5, y, 11, 12, true);
}

void DrawMotorButton(cairo_t* cr, int frame, int)
{
  const bool on = frame != 0;
  const double w = 36, h = 18;
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
  cairo_fill(cr);
  // Pressed in, the cap sits lower and catches less light.
  const double inset = on ? 2.0 : 1.5, drop = on ? 0.6 : 0.0;
  RoundedRect(cr, inset, inset + drop, w - 2 * inset, h - 2 * inset, 2.2);
  SetLinear(cr, 0, 0, 0, h, {{0, {on ? 0.30 : 0.40, on ? 0.305 : 0.405, on ? 0.32 : 0.42}}, {1, {0.12, 0.12, 0.13}}});
  cairo_fill(cr);
  Lamp(cr, 7, h * 0.5 + drop, 1.5, on, palette::kLamp);
  SetFont(cr, 6.4, Weight::kMedium);
  SetColour(cr, on ? Hex(0xffe2b0) : palette::kLegend);
  DrawText(cr, "MOTOR", 21.5, h * 0.5 + drop, Align::kCentre, 0.2);
}

} // namespace quorvel::art
