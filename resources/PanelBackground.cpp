/*
 * Paints the whole panel background and checks its layout. DrawBackground layers the plate frame,
 * engraved sections and grain, then screws, the meter face, the maker's plate, unlit LED lenses,
 * scale dots and legends. The legends are a fixed list plus one label for each control place whose
 * side is not kNone. That one list drives the legend drawing, the obstacles the scale dots avoid,
 * and CheckLayout. CheckLayout measures text on a 1x1 scratch surface and returns one line per
 * clash or overrun, or an empty list when it finds none.
 */
#include "PanelBackground.h"

#include "ArtCanvas.h"
#include "KnobArt.h"
#include "MeterArt.h"
#include "PanelArt.h"
#include "PanelPlaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace quorvel::art
{

namespace
{

struct Point
{
  double x, y;
};

// Sections engraved into the panel; edges beyond the panel's border keep them open there.
struct Section
{
  // Vertices in path order. Consecutive vertices must differ, because SectionPath divides by each
  // edge's length.
  std::vector<Point> outline;
};

const std::vector<Section>& Sections()
{
  // Built once on first use, so the returned reference stays valid for the life of the program.
  static const std::vector<Section> sections = {
      {{{-5, -5}, {246, -5}, {246, 131}, {-5, 131}}},                                                   // cutoff filter
      {{{-5, 135}, {246, 135}, {246, 190}, {202, 190}, {202, 228}, {-5, 228}}},                         // drive
      {{{-5, 232}, {206, 232}, {206, 194}, {262, 194}, {262, 222}, {302, 222}, {302, 355}, {-5, 355}}}, // chorus
      {{{250, -5}, {304, -5}, {304, 146}, {324, 146}, {324, 218}, {266, 218}, {266, 190}, {250, 190}}}, // follower
      {{{328, 186}, {464, 186}, {464, 355}, {306, 355}, {306, 222}, {328, 222}}},                       // gate and ADSR
      {{{490, -5}, {564, -5}, {564, 127}, {490, 127}}},                                                 // LFO 1
      {{{468, 131}, {564, 131}, {564, 230}, {468, 230}}},                                               // LFO 2
      {{{468, 234}, {644, 234}, {644, 355}, {468, 355}}},                                               // output
      {{{568, -5}, {795, -5}, {795, 355}, {648, 355}, {648, 234}, {568, 234}}},                         // phaser
  };
  return sections;
}

struct Legend
{
  std::string text;
  double x, y;
  Align align;
  double size;
  Weight weight;
  Rgb colour;
  double tracking;
};

constexpr double kLabelSize = 7.2;
constexpr double kTitleSize = 8.0;

Legend Title(const char* text, double x, double y, Align align)
{
  return {text, x, y, align, kTitleSize, Weight::kMedium, palette::kTitle, 0.9};
}

Legend Small(const char* text, double x, double y, Align align)
{
  return {text, x, y, align, kLabelSize, Weight::kMedium, palette::kLegend, 0.45};
}

// For the lights packed between the gate's knobs.
Legend Tiny(const char* text, double x, double y)
{
  return {text, x, y, Align::kLeft, 5.6, Weight::kMedium, palette::kLegendDim, 0.3};
}

// Rebuilt on every call. DrawBackground, Obstacles and CheckLayout each call it, so all three see
// the same legends.
std::vector<Legend> AllLegends()
{
  // clang-format off
  std::vector<Legend> legends = {
      Title("FILTER", 122, 13, Align::kLeft),
      Title("DRIVE", 7, 144, Align::kLeft),
      Title("CHORUS", 164, 340.5, Align::kLeft),
      Title("FOLLOWER", 277, 11, Align::kCentre),
      Title("LFO 1", 527, 11, Align::kCentre),
      Title("LFO 2", 545, 141, Align::kCentre),
      Title("OUTPUT", 638, 243, Align::kRight),
      Title("PHASER", 612, 13, Align::kLeft),
      Title("GATE", 333, 195, Align::kLeft),
      Title("ADSR", 310, 305, Align::kLeft),
      // The filter shape switch's three positions, top to bottom.
      Small("LP", 198, 12, Align::kLeft),
      Small("BP WIDE", 198, 26, Align::kLeft),
      Small("BP NARROW", 198, 40, Align::kLeft),
      // The gate's three lights.
      Tiny("CLOSED", 405, 204),
      Tiny("HOLD", 398, 221),
      Tiny("OPEN", 395, 237),
      Small("LIMIT", 620, 296, Align::kCentre),
  };
  // clang-format on
  for (const ControlPlace& p : ControlPlaces())
  {
    if (p.side == LabelSide::kNone)
      continue;
    // Each label sits a fixed gap off its control's rectangle. For example, a kBelow label for a
    // rectangle spanning y 100..126 is placed, centred, at y 131.
    const Rect r = PlaceRect(p);
    const double cx = (r.x0 + r.x1) * 0.5, cy = (r.y0 + r.y1) * 0.5;
    switch (p.side)
    {
      case LabelSide::kBelow: legends.push_back(Small(p.label, cx, r.y1 + 5.0, Align::kCentre)); break;
      case LabelSide::kAbove: legends.push_back(Small(p.label, cx, r.y0 - 5.0, Align::kCentre)); break;
      case LabelSide::kLeft: legends.push_back(Small(p.label, r.x0 - 3.0, cy, Align::kRight)); break;
      case LabelSide::kRight: legends.push_back(Small(p.label, r.x1 + 3.0, cy, Align::kLeft)); break;
      case LabelSide::kNone: break;
    }
  }
  return legends;
}

// Leaves the legend's font set on cr as a side effect.
TextBox Measure(cairo_t* cr, const Legend& l)
{
  SetFont(cr, l.size, l.weight);
  return MeasureText(cr, l.text, l.x, l.y, l.align, l.tracking);
}

// Grows every side by grow. For example, with grow 0.8 a box spanning x 10..20 becomes 9.2..20.8.
Rect ToRect(const TextBox& b, double grow)
{
  return {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
}

// An LED is placed by its glow frame's top-left corner. Adding the glow's pivot gives the lens
// centre: an LED at (100, 50) with pivot (15, 15) is centred at (115, 65).
Point LedCentre(const LedPlace& led)
{
  const StripArt& s = Strip(led.strip);
  return {led.x + s.pivotX, led.y + s.pivotY};
}

Rgb LedColour(const LedPlace& led)
{
  // Any strip other than the red and yellow glows is treated as green.
  return led.strip == "glow_r.png" ? kGlowRed : led.strip == "glow_y.png" ? kGlowYellow : kGlowGreen;
}

// The same radius as the chrome bezel that DrawLedLens draws.
constexpr double kLensRadius = 4.6;

Rect LensRect(const LedPlace& led)
{
  const Point c = LedCentre(led);
  return {c.x - kLensRadius, c.y - kLensRadius, c.x + kLensRadius, c.y + kLensRadius};
}

// Everything a scale dot must keep clear of.
std::vector<Rect> Obstacles(cairo_t* cr)
{
  // Includes each control's own rectangle. KnobScale skips that one by matching its top-left
  // corner. Legend boxes here grow by 0.8, more than the 0.5 CheckLayout uses.
  std::vector<Rect> out;
  for (const ControlPlace& p : ControlPlaces())
    out.push_back(PlaceRect(p));
  for (const Legend& l : AllLegends())
    out.push_back(ToRect(Measure(cr, l), 0.8));
  for (const LedPlace& led : LedPlaces())
    out.push_back(LensRect(led));
  return out;
}

// At each vertex b, the corner is cut at p1 and p2, which lie r back along each adjacent edge, and
// the cut is joined by a curve whose two control points are both b. r is the radius clamped to
// half the shorter adjacent edge, so neighbouring corners never overlap: with edges of 10 and 4
// and radius 5, r is 2. The first cairo_line_to, made with no current point, acts as a move.
void SectionPath(cairo_t* cr, const Section& s, double radius)
{
  // A polygon with rounded corners, for the engraved outline.
  const size_t n = s.outline.size();
  cairo_new_path(cr);
  for (size_t i = 0; i < n; ++i)
  {
    const Point a = s.outline[(i + n - 1) % n], b = s.outline[i], c = s.outline[(i + 1) % n];
    const double l1 = std::hypot(b.x - a.x, b.y - a.y), l2 = std::hypot(c.x - b.x, c.y - b.y);
    const double r = std::min(radius, std::min(l1, l2) * 0.5);
    const Point p1 = {b.x + (a.x - b.x) / l1 * r, b.y + (a.y - b.y) / l1 * r};
    const Point p2 = {b.x + (c.x - b.x) / l2 * r, b.y + (c.y - b.y) / l2 * r};
    cairo_line_to(cr, p1.x, p1.y);
    cairo_curve_to(cr, b.x, b.y, b.x, b.y, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

// A fixed pseudo-random sequence: the same grain at every resolution and every build.
struct Grain
{
  // A fixed seed, so every run draws the same grain lines.
  uint32_t state = 0x2545f491u;
  double Next()
  {
    // Unsigned arithmetic wraps modulo 2^32. Next keeps the top 24 bits and divides by 2^24,
    // giving a value in [0, 1).
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  }
};

// Layer order matters: each step paints over the last, so the grain lies across the plates and the
// edge lines lie on top of the grain.
void Panel(cairo_t* cr)
{
  // The frame the section plates sit in: darker, so the seams between plates read as cuts.
  cairo_set_source_rgb(cr, 0.085, 0.09, 0.1);
  cairo_paint(cr);
  // The meter well between the plates is lit a little from above.
  SetRadial(cr, kMeterCentreX, 60, 20, kMeterCentreX, 60, 260,
            {{0, {0.2, 0.21, 0.23}, 0.9}, {1, {0.2, 0.21, 0.23}, 0}});
  cairo_paint(cr);

  for (const Section& s : Sections())
  {
    // Drop shadow, plate, then a lit upper edge.
    cairo_save(cr);
    // The shadow is the same outline shifted down and right, filled before the plate so only its
    // offset rim shows.
    cairo_translate(cr, 0.8, 1.2);
    SectionPath(cr, s, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    SectionPath(cr, s, 5);
    SetLinear(cr, 0, 0, 0, kPanelHeight, {{0, {0.2, 0.21, 0.232}}, {1, {0.155, 0.163, 0.18}}});
    cairo_fill(cr);
    cairo_save(cr);
    SectionPath(cr, s, 5);
    // Clipped to the plate, the shifted outline's stroke shows only where it falls inside the
    // plate. That is mainly along the top and left, giving the lit upper edge.
    cairo_clip(cr);
    cairo_translate(cr, 0.7, 0.9);
    SectionPath(cr, s, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.13);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  // Brushed grain across everything.
  Grain grain;
  cairo_set_line_width(cr, 0.5);
  for (int i = 0; i < 900; ++i)
  {
    // x starts up to 100 px left of the panel, so strokes up to 260 long also cover the left
    // margin.
    const double y = grain.Next() * kPanelHeight, x = grain.Next() * kPanelWidth - 100;
    const double len = 40 + grain.Next() * 220, a = grain.Next();
    // a picks white or black. The second draw sets alpha between 0.018 and 0.048.
    cairo_set_source_rgba(cr, a > 0.5 ? 1 : 0, a > 0.5 ? 1 : 0, a > 0.5 ? 1 : 0, 0.018 + 0.03 * grain.Next());
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len, y);
    cairo_stroke(cr);
  }

  // The panel's own edge: lit along the top, falling into shadow at the bottom.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  // The half-pixel offset centres the 1 px line on a pixel row instead of smearing it over two
  // rows.
  cairo_move_to(cr, 0, 0.5);
  cairo_line_to(cr, kPanelWidth, 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_move_to(cr, 0, kPanelHeight - 0.5);
  cairo_line_to(cr, kPanelWidth, kPanelHeight - 0.5);
  cairo_stroke(cr);
}

void Screw(cairo_t* cr, double cx, double cy)
{
  CircleShadow(cr, cx, cy, 3.6, 1.2, 0.6);
  ConicMetal(cr, cx, cy, 3.6, 0.38, 0.85);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 0.4);
  cairo_arc(cr, cx, cy, 3.6, 0, 2 * M_PI);
  cairo_stroke(cr);
  // A cross slot, turned as a screw would be left by hand.
  cairo_set_line_width(cr, 0.9);
  cairo_set_source_rgba(cr, 0.08, 0.08, 0.09, 0.9);
  // Both slot lines are added to one path, so the single stroke after the loop draws them
  // together.
  for (double a : {0.35, 0.35 + M_PI / 2})
  {
    cairo_move_to(cr, cx - 2.6 * std::cos(a), cy - 2.6 * std::sin(a));
    cairo_line_to(cr, cx + 2.6 * std::cos(a), cy + 2.6 * std::sin(a));
  }
  cairo_stroke(cr);
}

// Dots sit on a circle half the control's width plus 2.4 from its centre; a 48 px knob gives
// radius 26.4. The LFO strip gets 5 dots, all major. Other knobs get 11, with majors at the ends
// and the middle. A dot is skipped if its box touches any obstacle other than the control's own
// rectangle. The own rectangle is recognised by its top-left corner, so another obstacle with the
// same corner is ignored too.
void KnobScale(cairo_t* cr, const ControlPlace& p, const std::vector<Rect>& obstacles)
{
  const Rect own = PlaceRect(p);
  const double cx = (own.x0 + own.x1) * 0.5, cy = (own.y0 + own.y1) * 0.5;
  const double radius = (own.x1 - own.x0) * 0.5 + 2.4;
  const bool shapes = p.strip == "lfo-stack.png";
  const int steps = shapes ? 4 : 10;
  for (int i = 0; i <= steps; ++i)
  {
    const double a = KnobAngle(double(i) / steps);
    const double x = cx + std::sin(a) * radius, y = cy - std::cos(a) * radius;
    const bool major = shapes || i == 0 || i == steps || i * 2 == steps;
    const double dot = major ? 0.85 : 0.55;
    const Rect r = {x - dot, y - dot, x + dot, y + dot};
    bool clear = true;
    for (const Rect& o : obstacles)
      if (!(o.x0 == own.x0 && o.y0 == own.y0) && o.Overlaps(r))
        clear = false;
    if (!clear)
      continue;
    SetColour(cr, palette::kLegend, major ? 0.95 : 0.6);
    cairo_arc(cr, x, y, dot, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void MakerPlate(cairo_t* cr)
{
  // The plate is inset half a pixel on each side.
  const Rect h = kManualHotspot;
  RoundedRect(cr, h.x0 + 0.5, h.y0 + 0.5, h.x1 - h.x0 - 1, h.y1 - h.y0 - 1, 2);
  SetLinear(cr, 0, h.y0, 0, h.y1, {{0, {0.78, 0.76, 0.70}}, {1, {0.55, 0.53, 0.48}}});
  cairo_fill(cr);
  SetFont(cr, 6.6, Weight::kMedium);
  SetColour(cr, Hex(0x1c1d20));
  DrawText(cr, "QUORVEL", (h.x0 + h.x1) * 0.5, (h.y0 + h.y1) * 0.5, Align::kCentre, 0.7);
}

} // namespace

// The draw order puts the legends last so nothing covers them. The obstacles are gathered before
// the dots are drawn.
void DrawBackground(cairo_t* cr)
{
  Panel(cr);
  for (Point s : {Point{8, 8}, Point{8, 342}, Point{782, 8}, Point{782, 342}})
    Screw(cr, s.x, s.y);

  DrawMeterFace(cr);
  MakerPlate(cr);
  SetFont(cr, 12.5, Weight::kMedium);
  SetColour(cr, palette::kLegend);
  DrawText(cr, "QUORVEL", kMeterCentreX, 9.5, Align::kCentre, 3.2);

  for (const LedPlace& led : LedPlaces())
  {
    const Point c = LedCentre(led);
    DrawLedLens(cr, c.x, c.y, LedColour(led));
  }

  const std::vector<Rect> obstacles = Obstacles(cr);
  for (const ControlPlace& p : ControlPlaces())
    if (p.scale)
      KnobScale(cr, p, obstacles);

  for (const Legend& l : AllLegends())
  {
    SetFont(cr, l.size, l.weight);
    SetColour(cr, l.colour);
    DrawText(cr, l.text, l.x, l.y, l.align, l.tracking);
  }
}

std::vector<std::string> CheckLayout()
{
  // The scratch surface exists only to give the text-measuring calls a context.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  std::vector<std::string> faults;
  char line[256];

  const auto places = ControlPlaces();
  // The needles swing over the face and the trim knob caps their pivot: the only planned
  // overlaps.
  auto nested = [](const ControlPlace& a, const ControlPlace& b) {
    auto meter = [](std::string_view s) { return s.starts_with("VU-") || s == "trim-stack.png"; };
    return meter(a.strip) && meter(b.strip);
  };
  // Each pair is tested once.
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j)
      if (!nested(places[i], places[j]) && PlaceRect(places[i]).Overlaps(PlaceRect(places[j])))
      {
        // snprintf cuts messages longer than the 255 characters that line holds.
        std::snprintf(line, sizeof line, "%s at (%g, %g) overlaps %s at (%g, %g)", places[i].strip.data(), places[i].x,
                      places[i].y, places[j].strip.data(), places[j].x, places[j].y);
        faults.push_back(line);
      }

  const std::vector<Legend> legends = AllLegends();
  std::vector<Rect> boxes;
  for (const Legend& l : legends)
    boxes.push_back(ToRect(Measure(cr, l), 0.5));
  for (size_t i = 0; i < legends.size(); ++i)
  {
    const Rect& b = boxes[i];
    // A legend must keep a 1 px margin inside the panel.
    if (b.x0 < 1 || b.y0 < 1 || b.x1 > kPanelWidth - 1 || b.y1 > kPanelHeight - 1)
      faults.push_back("legend \"" + legends[i].text + "\" runs off the panel");
    for (const ControlPlace& p : places)
      if (PlaceRect(p).Overlaps(b))
        faults.push_back("legend \"" + legends[i].text + "\" is under " + std::string(p.strip));
    for (size_t j = i + 1; j < legends.size(); ++j)
      if (boxes[j].Overlaps(b))
        faults.push_back("legends \"" + legends[i].text + "\" and \"" + legends[j].text + "\" touch");
    for (const LedPlace& led : LedPlaces())
      if (LensRect(led).Overlaps(b))
        faults.push_back("legend \"" + legends[i].text + "\" is under an LED");
    if (b.Overlaps(kManualHotspot))
      faults.push_back("legend \"" + legends[i].text + "\" is on the maker's plate");
  }
  for (const LedPlace& led : LedPlaces())
    for (const ControlPlace& p : places)
      if (LensRect(led).Overlaps(PlaceRect(p)))
      {
        std::snprintf(line, sizeof line, "LED at (%g, %g) is under %s at (%g, %g)", led.x, led.y, p.strip.data(), p.x,
                      p.y);
        faults.push_back(line);
      }
  for (const ControlPlace& p : places)
    if (PlaceRect(p).Overlaps(kManualHotspot))
      faults.push_back(std::string(p.strip) + " covers the maker's plate");

  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return faults;
}

} // namespace quorvel::art
