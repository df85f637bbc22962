// The plug-in's side of its graphics editor: it makes the editor context with
// the plug-in's make-graphics function, lays it out with the layout function,
// owns it while the editor is open, remembers its size and scale when it
// closes, and passes values both ways between parameters and controls.
//
// Threads:
// - main thread: OpenWindow, CloseWindow, SetScreenScale, OnParentWindowResize
//   (the host's gui calls); LayoutUI and OnUIOpen run inside OpenWindow;
// - instance timer thread: SendParameterValueFromDelegate and
//   SendCurrentParamValueFromDelegate (host changes into the controls) and the
//   plug-in's idle hook; both run under the editor lock (EditorLock), which
//   OpenWindow and CloseWindow also hold, so a tick never sees a context being
//   built or destroyed;
// - display thread: SendParameterValueFromUI and the gestures (edits), never
//   the editor lock (closing joins the display thread while holding it).
// A host value and an edit take turns on the controls' values (the context's
// value lock), so the last of the two to reach a control is the one it shows.
#pragma once

#include "IEditorDelegate.h"

#include <functional>
#include <mutex>

namespace iplug::igraphics
{

class IGraphics;

class IGEditorDelegate : public IEditorDelegate
{
public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics* graphics)>;

  IGEditorDelegate() = default;
  // Closes an open editor.
  ~IGEditorDelegate() override;

  // Installed once by the plug-in's constructor.
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

  // The open editor's context, or null. Valid on the main thread, and on the
  // timer thread while the editor lock is held.
  IGraphics* GetUI() const { return mGraphics; }

  // Closes any open editor, makes a new context with the make-graphics
  // function, resizes it to the size and scale remembered from the last close
  // (when all are non-zero) and opens its window in the parent. Returns the
  // window handle, or null when no context was made or its window failed.
  void* OpenWindow(void* parent);
  // Unless a close is under way: the plug-in's OnUIClose, then the context's
  // width, height and draw scale are remembered, its window closed and the
  // context deleted. Safe with no editor open.
  void CloseWindow();

  // Runs the layout function on a new context (the window layer calls it).
  virtual void LayoutUI(IGraphics* graphics);
  // Every parameter's value into its controls (the window layer calls it after LayoutUI).
  virtual void OnUIOpen();
  // Every parameter's current value into the open editor's controls, after a state or
  // preset has replaced them all. Main thread.
  void SendCurrentParamValuesFromDelegate();

  // The host's scale factor (positive and finite, else ignored): applied to an open
  // editor, and kept for every editor opened later, since hosts set it before the
  // editor exists and do not repeat it when they show the editor again.
  void SetScreenScale(float scale);
  float GetScreenScale() const { return mScreenScale; }
  // A window size in pixels imposed by the host: an exact-fit resize of the open editor,
  // whose panel keeps the logical size it was made with whenever a draw scale fits.
  virtual void OnParentWindowResize(int width, int height);
  // The window size in pixels that the next editor opens at, at the current screen
  // scale: the last editor's size and scale, else the panel's size at draw scale 1.
  void GetNextWindowSize(int panelWidth, int panelHeight, int& width, int& height) const;

  // Host changes into the bound controls (normalised or in the parameter's units).
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  // The parameter's value, read in the same turn as it is stored into the bound controls.
  void SendCurrentParamValueFromDelegate(int paramIdx) override;

  int GetRememberedWidth() const { return mRememberedWidth; }
  int GetRememberedHeight() const { return mRememberedHeight; }
  float GetRememberedScale() const { return mRememberedScale; }

  // Held by the timer thread around its hand-off and idle hook, and by
  // OpenWindow/CloseWindow. Never take it on the display thread.
  std::recursive_mutex& EditorLock() { return mEditorLock; }

private:
  IGraphics* mGraphics = nullptr;
  int mRememberedWidth = 0;
  int mRememberedHeight = 0;
  float mRememberedScale = 0.f;
  float mScreenScale = 1.f;
  // The logical size of the last context the factory made (0 before any).
  int mPanelWidth = 0;
  int mPanelHeight = 0;
  bool mClosing = false;
  std::recursive_mutex mEditorLock;
};

} // namespace iplug::igraphics
