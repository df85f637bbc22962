#pragma once
// Xlib's default error handlers end the process: the protocol error handler for any
// failed request (a host may destroy its window before it closes the editor inside it),
// the I/O error handler when the connection breaks (the X server went away). While an
// editor has a display connection open, these handlers take the errors of the editors'
// own connections and hand those of every other connection to the handlers that were
// installed before, so a host's own connections keep the handling the host chose. They
// go when the last connection is let go. Any thread; Xlib calls the protocol handler with
// the failing connection locked, the I/O handler with it unlocked.

#include <atomic>

// Xlib's own name for its connection type; the header stays free of Xlib's macros.
struct _XDisplay;

namespace iplug::linux_x11
{

// Starts taking the errors of display; installs the handlers for the first display.
// A broken connection sets lost (when given) instead of ending the process; from then on
// Xlib makes no request on display and its calls return at once, so the owner only has to
// stop using it and may still close it.
void TakeErrorsOf(_XDisplay* display, std::atomic<bool>* lost = nullptr);

// Stops taking the errors of display (after XCloseDisplay has flushed them); puts the
// previous handlers back when no display is left and the handlers are still ours.
void ReleaseErrorsOf(_XDisplay* display);

// Errors taken on display since TakeErrorsOf, for diagnostics and tests.
unsigned long ErrorsTakenOn(_XDisplay* display);

} // namespace iplug::linux_x11
