// The base of every editor control: a drawing rectangle, a hit rectangle, an
// optional parameter with its normalised value, a dirty flag, and the mouse,
// key and drawing hooks the editor context calls.
//
// Threads: the hooks and Draw run on the editor's display thread (with the
// window lock held). The value and the dirty flag may also be written from the
// instance timer's thread (SetValueFromDelegate, and controls' own display
// setters followed by SetDirty(false)); both are atomics, written and read whole.
#pragma once

#include "IGraphicsStructs.h"
#include "IPopupMenu.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace iplug
{
class IParam;
}

namespace iplug::igraphics
{

class IControl;
class IGraphics;
class IGEditorDelegate;

using IActionFunction = std::function<void(IControl*)>;

class IControl
{
public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl() = default;

  // -- Hooks, display thread. Defaults: mouse and keys do nothing, except the
  // double click, which sets the parameter's default, and mouse-over/out, which
  // keep the hover flag and redraw.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  virtual void OnDrop(const char* str);
  virtual void OnDropMultiple(const std::vector<const char*>& paths);
  // The raster scale changed (a drag resize ended, the screen scale changed).
  virtual void OnRescale() {}
  // The editor's size or draw scale changed.
  virtual void OnResize() {}
  // The control was attached to an editor context (GetUI() is set).
  virtual void OnAttached() {}
  // A value entry opened by PromptUserInput was completed; by default the
  // parameter takes the menu's chosen index or the typed text.
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  virtual void Draw(IGraphics& g) = 0;
  // The highlight a host could ask for: a dot near the top-right corner. Never called by this editor.
  virtual void DrawPTHighlight(IGraphics& g);
  // Whether (x, y) hits the control: its target rectangle, half-open.
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }

  // -- Geometry
  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r) { mRECT = mTargetRECT = r; }

  // -- Parameter and value. One value per control; valIdx 0 or kNoValIdx names it.
  int NVals() const { return 1; }
  int GetParamIdx(int valIdx = 0) const { return valIdx <= 0 ? mParamIdx : kNoParameter; }
  void SetParamIdx(int paramIdx) { mParamIdx = paramIdx; }
  // The bound parameter, or null (no parameter, no delegate, or no such index).
  const IParam* GetParam(int valIdx = 0) const;
  double GetValue(int valIdx = 0) const;
  // Stores the value as given; SetDirty limits it.
  void SetValue(double value, int valIdx = 0);
  // A host change arriving on the instance timer's thread: stored and redrawn, no action.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // A value from a prompt: one whole edit for the host (begin, value, end).
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  // The parameter's default, normalised (snapped for stepped parameters); SetDirty(true) follows.
  void SetValueToDefault(int valIdx = kNoValIdx);
  // The value index under a point: 0 for this one-value control.
  virtual int GetValIdxForPos(float x, float y) const;

  // -- Redrawing. Limits the value to 0..1 (NaN becomes 0) and marks the control
  // for drawing. With triggerAction the parameter follows (the delegate's
  // SendParameterValueFromUI) and the action function runs. Any thread for
  // SetDirty(false); triggerAction only on the display thread.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  bool IsDirty() const { return mDirty.load(std::memory_order_acquire); }
  void SetClean() { mDirty.store(false, std::memory_order_release); }
  // Clears the mark and reports whether it was set (the editor's IsDirty takes
  // the marks, so a mark made while a frame is drawn stays for the next one).
  bool TakeDirty() { return mDirty.exchange(false, std::memory_order_acq_rel); }
  // The signature of the drawing calls this control made when last drawn (display
  // thread; the editor's IsDirty and Draw keep it).
  bool GetDrawnSignature(uint64_t& signature) const
  {
    signature = mDrawnSignature;
    return mHasDrawnSignature;
  }
  void SetDrawnSignature(uint64_t signature)
  {
    mDrawnSignature = signature;
    mHasDrawnSignature = true;
  }

  // -- Flags
  int GetTag() const { return mTag; }
  void SetTag(int tag) { mTag = tag; }
  bool IsHidden() const { return mHide; }
  void Hide(bool hide);
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  // A double click reaches such a control as a second press.
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  // Value entry (PromptUserInput) is off until a control switches it on.
  bool GetPromptEnabled() const { return mPromptEnabled; }
  void SetPromptEnabled(bool enabled) { mPromptEnabled = enabled; }

  const IBlend& GetBlend() const { return mBlend; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }
  const IText& GetText() const { return mText; }
  void SetText(const IText& text) { mText = text; }
  const IColor& GetHighlightColor() const { return mHighlightColor; }

  IActionFunction GetActionFunction() const { return mActionFunc; }
  void SetActionFunction(IActionFunction action) { mActionFunc = std::move(action); }

  // -- Value entry: a menu of the value names for choices and named switches,
  // else a text field holding the display string. Nothing without a parameter,
  // with valIdx < 0 or while prompting is off.
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

  // -- Owner. Set by IGraphics::AttachControl before OnAttached.
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetDelegate(IGEditorDelegate& delegate) { mDelegate = &delegate; }
  void SetGraphics(IGraphics* graphics) { mGraphics = graphics; }

protected:
  IRECT mRECT;
  IRECT mTargetRECT;
  IBlend mBlend;
  IText mText;
  IColor mHighlightColor = COLOR_WHITE;

private:
  IGraphics* mGraphics = nullptr;
  IGEditorDelegate* mDelegate = nullptr;
  int mParamIdx = kNoParameter;
  int mTag = kNoTag;
  std::atomic<double> mValue{0.0};
  std::atomic<bool> mDirty{true};
  uint64_t mDrawnSignature = 0;
  bool mHasDrawnSignature = false;
  bool mHide = false;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mMouseIsOver = false;
  bool mPromptEnabled = false;
  IActionFunction mActionFunc;
};

} // namespace iplug::igraphics
