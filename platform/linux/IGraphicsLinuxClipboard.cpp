// The editor window's text clipboard on the CLIPBOARD selection. A copy takes the
// selection and keeps the text, which the display tick then serves to other clients. A
// paste from another owner converts the selection into this window's own property and
// polls for the owner's answer alone, for about 100 ms and one display tick by the clock,
// whatever arrives: every other event, a second Ctrl+V included, stays queued for the
// tick, so no paste ever runs inside another. A conversion made at CurrentTime carries no
// time stamp that could tell its answer from a late one to an earlier paste that gave up,
// so before converting such answers are dropped with the data they left behind, and an
// answer whose data is gone is passed over. Answers are taken from the queue as they come
// and dropped, and the property is read when they pause: an owner that sends them
// without end, never writing the data, does not hold the paste, which keeps none of them.
// (Xlib itself takes in whatever the server has queued before a read returns, so a
// client that sends faster than the editor reads still costs memory until it slows.)

#include "IGraphicsLinux.h"

#include "IGraphicsLinuxImpl.h"

#include <X11/Xatom.h>

#include <chrono>

#include <unistd.h>

namespace iplug::igraphics
{

namespace
{

// A converted text is read in one piece of this many 32-bit units (4 MiB); larger texts
// would need the incremental transfer, which is not supported.
constexpr long kReadLength = 1L << 20;
// About 100 idle sleeps of 1 ms; the display tick that started the paste gets one more
// tick's time, for the owner to answer and for the answers that did not serve.
constexpr std::chrono::milliseconds kWaitLimit{100};
constexpr useconds_t kIdleSleepUs = 1000;

// What makes an event the answer to this window's conversion of the clipboard.
struct AnswerOf
{
  Window requestor;
  Atom selection;
};

Bool IsAnswer(Display*, XEvent* event, XPointer arg)
{
  const auto* answer = reinterpret_cast<const AnswerOf*>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == answer->requestor &&
         event->xselection.selection == answer->selection;
}

enum class ReadResult
{
  Text,
  Absent, // nothing in the property: an answer whose data was dropped before converting
  Unusable
};

// Reads (and removes) the converted text from the window's own property, whatever
// property the answer names.
ReadResult ReadAnswer(Display* display, Window window, Atom property, WDL_String& str)
{
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, kReadLength, True, AnyPropertyType, &type,
                                        &format, &items, &remaining, &data);
  ReadResult result = ReadResult::Unusable;
  if (status == Success && type == None)
    result = ReadResult::Absent;
  else if (status == Success && data && format == 8 && remaining == 0)
  {
    // Xlib ends the data with a zero byte of its own, so the text stops at the first zero
    // byte, embedded or not.
    str.Set(reinterpret_cast<const char*>(data));
    result = ReadResult::Text;
  }
  if (data)
    XFree(data);
  // A read that left a remainder deleted nothing: the oversized text is not kept, and is
  // gone from the server before the paste returns.
  if (status == Success && remaining != 0)
  {
    XDeleteProperty(display, window, property);
    XSync(display, False);
  }
  return result;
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

  // Whatever an earlier conversion got back by now, its answer and its data, is dropped.
  const Atom property = x.mAtoms[kAtomIPlugClipboard];
  AnswerOf answer{x.mWindow, clipboard};
  XSync(display, False);
  XEvent stale{};
  while (XCheckIfEvent(display, &stale, IsAnswer, reinterpret_cast<XPointer>(&answer)))
  {}
  XDeleteProperty(display, x.mWindow, property);
  XConvertSelection(display, clipboard, x.mAtoms[kAtomUTF8String], property, x.mWindow, CurrentTime);
  XFlush(display);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kWaitLimit + std::chrono::milliseconds(DisplayTimerPeriodMs());
  // Answers are dropped as they are taken; the property is read once they stop coming.
  // Every read waits for the server's reply behind whatever the server queued for this
  // connection, which Xlib keeps: read while answers pour in, it would take in a backlog
  // of them without bound. The clock is read before the queue: once the time is up the
  // queue is looked at once more, so an answer that came in time counts however late
  // this thread got a processor on a busy machine.
  bool named = false;
  for (bool timeLeft = true; timeLeft;)
  {
    timeLeft = Clock::now() < deadline;
    bool taken = false;
    XEvent event{};
    while (XCheckIfEvent(display, &event, IsAnswer, reinterpret_cast<XPointer>(&answer)))
    {
      if (event.xselection.property == None)
        return false; // the owner refused
      taken = true;
      named = true;
      if (Clock::now() >= deadline)
        break;
    }
    if (taken && timeLeft)
      continue;
    if (!named)
    {
      if (timeLeft)
        usleep(kIdleSleepUs);
      continue;
    }
    switch (ReadAnswer(display, x.mWindow, property, str))
    {
      case ReadResult::Text: return true;
      case ReadResult::Unusable: return false;
      case ReadResult::Absent: named = false; break; // late answers to an earlier request: this one may still come
    }
  }
  return false;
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
