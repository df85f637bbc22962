// The stepping controls: bat toggles, slide switches, the lit modulation-source selectors,
// the three-way filter shape switch and the motor push button.
//
// Each function draws one frame (0-based) of its strip in logical pixels; frame k shows the
// switch's k-th state, as a click steps through them.
#pragma once

#include <cairo.h>

namespace quorvel::art
{

void DrawToggleH(cairo_t* cr, int frame, int frames);
void DrawToggleV(cairo_t* cr, int frame, int frames);
void DrawSlideSwitch(cairo_t* cr, int frame, double width, double height);
void DrawModSwitch(cairo_t* cr, int frame, double width, double height);
void DrawFilterShapeSwitch(cairo_t* cr, int frame, int frames);
void DrawMotorButton(cairo_t* cr, int frame, int frames);

// The source each selector frame stands for, in the order a click steps through them.
inline constexpr const char* kModSourceLegends[5] = {"LFO 1", "ADSR", "OFF", "ENV", "LFO 2"};

} // namespace quorvel::art
