// Drawing helpers shared by every picture of the panel: colours, Roboto text through Cairo's
// FreeType face, metal and shadow shading, and strip rendering at a given scale.
//
// Everything is drawn in logical pixels; a strip is rendered at 1x, 2x or 3x by scaling the
// Cairo context, so every resolution is drawn natively from the same vector code.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace quorvel::art
{

struct Rgb
{
  double r, g, b;
};

constexpr Rgb Hex(unsigned v)
{
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// The panel's palette: a dark anodised face, cream legends, orange section titles.
namespace palette
{
inline constexpr Rgb kPanel = Hex(0x2a2d32);
inline constexpr Rgb kLegend = Hex(0xe9e3d2);
inline constexpr Rgb kLegendDim = Hex(0xa9a497);
inline constexpr Rgb kTitle = Hex(0xe8a04a);
inline constexpr Rgb kLamp = Hex(0xffb347);
} // namespace palette

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb Mix(Rgb a, Rgb b, double t);

enum class Weight
{
  kRegular,
  kMedium
};

// Loads Roboto from the given folder once; without it text falls back to Cairo's toy font.
bool LoadFonts(const std::string& fontDir);
void UnloadFonts();
void SetFont(cairo_t* cr, double size, Weight weight = Weight::kRegular);

enum class Align
{
  kLeft,
  kCentre,
  kRight
};

struct TextBox
{
  double x0, y0, x1, y1;
};

// Text whose cap height is centred on y; tracking is extra space between letters.
TextBox MeasureText(cairo_t* cr, const std::string& text, double x, double y, Align align, double tracking);
TextBox DrawText(cairo_t* cr, const std::string& text, double x, double y, Align align, double tracking = 0.0);

struct Stop
{
  double at;
  Rgb colour;
  double alpha = 1.0;
};

// Make a gradient the source; the context keeps it as long as it is in use.
void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void SetRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A soft shadow under a round part, offset towards the bottom right (light from the top left).
void CircleShadow(cairo_t* cr, double cx, double cy, double r, double spread, double alpha);

// Brushed metal seen from above: the reflection stays put while the part turns.
void ConicMetal(cairo_t* cr, double cx, double cy, double r, double dark, double light);

// Draws one frame (0-based) of a strip into a context already scaled to logical pixels and
// clipped to the frame.
using FrameDrawer = std::function<void(cairo_t* cr, int frame)>;

// Renders frames x (width x height) logical pixels at the scale and writes a vertical strip.
bool WriteStrip(const std::string& path, int width, int height, int frames, int scale, const FrameDrawer& draw);

} // namespace quorvel::art
