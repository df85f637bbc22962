// The window's life: OpenWindow builds the X and GL state in a fixed order and undoes it
// through CloseWindow on any failure; CloseWindow first stops the display thread (so no
// tick waits on a lock held by a join), then tears down in reverse. Errors of this
// window's connection (a host that destroyed its window first) are taken by the
// editor's X error handler instead of ending the host; so is the loss of the connection
// (the X server went away), after which the display thread stops and the window makes
// no request until it is closed. A window destroyed with the host's stops its display
// thread too, and GL is never made current on it again.

#include "IGraphicsLinux.h"

#include "IGEditorDelegate.h"
#include "IGraphicsLinuxImpl.h"
#include "IPlugTimer.h"
#include "LinuxWindowMetrics.h"
#include "XErrorHandler.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <limits>
#include <link.h>
#include <string>
#include <string_view>
#include <vector>

namespace iplug::igraphics
{

using namespace linux_input;
using linux_window::ToLogical;
using linux_window::ToPixel;

namespace
{

constexpr long kEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | LeaveWindowMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
static_assert(kEventMask == 0x22806F);

// Mesa loads its GL driver at a connection's first GLX call and unloads it when the last
// connection that used it closes, so an editor alone in its host loaded the driver at
// every opening and unloaded it at every close. Each unloading leaves behind the 10 MiB
// read-write-execute heap the driver maps for the code it generates, with the pages it
// used: address space and memory that grew at every close. Kept loaded from the first
// editor on, as in a host that draws with GL itself, the driver maps that heap once.
void PinGLDriver()
{
  static std::atomic<bool> pinned{false};
  if (pinned.load(std::memory_order_acquire))
    return;
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.ends_with("_dri.so"))
          static_cast<std::vector<std::string>*>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  // Outside the walk, which holds the loader's lock.
  for (const std::string& driver : drivers)
    if (dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
      pinned.store(true, std::memory_order_release);
}

} // namespace

IGraphicsLinux::IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphicsCairo(dlg, w, h, fps, scale),
    mImpl(std::make_unique<Impl>())
{
  // Xlib must be made thread-safe before the process opens its first display.
  static std::once_flag xlibThreads;
  std::call_once(xlibThreads, [] { XInitThreads(); });
}

IGraphicsLinux::~IGraphicsLinux()
{
  CloseWindow();
  mDisplayTimer.reset();
}

void* IGraphicsLinux::OpenWindow(void* parent)
{
  CloseWindow();
  SetClosing(false);
  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  const auto fail = [this]() -> void* {
    CloseWindow();
    return nullptr;
  };

  AttachPopupMenuControl(DEFAULT_TEXT, IRECT());
  AttachTextEntryControl();

  x.mConnectionLost = false;
  x.mWindowDestroyed = false;
  x.mDisplay = XOpenDisplay(nullptr);
  if (!x.mDisplay)
    return nullptr;
  linux_x11::TakeErrorsOf(x.mDisplay, &x.mConnectionLost);
  Display* display = x.mDisplay;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);

  int visualAttributes[] = {GLX_RGBA, GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
  XVisualInfo* visual = glXChooseVisual(display, screen, visualAttributes);
  if (!visual)
    return fail();
  x.mColormap = XCreateColormap(display, root, visual->visual, AllocNone);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.colormap = x.mColormap;
  x.mTopLevel = parent == nullptr;
  x.mParentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));

  const int width = WindowWidth();
  const int height = WindowHeight();
  GetDelegate()->EditorResizeFromUI(width, height, true);

  const unsigned long errorsBefore = linux_x11::ErrorsTakenOn(display);
  x.mWindow = XCreateWindow(display, x.mTopLevel ? root : x.mParentWindow, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                            CWEventMask | CWColormap, &attributes);
  // A parent that no longer exists makes the creation fail only on the server: ask it,
  // so that the host hears of the failure instead of getting a window that is not there.
  XSync(display, False);
  if (!x.mWindow || linux_x11::ErrorsTakenOn(display) != errorsBefore)
  {
    XFree(visual);
    return fail();
  }

  if (x.mTopLevel)
  {
    x.mWMDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, x.mWindow, &x.mWMDeleteWindow, 1);
  }

  XInternAtoms(display, const_cast<char**>(kAtomNames), kNumAtoms, False, x.mAtoms);
  const long xdndVersion = kXdndVersion;
  XChangeProperty(display, x.mWindow, x.mAtoms[kAtomXdndAware], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&xdndVersion), 1);
  const long self = static_cast<long>(x.mWindow);
  XChangeProperty(display, x.mWindow, x.mAtoms[kAtomXdndProxy], XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&self), 1);
  RegisterXdndProxyWindows();

  XSetLocaleModifiers("");
  x.mInputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
  if (x.mInputMethod)
    x.mInputContext = XCreateIC(x.mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                x.mWindow, XNFocusWindow, x.mWindow, nullptr);

  x.mGLContext = glXCreateContext(display, visual, nullptr, True);
  XFree(visual);
  if (!x.mGLContext)
    return fail();
  PinGLDriver();

  XMapWindow(display, x.mWindow);
  XStoreName(display, x.mWindow, "iPlug2 Plugin");

  ActivateGLContext();
  if (!x.mPresenter.Load())
    return fail();
  OnViewInitialized(x.mGLContext);
  x.mViewInitialized = true;

  GetDelegate()->LayoutUI(this);
  GetDelegate()->OnUIOpen();

  SetAllControlsDirty();
  // A first, black frame. The GL driver sized the window's buffers when the context was
  // first made current above, and looks at the window's size again only after a swap
  // (Mesa's software GLX does): without one, a size set before the panel's first frame
  // (a host restoring its window size, set right after show) would have that frame
  // drawn into buffers of the opening size, cropped, with the rest of the window black.
  x.mPresenter.Clear(width, height);
  glXSwapBuffers(display, x.mWindow);
  XFlush(display);
  DeactivateGLContext();

  StartDisplayTimer();
  // Without its thread the window would never draw nor answer input.
  if (!mDisplayTimer)
    return fail();
  return reinterpret_cast<void*>(static_cast<uintptr_t>(x.mWindow));
}

void IGraphicsLinux::CloseWindow()
{
  // Before the lock: a tick in progress finishes, and the join never waits on a tick
  // that waits for the lock. From the display thread itself the timer detaches instead.
  // A rescale under way in that tick stops after the control at hand.
  SetClosing(true);
  mDisplayTimer.reset();

  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  Display* display = x.mDisplay;
  if (!display)
    return;

  // After the server went away, nothing is asked of it: only what lives in this process
  // is freed. Xlib and GLX send nothing on a connection marked broken.
  const bool lost = x.mConnectionLost;
  // A host may destroy its window, and this one with it, just before it closes the
  // editor, before the display thread could read of it: the server is asked. Made current
  // on a window that is gone, Mesa's software GLX sizes the window's buffers from a
  // geometry request that failed, whatever was in memory, and allocates and clears them:
  // hundreds of megabytes at times.
  XWindowAttributes attributes{};
  const bool windowThere =
      !lost && x.mWindow && !x.mWindowDestroyed && XGetWindowAttributes(display, x.mWindow, &attributes);
  if (windowThere && x.mGLContext)
    glXMakeCurrent(display, x.mWindow, x.mGLContext);
  if (x.mViewInitialized)
  {
    OnViewDestroyed();
    x.mViewInitialized = false;
  }
  if (x.mInputContext)
    XDestroyIC(x.mInputContext);
  if (x.mInputMethod)
    XCloseIM(x.mInputMethod);
  if (!lost && x.mCursor)
    XFreeCursor(display, x.mCursor);
  if (!lost && x.mBlankCursor)
    XFreeCursor(display, x.mBlankCursor);
  if (x.mGLContext)
  {
    // Without the window the context was not made current: its texture goes with it.
    if (windowThere)
      x.mPresenter.ReleaseTexture();
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, x.mGLContext);
  }
  x.mPresenter.Unload();
  if (!lost)
    RestoreParentXdndProperties();
  x.mXdndBackups.clear();
  x.ForgetXdndDrag();
  if (windowThere)
  {
    XDeleteProperty(display, x.mWindow, x.mAtoms[kAtomIPlugXdndSelection]);
    XDestroyWindow(display, x.mWindow);
  }
  if (!lost && x.mColormap)
    XFreeColormap(display, x.mColormap);
  // Errors of the requests above arrive while the connection closes, still taken.
  XCloseDisplay(display);
  linux_x11::ReleaseErrorsOf(display);

  x.mDisplay = nullptr;
  x.mWindow = 0;
  x.mWindowDestroyed = false;
  x.mParentWindow = 0;
  x.mColormap = 0;
  x.mGLContext = nullptr;
  x.mTopLevel = false;
  x.mWMDeleteWindow = 0;
  x.mInputMethod = nullptr;
  x.mInputContext = nullptr;
  x.mCursor = 0;
  x.mBlankCursor = 0;
  std::fill(std::begin(x.mAtoms), std::end(x.mAtoms), 0);
}

void* IGraphicsLinux::GetWindow()
{
  std::lock_guard lock(mImpl->mMutex);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mImpl->mWindow));
}

bool IGraphicsLinux::WindowIsOpen()
{
  std::lock_guard lock(mImpl->mMutex);
  return mImpl->mWindow != 0;
}

void IGraphicsLinux::PlatformResize(bool)
{
  std::lock_guard lock(mImpl->mMutex);
  if (!mImpl->IsOpen())
    return;
  XResizeWindow(mImpl->mDisplay, mImpl->mWindow, static_cast<unsigned>(WindowWidth()),
                static_cast<unsigned>(WindowHeight()));
  XFlush(mImpl->mDisplay);
}

void IGraphicsLinux::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  std::lock_guard lock(mImpl->mMutex);
  IGraphicsCairo::Resize(w, h, scale, needsPlatformResize);
}

void IGraphicsLinux::SetScreenScale(float scale)
{
  std::lock_guard lock(mImpl->mMutex);
  IGraphicsCairo::SetScreenScale(scale);
}

void IGraphicsLinux::ActivateGLContext()
{
  const Impl& x = *mImpl;
  if (x.IsOpen() && x.mGLContext)
    glXMakeCurrent(x.mDisplay, x.mWindow, x.mGLContext);
}

void IGraphicsLinux::DeactivateGLContext()
{
  if (mImpl->mDisplay)
    glXMakeCurrent(mImpl->mDisplay, None, nullptr);
}

uint32_t IGraphicsLinux::DisplayTimerPeriodMs() const
{
  return linux_window::DisplayTimerPeriodMs(FPS());
}

void IGraphicsLinux::StartDisplayTimer()
{
  mDisplayTimer.reset();
  mDisplayTimer.reset(Timer::Create(
      [this](Timer& timer) {
        OnDisplayTimer();
        // A lost connection or a destroyed window has nothing more to show nor to tell;
        // the thread ends. Only this thread sets mWindowDestroyed while the timer runs.
        if (mImpl->mConnectionLost || mImpl->mWindowDestroyed)
          timer.Stop();
      },
      DisplayTimerPeriodMs()));
}

void IGraphicsLinux::OnDisplayTimer()
{
  std::lock_guard lock(mImpl->mMutex);
  if (!PlatformProcessEvents() || !mImpl->IsOpen())
    return;

  IRECTList rects;
  if (!IsDirty(rects))
    return;
  Draw(rects);
  // The host may have destroyed its window, and this one with it, while the frame was
  // drawn: the window's end is looked for once more before GL is made current on it.
  XEvent destroyed{};
  if (mImpl->IsOpen() && XCheckTypedWindowEvent(mImpl->mDisplay, mImpl->mWindow, DestroyNotify, &destroyed))
    mImpl->mWindowDestroyed = true;
  if (!mImpl->IsOpen())
    return;
  ActivateGLContext();
  PresentFrame();
  if (mImpl->IsOpen())
    glXSwapBuffers(mImpl->mDisplay, mImpl->mWindow);
  DeactivateGLContext();
  mFramesPresented.fetch_add(1, std::memory_order_release);
}

void IGraphicsLinux::PresentFrame()
{
  // One band of rows from the first to the last row Draw changed.
  int firstRow = std::numeric_limits<int>::max();
  int endRow = 0;
  for (const IPixelRect& r : GetDrawnPixelRects())
  {
    firstRow = std::min(firstRow, r.y);
    endRow = std::max(endRow, r.y + r.h);
  }
  ClearDrawnPixelRects();

  const IPixelImage image = GetImage();
  mImpl->mPresenter.Present({image.data, image.width, image.height, image.stride}, firstRow, endRow, WindowWidth(),
                            WindowHeight());
}

bool IGraphicsLinux::PlatformProcessEvents()
{
  std::lock_guard lock(mImpl->mMutex);
  if (!mImpl->IsOpen())
    return false;
  // For at most about one display period: a client that sends events without pause
  // cannot keep the tick from drawing, nor hold the window lock for ever. The rest waits
  // for the next tick.
  Display* display = mImpl->mDisplay;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DisplayTimerPeriodMs());
  while (mImpl->IsOpen() && XPending(display) > 0 && std::chrono::steady_clock::now() < end)
  {
    XEvent event{};
    XNextEvent(display, &event);
    if (!HandleXEvent(event))
      return false;
  }
  return true;
}

bool IGraphicsLinux::HandleXEvent(const XEvent& event)
{
  Impl& x = *mImpl;
  // A changed keyboard layout reaches every connection; without a refresh, keys would
  // keep being read with the old one.
  if (event.type == MappingNotify)
  {
    XMappingEvent mapping = event.xmapping;
    XRefreshKeyboardMapping(&mapping);
    return true;
  }
  // Drag-and-drop messages may name a host window that sends drags on to this one.
  if (HandleXdndEvent(event))
    return true;
  if (event.xany.window != x.mWindow)
    return true;

  switch (event.type)
  {
    case KeyPress:
    case KeyRelease: OnKeyEvent(event); break;
    case ButtonPress: OnButtonPress(event); break;
    case ButtonRelease: OnButtonRelease(event); break;
    case MotionNotify: OnMotion(event); break;
    case LeaveNotify:
      // Motion stops at the window's edge, so only the leave tells the control last under
      // the pointer that it has gone. A leave into a window inside this one is none; a
      // drag keeps its control until the release, whose ungrab reports the leave anew.
      if (event.xcrossing.detail != NotifyInferior && !GetCapturedControl())
        OnMouseOut();
      break;
    case FocusIn:
      if (x.mInputContext)
        XSetICFocus(x.mInputContext);
      break;
    case FocusOut:
      if (x.mInputContext)
        XUnsetICFocus(x.mInputContext);
      // Another client grabbed the keyboard (a task switcher, a screen lock): the held
      // control will not see its release, so its interaction ends here.
      if (event.xfocus.mode == NotifyGrab && GetCapturedControl())
        ReleaseMouseCapture();
      break;
    case UnmapNotify:
      // An unmapped window loses its pointer grab, and with it the release.
      if (GetCapturedControl())
        ReleaseMouseCapture();
      break;
    case DestroyNotify:
      // The host destroyed its window, and this one with it: nothing is drawn from now on.
      x.mWindowDestroyed = true;
      break;
    case Expose:
      // A series of exposures repaints once, on its last event.
      if (event.xexpose.count == 0)
        SetAllControlsDirty();
      break;
    case SelectionRequest: HandleSelectionRequest(event); break;
    case ClientMessage:
      // Drag-and-drop messages were taken above.
      if (x.mTopLevel && x.mWMDeleteWindow && static_cast<Atom>(event.xclient.data.l[0]) == x.mWMDeleteWindow)
      {
        XUnmapWindow(x.mDisplay, x.mWindow);
        return false;
      }
      break;
    default: break;
  }
  return true;
}

void IGraphicsLinux::OnKeyEvent(const XEvent& event)
{
  XKeyEvent key = event.xkey; // the lookups take a modifiable event
  char buffer[32] = {};
  KeySym keysym = 0;
  Status status = 0;
  int count = 0;
  if (mImpl->mInputContext)
    count = Xutf8LookupString(mImpl->mInputContext, &key, buffer, 31, &keysym, &status);
  else
    count = XLookupString(&key, buffer, 31, &keysym, nullptr);

  IKeyPress press;
  if (status != XBufferOverflow && count > 0)
  {
    count = std::min(count, 31);
    buffer[count] = 0;
    CopyKeyText(buffer, count, press.utf8);
  }
  if (keysym == 0)
    keysym = XLookupKeysym(&key, 0);
  press.VK = VirtualKeyFromKeysym(keysym);
  const Modifiers mods = ModifiersFromState(key.state);
  press.S = mods.shift;
  press.C = mods.control;
  press.A = mods.alt;
  if (press.VK == 0 && press.utf8[0] == 0)
    return;

  float x = 0.f;
  float y = 0.f;
  GetMouseLocation(x, y);
  if (event.type == KeyPress)
    OnKeyDown(x, y, press);
  else
    OnKeyUp(x, y, press);
}

IMouseInfo IGraphicsLinux::MouseInfoAt(int x, int y, unsigned button, unsigned state) const
{
  const float factor = GetTotalScale();
  const Modifiers mods = ModifiersFromState(state);
  const Buttons held = ButtonsFromEvent(button, state);
  IMouseInfo info;
  info.x = ToLogical(static_cast<float>(x), factor);
  info.y = ToLogical(static_cast<float>(y), factor);
  info.ms = IMouseMod(held.left, held.right, mods.shift, mods.control, mods.alt);
  return info;
}

void IGraphicsLinux::OnButtonPress(const XEvent& event)
{
  Impl& x = *mImpl;
  const XButtonEvent& b = event.xbutton;
  const IMouseInfo info = MouseInfoAt(b.x, b.y, b.button, b.state);

  if (b.button == Button4 || b.button == Button5)
  {
    OnMouseWheel(info.x, info.y, info.ms, b.button == Button4 ? 1.f : -1.f);
    return;
  }
  if (b.button != Button1 && b.button != Button3)
    return;

  // The grab lasts until this thread has read the release, which a busy machine may give
  // it well after the button came up: presses meanwhile (a wheel step, the next click)
  // come here too, as during the press's own grab, instead of being dropped.
  XGrabPointer(x.mDisplay, x.mWindow, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, b.time);
  const int button = static_cast<int>(b.button);
  if (IsDoubleClick(x.mLastClick, b.time, info.x, info.y, button))
  {
    x.mLastClick.time = 0;
    OnMouseDblClick(info.x, info.y, info.ms);
  }
  else
  {
    x.mLastClick = {b.time, info.x, info.y, button};
    OnMouseDown({info});
  }
  x.mLastMouseX = info.x;
  x.mLastMouseY = info.y;
}

void IGraphicsLinux::OnButtonRelease(const XEvent& event)
{
  const XButtonEvent& b = event.xbutton;
  if (b.button != Button1 && b.button != Button3)
    return;
  OnMouseUp({MouseInfoAt(b.x, b.y, b.button, b.state)});
  if (mImpl->IsOpen())
    XUngrabPointer(mImpl->mDisplay, b.time);
}

void IGraphicsLinux::OnMotion(const XEvent& event)
{
  Impl& x = *mImpl;
  IMouseInfo info = MouseInfoAt(event.xmotion.x, event.xmotion.y, 0, event.xmotion.state);
  if (!info.ms.L && !info.ms.R)
  {
    // A control still holds the capture with no button down: the pointer grab was lost
    // (the host unmapped a window above this one) and the release went elsewhere.
    if (GetCapturedControl())
      ReleaseMouseCapture();
    OnMouseOver(info.x, info.y, info.ms);
    return;
  }
  // The window always attaches the drawn text entry, which takes drags itself, so
  // every drag goes to the kit, zero movements included.
  info.dX = info.x - x.mLastMouseX;
  info.dY = info.y - x.mLastMouseY;
  OnMouseDrag({info});
  x.mLastMouseX = info.x;
  x.mLastMouseY = info.y;
}

ECursor IGraphicsLinux::SetMouseCursor(ECursor cursor)
{
  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  if (x.IsOpen())
  {
    const Cursor made = XCreateFontCursor(x.mDisplay, CursorFontGlyph(static_cast<int>(cursor)));
    if (made)
    {
      XDefineCursor(x.mDisplay, x.mWindow, made);
      if (x.mCursor)
        XFreeCursor(x.mDisplay, x.mCursor);
      x.mCursor = made;
      XFlush(x.mDisplay);
    }
  }
  return IGraphicsCairo::SetMouseCursor(cursor);
}

void IGraphicsLinux::HideMouseCursor(bool hide, bool lockCursor)
{
  std::lock_guard lock(mImpl->mMutex);
  Impl& x = *mImpl;
  if (x.IsOpen())
  {
    if (hide)
    {
      if (!x.mBlankCursor)
      {
        static const char kNoBits[1] = {0};
        const Pixmap bitmap = XCreateBitmapFromData(x.mDisplay, x.mWindow, kNoBits, 1, 1);
        XColor black{};
        x.mBlankCursor = XCreatePixmapCursor(x.mDisplay, bitmap, bitmap, &black, &black, 0, 0);
        XFreePixmap(x.mDisplay, bitmap);
      }
      XDefineCursor(x.mDisplay, x.mWindow, x.mBlankCursor);
    }
    else if (x.mCursor)
    {
      XDefineCursor(x.mDisplay, x.mWindow, x.mCursor);
    }
    else
    {
      XUndefineCursor(x.mDisplay, x.mWindow);
    }
    XFlush(x.mDisplay);
  }
  IGraphicsCairo::HideMouseCursor(hide, lockCursor);
}

void IGraphicsLinux::MoveMouseCursor(float x, float y)
{
  std::lock_guard lock(mImpl->mMutex);
  if (!mImpl->IsOpen())
    return;
  const float factor = GetTotalScale();
  XWarpPointer(mImpl->mDisplay, None, mImpl->mWindow, 0, 0, 0, 0, ToPixel(x, factor), ToPixel(y, factor));
  XFlush(mImpl->mDisplay);
}

void IGraphicsLinux::GetMouseLocation(float& x, float& y) const
{
  std::lock_guard lock(mImpl->mMutex);
  if (!mImpl->IsOpen())
    return;
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(mImpl->mDisplay, mImpl->mWindow, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
    return;
  const float factor = GetTotalScale();
  x = ToLogical(static_cast<float>(windowX), factor);
  y = ToLogical(static_cast<float>(windowY), factor);
}

void IGraphicsLinux::ReleaseMouseCapture()
{
  std::lock_guard lock(mImpl->mMutex);
  IGraphicsCairo::ReleaseMouseCapture();
  if (mImpl->IsOpen())
  {
    XUngrabPointer(mImpl->mDisplay, CurrentTime);
    XSync(mImpl->mDisplay, False);
  }
}

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  return new IGraphicsLinux(dlg, width, height, fps, scale);
}

} // namespace iplug::igraphics
