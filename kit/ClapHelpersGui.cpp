// The glue's clap.gui record: each C callback forwards to the virtual of the same
// meaning, except the four calls an embedded editor has no use for, answered here.
#include "ClapHelpersPlugin.h"

namespace clap::helpers
{

// Defaults for the gui virtuals declared out of line: each answers false and leaves any
// out-pointer unwritten, so a subclass that overrides none refuses every editor request.
bool Plugin::guiIsApiSupported(const char*, bool)
{
  return false;
}
bool Plugin::guiCreate(const char*, bool)
{
  return false;
}
bool Plugin::guiSetScale(double)
{
  return false;
}
bool Plugin::guiGetSize(uint32_t*, uint32_t*)
{
  return false;
}
bool Plugin::guiAdjustSize(uint32_t*, uint32_t*)
{
  return false;
}
bool Plugin::guiSetSize(uint32_t, uint32_t)
{
  return false;
}
bool Plugin::guiSetParent(const clap_window_t*)
{
  return false;
}

// Initialised by position, so the entries must follow the field order of clap_plugin_gui_t; a
// swapped pair would send the host's call to the wrong callback.
const clap_plugin_gui_t Plugin::sGui = {
    clapGuiIsApiSupported, clapGuiGetPreferredApi, clapGuiCreate,         clapGuiDestroy,    clapGuiSetScale,
    clapGuiGetSize,        clapGuiCanResize,       clapGuiGetResizeHints, clapGuiAdjustSize, clapGuiSetSize,
    clapGuiSetParent,      clapGuiSetTransient,    clapGuiSuggestTitle,   clapGuiShow,       clapGuiHide,
};

// No try block here: the function is noexcept, so an exception escaping the virtual ends the
// process through std::terminate.
bool Plugin::clapGuiIsApiSupported(const clap_plugin_t* plugin, const char* api, bool isFloating) noexcept
{
  return from(plugin).guiIsApiSupported(api, isFloating);
}

// The out-pointers api and isFloating are left unwritten.
bool Plugin::clapGuiGetPreferredApi(const clap_plugin_t*, const char**, bool*) noexcept
{
  return false;
}

bool Plugin::clapGuiCreate(const clap_plugin_t* plugin, const char* api, bool isFloating) noexcept
{
  return from(plugin).guiCreate(api, isFloating);
}

// destroy has no result, so a caught exception is dropped and the host never learns of it.
void Plugin::clapGuiDestroy(const clap_plugin_t* plugin) noexcept
{
  try
  {
    from(plugin).guiDestroy();
  }
  catch (...)
  {}
}

bool Plugin::clapGuiSetScale(const clap_plugin_t* plugin, double scale) noexcept
{
  try
  {
    return from(plugin).guiSetScale(scale);
  }
  catch (...)
  {
    return false;
  }
}

// The host's pointers reach the virtual unchecked, null included.
bool Plugin::clapGuiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) noexcept
{
  return from(plugin).guiGetSize(width, height);
}

bool Plugin::clapGuiCanResize(const clap_plugin_t* plugin) noexcept
{
  return from(plugin).guiCanResize();
}

// The hints record is left unwritten.
bool Plugin::clapGuiGetResizeHints(const clap_plugin_t*, clap_gui_resize_hints_t*) noexcept
{
  return false;
}

// The virtual may rewrite width and height in place; the default leaves them as given.
bool Plugin::clapGuiAdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) noexcept
{
  return from(plugin).guiAdjustSize(width, height);
}

// Opening, closing and resizing an editor allocate: failures answer false.
bool Plugin::clapGuiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height) noexcept
{
  try
  {
    return from(plugin).guiSetSize(width, height);
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapGuiSetParent(const clap_plugin_t* plugin, const clap_window_t* window) noexcept
{
  try
  {
    return from(plugin).guiSetParent(window);
  }
  catch (...)
  {
    return false;
  }
}

// set_transient is refused for every window.
bool Plugin::clapGuiSetTransient(const clap_plugin_t*, const clap_window_t*) noexcept
{
  return false;
}

// The suggested title is ignored.
void Plugin::clapGuiSuggestTitle(const clap_plugin_t*, const char*) noexcept {}

bool Plugin::clapGuiShow(const clap_plugin_t* plugin) noexcept
{
  try
  {
    return from(plugin).guiShow();
  }
  catch (...)
  {
    return false;
  }
}

bool Plugin::clapGuiHide(const clap_plugin_t* plugin) noexcept
{
  try
  {
    return from(plugin).guiHide();
  }
  catch (...)
  {
    return false;
  }
}

} // namespace clap::helpers
