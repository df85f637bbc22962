// Another X client beside the editor, on its own display connection with a small
// window of its own: it owns selections and answers (or ignores) the requests for them,
// asks other owners for a selection and reads their answers, and sends events to a
// window as any client may. A request to a window that is gone (a paste's, once the
// paste is over) fails quietly, as it must for a real owner.
#pragma once

#include "WaitFor.h"

// Before Xlib, whose macros (None, Bool) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvel_test
{

class SecondClient
{
public:
  SecondClient()
  {
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay)
      return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    Errors& errors = TheErrors();
    std::lock_guard lock(errors.mutex);
    errors.displays.push_back(mDisplay);
    if (!errors.installed)
    {
      errors.previous = XSetErrorHandler(IgnoreOwnErrors);
      errors.installed = true;
    }
  }
  ~SecondClient()
  {
    if (!mDisplay)
      return;
    XCloseDisplay(mDisplay);
    Errors& errors = TheErrors();
    std::lock_guard lock(errors.mutex);
    errors.displays.erase(std::remove(errors.displays.begin(), errors.displays.end(), mDisplay), errors.displays.end());
  }
  SecondClient(const SecondClient&) = delete;
  SecondClient& operator=(const SecondClient&) = delete;

  Display* display() const { return mDisplay; }
  Window window() const { return mWindow; }
  Atom AtomOf(const char* name) { return XInternAtom(mDisplay, name, False); }

  // ---- As an owner
  bool Own(Atom selection)
  {
    XSetSelectionOwner(mDisplay, selection, mWindow, CurrentTime);
    return XGetSelectionOwner(mDisplay, selection) == mWindow;
  }

  // The next request for one of this client's selections, within the limit.
  std::optional<XSelectionRequestEvent> TakeRequest(std::chrono::steady_clock::duration limit = kPatience)
  {
    XEvent event{};
    if (!WaitFor([&] { return XCheckTypedEvent(mDisplay, SelectionRequest, &event) == True; }, limit))
      return std::nullopt;
    return event.xselectionrequest;
  }

  // Writes the data into the requestor's property, as the target asked for or with this
  // type and format, and tells it so.
  void Answer(const XSelectionRequestEvent& request, const std::string& bytes)
  {
    AnswerWith(request, bytes, request.target, 8);
  }
  void AnswerWith(const XSelectionRequestEvent& request, const std::string& bytes, Atom type, int format)
  {
    Write(request.requestor, request.property, bytes, type, format);
    Notify(request, request.property);
  }
  void Refuse(const XSelectionRequestEvent& request) { Notify(request, None); }

  // A SelectionNotify naming the property, with nothing written.
  void Notify(const XSelectionRequestEvent& request, Atom property)
  {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
    XSync(mDisplay, False);
  }

  // ---- As a requestor
  struct Reply
  {
    bool answered = false;
    Atom property = 0; // None for a refusal
    Atom type = 0;
    int format = 0;
    std::string bytes;      // format 8
    std::vector<Atom> list; // format 32
  };

  // Asks the selection's owner through the server, or, with sendTo, sends the request
  // straight to that window; then reads the answer from this client's own window.
  Reply Request(Atom selection, Atom target, Atom property, Window sendTo = 0)
  {
    if (sendTo)
    {
      XEvent request{};
      request.xselectionrequest.type = SelectionRequest;
      request.xselectionrequest.owner = sendTo;
      request.xselectionrequest.requestor = mWindow;
      request.xselectionrequest.selection = selection;
      request.xselectionrequest.target = target;
      request.xselectionrequest.property = property;
      request.xselectionrequest.time = CurrentTime;
      XSendEvent(mDisplay, sendTo, False, NoEventMask, &request);
    }
    else
    {
      XConvertSelection(mDisplay, selection, target, property, mWindow, CurrentTime);
    }
    XFlush(mDisplay);

    Reply reply;
    XEvent event{};
    if (!WaitFor([&] { return XCheckTypedWindowEvent(mDisplay, mWindow, SelectionNotify, &event) == True; }))
      return reply;
    reply.answered = true;
    reply.property = event.xselection.property;
    if (reply.property == None)
      return reply;

    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(mDisplay, mWindow, reply.property, 0, LONG_MAX / 4, True, AnyPropertyType, &reply.type,
                           &reply.format, &items, &remaining, &data) != Success)
      return reply;
    if (reply.format == 8)
      reply.bytes.assign(reinterpret_cast<const char*>(data), items);
    else if (reply.format == 32)
      reply.list.assign(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + items);
    if (data)
      XFree(data);
    return reply;
  }

  // Whether the window carries the property.
  bool HasProperty(Window w, Atom property)
  {
    int count = 0;
    Atom* names = XListProperties(mDisplay, w, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
      found = found || names[i] == property;
    if (names)
      XFree(names);
    return found;
  }

  // Whether the window is there (one that is gone gives an error, taken quietly).
  bool WindowExists(Window w)
  {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(mDisplay, w, &attributes) != 0;
  }

  // ---- As any client
  // Sends the event to the window (its creator receives it) and waits until the server
  // has passed it on.
  void SendTo(Window w, XEvent event)
  {
    event.xany.window = w;
    XSendEvent(mDisplay, w, False, NoEventMask, &event);
    XSync(mDisplay, False);
  }

private:
  // The displays of the clients alive, whose errors are taken quietly; every other
  // display's go to the handler that was there before.
  struct Errors
  {
    std::mutex mutex;
    std::vector<Display*> displays;
    XErrorHandler previous = nullptr;
    bool installed = false;
  };
  static Errors& TheErrors()
  {
    static Errors errors;
    return errors;
  }
  static int IgnoreOwnErrors(Display* display, XErrorEvent* event)
  {
    XErrorHandler previous = nullptr;
    {
      Errors& errors = TheErrors();
      std::lock_guard lock(errors.mutex);
      if (std::find(errors.displays.begin(), errors.displays.end(), display) != errors.displays.end())
        return 0;
      previous = errors.previous;
    }
    return previous ? previous(display, event) : 0;
  }

  void Write(Window w, Atom property, const std::string& bytes, Atom type, int format)
  {
    // Xlib takes 32-bit items as longs.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    XChangeProperty(mDisplay, w, property, type, format, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size() / unit));
  }

  Display* mDisplay = nullptr;
  Window mWindow = 0;
};

} // namespace quorvel_test
