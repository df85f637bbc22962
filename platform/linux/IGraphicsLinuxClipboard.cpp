// The editor window's text clipboard on the CLIPBOARD selection. A copy takes the
// selection and keeps the text, which the display tick then serves to other clients.
//
// A paste from another owner asks for the text on a connection of its own, made for that
// paste alone, into a property of a window of that connection, and watches that
// connection alone for about 100 ms and one display tick by the clock, whatever arrives:
// every event of the editor's window, a second Ctrl+V included, stays queued for the
// tick, so no paste ever runs inside another. Each look takes in at most what the
// connection held when the look began, so an owner that sends answers faster than the
// editor reads them cannot hold the paste past its time, nor fill its memory. (Xlib
// cannot be used for this: a call of Xlib that reads goes on taking in whatever arrives
// until nothing more has, however long that takes.) The answer's data is read once the
// window's property changes tell that an owner wrote it; answers without data are
// dropped as they come.
//
// The connection closes with the paste, and its window with it: whatever other clients
// still send there, a late answer to a paste that gave up or a flood of events, goes to
// a window that is no more. Nothing piles up in the server for the editor between
// pastes, and no paste can take an answer meant for another.

#include "IGraphicsLinux.h"

#include "IGraphicsLinuxImpl.h"

#include <X11/Xatom.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace iplug::igraphics
{

namespace
{

// A converted text is read in one piece of this many 32-bit units (4 MiB); larger texts
// would need the incremental transfer, which is not supported.
constexpr long kReadLength = 1L << 20;
// About 100 ms; the display tick that started the paste gets one more tick's time, for
// the owner to answer and for the answers that did not serve.
constexpr std::chrono::milliseconds kWaitLimit{100};
// The pause after a look that found nothing new.
constexpr useconds_t kIdleSleepUs = 1000;

// What one read of a connection takes in at most: libxcb's input buffer.
constexpr int kReadChunk = 4096;

// One paste's connection to the editor's X server, and its window: unmapped, input-only,
// it only receives the owner's answer and its property's changes. Closing the connection
// destroys the window and drops whatever the server still held for it.
class PasteConnection
{
public:
  explicit PasteConnection(Display* display)
  {
    int screen = 0;
    mConnection = xcb_connect(DisplayString(display), &screen);
    // A refused connection has no setup to read.
    if (xcb_connection_has_error(mConnection))
      return;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
    for (; roots.rem && screen > 0; --screen)
      xcb_screen_next(&roots);
    if (!roots.rem)
      return;
    mWindow = NewWindowId();
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(mConnection, 0, mWindow, roots.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  ~PasteConnection() { xcb_disconnect(mConnection); }
  PasteConnection(const PasteConnection&) = delete;
  PasteConnection& operator=(const PasteConnection&) = delete;

  // Null when the server refused the connection.
  xcb_connection_t* Get() const { return mWindow ? mConnection : nullptr; }
  xcb_window_t Window() const { return mWindow; }

private:
  // An id no earlier paste of this process used. The server hands a closed connection's
  // range of ids to the next one, and the ids a connection generates start over at the
  // range's beginning: each paste's window would have the last one's id, and a late
  // answer to the last paste would land in it. A connection may use any id of its range,
  // so each paste takes the next one.
  xcb_window_t NewWindowId() const
  {
    static std::atomic<uint32_t> pastes{0};
    const xcb_setup_t* setup = xcb_get_setup(mConnection);
    const uint32_t mask = setup->resource_id_mask;
    const uint32_t step = mask & (~mask + 1);
    uint32_t offset = 0;
    while (offset == 0)
      offset = (++pastes * step) & mask;
    return setup->resource_id_base | offset;
  }

  xcb_connection_t* mConnection = nullptr;
  xcb_window_t mWindow = 0;
};

// The bytes that have arrived on the connection and are still unread.
int UnreadBytes(xcb_connection_t* c)
{
  int unread = 0;
  return ioctl(xcb_get_file_descriptor(c), FIONREAD, &unread) == 0 ? unread : 0;
}

// The next event already taken in, or else the first of what one more read of the
// connection brings while the look's share of the connection lasts; null when there is
// none.
xcb_generic_event_t* NextEvent(xcb_connection_t* c, int& share)
{
  if (xcb_generic_event_t* event = xcb_poll_for_queued_event(c))
    return event;
  if (share <= 0)
    return nullptr;
  share -= kReadChunk;
  return xcb_poll_for_event(c);
}

enum class ReadResult
{
  Text,
  Absent, // nothing in the property: its data went before it was read
  Unusable
};

ReadResult TakeText(const xcb_get_property_reply_t* reply, WDL_String& str)
{
  if (!reply)
    return ReadResult::Unusable;
  if (reply->type == XCB_NONE)
    return ReadResult::Absent;
  if (reply->format != 8 || reply->bytes_after != 0)
    return ReadResult::Unusable;
  // The text stops at the first zero byte, embedded or not.
  const char* data = static_cast<const char*>(xcb_get_property_value(reply));
  const auto length = static_cast<size_t>(xcb_get_property_value_length(reply));
  str.Set(std::string(data, strnlen(data, length)).c_str());
  return ReadResult::Text;
}

} // namespace

bool IGraphicsLinux::SetTextInClipboard(const char* str)
{
  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  if (!x.IsOpen() || !str)
    return false;
  x.mClipboardText.Set(str);
  const Atom clipboard = x.mAtoms[kAtomClipboard];
  XSetSelectionOwner(x.mDisplay, clipboard, x.mWindow, CurrentTime);
  XFlush(x.mDisplay);
  return XGetSelectionOwner(x.mDisplay, clipboard) == x.mWindow;
}

bool IGraphicsLinux::GetTextFromClipboard(WDL_String& str)
{
  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  if (!x.IsOpen())
    return false;
  Display* display = x.mDisplay;
  const Atom clipboard = x.mAtoms[kAtomClipboard];
  const Window owner = XGetSelectionOwner(display, clipboard);
  if (owner == None)
    return false;
  if (owner == x.mWindow)
  {
    str.Set(x.mClipboardText.Get());
    return true;
  }

  const PasteConnection paste(display);
  xcb_connection_t* c = paste.Get();
  if (!c)
    return false;
  const xcb_window_t window = paste.Window();
  const xcb_atom_t property = x.mAtoms[kAtomIPlugClipboard];
  xcb_convert_selection(c, window, clipboard, x.mAtoms[kAtomUTF8String], property, XCB_CURRENT_TIME);
  xcb_flush(c);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kWaitLimit + std::chrono::milliseconds(DisplayTimerPeriodMs());
  bool written = false;  // an owner wrote the property
  bool answered = false; // an answer names a property
  bool reading = false;  // the property's read was sent
  unsigned read = 0;     // and had this sequence number
  // The clock is read before the look: once the time is up the connection is looked at
  // once more, so an answer that came in time counts however late this thread got a
  // processor on a busy machine, and its data, when it has some, is waited for.
  for (;;)
  {
    const bool timeLeft = Clock::now() < deadline;
    int share = UnreadBytes(c);
    bool took = false;
    while (xcb_generic_event_t* event = NextEvent(c, share))
    {
      took = true;
      const uint8_t type = event->response_type & 0x7f;
      const bool sent = (event->response_type & 0x80) != 0; // by a client, not by the server
      if (type == XCB_PROPERTY_NOTIFY && !sent)
      {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == window && change->atom == property)
          written = change->state == XCB_PROPERTY_NEW_VALUE;
      }
      else if (type == XCB_SELECTION_NOTIFY)
      {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor == window && notify->selection == clipboard)
        {
          if (notify->property == XCB_NONE)
          {
            free(event);
            return false; // the owner refused
          }
          answered = true;
        }
      }
      free(event);
    }
    if (answered && written && !reading)
    {
      read = xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kReadLength).sequence;
      reading = true;
      xcb_flush(c);
    }
    if (reading)
    {
      xcb_get_property_reply_t* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(c, read, reinterpret_cast<void**>(&reply), &error))
      {
        const ReadResult result = TakeText(reply, str);
        free(reply);
        free(error);
        if (result != ReadResult::Absent)
          return result == ReadResult::Text;
        // The data went before it was read (its removal is told among the events that
        // came before the reply): a later answer may still bring some.
        reading = false;
        answered = false;
      }
    }
    if (!timeLeft && !reading)
      return false;
    if (!took)
      usleep(kIdleSleepUs);
  }
}

void IGraphicsLinux::HandleSelectionRequest(const XEvent& event)
{
  const Impl& x = *mImpl;
  const XSelectionRequestEvent& request = event.xselectionrequest;
  // Clients of the old convention name no property: the target serves as one.
  const Atom property = request.property != None ? request.property : request.target;

  XEvent reply{};
  XSelectionEvent& notify = reply.xselection;
  notify.type = SelectionNotify;
  notify.display = request.display;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.time = request.time;
  notify.property = None; // a refusal unless a target below is served

  const Atom target = request.target;
  const bool text = target == x.mAtoms[kAtomUTF8String] || target == XA_STRING || target == x.mAtoms[kAtomText];
  if (request.selection == x.mAtoms[kAtomClipboard])
  {
    if (target == x.mAtoms[kAtomTargets])
    {
      const Atom offered[] = {x.mAtoms[kAtomTargets], x.mAtoms[kAtomUTF8String], XA_STRING, x.mAtoms[kAtomText]};
      XChangeProperty(x.mDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
      notify.property = property;
    }
    else if (text)
    {
      // The stored bytes whatever the text target: they are not converted.
      XChangeProperty(x.mDisplay, request.requestor, property, target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(x.mClipboardText.Get()), x.mClipboardText.GetLength());
      notify.property = property;
    }
  }
  XSendEvent(x.mDisplay, request.requestor, False, NoEventMask, &reply);
  XFlush(x.mDisplay);
}

} // namespace iplug::igraphics
