// The turning controls: knobs of four sizes, the input trim at the meters' centre, the LFO
// shape knob with its waveform window, and the ADSR faders.
//
// Each function draws one frame (0-based) of its strip in logical pixels. A frame shows the
// value (frame / (frames - 1)); the light falls from the top left and stays put while the
// knob's ridges and pointer turn.
#pragma once

#include <cairo.h>

namespace quorvel::art
{

void DrawBigKnob(cairo_t* cr, int frame, int frames);
void DrawTinyKnob(cairo_t* cr, int frame, int frames);
void DrawCapKnob(cairo_t* cr, int frame, int frames);
void DrawTrimKnob(cairo_t* cr, int frame, int frames);
void DrawLfoKnob(cairo_t* cr, int frame, int frames);
void DrawEnvSlider(cairo_t* cr, int frame, int frames);

// The angle of a knob at a value 0..1, radians clockwise from 12 o'clock.
double KnobAngle(double value);

} // namespace quorvel::art
