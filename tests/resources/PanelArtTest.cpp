// The generated art as the editor will load it from Quorvel.resources: names, resolutions and
// frame counts, knobs that visibly move at every step, needles that point where the radial
// markers do, and a layout where nothing covers a control or a legend.

#include "PanelArt.h"
#include "ArtCanvas.h"
#include "MeterArt.h"
#include "PanelBackground.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace quorvel::art;

namespace
{

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

std::string ScaledPath(std::string_view name, int scale)
{
  std::string file(name);
  if (scale > 1)
    file = file.substr(0, file.rfind('.')) + "@" + std::to_string(scale) + "x" + file.substr(file.rfind('.'));
  return std::string(QUORVEL_RESOURCES_DIR) + "/" + file;
}

// A missing or unreadable file still gives a surface, one in an error status, which is why every
// caller asserts the status before reading pixels.
Surface Load(std::string_view name, int scale)
{
  return Surface(cairo_image_surface_create_from_png(ScaledPath(name, scale).c_str()), cairo_surface_destroy);
}

// Frames are stacked vertically, frame f starting f × frameHeight rows down, and whole rows are
// compared byte for byte, stride included.
bool FramesDiffer(cairo_surface_t* img, int frameHeight, int a, int b)
{
  const int stride = cairo_image_surface_get_stride(img);
  const unsigned char* data = cairo_image_surface_get_data(img);
  return std::memcmp(data + size_t(a) * frameHeight * stride, data + size_t(b) * frameHeight * stride,
                     size_t(frameHeight) * stride) != 0;
}

// Knobs are told only by name: any name containing "knob" plus three named strips; the knob test
// expects exactly six matches.
bool IsKnob(const StripArt& s)
{
  return s.name.find("knob") != std::string_view::npos || s.name == "trim-stack.png" || s.name == "lfo-stack.png" ||
         s.name == "env-slider.png";
}

} // namespace

// A strip of 40×40 frames with 101 frames must load at 2x as 80 wide and 8080 tall.
TEST(PanelArt, EveryStripAtEveryResolutionHasItsFramesAndExactSize)
{
  for (const StripArt& s : kStrips)
    for (int scale : kScales)
    {
      SCOPED_TRACE(ScaledPath(s.name, scale));
      Surface img = Load(s.name, scale);
      ASSERT_EQ(cairo_surface_status(img.get()), CAIRO_STATUS_SUCCESS);
      EXPECT_EQ(cairo_image_surface_get_width(img.get()), s.width * scale);
      EXPECT_EQ(cairo_image_surface_get_height(img.get()), s.height * s.frames * scale);
    }
}

TEST(PanelArt, BackgroundFillsThePanel)
{
  // Pins the table entry to the 790×350 that the scan below covers at every scale.
  EXPECT_EQ(Strip("bg.png").width, 790);
  EXPECT_EQ(Strip("bg.png").height, 350);
  for (int scale : kScales)
  {
    Surface bg = Load("bg.png", scale);
    ASSERT_EQ(cairo_surface_status(bg.get()), CAIRO_STATUS_SUCCESS);
    const int stride = cairo_image_surface_get_stride(bg.get());
    const unsigned char* data = cairo_image_surface_get_data(bg.get());
    int seeThrough = 0;
    // Alpha is the top byte of cairo's native 32-bit ARGB word; any pixel below 255 counts as
    // see-through.
    for (int y = 0; y < 350 * scale; ++y)
      for (int x = 0; x < 790 * scale; ++x)
        seeThrough += (*reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + x * 4) >> 24) != 255;
    EXPECT_EQ(seeThrough, 0) << "at " << scale << "x the panel must hide whatever lies behind it";
  }
}

TEST(PanelArt, EveryFrameOfAKnobDiffersFromItsNeighbour)
{
  int knobs = 0;
  for (const StripArt& s : kStrips)
  {
    if (!IsKnob(s))
      continue;
    ++knobs;
    for (int scale : kScales)
    {
      SCOPED_TRACE(ScaledPath(s.name, scale));
      Surface img = Load(s.name, scale);
      ASSERT_EQ(cairo_surface_status(img.get()), CAIRO_STATUS_SUCCESS);
      for (int f = 0; f + 1 < s.frames; ++f)
        EXPECT_TRUE(FramesDiffer(img.get(), s.height * scale, f, f + 1)) << "frames " << f + 1 << " and " << f + 2;
    }
  }
  // Catches a renamed or added knob that the name rule would otherwise silently skip.
  EXPECT_EQ(knobs, 6);
}

TEST(PanelArt, SwitchStatesAndNeedlePositionsAllDiffer)
{
  for (const StripArt& s : kStrips)
  {
    // Knobs are covered above and single-frame strips have nothing to compare; only 1x is checked
    // here.
    if (IsKnob(s) || s.frames < 2)
      continue;
    SCOPED_TRACE(s.name);
    Surface img = Load(s.name, 1);
    ASSERT_EQ(cairo_surface_status(img.get()), CAIRO_STATUS_SUCCESS);
    for (int f = 0; f + 1 < s.frames; ++f)
      EXPECT_TRUE(FramesDiffer(img.get(), s.height, f, f + 1)) << "frames " << f + 1 << " and " << f + 2;
  }
}

// The needle's far end in frame k must lie on the ray that a radial marker of value k / 100
// draws from the common centre.
TEST(PanelArt, NeedlesPointWhereTheMarkersOfTheSameValuePoint)
{
  const struct
  {
    const char* strip;
    double reach; // pixels from the pivot that only the needle covers
  } needles[] = {{"VU-stack-outer.png", 70}, {"VU-stack-inner.png", 46}};
  for (const auto& n : needles)
    for (int scale : {1, 3})
    {
      const StripArt& s = Strip(n.strip);
      Surface img = Load(s.name, scale);
      ASSERT_EQ(cairo_surface_status(img.get()), CAIRO_STATUS_SUCCESS);
      const int stride = cairo_image_surface_get_stride(img.get());
      const unsigned char* data = cairo_image_surface_get_data(img.get());
      // Frame k stands for the value k / 100, so frame 100 is full scale.
      for (int frame : {0, 25, 50, 73, 100})
      {
        SCOPED_TRACE(std::string(n.strip) + " frame " + std::to_string(frame + 1) + " at " + std::to_string(scale) +
                     "x");
        // Alpha-weighted direction of the needle's pixels beyond `reach`.
        double sx = 0, sy = 0;
        for (int y = 0; y < s.height * scale; ++y)
          for (int x = 0; x < s.width * scale; ++x)
          {
            const uint32_t p =
                *reinterpret_cast<const uint32_t*>(data + size_t(frame * s.height * scale + y) * stride + x * 4);
            // Pixel centres are taken back to logical units before the pivot is subtracted, so
            // pixel (0, 0) at 3x sits at (1/6, 1/6) and reach and pivot hold alike at every scale.
            const double dx = (x + 0.5) / scale - s.pivotX, dy = (y + 0.5) / scale - s.pivotY;
            const double alpha = (p >> 24) / 255.0, green = ((p >> 8) & 255) / 255.0;
            // The needle is light; its shadow is black and stays out of the sum.
            if (std::hypot(dx, dy) > n.reach && green > 0.3)
            {
              sx += dx * alpha;
              sy += dy * alpha;
            }
          }
        // An empty sum means no light pixel lay beyond the reach, so no needle was found; stopping
        // here keeps atan2(0, 0) out.
        ASSERT_GT(std::hypot(sx, sy), 0.0);
        const double expected = MeterAngle(frame / 100.0);
        // Image y grows downward, so this angle runs clockwise from straight up: a needle pointing
        // right gives π/2, one pointing up gives 0. MeterAngle must use the same convention.
        const double measured = std::atan2(sx, -sy);
        EXPECT_NEAR(measured, expected, 0.02); // about one degree
      }
    }
}

TEST(PanelArt, NoControlCoversAnotherOrALegend)
{
  // Legends are measured in the font they are drawn with.
  if (!QUORVEL_ROBOTO_FOUND)
    GTEST_SKIP() << "Roboto is not installed on this machine: the legends' room depends on it";
  ASSERT_TRUE(LoadFonts(QUORVEL_ROBOTO_DIR));
  // Each string CheckLayout returns is reported as its own failure, so every overlap shows up in
  // one run.
  for (const std::string& fault : CheckLayout())
    ADD_FAILURE() << fault;
  UnloadFonts();
}

TEST(PanelArt, EditorFontShipsBesideTheImages)
{
  if (!QUORVEL_ROBOTO_FOUND)
    GTEST_SKIP() << "Roboto is not installed on this machine";
  EXPECT_TRUE(std::filesystem::is_regular_file(std::string(QUORVEL_RESOURCES_DIR) + "/Roboto-Regular.ttf"));
}
