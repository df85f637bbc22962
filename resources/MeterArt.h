// The meters and lights: the dual needle meter's face (part of the background), its two
// needles, and the LED glows that the editor adds to the panel's light.
//
// Needle frame k shows the value k / 100, so the editor's truncating frame rule puts a needle
// exactly on the scale mark of the value it has reached; the face's scale and the radial
// markers share the needles' pivot and angle range.
#pragma once

#include "ArtCanvas.h"

#include <cairo.h>

namespace quorvel::art
{

// Angle of a meter value 0..1, radians clockwise from 12 o'clock.
double MeterAngle(double value);

// The meter scale in dB: -24 dB reads 0 and 0 dB reads 1, linear in amplitude between.
double MeterValueOfDb(double db);

void DrawOuterNeedle(cairo_t* cr, int frame, int frames);
void DrawInnerNeedle(cairo_t* cr, int frame, int frames);

// A glow drawn additively over an LED's lens: light only, on a transparent frame.
void DrawGlow(cairo_t* cr, Rgb colour);
inline constexpr Rgb kGlowRed = Hex(0xff3a1c);
inline constexpr Rgb kGlowYellow = Hex(0xffc21a);
inline constexpr Rgb kGlowGreen = Hex(0x39ff4a);

// An unlit LED lens in its bezel, at a point of the panel.
void DrawLedLens(cairo_t* cr, double cx, double cy, Rgb colour);

// The meter window: bezel, dark face, both scales and their legends.
void DrawMeterFace(cairo_t* cr);

} // namespace quorvel::art
