// The services of the editor that the platform layer provides as plain
// functions (fonts found beside the module, the desktop's opener). Declared
// here so that the kit's editor context uses them without knowing the
// platform; platform/linux/ defines them. None needs a window or an X server.
#pragma once

#include "IFontData.h"

namespace iplug::igraphics
{

// A font file found through the resource lookup (resources folder beside the
// module, else the name itself as a path); null when it is missing,
// unreadable, empty, short-read or not a font with head, hhea and name tables.
// The font id is not used (the kit keys its cache by it). Any thread.
PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID);

// The same from bytes in memory (copied); null for no bytes or invalid ones.
PlatformFontPtr LoadPlatformFont(const char* fontID, const void* data, int dataSize);

// Starts the desktop opener ("xdg-open") with the target as its only argument,
// no shell, from a detached thread; returns false for a null or empty target,
// true once the thread runs. Never blocks the caller. Any thread.
bool LaunchWithXdgOpen(const char* target);

} // namespace iplug::igraphics
