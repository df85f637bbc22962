// The panel's image strips: names, frame counts and the logical size of one frame.
//
// One source of truth for the art generator and the editor layout: a control's rectangle is
// its position plus one frame of its strip, so both sides must agree on these sizes. Every
// strip is vertical (frames stacked top to bottom) and ships at 1x, 2x and 3x; the copies hold
// exactly 2 and 3 times the pixels. The pivot is where a knob turns or a needle swings, in
// logical pixels from the frame's top-left corner.
#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

namespace quorvel::art
{

struct StripArt
{
  std::string_view name;
  int frames;
  int width;  // of one frame, logical pixels
  int height; // of one frame, logical pixels
  float pivotX;
  float pivotY;
};

inline constexpr int kPanelWidth = 790;
inline constexpr int kPanelHeight = 350;

// Meters: both needles and every radial marker turn about this point of the panel.
inline constexpr float kMeterCentreX = 397.f;
inline constexpr float kMeterCentreY = 106.f;
inline constexpr double kMeterAngleMin = -0.6 * 3.14159265358979323846; // value 0, clockwise from 12 o'clock
inline constexpr double kMeterAngleMax = 0.55 * 3.14159265358979323846; // value 1

// Knobs sweep 300 degrees, from 7 o'clock (value 0) to 5 o'clock (value 1).
inline constexpr double kKnobAngleMin = -150.0 * 3.14159265358979323846 / 180.0;
inline constexpr double kKnobAngleMax = 150.0 * 3.14159265358979323846 / 180.0;

// In the order the layout loads them.
inline constexpr std::array<StripArt, 22> kStrips = {{
    {"bg.png", 1, kPanelWidth, kPanelHeight, 0.f, 0.f},
    {"glow_r.png", 1, 30, 30, 15.f, 15.f},
    {"glow_y.png", 1, 30, 30, 15.f, 15.f},
    {"glow_g.png", 1, 30, 30, 15.f, 15.f},
    {"knob-cap-stack.png", 136, 20, 20, 10.f, 10.f},
    {"tiny-knob-stack.png", 136, 26, 26, 13.f, 13.f},
    {"big-knob-stack.png", 136, 48, 48, 24.f, 24.f},
    {"env-slider.png", 50, 22, 64, 11.f, 32.f},
    {"mod-switch-L.png", 5, 36, 16, 18.f, 8.f},
    {"mod-switch-R.png", 5, 48, 16, 24.f, 8.f},
    {"filter-shape-sw.png", 3, 14, 40, 7.f, 20.f},
    {"phaser-stereo-sw.png", 2, 28, 14, 14.f, 7.f},
    {"chorus-stereo-sw.png", 2, 28, 14, 14.f, 7.f},
    {"VU-stack-outer.png", 101, 160, 108, kMeterCentreX - 317.f, kMeterCentreY - 25.f},
    {"VU-stack-inner.png", 101, 106, 80, kMeterCentreX - 344.f, kMeterCentreY - 52.f},
    {"toggle-v.png", 2, 16, 34, 8.f, 17.f},
    {"toggle-h.png", 2, 34, 16, 17.f, 8.f},
    {"trim-stack.png", 62, 42, 40, 21.f, 20.f},
    {"lfo-stack.png", 41, 34, 34, 17.f, 17.f},
    {"motor-button-stack.png", 2, 36, 18, 18.f, 9.f},
    {"sidechain-toggle.png", 2, 28, 14, 14.f, 7.f},
    {"sync-toggle.png", 2, 22, 12, 11.f, 6.f},
}};

// The strip of that name; an unknown name is a programming error (a compile error where the
// call is a constant expression).
constexpr const StripArt& Strip(std::string_view name)
{
  for (const StripArt& s : kStrips)
    if (s.name == name)
      return s;
  throw std::invalid_argument("unknown strip");
}

// Resolutions shipped: the plain name at 1x, "%s@2x%s" and "%s@3x%s" beside it.
inline constexpr std::array<int, 3> kScales = {1, 2, 3};

// Cairo, which draws the strips and decodes them in the editor, takes images of at most
// 32767 pixels a side: the tallest strip at 3x must stay within it.
consteval bool StripsFitImageLimit()
{
  for (const StripArt& s : kStrips)
    if (s.frames * s.height * kScales.back() > 32767 || s.width * kScales.back() > 32767)
      return false;
  return true;
}
static_assert(StripsFitImageLimit());

// The LEDs are placed by the glow's corner, so the three glows keep one size and one centre.
static_assert(Strip("glow_r.png").width == Strip("glow_y.png").width &&
              Strip("glow_r.png").width == Strip("glow_g.png").width &&
              Strip("glow_r.png").height == Strip("glow_y.png").height &&
              Strip("glow_r.png").height == Strip("glow_g.png").height);

} // namespace quorvel::art
