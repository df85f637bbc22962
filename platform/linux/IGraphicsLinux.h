#pragma once
// The editor's window on Linux: an X11 window inside the host's window (or a top-level
// one when there is no parent) with a direct GLX context. The Cairo back end draws the
// dirty regions into its image; each display-timer tick drains the window's X events,
// draws what is dirty, uploads the changed rows into one GL texture and shows it as a
// single quad. Every window has its own display connection and its own display thread;
// pastes from other owners wait on a second connection of the window's, opened by the
// first of them.
//
// Threads:
// - host's main thread: construction, OpenWindow, CloseWindow, destruction, and the
//   host-driven Resize and SetScreenScale, which run under the window lock so that a
//   frame is never drawn from surfaces being remade;
// - display thread (the display timer): OnDisplayTimer holds the window lock for the
//   whole tick; HandleXEvent and everything the kit's input handlers do (controls, the
//   corner control's resize, cursor calls) run inside it;
// - every Xlib, XCB and GLX call is made with the window lock held. The lock is
//   recursive, so the locked operations may be called again from inside a tick.
// The X window, the GL context and the rest of the X state live in Impl, declared in
// IGraphicsLinuxImpl.h for the window's own files, so this header does not bring Xlib's
// macros to its users.

#include "igraphics/IGraphicsCairo.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace iplug
{
class Timer;
}

union _XEvent;

namespace iplug::igraphics
{

class IGraphicsLinux : public IGraphicsCairo
{
public:
  IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  ~IGraphicsLinux() override;

  // ---- Window (main thread)
  // Opens the window in parent (an X window id; 0 for a top-level window) and starts the
  // display timer. Returns the X window id, or null when the display, the GLX visual, the
  // window, the GL context or the GL entry points cannot be had; nothing is left behind.
  void* OpenWindow(void* parent) override;
  // Stops the display timer, then releases everything OpenWindow made. Safe when closed,
  // and after the host destroyed the parent window.
  void CloseWindow() override;
  void* GetWindow() override;
  bool WindowIsOpen() override;
  void PlatformResize(bool parentHasResized) override;
  float GetPlatformWindowScale() const override { return GetScreenScale(); }
  // Host-driven sizes and scales are kept apart from the display thread's frames.
  void Resize(int w, int h, float scale, bool needsPlatformResize = true) override;
  void SetScreenScale(float scale) override;
  // The caller holds the window lock.
  void ActivateGLContext() override;
  void DeactivateGLContext() override;
  const char* GetPlatformAPIStr() override { return "X11"; }
  // The platform prompts are the kit's: answered at once, without a window, since the
  // drawn menu and text entry that OpenWindow attaches serve instead.

  // ---- Cursor and capture (display thread; each takes the window lock)
  ECursor SetMouseCursor(ECursor cursor = ECursor::ARROW) override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void MoveMouseCursor(float x, float y) override;
  void GetMouseLocation(float& x, float& y) const override;
  void ReleaseMouseCapture() override;

  // ---- Clipboard (display thread; each takes the window lock)
  // Keeps the text and takes the CLIPBOARD selection; true when this window owns it
  // afterwards. The text outlives the window's close.
  bool SetTextInClipboard(const char* str) override;
  // The clipboard's text: this window's own, or another owner's answer within about
  // 100 ms and one display tick, however many events arrive meanwhile. False, with str
  // unchanged, when no text was obtained.
  bool GetTextFromClipboard(WDL_String& str) override;

  // ---- Display thread
  // One display tick: X events, then the dirty regions drawn and shown. A tick whose
  // dirty controls would draw nothing new uploads and swaps nothing.
  void OnDisplayTimer();
  // Frames drawn and swapped since the window opened (any thread).
  uint64_t FramesPresented() const { return mFramesPresented.load(std::memory_order_acquire); }
  // Hands the queued X events to HandleXEvent, for at most about one display period
  // (later ones wait for the next tick); false when the window is closed or its
  // connection lost, or when a top-level window's close request stopped it (later events
  // stay queued).
  bool PlatformProcessEvents();
  // One X event of this window's connection; false only for a top-level window's close
  // request. The caller holds the window lock.
  bool HandleXEvent(const _XEvent& event);

  // The display timer's period for a frame rate: 1000 / fps ms, at least 1; 1000 ms for
  // a rate of 1 or less.
  uint32_t DisplayTimerPeriodMs() const;

private:
  struct Impl;

  void StartDisplayTimer();
  // Uploads the rows Draw changed and shows the image; context current, lock held.
  void PresentFrame();
  // Answers another client's request for the clipboard; lock held.
  void HandleSelectionRequest(const _XEvent& event);
  // A pointer event's position made logical, with its buttons and modifiers.
  IMouseInfo MouseInfoAt(int x, int y, unsigned button, unsigned state) const;
  void OnKeyEvent(const _XEvent& event);
  void OnButtonPress(const _XEvent& event);
  void OnButtonRelease(const _XEvent& event);
  void OnMotion(const _XEvent& event);

  // ---- File drops (IGraphicsLinuxDrop.cpp), with the window lock held
  // While the window is open, its ancestors in the host's window tree send drags on to
  // it; OpenWindow marks them after the window's own properties, CloseWindow puts back
  // what they had before the window goes.
  void RegisterXdndProxyWindows();
  void RestoreParentXdndProperties();
  // Takes the drag-and-drop traffic among the window's events (whatever window a message
  // names: a marked ancestor's messages come here too); false for every other event.
  bool HandleXdndEvent(const _XEvent& event);
  void HandleXdndEnter(const _XEvent& message);
  void HandleXdndPosition(const _XEvent& message);
  void HandleXdndLeave(const _XEvent& message);
  void HandleXdndDrop(const _XEvent& message);
  void HandleXdndSelectionNotify(const _XEvent& event);
  // Tells the source how its drop ended and forgets the drag.
  void FinishXdnd(bool delivered);
  void SendXdndMessage(unsigned long type, long l1, long l2, long l3, long l4);

  std::unique_ptr<Impl> mImpl;
  std::unique_ptr<Timer> mDisplayTimer;
  std::atomic<uint64_t> mFramesPresented{0};
};

} // namespace iplug::igraphics
