// Finding the user manual near the installed module and opening it, or the
// maker's home page when there is none. Every click searches again, so a
// manual installed while the editor is open is found at the next click.
#pragma once

#include <string>
#include <string_view>

namespace iplug::igraphics
{

class IGraphics;

constexpr const char* kManualFileName = "Quorvel_manual.pdf";

// The "file://" URL of the first manual found from the module folder, or "":
// the folder and its four nearest ancestors, nearest first, each directly,
// then in "installer", then in "Resources".
std::string FindManualURL(std::string_view moduleFolder);

// An absolute path as a file URL, every byte outside the unreserved set and
// "/" percent-encoded, so that "%", "#", "?" or a space in a folder name
// reach the opener as part of the path.
std::string FileURLFromPath(std::string_view absolutePath);

// The manual's URL as seen from this module's own folder; the graphics
// context plays no part. Display thread.
std::string ResolveManualURL(IGraphics& graphics);

// Opens the manual, else homePage, through the desktop's opener; nothing
// without an editor. Display thread.
void OpenLegacyManual(IGraphics* graphics, const char* homePage);

} // namespace iplug::igraphics
