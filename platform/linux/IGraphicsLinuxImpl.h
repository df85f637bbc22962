#pragma once
// The X state of one editor window, shared by the files that make up IGraphicsLinux
// (the window itself, the clipboard, file drops). Private to platform/linux: it brings
// Xlib's and GLX's macros with it.

#include "GLTexturePresenter.h"
#include "IGraphicsLinux.h"
#include "LinuxInput.h"
#include "WDL_String.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace iplug::igraphics
{

// Atoms interned at every opening, in this order.
enum EAtom
{
  kAtomClipboard,
  kAtomUTF8String,
  kAtomTargets,
  kAtomText,
  kAtomIPlugClipboard,
  kAtomXdndAware,
  kAtomXdndEnter,
  kAtomXdndPosition,
  kAtomXdndStatus,
  kAtomXdndTypeList,
  kAtomXdndActionCopy,
  kAtomXdndDrop,
  kAtomXdndLeave,
  kAtomXdndFinished,
  kAtomXdndProxy,
  kAtomXdndSelection,
  kAtomTextUriList,
  kAtomIPlugXdndSelection,
  kNumAtoms
};

inline const char* const kAtomNames[kNumAtoms] = {
    "CLIPBOARD", "UTF8_STRING",  "TARGETS",    "TEXT",          "IPLUG_CLIPBOARD", "XdndAware",
    "XdndEnter", "XdndPosition", "XdndStatus", "XdndTypeList",  "XdndActionCopy",  "XdndDrop",
    "XdndLeave", "XdndFinished", "XdndProxy",  "XdndSelection", "text/uri-list",   "IPLUG_XDND_SELECTION",
};

inline constexpr long kXdndVersion = 5;

struct IGraphicsLinux::Impl
{
  std::recursive_mutex mMutex; // the window lock
  Display* mDisplay = nullptr;
  // Set by Xlib's exit handler, on whichever thread met the broken connection: the X
  // server went away. The window then counts as closed for everything but CloseWindow.
  std::atomic<bool> mConnectionLost{false};
  Window mWindow = 0;
  // Set by the display thread when the server reports the window destroyed, as it is
  // with a host window destroyed before the editor was closed: nothing more can be shown
  // in it, and the window counts as closed for everything but CloseWindow.
  bool mWindowDestroyed = false;
  Window mParentWindow = 0;
  Colormap mColormap = 0;
  GLXContext mGLContext = nullptr;
  bool mViewInitialized = false;
  bool mTopLevel = false;
  Atom mWMDeleteWindow = 0;
  XIM mInputMethod = nullptr;
  XIC mInputContext = nullptr;
  Cursor mCursor = 0;
  Cursor mBlankCursor = 0;
  WDL_String mClipboardText; // offered while the window owns CLIPBOARD; kept across closes
  Atom mAtoms[kNumAtoms] = {};
  linux_input::ClickMemory mLastClick;
  float mLastMouseX = 0.f;
  float mLastMouseY = 0.f;
  linux_window::GLTexturePresenter mPresenter;

  // File drops. One drag at a time, from the source of its Enter; the position is the
  // last one that source reported, in logical pixels.
  struct XdndPropertyBackup
  {
    Window window = 0;
    bool hadAware = false;
    bool hadProxy = false;
    long awareValue = 0;
    long proxyValue = 0;
    Atom awareType = 0;
    Atom proxyType = 0;
    int awareFormat = 0;
    int proxyFormat = 0;
  };
  std::vector<XdndPropertyBackup> mXdndBackups; // nearest ancestor first
  Window mXdndSource = 0;
  Window mXdndTarget = 0; // the window the source addressed: a marked ancestor or this one
  bool mXdndAccepted = false;
  bool mXdndConversionPending = false; // the drop's data was asked for and has not come
  float mXdndDropX = 0.f;
  float mXdndDropY = 0.f;

  void ForgetXdndDrag()
  {
    mXdndSource = 0;
    mXdndTarget = 0;
    mXdndAccepted = false;
    mXdndConversionPending = false;
  }

  // Open, with a window and a connection to talk to.
  bool IsOpen() const { return mDisplay && mWindow && !mWindowDestroyed && !mConnectionLost; }
};

} // namespace iplug::igraphics
