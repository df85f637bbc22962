/*
 * Wraps Cairo, FreeType and libpng into the drawing helpers that the art programs share. LoadFonts
 * fills a file-wide font struct, and SetFont reads it later. UnloadFonts releases that struct and
 * resets Cairo's static caches. If no face loaded, text uses Cairo's toy sans-serif. MeasureText
 * and DrawText place text from the string's advance and the ink height of "H", so both agree on
 * one box. The gradient, shadow and metal helpers set the context's source and fill shapes in
 * logical units. WriteStrip stacks frames vertically on one ARGB surface, drawing each through a
 * translated, clipped and scaled context, and WritePng then converts and saves it.
 */
#include "ArtCanvas.h"

#include <algorithm>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace quorvel::art
{

namespace
{

// Faces live for the whole run: Cairo keeps references to them in its caches.
struct Fonts
{
  // Created on the first LoadFonts and freed last in UnloadFonts, after every FT_Face made from it
  // has been released.
  FT_Library library = nullptr;
  // Null when the regular file could not be opened; SetFont then selects the toy font instead.
  cairo_font_face_t* regular = nullptr;
  // May alias regular when the medium file is missing, which is why UnloadFonts compares the two
  // before destroying.
  cairo_font_face_t* medium = nullptr;
};

Fonts gFonts;

// Opens face 0 of the file and wraps it in a Cairo face; returns null when FreeType cannot open
// the file.
cairo_font_face_t* LoadFace(const std::string& path)
{
  FT_Face face = nullptr;
  if (FT_New_Face(gFonts.library, path.c_str(), 0, &face) != 0)
    return nullptr;
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  // Cairo identifies user data by the key's address, so one static key serves every face, each
  // face holding one entry.
  static const cairo_user_data_key_t key{};
  // The FreeType face is freed only when Cairo drops its last reference to the wrapper, which can
  // be after UnloadFonts gives up its own reference.
  cairo_font_face_set_user_data(cf, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
  return cf;
}

} // namespace

void SetColour(cairo_t* cr, Rgb c, double alpha)
{
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb Mix(Rgb a, Rgb b, double t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

bool LoadFonts(const std::string& fontDir)
{
  // FreeType is initialised only once, so a second call reuses the library.
  if (!gFonts.library && FT_Init_FreeType(&gFonts.library) != 0)
    return false;
  gFonts.regular = LoadFace(fontDir + "/Roboto-Regular.ttf");
  gFonts.medium = LoadFace(fontDir + "/Roboto-Medium.ttf");
  // Lets Weight::kMedium still draw with the regular face rather than the toy font.
  if (!gFonts.medium)
    gFonts.medium = gFonts.regular;
  // Only the regular face decides success; a missing medium file is not reported.
  return gFonts.regular != nullptr;
}

void UnloadFonts()
{
  if (gFonts.medium && gFonts.medium != gFonts.regular)
    cairo_font_face_destroy(gFonts.medium);
  if (gFonts.regular)
    cairo_font_face_destroy(gFonts.regular);
  gFonts.regular = gFonts.medium = nullptr;
  // Cairo's font caches hold the last references; emptying them lets the faces go.
  cairo_debug_reset_static_data();
  // The library goes after the cache reset, once Cairo has let go of the faces built on it.
  if (gFonts.library)
    FT_Done_FreeType(gFonts.library);
  gFonts.library = nullptr;
}

void SetFont(cairo_t* cr, double size, Weight weight)
{
  cairo_font_face_t* face = weight == Weight::kMedium ? gFonts.medium : gFonts.regular;
  if (face)
    cairo_set_font_face(cr, face);
  else
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           weight == Weight::kMedium ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  // Outlines stay unhinted so that 1x, 2x and 3x show the same letter shapes.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // Grey antialiasing uses no subpixel layout, so glyph edges carry no colour fringes.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  // cairo_set_font_options copies the options, so they can be destroyed straight away.
  cairo_font_options_destroy(options);
}

namespace
{

// Whole-string advance plus tracking between each pair of letters: "ABC" with tracking 2 adds 4.
// An empty string adds nothing, and the guard also keeps size() - 1 from wrapping.
double TextAdvance(cairo_t* cr, const std::string& text, double tracking)
{
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance + tracking * (text.empty() ? 0 : double(text.size() - 1));
}

// y_bearing is negative above the baseline, so its negation is the height of "H" under the current
// font and size.
double CapHeight(cairo_t* cr)
{
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  return -e.y_bearing;
}

} // namespace

// Example: x 100, advance 40, centred, cap 10, y 50 gives left 80, right 120, y0 45, y1 55. y1 is
// the baseline, so descenders fall outside the box.
TextBox MeasureText(cairo_t* cr, const std::string& text, double x, double y, Align align, double tracking)
{
  const double w = TextAdvance(cr, text, tracking);
  const double cap = CapHeight(cr);
  const double left = align == Align::kLeft ? x : align == Align::kCentre ? x - w * 0.5 : x - w;
  return {left, y - cap * 0.5, left + w, y + cap * 0.5};
}

TextBox DrawText(cairo_t* cr, const std::string& text, double x, double y, Align align, double tracking)
{
  const TextBox box = MeasureText(cr, text, x, y, align, tracking);
  double pen = box.x0;
  // Uses the box's bottom edge as the baseline, which centres the cap height on the caller's y.
  const double baseline = box.y1;
  if (tracking == 0.0)
  {
    cairo_move_to(cr, pen, baseline);
    cairo_show_text(cr, text.c_str());
    return box;
  }
  // Draws each byte alone, moving the pen by that byte's own advance plus tracking. The extra step
  // after the last letter does not affect the box that was returned.
  char one[2] = {0, 0};
  for (char c : text)
  {
    one[0] = c;
    cairo_text_extents_t e;
    cairo_text_extents(cr, one, &e);
    cairo_move_to(cr, pen, baseline);
    cairo_show_text(cr, one);
    pen += e.x_advance + tracking;
  }
  return box;
}

namespace
{

// Adds the stops in the order given, makes the pattern the source, then drops this function's
// reference; the context holds its own, so callers never destroy the pattern.
void SetGradient(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops)
{
  for (const Stop& s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

} // namespace

void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops)
{
  SetGradient(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void SetRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops)
{
  SetGradient(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops);
}

// r is clamped to half the shorter side, so a 10 x 4 box with r 5 gets r 2 and fully round ends.
// new_sub_path keeps the first arc from joining any current point.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
  r = std::min(r, std::min(w, h) * 0.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void CircleShadow(cairo_t* cr, double cx, double cy, double r, double spread, double alpha)
{
  // Example: spread 10 moves the shadow 3.5 right and 6 down. The gradient holds full alpha inside
  // 0.7 r and fades to nothing at r + spread.
  const double ox = cx + spread * 0.35, oy = cy + spread * 0.6;
  SetRadial(cr, ox, oy, r * 0.7, ox, oy, r + spread, {{0, {0, 0, 0}, alpha}, {1, {0, 0, 0}, 0}});
  cairo_arc(cr, ox, oy, r + spread, 0, 2 * M_PI);
  cairo_fill(cr);
}

void ConicMetal(cairo_t* cr, double cx, double cy, double r, double dark, double light)
{
  // Cairo has no conic gradient: a mesh of thin wedges, each with its own grey.
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  // Each wedge spans 360 / 96 = 3.75 degrees.
  const int wedges = 96;
  auto grey = [&](double a) {
    // Two bright reflections, strongest towards the top left where the light is.
    const double s = 0.5 + 0.5 * std::cos(2.0 * (a + 2.3));
    const double k = 0.55 + 0.45 * std::cos(a + 2.3);
    // The power narrows the highlights: s = 1 gives up to light, s = 0 gives dark, s = 0.5 gives
    // about 0.33 of the way.
    return dark + (light - dark) * std::pow(s, 1.6) * (0.6 + 0.4 * k);
  };
  for (int i = 0; i < wedges; ++i)
  {
    const double a0 = 2 * M_PI * i / wedges, a1 = 2 * M_PI * (i + 1) / wedges;
    const double g0 = grey(a0), g1 = grey(a1);
    cairo_mesh_pattern_begin_patch(mesh);
    // The patch runs from the centre, out to the edge at a0, across to a1 and back to the centre.
    // Corners 0 and 3 therefore coincide at the centre, and corners 1 and 2 lie on the rim.
    cairo_mesh_pattern_move_to(mesh, cx, cy);
    cairo_mesh_pattern_line_to(mesh, cx + r * std::cos(a0), cy + r * std::sin(a0));
    cairo_mesh_pattern_line_to(mesh, cx + r * std::cos(a1), cy + r * std::sin(a1));
    cairo_mesh_pattern_line_to(mesh, cx, cy);
    const double mid = (g0 + g1) * 0.5;
    // Both centre corners get the average of the two rim greys. The blue channel is raised 2% for
    // a slightly cool metal.
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, mid, mid, mid * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, g0, g0, g0 * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, g1, g1, g1 * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, mid, mid, mid * 1.02);
    cairo_mesh_pattern_end_patch(mesh);
  }
  cairo_set_source(cr, mesh);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  // The context keeps its own reference while the mesh is the source, so this release happens only
  // after the fill.
  cairo_pattern_destroy(mesh);
}

namespace
{

// Cairo's own PNG writer tries every row filter at full compression; one filter and a lighter
// level keep the build's art step within a few seconds for files a few percent larger.
bool WritePng(const std::string& path, cairo_surface_t* surface)
{
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  // With null error handlers, libpng reports errors by longjmp to the buffer set by setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(size_t(w) * 4);
  bool ok = png && info;
  // setjmp returns 0 on the direct pass. A libpng error returns here non-zero and takes the else
  // branch, and cleanup below runs either way.
  if (ok && setjmp(png_jmpbuf(png)) == 0)
  {
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Paeth only; the comment above gives the reason.
    png_set_filter(png, 0, PNG_FILTER_PAETH);
    png_set_compression_level(png, 4);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
    {
      // Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
      const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
      for (int x = 0; x < w; ++x)
      {
        // In native-endian order alpha is bits 24 to 31, then red, green and blue.
        const uint32_t p = src[x];
        const unsigned a = p >> 24;
        unsigned char* d = &row[size_t(x) * 4];
        // Rounds the division: a 128 with stored red 64 gives (16320 + 64) / 128 = 128. Alpha 0
        // gives 0 and avoids a division by zero.
        auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
        d[0] = (unsigned char)straight((p >> 16) & 255);
        d[1] = (unsigned char)straight((p >> 8) & 255);
        d[2] = (unsigned char)straight(p & 255);
        d[3] = (unsigned char)a;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  else
    ok = false;
  png_destroy_write_struct(&png, &info);
  // fclose runs even after a failure, and a failed close also counts as failure, since buffered
  // bytes may fail to flush there.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

} // namespace

bool WriteStrip(const std::string& path, int width, int height, int frames, int scale, const FrameDrawer& draw)
{
  // Frames are stacked vertically: 40 x 40 logical, 64 frames at scale 2 make an 80 x 5120
  // surface.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * frames * scale);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return false;
  cairo_t* cr = cairo_create(surface);
  for (int f = 0; f < frames; ++f)
  {
    cairo_save(cr);
    // Translation and clip are in device pixels, before the scale, so frame f starts exactly at f
    // * height * scale rows.
    cairo_translate(cr, 0, double(f) * height * scale);
    cairo_rectangle(cr, 0, 0, width * scale, height * scale);
    cairo_clip(cr);
    cairo_scale(cr, scale, scale);
    draw(cr, f);
    // Restore drops the clip, translation and scale, so each frame starts from a fresh state.
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Flushes pending drawing before WritePng reads the raw pixel data directly.
  cairo_surface_flush(surface);
  const bool ok = WritePng(path, surface);
  cairo_surface_destroy(surface);
  return ok;
}

} // namespace quorvel::art
