#pragma once
// Xlib's default error handler ends the process, and a host may destroy its window
// before it closes the editor inside it, which turns every later request on the editor's
// window into an error. While an editor has a display connection open, this handler
// takes the errors of the editors' own connections (counting them) and hands every other
// error to the handler that was installed before; it goes when the last connection is
// let go. Any thread; Xlib calls the handler with the failing connection locked.

// Xlib's own name for its connection type; the header stays free of Xlib's macros.
struct _XDisplay;

namespace iplug::linux_x11
{

// Starts taking the errors of display; installs the handler for the first display.
void TakeErrorsOf(_XDisplay* display);

// Stops taking the errors of display (after XCloseDisplay has flushed them); puts the
// previous handler back when no display is left and the handler is still ours.
void ReleaseErrorsOf(_XDisplay* display);

// Errors taken on display since TakeErrorsOf, for diagnostics and tests.
unsigned long ErrorsTakenOn(_XDisplay* display);

} // namespace iplug::linux_x11
