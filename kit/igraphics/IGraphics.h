// The editor context: the panel's logical size and its scales, the attached
// controls (owned, drawn in attach order), input dispatch with mouse capture
// and the host's gestures, dirty tracking and drawing of the dirty regions,
// the bitmap and font loaders with their process-wide caches, the drawn popup
// menu and text entry, and the seams the platform layer fills.
//
// Scale: the logical size W x H is the panel's coordinate space; the draw
// scale (the UI scale, kept within GetMinScale()..GetMaxScale()) and the
// screen scale (the host's factor) make the window's pixel size
// trunc(trunc(W x draw) x screen), at least 1, in single precision. Bitmaps
// load at the raster scale ceil(screen x draw).
//
// Threads:
// - display thread (the window's display timer, window lock held): every
//   On... input entry point, IsDirty, Draw, the controls' hooks, the cursor
//   and capture operations, and Resize/OnDragResize/EndDragResize from the
//   corner control;
// - host's main thread: construction, OpenWindow/CloseWindow, the layout,
//   Resize and SetScreenScale for host-driven sizes (the window layer
//   serialises them with the display thread under its lock), destruction;
// - instance timer thread: only GetControlWithTag / ForControlWithParam and
//   the controls' value setters with SetDirty(false), under the delegate's
//   editor lock, which keeps the context alive meanwhile.
//
// Host values and edits take turns on the parameter controls' values: the input a
// parameter's control handles (and the value entry's result handed to it), and
// SetParamValueFromDelegate / TakeParamValue, run under the value lock, and an
// interaction starts from the parameter's value as it is when the input arrives. So a
// control always ends on the value its parameter has, whichever of a host value and an
// edit came last. The lock covers that exchange alone: a rescale, a resize, the value
// entry's typing and pasting, the hover's cursor and the pointer's ungrab run outside
// it, so that a host's thread never waits for the display thread's long work (a held
// knob's hidden cursor is a request that awaits no answer).
//
// Seams for the platform layer are the virtuals marked "platform"; their
// defaults are headless (no window, prompts answered at once). The drawing
// primitives are the back end's (IGraphicsCairo).
#pragma once

#include "DrawSignature.h"
#include "IBitmap.h"
#include "IControl.h"
#include "IFontData.h"
#include "IGraphicsStructs.h"
#include "IPopupMenu.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WDL_String;

namespace iplug::igraphics
{

class IGEditorDelegate;
class IPopupMenuControl;
class ITextEntryControl;

// Completions of the platform prompts.
using IMsgBoxCompletionHandlerFunc = std::function<void(int result)>;
using IFileDialogCompletionHandlerFunc = std::function<void(const WDL_String& fileName, const WDL_String& path)>;
using IColorPickerHandlerFunc = std::function<void(const IColor& color)>;

enum EMsgBoxType
{
  kMB_OK = 0,
  kMB_OKCANCEL = 1,
  kMB_YESNOCANCEL = 3,
  kMB_YESNO = 4,
};
enum EMsgBoxResult
{
  kNoResult = 0,
  kOK = 1,
  kCANCEL = 2,
  kYES = 6,
  kNO = 7,
};
enum class EFileAction
{
  Open,
  Save
};

class IGraphics
{
public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;
  // Destroys the controls. The last context of the process also empties the
  // bitmap and font caches.
  virtual ~IGraphics();

  // ---- Size and scale ----------------------------------------------------------------
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  // Logical pixels to window pixels.
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // The resolution bitmaps are loaded at: ceil(screen x draw), at least 1.
  int GetRasterScale() const;
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  void SetScaleConstraints(float lo, float hi);
  // The window's pixel size: trunc(trunc(W x draw) x screen), at least 1.
  static int PixelSize(int logical, float drawScale, float screenScale);
  // Screens go up to four device pixels per logical pixel; a larger factor is
  // no screen's and is refused.
  static constexpr float kMaxScreenScale = 4.f;
  // The largest window the editor draws: the default panel at the largest draw
  // and screen scales (12640 x 5600) fits, and no side exceeds what a GL
  // texture and an X window hold everywhere. A panel that a host made larger
  // gets a lower draw scale instead of a surface without bound.
  static constexpr int kMaxWindowSide = 16384;
  static constexpr long kMaxWindowPixels = 12640L * 5600L;
  // The largest draw scale, at most `scale`, whose window for w x h at this
  // screen scale stays within the limits above (never below the minimum).
  float LimitDrawScale(int w, int h, float scale, float screenScale) const;
  int WindowWidth() const { return PixelSize(mWidth, mDrawScale, mScreenScale); }
  int WindowHeight() const { return PixelSize(mHeight, mDrawScale, mScreenScale); }

  // New logical size and draw scale. The size passes the delegate's
  // ConstrainEditorResize, the scale is kept within min..max (NaN keeps the
  // current one) and lowered where the window would exceed its limits;
  // nothing happens when both are unchanged. Otherwise the delegate hears the
  // new pixel size first (EditorResizeFromUI, which reaches the host only with
  // needsPlatformResize); when it answers false (the host refused) nothing
  // changes. Else: the capture is released unless a drag resize runs, an open
  // value entry or menu is dismissed, the values are stored, the window
  // follows (PlatformResize), every control gets OnResize and, outside a drag
  // resize, OnRescale, everything is marked dirty and the surfaces are remade
  // (DrawResize). Main or display thread (see above).
  virtual void Resize(int w, int h, float scale, bool needsPlatformResize = true);
  // A drag resize move at a logical pointer position (the corner control has
  // set the resize-in-progress flag): scale x min(x / press x, y / press y).
  virtual void OnDragResize(float x, float y);
  // Ends a drag resize: the flag clears, every control gets OnRescale, all dirty.
  virtual void EndDragResize();
  // The host's scale factor: an open value entry or menu is dismissed, the
  // factor stored, the delegate hears the pixel size, the window follows,
  // controls get OnRescale, all dirty, surfaces remade. A factor above
  // kMaxScreenScale, not finite or not positive is ignored; the draw scale
  // comes down when the window would exceed its limits.
  virtual void SetScreenScale(float scale);

  // A close has begun (any thread): a rescale under way on the display thread ends after
  // the control at hand, since the close waits for that thread. Cleared when a window opens.
  void SetClosing(bool closing) { mClosing.store(closing, std::memory_order_release); }
  bool IsClosing() const { return mClosing.load(std::memory_order_acquire); }

  bool GetResizingInProcess() const { return mResizingInProcess; }
  void SetResizingInProcess(bool resizing) { mResizingInProcess = resizing; }
  // A draw scale that OnMouseUp applies after the current release has been
  // dispatched (the corner control's snap); 0 for none. Display thread.
  float GetPendingRasterScale() const { return mPendingRasterScale; }
  void SetPendingRasterScale(float scale) { mPendingRasterScale = scale; }
  // Shift held at the last move of a drag resize. Display thread.
  bool GetResizeShiftHeld() const { return mResizeShiftHeld; }
  void SetResizeShiftHeld(bool held) { mResizeShiftHeld = held; }
  // The logical press position of the last single-point press (-1, -1 before any).
  float GetMouseDownX() const { return mMouseDownX; }
  float GetMouseDownY() const { return mMouseDownY; }

  // ---- Controls ----------------------------------------------------------------------
  // Takes ownership, registers a tag of 0 or more (a tag already in use is
  // refused: the control is attached untagged), appends the control to the
  // drawing list and calls its OnAttached. Returns the control.
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  // The control attached under tag, or null.
  IControl* GetControlWithTag(int tag) const;
  IControl* GetControl(int idx) const;
  int NControls() const { return static_cast<int>(mControls.size()); }
  // Every control bound to the parameter.
  void ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func);
  // A host value (normalised) into every control bound to the parameter; redrawn, no action.
  void SetParamValueFromDelegate(int paramIdx, double normalized);
  // The same with the parameter's value as it is now, read in the same turn.
  void TakeParamValue(int paramIdx);
  void RemoveAllControls();
  // Marks every control and makes the next IsDirty take each one, changed or not.
  void SetAllControlsDirty();
  void SetAllControlsClean();

  // The drawn value-entry controls; the window layer attaches them when it opens.
  void AttachPopupMenuControl(const IText& text = DEFAULT_TEXT, const IRECT& bounds = IRECT());
  void AttachTextEntryControl();
  IPopupMenuControl* GetPopupMenuControl() const { return mPopupControl.get(); }
  ITextEntryControl* GetTextEntryControl() const { return mTextEntryControl.get(); }

  // Report mouse-over and mouse-out to the control under the pointer.
  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  IControl* GetMouseOverControl() const { return mMouseOver; }
  IControl* GetCapturedControl() const;

  // ---- Input, display thread, logical pixels -------------------------------------------
  // A press: the last attached control under the point that does not ignore
  // the mouse captures it. A right press on a control with a parameter is
  // swallowed (its context menu has no items). Otherwise the host's gesture
  // begins for the control's parameter and the control gets OnMouseDown.
  void OnMouseDown(const std::vector<IMouseInfo>& points);
  // The captured control gets OnMouseUp, its gesture ends, the capture ends;
  // then a drag resize ends and a pending scale is applied; then mouse-over.
  void OnMouseUp(const std::vector<IMouseInfo>& points);
  // A drag resize move, or OnMouseDrag to the captured control (moves only).
  void OnMouseDrag(const std::vector<IMouseInfo>& points);
  // A control taking double clicks as single ones gets a press; any other gets
  // OnMouseDblClick inside a gesture, then the capture is released.
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  // Hover: mouse-out to the control left, mouse-over to the one under the point.
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  // The pointer left the editor.
  void OnMouseOut();
  // The control under the point gets the wheel (delta +1 up, -1 down), without a gesture.
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  // Keys go to an open text entry or menu, else to the control under the point.
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);
  // Dropped paths go to the control under the point.
  void OnDrop(const char* str, float x, float y);
  void OnDropMultiple(const std::vector<const char*>& paths, float x, float y);

  // ---- Value entry, display thread -------------------------------------------------------
  // Opens the control's value entry in bounds: the drawn menu of the value
  // names (choices, named switches), else the drawn text field with the
  // display string, all selected.
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str = "", int valIdx = 0);
  // Completions, called by the drawn controls: hand the result to the control
  // that asked (a dismissed menu and a cancelled entry hand nothing).
  void SetControlValueAfterPopupMenu(IPopupMenu* menu);
  void SetControlValueAfterTextEdit(const char* str);
  void ClearInTextEntryControl() { mInTextEntry = nullptr; }
  // Closes an open text entry or menu without a result: what it was opened over
  // may have moved or changed size.
  void EndValueEntry();

  // ---- Drawing, display thread ----------------------------------------------------------
  // Adds the region of every dirty control (its rectangle grown by 0.75 and
  // widened to whole device pixels) to rects, overlapping regions joined; true
  // when any. Takes the marks: a mark made while the frame is drawn stays. A
  // control whose drawing calls would be those it made when last drawn is left
  // out (nothing it would draw is new), unless everything was marked dirty
  // since the last call (SetAllControlsDirty: a new surface, an exposure).
  bool IsDirty(IRECTList& rects);
  // Redraws each region from scratch: cleared, then every visible control that
  // overlaps it drawn in attach order (the open menu or text entry last),
  // clipped to the control's grown and aligned rectangle within the region.
  // Controls drawn are marked clean.
  void Draw(IRECTList& rects);
  // A control's clip rectangle: its rectangle grown by 0.75, pixel aligned.
  IRECT GetControlClipRECT(const IControl& control) const;

  // ---- Drawing primitives (back end), logical pixels -----------------------------------
  // Frame `frame` (1-based, limited to 1..N) of the strip into dest. Only that
  // frame's pixels are read, so scaling never bleeds in a neighbour. Nothing
  // for an empty strip.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame = 1, const IBlend* blend = nullptr);
  // Source rectangle (srcX, srcY, srcW, srcH in the strip's logical pixels) into dest.
  virtual void DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, const IRECT& src, const IBlend* blend) = 0;
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                        float thickness = 1.f) = 0;
  // A line along a ray from (cx, cy): angle in degrees clockwise from 12
  // o'clock, from radius rMin to rMax.
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                      const IBlend* blend = nullptr, float thickness = 1.f);
  virtual void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                        float thickness = 1.f) = 0;
  virtual void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr) = 0;
  virtual void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius,
                             const IBlend* blend = nullptr, float thickness = 1.f) = 0;
  virtual void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius,
                             const IBlend* blend = nullptr) = 0;
  virtual void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr) = 0;
  virtual void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr) = 0;
  // Text in the style's font, aligned in bounds (centred by the font's extents
  // vertically). Nothing when the style's font is not loaded.
  virtual void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) = 0;
  // The advance width of the text in logical pixels (0 without the font);
  // bounds becomes the text's box aligned as DrawText would place it.
  virtual float MeasureText(const IText& text, const char* str, IRECT& bounds) const = 0;

  // ---- Bitmaps and fonts ----------------------------------------------------------------
  // A strip at targetScale (0: the raster scale), from the process-wide cache
  // or found as name, "%s@%dx%s" for other scales, trying the target, then 3,
  // 2 and 1 without repeating the target, resampled when found at another
  // scale. Empty when nothing is found or the extension cannot be decoded.
  // Main or display thread; the cache lock covers the lookups alone, not the decoding.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  // The same for an image in memory (decoded as scale 1 when not cached).
  IBitmap LoadBitmap(const char* name, const void* data, int dataSize, int nStates = 1,
                     bool framesAreHorizontal = false, int targetScale = 0);
  // The strip again at the current raster scale.
  IBitmap GetScaledBitmap(const IBitmap& src);
  // Registers a font under fontID from a file found through the platform's
  // resource lookup, or from bytes; true when it is (or already was) registered.
  bool LoadFont(const char* fontID, const char* fileNameOrResID);
  bool LoadFont(const char* fontID, const void* data, int dataSize);

  // ---- Platform: cursor and capture (display thread) --------------------------------------
  // Records the cursor type and returns the previous one; the platform also shows it.
  virtual ECursor SetMouseCursor(ECursor cursor = ECursor::ARROW);
  ECursor GetMouseCursor() const { return mCursorType; }
  virtual void HideMouseCursor(bool hide = true, bool lock = true);
  virtual void MoveMouseCursor(float x, float y) { (void)x, (void)y; }
  // Leaves x and y unchanged when the position cannot be read.
  virtual void GetMouseLocation(float& x, float& y) const { (void)x, (void)y; }
  // Ends every capture as a release would (the control's OnMouseUp, then its gesture's
  // end) and shows a hidden cursor.
  virtual void ReleaseMouseCapture();
  bool IsCursorHidden() const { return mCursorHidden; }

  // ---- Platform: window (main thread unless stated) ---------------------------------------
  // Opens the editor's window in the parent and returns its handle, or null.
  // The window layer attaches the drawn menu and text entry, initialises the
  // view (OnViewInitialized), runs the delegate's LayoutUI and OnUIOpen and
  // marks everything dirty. The default does this headless and returns this.
  virtual void* OpenWindow(void* parent);
  // Releases what OpenWindow made; safe when nothing is open.
  virtual void CloseWindow();
  virtual void* GetWindow() { return nullptr; }
  virtual bool WindowIsOpen() { return false; }
  // Resizes the platform window to WindowWidth() x WindowHeight() (called by Resize).
  virtual void PlatformResize(bool parentHasResized) { (void)parentHasResized; }
  // The host's scale factor as the platform knows it.
  virtual float GetPlatformWindowScale() const { return mScreenScale; }
  virtual void ActivateGLContext() {}
  virtual void DeactivateGLContext() {}
  // Surfaces made (the window's GL context, or null headless), released, remade at the new pixel size.
  virtual void OnViewInitialized(void* context) { (void)context; }
  virtual void OnViewDestroyed() {}
  virtual void DrawResize() {}
  virtual const char* GetPlatformAPIStr() { return "headless"; }

  // ---- Platform: clipboard, prompts, desktop (display thread) -----------------------------
  virtual bool GetTextFromClipboard(WDL_String& str);
  virtual bool SetTextInClipboard(const char* str);
  // Prompts that this platform answers at once, without a window: OK for an
  // OK-only box, else CANCEL; empty file and folder names; no colour.
  virtual int ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                             IMsgBoxCompletionHandlerFunc completion = nullptr);
  virtual void PromptForFile(WDL_String& fileName, WDL_String& path, EFileAction action = EFileAction::Open,
                             const char* ext = "", IFileDialogCompletionHandlerFunc completion = nullptr);
  virtual void PromptForDirectory(WDL_String& dir, IFileDialogCompletionHandlerFunc completion = nullptr);
  virtual bool PromptForColor(IColor& color, const char* str = "", IColorPickerHandlerFunc func = nullptr);
  // Hands the URL to the desktop's opener (LaunchWithXdgOpen); the three texts are not used.
  virtual bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
                       const char* errMsgOnFailure = nullptr);
  virtual bool RevealPathInExplorerOrFinder(WDL_String& path, bool select = false);
  // Commits an open drawn text entry (the host's or platform's way to end an edit).
  virtual void ForceEndUserEdit();

  // ---- Platform: fonts (any thread the layout runs on) ------------------------------------
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID);
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const void* data, int dataSize);

  IGEditorDelegate* GetDelegate() const { return &mDelegate; }

protected:
  // ---- Back end: decoding, resampling (outside the cache lock), fonts (under the font cache lock) ----
  // Decodes the image file at path as a bitmap of the given scale; null when it cannot.
  virtual std::shared_ptr<APIBitmap> LoadAPIBitmap(const char* path, int scale) = 0;
  virtual std::shared_ptr<APIBitmap> LoadAPIBitmap(const void* data, int dataSize, int scale) = 0;
  // A copy resampled to targetScale; each of the nFrames frames is resampled on its own.
  virtual std::shared_ptr<APIBitmap> ScaleAPIBitmap(const APIBitmap& src, int targetScale, int nFrames,
                                                    bool framesAreHorizontal) = 0;
  // Whether the back end decodes files with this extension (without the dot).
  virtual bool BitmapExtSupported(const char* ext) const = 0;
  // Builds the back end's face for fontID from the bytes; false when it cannot.
  virtual bool LoadAPIFont(const char* fontID, const IFontData& data) = 0;
  virtual bool HasAPIFont(const char* fontID) const = 0;
  // Back-end drawing state around one Draw and each of its regions.
  virtual void BeginDraw() {}
  virtual void BeginRegion(const IRECT& region) = 0;
  virtual void EndRegion() = 0;

public:
  // Drawing limited to clip, widened to whole device pixels, within the clip
  // already in force, until the matching PopClip.
  virtual void PushClip(const IRECT& clip) = 0;
  virtual void PopClip() = 0;

protected:
  // Finds name at candidate scales; sourceScale receives the scale found.
  virtual bool SearchImageResource(const char* name, const char* type, WDL_String& result, int targetScale,
                                   int& sourceScale);

  // Every drawing primitive of the back end (and PushClip, PopClip) starts with this:
  // while a control's signature is taken the call and its arguments are added to it,
  // and while the control's drawing is only being looked at (IsDirty) the answer is
  // true and the primitive draws nothing.
  template <class... T>
  bool NoteDrawCall(int kind, const T&... args)
  {
    if (!mSignature)
      return false;
    mSignature->Add(kind);
    (mSignature->Add(args), ...);
    return mSignatureOnly;
  }

  // The control that should get the mouse at (x, y): an open menu or text
  // entry first, then the last attached visible control that is hit and does
  // not ignore the mouse.
  IControl* GetMouseControl(float x, float y) const;

private:
  struct Capture
  {
    ITouchID touch = 0;
    IControl* control = nullptr;
    int gestureParam = kNoParameter; // the gesture opened at the press, ended at the release
  };
  Capture* FindCapture(ITouchID touch);
  // Every control's OnRescale, unless a close has begun.
  void RescaleControls();
  // The value lock for the input a parameter's control handles; none for any other control.
  std::unique_lock<std::recursive_mutex> ValueTurn(const IControl& control);
  // Before an interaction: the control takes its parameter's value as it is now, which a
  // host change may have moved since the instance timer last handed values over.
  void StartFromParamValue(IControl& control);
  void BeginGesture(IControl& control, int& gestureParam);
  void EndGesture(int& gestureParam);
  void DrawControl(IControl& control, const IRECT& region);
  // The signature of what the control would draw now, nothing drawn.
  uint64_t LookAtDrawing(IControl& control);
  template <class F>
  void ForAllControls(F&& func);
  // Both bitmap loaders: from a file found by name (data null) or from bytes.
  IBitmap LoadBitmapFrom(const char* name, const void* data, int dataSize, int nStates, bool framesAreHorizontal,
                         int targetScale);
  // Builds the back end's face from a platform font; false for none.
  bool RegisterFont(const char* fontID, PlatformFontPtr font);
  // The process-wide caches live while any context does.
  static void RetainCaches();
  static void ReleaseCaches();

  IGEditorDelegate& mDelegate;
  // Held by a parameter control's input handling and by the host's values on their way
  // into the controls (recursive: input handling may lead to another entry point).
  std::recursive_mutex mValueLock;
  int mWidth;
  int mHeight;
  int mFPS;
  float mMinScale = 0.5f; // before the draw scale, which the constructor clamps with it
  float mMaxScale = 4.f;
  float mDrawScale;
  float mScreenScale = 1.f;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unique_ptr<IPopupMenuControl> mPopupControl;
  std::unique_ptr<ITextEntryControl> mTextEntryControl;
  std::vector<Capture> mCaptures;
  IControl* mMouseOver = nullptr;
  IControl* mInTextEntry = nullptr;
  IControl* mInPopupMenu = nullptr;
  int mPromptValIdx = 0;
  bool mEnableMouseOver = false;

  bool mResizingInProcess = false;
  float mPendingRasterScale = 0.f;
  bool mResizeShiftHeld = false;
  float mMouseDownX = -1.f;
  float mMouseDownY = -1.f;

  DrawSignature* mSignature = nullptr; // the control being drawn or looked at
  bool mSignatureOnly = false;
  std::atomic<bool> mAllDirty{true};
  std::atomic<bool> mClosing{false};

  ECursor mCursorType = ECursor::ARROW;
  bool mCursorHidden = false;
  std::string mClipboard; // the headless clipboard
};

// Makes the platform's editor context (the Linux window over the Cairo back
// end) with a logical size, frame rate and draw scale. Defined by the platform layer.
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int width, int height, int fps = 0, float scale = 1.f);

} // namespace iplug::igraphics
