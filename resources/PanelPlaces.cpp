#include "PanelPlaces.h"

#include "PanelArt.h"

#include <array>

namespace quorvel::art
{

namespace
{

using enum LabelSide;

// clang-format off
constexpr std::array<ControlPlace, 58> kControls = {{
  {"motor-button-stack.png", 358, 160, "",          kNone,  false},
  {"trim-stack.png",         376,  86, "",          kNone,  false},
  {"sidechain-toggle.png",   290, 199, "SIDECHAIN", kAbove, false},
  {"sync-toggle.png",        536,  74, "SYNC",      kAbove, false},
  {"sync-toggle.png",        473, 171, "SYNC",      kAbove, false},
  {"lfo-stack.png",          498,  88, "SHAPE",     kRight, true},
  {"lfo-stack.png",          494, 185, "SHAPE",     kRight, true},
  {"toggle-h.png",            83,   5, "",          kNone,  false},
  {"toggle-v.png",             1, 190, "",          kNone,  false},
  {"toggle-h.png",           125, 333, "",          kNone,  false},
  {"toggle-h.png",           573,   5, "",          kNone,  false},
  {"filter-shape-sw.png",    181,   6, "",          kNone,  false},
  {"phaser-stereo-sw.png",   689,   6, "WIDE",      kRight, false},
  {"chorus-stereo-sw.png",   248, 333, "WIDE",      kRight, false},
  {"mod-switch-L.png",        98,  86, "",          kNone,  false},
  {"mod-switch-L.png",        43, 202, "",          kNone,  false},
  {"mod-switch-L.png",       117, 285, "",          kNone,  false},
  {"mod-switch-L.png",       252, 285, "",          kNone,  false},
  {"mod-switch-R.png",       541, 283, "",          kNone,  false},
  {"mod-switch-R.png",       677, 306, "",          kNone,  false},
  {"mod-switch-R.png",       577, 172, "",          kNone,  false},
  {"mod-switch-R.png",       653, 212, "",          kNone,  false},
  {"mod-switch-R.png",       728, 172, "",          kNone,  false},
  {"knob-cap-stack.png",     104,  64, "MOD",       kRight, true},
  {"knob-cap-stack.png",      50, 182, "MOD",       kRight, true},
  {"knob-cap-stack.png",     260, 264, "MOD",       kRight, true},
  {"knob-cap-stack.png",     126, 264, "MOD",       kRight, true},
  {"knob-cap-stack.png",     553, 263, "MOD",       kRight, true},
  {"knob-cap-stack.png",     691, 284, "MOD",       kRight, true},
  {"knob-cap-stack.png",     590, 148, "MOD",       kRight, true},
  {"knob-cap-stack.png",     666, 189, "MOD",       kRight, true},
  {"knob-cap-stack.png",     743, 148, "MOD",       kRight, true},
  {"big-knob-stack.png",     174,  64, "CUTOFF",    kBelow, true},
  {"big-knob-stack.png",     140, 155, "DRIVE",     kBelow, true},
  {"tiny-knob-stack.png",    187, 289, "WET",       kBelow, true},
  {"big-knob-stack.png",     209, 216, "DELAY",     kBelow, true},
  {"tiny-knob-stack.png",    495, 282, "LEVEL",     kBelow, true},
  {"tiny-knob-stack.png",    754, 251, "WET",       kBelow, true},
  {"tiny-knob-stack.png",    593,  70, "FREQ 1",    kBelow, true},
  {"tiny-knob-stack.png",    668, 109, "FREQ 2",    kBelow, true},
  {"tiny-knob-stack.png",    745,  70, "FREQ 3",    kBelow, true},
  {"knob-cap-stack.png",      16,  92, "HIGH PASS", kBelow, true},
  {"knob-cap-stack.png",      49,  48, "RESONANCE", kBelow, true},
  {"toggle-v.png",           204, 140, "FEEDBACK",  kBelow, false},
  {"tiny-knob-stack.png",     68, 282, "SPREAD",    kBelow, true},
  {"knob-cap-stack.png",     664,  45, "FEEDBACK",  kBelow, true},
  {"knob-cap-stack.png",     255,  81, "SPEED",     kBelow, true},
  {"tiny-knob-stack.png",    269, 136, "FLOOR",     kBelow, true},
  {"tiny-knob-stack.png",    275,  30, "CEILING",   kBelow, true},
  {"knob-cap-stack.png",     501,  35, "RATE",      kBelow, true},
  {"knob-cap-stack.png",     501, 134, "RATE",      kBelow, true},
  {"knob-cap-stack.png",     415, 223, "THRESHOLD", kBelow, true},
  {"tiny-knob-stack.png",    354, 201, "HYST",      kLeft,  true},
  {"tiny-knob-stack.png",    336, 238, "HOLD",      kLeft,  true},
  {"env-slider.png",         352, 273, "A",         kBelow, false},
  {"env-slider.png",         378, 273, "D",         kBelow, false},
  {"env-slider.png",         403, 273, "S",         kBelow, false},
  {"env-slider.png",         428, 273, "R",         kBelow, false},
}};

constexpr std::array<LedPlace, 17> kLeds = {{
  {"glow_r.png", 137,  25}, {"glow_r.png",  93, 168}, {"glow_r.png", 215, 271}, {"glow_r.png", 164, 240},
  {"glow_r.png", 506, 228}, {"glow_r.png", 705, 243}, {"glow_r.png", 583, 100}, {"glow_r.png", 659, 138},
  {"glow_r.png", 734, 100}, {"glow_r.png", 605, 269}, {"glow_r.png", 383, 189}, {"glow_y.png", 376, 206},
  {"glow_g.png", 373, 222}, {"glow_g.png",  59,  -3}, {"glow_g.png",  -3, 167}, {"glow_g.png", 101, 325},
  {"glow_g.png", 550,  -3},
}};
// clang-format on

} // namespace

std::span<const ControlPlace> ControlPlaces()
{
  return kControls;
}

std::span<const LedPlace> LedPlaces()
{
  return kLeds;
}

Rect PlaceRect(const ControlPlace& place)
{
  const StripArt& s = Strip(place.strip);
  return {place.x, place.y, place.x + double(s.width), place.y + double(s.height)};
}

} // namespace quorvel::art
