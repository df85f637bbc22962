// Files dropped on the editor from other X clients (XDND version 5, "text/uri-list" only,
// always copied). The editor is a child deep inside the host's window tree, where a
// drag source looks only at the windows it finds under the pointer; so while the editor
// is open its ancestors carry XdndAware and an XdndProxy that sends the drag on to it.
// A host that takes drops itself already marks its window: the marking stops below it,
// and the host keeps its drops. At close only the marks that are still ours are taken
// back, so editors that share ancestors can close in any order.
//
// Only the source of the current Enter is listened to, and the dropped data is read only
// as the answer to this editor's own request, from its own property.

#include "IGraphicsLinux.h"

#include "IGraphicsLinuxImpl.h"
#include "LinuxWindowMetrics.h"
#include "TextUriList.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace iplug::igraphics
{

namespace
{

constexpr size_t kMaxAncestors = 64;
constexpr long kMaxTypes = 1024;
constexpr long kMaxDropLength = 1L << 20; // in 32-bit units: 4 MiB

// One property read and what it gave, freed when it goes.
struct PropertyRead
{
  PropertyRead(Display* display, Window window, Atom name, long length, bool remove, Atom type)
  {
    ok = XGetWindowProperty(display, window, name, 0, length, remove ? True : False, type, &actualType, &format, &items,
                            &left, &data) == Success;
  }
  ~PropertyRead()
  {
    if (data)
      XFree(data);
  }
  PropertyRead(const PropertyRead&) = delete;
  PropertyRead& operator=(const PropertyRead&) = delete;

  bool ok = false;
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
};

struct PropertyValue
{
  bool present = false; // any property at all of that name
  bool single = false;  // exactly one item of format 32
  long value = 0;
  Atom type = 0;
  int format = 0;
};

PropertyValue ReadProperty(Display* display, Window window, Atom name)
{
  const PropertyRead read(display, window, name, 1, false, AnyPropertyType);
  PropertyValue p;
  if (!read.ok)
    return p;
  p.present = read.actualType != None;
  p.single = read.data && read.items == 1 && read.format == 32;
  p.value = p.single ? *reinterpret_cast<const long*>(read.data) : 0;
  p.type = read.actualType;
  p.format = read.format;
  return p;
}

void WriteProperty(Display* display, Window window, Atom name, Atom type, int format, long value)
{
  XChangeProperty(display, window, name, type, format, PropModeReplace, reinterpret_cast<const unsigned char*>(&value),
                  1);
}

// Gives a property its old value back, or deletes it when there was none; left alone
// when it no longer holds what the editor wrote.
void RestoreProperty(Display* display, Window window, Atom name, long ours, bool had, long value, Atom type, int format)
{
  const PropertyValue now = ReadProperty(display, window, name);
  if (!now.single || now.value != ours)
    return;
  if (had)
    WriteProperty(display, window, name, type, format, value);
  else
    XDeleteProperty(display, window, name);
}

// The ancestors of window, nearest first, without the root; bounded and safe against a
// tree that loops.
std::vector<Window> AncestorsOf(Display* display, Window window)
{
  std::vector<Window> ancestors;
  std::unordered_set<Window> seen;
  Window current = window;
  while (ancestors.size() < kMaxAncestors && seen.insert(current).second)
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    const Status ok = XQueryTree(display, current, &root, &parent, &children, &count);
    if (children)
      XFree(children);
    if (!ok || parent == 0 || parent == root || parent == current)
      break;
    ancestors.push_back(parent);
    current = parent;
  }
  return ancestors;
}

// The root position of an XdndPosition: x in the high half, y in the low, each signed.
void RootPosition(long packed, int& x, int& y)
{
  const auto bits = static_cast<uint32_t>(packed);
  x = static_cast<int16_t>(bits >> 16);
  y = static_cast<int16_t>(bits & 0xffff);
}

} // namespace

void IGraphicsLinux::RegisterXdndProxyWindows()
{
  Impl& x = *mImpl;
  if (!x.IsOpen())
    return;
  Display* display = x.mDisplay;
  const Atom aware = x.mAtoms[kAtomXdndAware];
  const Atom proxy = x.mAtoms[kAtomXdndProxy];
  const std::vector<Window> ancestors = AncestorsOf(display, x.mWindow);
  x.mXdndBackups.clear();
  x.mXdndBackups.reserve(ancestors.size());
  for (const Window ancestor : ancestors)
  {
    // A window that is aware already takes drops itself (a host's, or another editor's
    // mark): it and everything above it stay as they are, so no kept record had XdndAware.
    if (ReadProperty(display, ancestor, aware).present)
      break;
    const PropertyValue hadProxy = ReadProperty(display, ancestor, proxy);
    x.mXdndBackups.push_back({.window = ancestor,
                              .hadProxy = hadProxy.single,
                              .proxyValue = hadProxy.value,
                              .proxyType = hadProxy.type,
                              .proxyFormat = hadProxy.format});
    WriteProperty(display, ancestor, aware, XA_ATOM, 32, kXdndVersion);
    WriteProperty(display, ancestor, proxy, XA_WINDOW, 32, static_cast<long>(x.mWindow));
  }
  XFlush(display);
}

void IGraphicsLinux::RestoreParentXdndProperties()
{
  Impl& x = *mImpl;
  Display* display = x.mDisplay;
  if (!display)
    return;
  const Atom aware = x.mAtoms[kAtomXdndAware];
  const Atom proxy = x.mAtoms[kAtomXdndProxy];
  for (auto b = x.mXdndBackups.rbegin(); b != x.mXdndBackups.rend(); ++b)
  {
    RestoreProperty(display, b->window, aware, kXdndVersion, b->hadAware, b->awareValue, b->awareType, b->awareFormat);
    RestoreProperty(display, b->window, proxy, static_cast<long>(x.mWindow), b->hadProxy, b->proxyValue, b->proxyType,
                    b->proxyFormat);
  }
  XFlush(display);
  x.mXdndBackups.clear();
}

bool IGraphicsLinux::HandleXdndEvent(const XEvent& event)
{
  const Impl& x = *mImpl;
  if (event.type == SelectionNotify)
  {
    if (event.xselection.selection != x.mAtoms[kAtomXdndSelection])
      return false;
    HandleXdndSelectionNotify(event);
    return true;
  }
  if (event.type != ClientMessage)
    return false;
  const Atom type = event.xclient.message_type;
  if (type == x.mAtoms[kAtomXdndEnter])
    HandleXdndEnter(event);
  else if (type == x.mAtoms[kAtomXdndPosition])
    HandleXdndPosition(event);
  else if (type == x.mAtoms[kAtomXdndLeave])
    HandleXdndLeave(event);
  else if (type == x.mAtoms[kAtomXdndDrop])
    HandleXdndDrop(event);
  else
    return false;
  return true;
}

void IGraphicsLinux::HandleXdndEnter(const XEvent& message)
{
  Impl& x = *mImpl;
  const long* l = message.xclient.data.l;
  const Atom uriList = x.mAtoms[kAtomTextUriList];
  // A new drag starts afresh, even over one whose data never came.
  x.ForgetXdndDrag();
  x.mXdndSource = static_cast<Window>(l[0]);
  x.mXdndTarget = message.xclient.window ? message.xclient.window : x.mWindow;

  if (!(l[1] & 1))
  {
    x.mXdndAccepted =
        static_cast<Atom>(l[2]) == uriList || static_cast<Atom>(l[3]) == uriList || static_cast<Atom>(l[4]) == uriList;
    return;
  }
  // More than three types: the whole list is on the source's window.
  const PropertyRead list(x.mDisplay, x.mXdndSource, x.mAtoms[kAtomXdndTypeList], kMaxTypes, false, XA_ATOM);
  if (!list.ok || !list.data || list.actualType != XA_ATOM || list.format != 32 || list.left != 0)
    return;
  const auto* types = reinterpret_cast<const Atom*>(list.data);
  for (unsigned long i = 0; i < list.items && !x.mXdndAccepted; ++i)
    x.mXdndAccepted = types[i] == uriList;
}

void IGraphicsLinux::HandleXdndPosition(const XEvent& message)
{
  Impl& x = *mImpl;
  const long* l = message.xclient.data.l;
  if (!x.IsOpen() || !x.mXdndSource || static_cast<Window>(l[0]) != x.mXdndSource)
    return;
  if (message.xclient.window)
    x.mXdndTarget = message.xclient.window;

  int rootX = 0;
  int rootY = 0;
  RootPosition(l[2], rootX, rootY);
  int windowX = 0;
  int windowY = 0;
  Window child = 0;
  XTranslateCoordinates(x.mDisplay, RootWindow(x.mDisplay, DefaultScreen(x.mDisplay)), x.mWindow, rootX, rootY,
                        &windowX, &windowY, &child);
  // Outside the editor stays outside: the kit finds no control there.
  const float factor = GetTotalScale();
  x.mXdndDropX = linux_window::ToLogical(static_cast<float>(windowX), factor);
  x.mXdndDropY = linux_window::ToLogical(static_cast<float>(windowY), factor);

  const Atom action = x.mXdndAccepted ? x.mAtoms[kAtomXdndActionCopy] : None;
  SendXdndMessage(x.mAtoms[kAtomXdndStatus], x.mXdndAccepted ? 1 : 0, 0, 0, static_cast<long>(action));
}

void IGraphicsLinux::HandleXdndLeave(const XEvent& message)
{
  Impl& x = *mImpl;
  if (x.mXdndSource && static_cast<Window>(message.xclient.data.l[0]) == x.mXdndSource)
    x.ForgetXdndDrag();
}

void IGraphicsLinux::HandleXdndDrop(const XEvent& message)
{
  Impl& x = *mImpl;
  const long* l = message.xclient.data.l;
  if (!x.IsOpen() || !x.mXdndSource || static_cast<Window>(l[0]) != x.mXdndSource || x.mXdndConversionPending)
    return;
  if (!x.mXdndAccepted)
  {
    FinishXdnd(false);
    return;
  }
  // Whatever an unanswered request left in the property is not this drop's data.
  const Atom property = x.mAtoms[kAtomIPlugXdndSelection];
  XDeleteProperty(x.mDisplay, x.mWindow, property);
  XConvertSelection(x.mDisplay, x.mAtoms[kAtomXdndSelection], x.mAtoms[kAtomTextUriList], property, x.mWindow,
                    static_cast<Time>(l[2]));
  x.mXdndConversionPending = true;
  XFlush(x.mDisplay);
}

void IGraphicsLinux::HandleXdndSelectionNotify(const XEvent& event)
{
  Impl& x = *mImpl;
  const XSelectionEvent& answer = event.xselection;
  if (!x.IsOpen() || !x.mXdndConversionPending || answer.requestor != x.mWindow)
    return;
  x.mXdndConversionPending = false;
  if (answer.property == None)
  {
    FinishXdnd(false);
    return;
  }

  // Read from the property this editor asked for, whichever one the answer names.
  const PropertyRead read(x.mDisplay, x.mWindow, x.mAtoms[kAtomIPlugXdndSelection], kMaxDropLength, true,
                          AnyPropertyType);
  bool delivered = false;
  if (read.ok && read.data && read.format == 8 && read.left == 0)
  {
    const std::vector<std::string> paths =
        linux_input::ParseTextUriList(std::string_view(reinterpret_cast<const char*>(read.data), read.items));
    if (paths.size() == 1)
    {
      OnDrop(paths.front().c_str(), x.mXdndDropX, x.mXdndDropY);
      delivered = true;
    }
    else if (paths.size() > 1)
    {
      std::vector<const char*> texts;
      texts.reserve(paths.size());
      for (const std::string& path : paths)
        texts.push_back(path.c_str());
      OnDropMultiple(texts, x.mXdndDropX, x.mXdndDropY);
      delivered = true;
    }
  }
  FinishXdnd(delivered);
}

void IGraphicsLinux::FinishXdnd(bool delivered)
{
  Impl& x = *mImpl;
  if (x.mDisplay && x.mXdndSource)
  {
    const Atom action = delivered ? x.mAtoms[kAtomXdndActionCopy] : None;
    SendXdndMessage(x.mAtoms[kAtomXdndFinished], delivered ? 1 : 0, static_cast<long>(action), 0, 0);
  }
  x.ForgetXdndDrag();
}

void IGraphicsLinux::SendXdndMessage(unsigned long type, long l1, long l2, long l3, long l4)
{
  Impl& x = *mImpl;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = x.mDisplay;
  e.xclient.window = x.mXdndSource;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(x.mXdndTarget ? x.mXdndTarget : x.mWindow);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(x.mDisplay, x.mXdndSource, False, NoEventMask, &e);
  XFlush(x.mDisplay);
}

} // namespace iplug::igraphics
