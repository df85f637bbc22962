// The background: the anodised panel with its engraved sections, every legend in Roboto, the
// knobs' scales, the LED lenses, the meter face and the maker's plate.
//
// Legends are placed from the control places, so the same geometry draws the panel and
// proves the layout: CheckLayout lists every control that covers another or a legend.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace quorvel::art
{

void DrawBackground(cairo_t* cr);

// One line per fault; empty when every control and legend has its own room on the panel.
std::vector<std::string> CheckLayout();

} // namespace quorvel::art
