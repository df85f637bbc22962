/*
 * Runs the editor context. It owns the attached controls plus a popup-menu control and a
 * text-entry control, and routes mouse, wheel and key events to the topmost hit control. It keeps
 * presses as per-touch captures, each with a host gesture, and picks the controls to repaint by
 * comparing drawing signatures. It resizes the panel by logical size and draw scale within window
 * limits. Each input that can change a parameter control runs inside a value turn and first
 * reloads the parameter's current value. Value entry runs from PromptUserInput through the menu or
 * text field back to the SetControlValueAfter methods.
 */
#include "IGraphics.h"

#include "IGEditorDelegate.h"
#include "IParam.h"
#include "IPopupMenuControl.h"
#include "ITextEntryControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace iplug::igraphics
{

// A non-finite scale becomes 1; a finite one is clamped to the default scale limits.
IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : mDelegate(dlg),
    mWidth(w),
    mHeight(h),
    mFPS(fps),
    mDrawScale(scale)
{
  // In the body: the limits are members declared after the draw scale.
  mDrawScale = std::isfinite(scale) ? std::clamp(scale, mMinScale, mMaxScale) : 1.f;
  RetainCaches();
}

IGraphics::~IGraphics()
{
  // The captures are dropped without the handling in ReleaseMouseCapture, so no control hears a
  // mouse-up and no gesture is ended here.
  mCaptures.clear();
  mMouseOver = nullptr;
  mInTextEntry = mInPopupMenu = nullptr;
  mControls.clear();
  mPopupControl.reset();
  mTextEntryControl.reset();
  ReleaseCaches();
}

// ---- Size and scale ---------------------------------------------------------------------

int IGraphics::GetRasterScale() const
{
  // The raster scale is the product rounded up, and at least 1: screen scale 1.5 with draw scale
  // 1.2 gives 1.8, so 2.
  const float product = mScreenScale * mDrawScale;
  return std::max(1, static_cast<int>(std::ceil(product)));
}

void IGraphics::SetScaleConstraints(float lo, float hi)
{
  // Limits are taken only as a finite, positive, ordered pair, otherwise the old ones stay; the
  // current draw scale is not clamped again here.
  if (std::isfinite(lo) && std::isfinite(hi) && lo > 0.f && lo <= hi)
    mMinScale = lo, mMaxScale = hi;
}

int IGraphics::PixelSize(int logical, float drawScale, float screenScale)
{
  // Each scale truncates on its own: 101 logical units at draw scale 1.5 give 151 (from 151.5),
  // and screen scale 2 then gives 302; a result of 1 or less becomes 1.
  const float px = std::trunc(std::trunc(static_cast<float>(logical) * drawScale) * screenScale);
  return px > 1.f ? static_cast<int>(px) : 1;
}

float IGraphics::LimitDrawScale(int w, int h, float scale, float screenScale) const
{
  auto fits = [&](float s) {
    const long pw = PixelSize(w, s, screenScale);
    const long ph = PixelSize(h, s, screenScale);
    return pw <= kMaxWindowSide && ph <= kMaxWindowSide && pw * ph <= kMaxWindowPixels;
  };
  if (fits(scale))
    return scale;
  // An estimate from the limits, then down float by float past the truncations.
  const double wp = std::max(1.0, static_cast<double>(w) * screenScale);
  const double hp = std::max(1.0, static_cast<double>(h) * screenScale);
  float s = static_cast<float>(std::min(
      {kMaxWindowSide / wp, kMaxWindowSide / hp, std::sqrt(static_cast<double>(kMaxWindowPixels) / (wp * hp))}));
  // The estimate is never allowed above the requested scale, so this function only ever lowers a
  // scale.
  s = std::min(s, scale);
  while (s > mMinScale && !fits(s))
    s = std::nextafterf(s, 0.f);
  // The result never goes below the minimum scale, even when the window at that scale still
  // exceeds the limits.
  return std::max(s, mMinScale);
}

void IGraphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  // The delegate may first adjust the logical size; the scale is then clamped (a non-finite one
  // keeps the current scale) and lowered until the window fits.
  mDelegate.ConstrainEditorResize(w, h);
  scale = std::isfinite(scale) ? std::clamp(scale, mMinScale, mMaxScale) : mDrawScale;
  scale = LimitDrawScale(w, h, scale, mScreenScale);
  // When size and scale are already current, nothing happens and the host is not asked.
  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;
  // The host is asked first: a size it refuses is not taken, and the window stays at
  // the size the host gave it.
  if (!mDelegate.EditorResizeFromUI(PixelSize(w, scale, mScreenScale), PixelSize(h, scale, mScreenScale),
                                    needsPlatformResize))
    return;
  // A drag resize keeps its capture so that the corner control goes on receiving the drag.
  if (!mResizingInProcess)
    ReleaseMouseCapture();
  // Any open menu or text field is dismissed before the layout changes.
  EndValueEntry();
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  PlatformResize(false);
  // Controls hear OnResize only after the new size and scale are stored.
  ForAllControls([](IControl& c) { c.OnResize(); });
  // Outside a drag the strips are chosen again at once, as a drag's end chooses them.
  if (!mResizingInProcess)
    RescaleControls();
  // Marking all dirty makes the next IsDirty repaint every control without comparing signatures.
  SetAllControlsDirty();
  DrawResize();
}

void IGraphics::OnDragResize(float x, float y)
{
  // A press at zero or below, or NaN, gives no usable ratio, so the drag is ignored.
  if (!(mMouseDownX > 0.f) || !(mMouseDownY > 0.f))
    return;
  // The logical size stays the same and the scale follows the smaller drag ratio: pressed at (200,
  // 100) and dragged to (300, 120) at scale 1, min(1.5, 1.2) gives 1.2.
  Resize(mWidth, mHeight, mDrawScale * std::min(x / mMouseDownX, y / mMouseDownY), true);
}

void IGraphics::EndDragResize()
{
  // During a drag, Resize skips RescaleControls, so controls reload their strips once, here, at
  // the final scale.
  mResizingInProcess = false;
  RescaleControls();
  SetAllControlsDirty();
}

void IGraphics::SetScreenScale(float scale)
{
  // These are the same limits as the delegate's SetScreenScale; NaN fails the > test.
  if (!std::isfinite(scale) || !(scale > 0.f) || scale > kMaxScreenScale)
    return;
  EndValueEntry();
  mScreenScale = scale;
  // Only the draw scale is lowered to keep the window within limits, and the logical size is kept;
  // the host's answer to the new pixel size is not checked here.
  mDrawScale = LimitDrawScale(mWidth, mHeight, mDrawScale, scale);
  mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight(), true);
  PlatformResize(false);
  RescaleControls();
  SetAllControlsDirty();
  DrawResize();
}

void IGraphics::RescaleControls()
{
  // A close waits for the display thread: what it no longer shows is not loaded.
  ForAllControls([this](IControl& c) {
    // The flag is read per control, so a close that begins midway stops the remaining loads.
    if (!mClosing.load(std::memory_order_acquire))
      c.OnRescale();
  });
}

// ---- Controls ---------------------------------------------------------------------------

template <class F>
void IGraphics::ForAllControls(F&& func)
{
  // The order is attached controls first, then the popup, then the text entry, which matches Draw,
  // where those two are painted last while active.
  for (auto& control : mControls)
    func(*control);
  if (mPopupControl)
    func(*mPopupControl);
  if (mTextEntryControl)
    func(*mTextEntryControl);
}

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group)
{
  (void)group;
  if (!control)
    return nullptr;
  // Only non-negative tags must be unique; a duplicate is reported on stderr and the control is
  // still attached, untagged.
  if (tag >= 0 && GetControlWithTag(tag))
  {
    std::fprintf(stderr, "IGraphics: tag %d is already attached; the control stays untagged\n", tag);
    tag = kNoTag;
  }
  control->SetTag(tag);
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  // The control is held by mControls from here on, and is destroyed when the list is cleared by
  // RemoveAllControls or the destructor; delegate and graphics are already set, so OnAttached can
  // use them.
  mControls.emplace_back(control);
  control->OnAttached();
  return control;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  // Negative tags never match, and when tags repeat the first control attached with the tag is
  // returned.
  if (tag < 0)
    return nullptr;
  for (const auto& control : mControls)
    if (control->GetTag() == tag)
      return control.get();
  return nullptr;
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

void IGraphics::ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func)
{
  if (paramIdx == kNoParameter)
    return;
  // Every control bound to the parameter is visited, so several controls can show one parameter.
  for (auto& control : mControls)
    if (control->GetParamIdx() == paramIdx)
      func(*control);
}

void IGraphics::SetParamValueFromDelegate(int paramIdx, double normalized)
{
  std::lock_guard lock(mValueLock);
  ForControlWithParam(paramIdx, [normalized](IControl& c) { c.SetValueFromDelegate(normalized); });
}

void IGraphics::TakeParamValue(int paramIdx)
{
  // Read under the lock, so that no edit comes between the reading and the storing.
  std::lock_guard lock(mValueLock);
  if (const IParam* param = mDelegate.GetParam(paramIdx))
    SetParamValueFromDelegate(paramIdx, param->GetNormalized());
}

std::unique_lock<std::recursive_mutex> IGraphics::ValueTurn(const IControl& control)
{
  // Only a parameter's control exchanges values with the host; any other control's input
  // (the grip's rescale, the value entry's paste) runs without the lock.
  if (control.GetParamIdx() == kNoParameter)
    return {};
  return std::unique_lock(mValueLock);
}

void IGraphics::StartFromParamValue(IControl& control)
{
  // The control's value is reloaded before each input, so an edit starts from the parameter's
  // current value; SetValueFromDelegate redraws only when the value differs.
  if (const IParam* param = control.GetParam())
    control.SetValueFromDelegate(param->GetNormalized());
}

void IGraphics::RemoveAllControls()
{
  // Captures are released first, so each pressed control gets its mouse-up and its gesture ends
  // before the controls are deleted.
  ReleaseMouseCapture();
  mMouseOver = nullptr;
  mInTextEntry = mInPopupMenu = nullptr;
  mControls.clear();
  mPopupControl.reset();
  mTextEntryControl.reset();
}

void IGraphics::SetAllControlsDirty()
{
  // mAllDirty tells the next IsDirty to take every dirty control without a signature comparison.
  mAllDirty.store(true, std::memory_order_release);
  ForAllControls([](IControl& c) { c.SetDirty(false); });
}

void IGraphics::SetAllControlsClean()
{
  ForAllControls([](IControl& c) { c.SetClean(); });
}

void IGraphics::AttachPopupMenuControl(const IText& text, const IRECT& bounds)
{
  // The popup is kept apart from mControls, so it has no tag, GetControl never returns it, and
  // input reaches it only while it is active; a second call replaces the previous one.
  mPopupControl = std::make_unique<IPopupMenuControl>(text, bounds);
  mPopupControl->SetDelegate(mDelegate);
  mPopupControl->SetGraphics(this);
}

void IGraphics::AttachTextEntryControl()
{
  mTextEntryControl = std::make_unique<ITextEntryControl>();
  mTextEntryControl->SetDelegate(mDelegate);
  mTextEntryControl->SetGraphics(this);
}

IControl* IGraphics::GetCapturedControl() const
{
  // When several touches are down, the first capture made stands for all of them.
  return mCaptures.empty() ? nullptr : mCaptures.front().control;
}

// ---- Input ------------------------------------------------------------------------------

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  // An active text field or menu takes every point, even outside its bounds; otherwise the last
  // attached visible control that accepts the mouse and is hit wins, so later controls lie on top.
  if (mTextEntryControl && mTextEntryControl->GetActive())
    return mTextEntryControl.get();
  if (mPopupControl && mPopupControl->GetActive())
    return mPopupControl.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    IControl& c = **it;
    if (!c.IsHidden() && !c.GetIgnoreMouse() && c.IsHit(x, y))
      return &c;
  }
  return nullptr;
}

IGraphics::Capture* IGraphics::FindCapture(ITouchID touch)
{
  for (Capture& c : mCaptures)
    if (c.touch == touch)
      return &c;
  return nullptr;
}

void IGraphics::BeginGesture(IControl& control, int& gestureParam)
{
  // A gesture begins only when the parameter exists in the delegate; gestureParam records which
  // one, so EndGesture ends that same parameter even if the control is rebound meanwhile.
  gestureParam = control.GetParam() ? control.GetParamIdx() : kNoParameter;
  if (gestureParam != kNoParameter)
    mDelegate.BeginInformHostOfParamChangeFromUI(gestureParam);
}

void IGraphics::EndGesture(int& gestureParam)
{
  if (gestureParam != kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(gestureParam);
  // Reset so that a second EndGesture on the same capture sends nothing.
  gestureParam = kNoParameter;
}

void IGraphics::OnMouseDown(const std::vector<IMouseInfo>& points)
{
  for (const IMouseInfo& p : points)
  {
    // While a text field is active, the first point decides everything and the rest of the batch
    // is dropped.
    if (mTextEntryControl && mTextEntryControl->GetActive())
    {
      // A click outside the field commits it and goes no further.
      if (mTextEntryControl->IsHit(p.x, p.y))
        mTextEntryControl->OnMouseDown(p.x, p.y, p.ms);
      else
        mTextEntryControl->CommitEdit();
      return;
    }
    if (mPopupControl && mPopupControl->GetActive())
    {
      mPopupControl->OnMouseDown(p.x, p.y, p.ms);
      return;
    }
    // The press point is kept only for single-point presses; it is the reference for drag resizing
    // and the position that ReleaseMouseCapture reports.
    if (points.size() == 1)
      mMouseDownX = p.x, mMouseDownY = p.y;
    IControl* control = GetMouseControl(p.x, p.y);
    if (!control)
      continue;
    // The right button on a parameter control offers its context menu, which has no items here.
    if (p.ms.R && control->GetParamIdx() != kNoParameter)
      continue;
    Capture* capture = FindCapture(p.ms.touchID);
    if (!capture)
      capture = &mCaptures.emplace_back();
    else
    {
      // The previous press's release never came: it ends here as that release would.
      const auto turn = ValueTurn(*capture->control);
      capture->control->OnMouseUp(p.x, p.y, IMouseMod());
      EndGesture(capture->gestureParam);
    }
    capture->touch = p.ms.touchID;
    capture->control = control;
    // Order matters: the value turn is taken, the gesture begun and the value reloaded before the
    // control sees the press, so whatever it sets during the press belongs to the gesture.
    const auto turn = ValueTurn(*control);
    BeginGesture(*control, capture->gestureParam);
    StartFromParamValue(*control);
    control->OnMouseDown(p.x, p.y, p.ms);
  }
}

void IGraphics::OnMouseUp(const std::vector<IMouseInfo>& points)
{
  for (const IMouseInfo& p : points)
  {
    Capture* capture = FindCapture(p.ms.touchID);
    if (!capture)
      continue;
    IControl* control = capture->control;
    int gestureParam = capture->gestureParam;
    // Pointer arithmetic on data() turns the found capture into an index; control and gesture were
    // copied first because the pointer is invalid after the erase, and a release reached from
    // OnMouseUp no longer finds this capture.
    mCaptures.erase(mCaptures.begin() + (capture - mCaptures.data()));
    const auto turn = ValueTurn(*control);
    control->OnMouseUp(p.x, p.y, p.ms);
    EndGesture(gestureParam);
  }

  // A drag resize ends on any release.
  if (mResizingInProcess)
  {
    EndDragResize();
    mResizeShiftHeld = false;
  }
  // A positive pending raster scale is applied now as a one-step drag: Resize keeps captures and
  // skips the rescale, and EndDragResize then rescales once.
  if (mPendingRasterScale > 0.f)
  {
    mResizingInProcess = true;
    const float scale = mPendingRasterScale;
    mPendingRasterScale = 0.f;
    mResizeShiftHeld = false;
    Resize(mWidth, mHeight, scale, true);
    EndDragResize();
  }
  // After a single mouse release, hover is refreshed for the control now under the pointer;
  // touches have no hover.
  if (points.size() == 1 && !points.front().ms.IsTouch())
    OnMouseOver(points.front().x, points.front().y, points.front().ms);
}

void IGraphics::OnMouseDrag(const std::vector<IMouseInfo>& points)
{
  // During a drag resize, a single-point drag goes only to the resize, with its Shift state
  // recorded.
  if (mResizingInProcess && points.size() == 1)
  {
    mResizeShiftHeld = points.front().ms.S;
    OnDragResize(points.front().x, points.front().y);
    return;
  }
  for (const IMouseInfo& p : points)
  {
    if (mTextEntryControl && mTextEntryControl->GetActive())
    {
      mTextEntryControl->OnMouseDrag(p.x, p.y, p.dX, p.dY, p.ms);
      continue;
    }
    Capture* capture = FindCapture(p.ms.touchID);
    // Drag events with no movement are not passed on.
    if (capture && (p.dX != 0.f || p.dY != 0.f))
    {
      const auto turn = ValueTurn(*capture->control);
      capture->control->OnMouseDrag(p.x, p.y, p.dX, p.dY, p.ms);
    }
  }
}

bool IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return false;
  // Value-entry controls, and controls that ask for it, get the double click as a fresh press
  // through OnMouseDown.
  if (control == mTextEntryControl.get() || control == mPopupControl.get() || control->GetMouseDblAsSingleClick())
  {
    IMouseInfo info;
    info.x = x, info.y = y, info.ms = mod;
    OnMouseDown({info});
    return true;
  }
  // A right double click on a parameter control is swallowed, as the right press is.
  if (mod.R && control->GetParamIdx() != kNoParameter)
    return true;
  {
    // The default double click (reset to default) runs as one complete gesture within a value
    // turn.
    const auto turn = ValueTurn(*control);
    int gestureParam = kNoParameter;
    BeginGesture(*control, gestureParam);
    StartFromParamValue(*control);
    control->OnMouseDblClick(x, y, mod);
    EndGesture(gestureParam);
  }
  // Any capture still held is then released, with its mouse-up and gesture end.
  ReleaseMouseCapture();
  return true;
}

bool IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y);
  // An active menu receives hover even while mouse-over tracking is off.
  if (control == mPopupControl.get() && control)
  {
    control->OnMouseOver(x, y, mod);
    return true;
  }
  // With tracking off, only whether a control lies under the point is reported.
  if (!mEnableMouseOver)
    return control != nullptr;
  // The old control hears OnMouseOut before the new one hears OnMouseOver.
  if (mMouseOver && mMouseOver != control)
    mMouseOver->OnMouseOut();
  mMouseOver = control;
  if (control)
    control->OnMouseOver(x, y, mod);
  return control != nullptr;
}

void IGraphics::OnMouseOut()
{
  if (mMouseOver)
    mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  IControl* control = GetMouseControl(x, y);
  // Value-entry controls and positions without a value index ignore the wheel.
  if (!control || control == mPopupControl.get() || control == mTextEntryControl.get() ||
      control->GetValIdxForPos(x, y) == kNoValIdx)
    return;
  // Each wheel step is a value of its own, without a gesture.
  const auto turn = ValueTurn(*control);
  StartFromParamValue(*control);
  control->OnMouseWheel(x, y, mod, delta);
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return false;
  // Keys for the value entry skip the value turn and the gesture, and always count as handled.
  if (control == mTextEntryControl.get() || control == mPopupControl.get())
    return control->OnKeyDown(x, y, key), true;
  const auto turn = ValueTurn(*control);
  int gestureParam = kNoParameter;
  // A key press is a one-step gesture, begun and ended around the single OnKeyDown, whether or not
  // the control handles it.
  BeginGesture(*control, gestureParam);
  StartFromParamValue(*control);
  const bool handled = control->OnKeyDown(x, y, key);
  EndGesture(gestureParam);
  return handled;
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return false;
  // Key up gets a value turn but no gesture and no reload from the parameter.
  const auto turn = ValueTurn(*control);
  return control->OnKeyUp(x, y, key);
}

void IGraphics::OnDrop(const char* str, float x, float y)
{
  // Drops go to the control under the point, without a value turn or gesture.
  if (IControl* control = GetMouseControl(x, y))
    control->OnDrop(str);
}

void IGraphics::OnDropMultiple(const std::vector<const char*>& paths, float x, float y)
{
  if (IControl* control = GetMouseControl(x, y))
    control->OnDropMultiple(paths);
}

void IGraphics::ReleaseMouseCapture()
{
  // Taken out first: ending a gesture may lead back here. A capture lost before its
  // release (a host resize, the window closing) ends as the release would have: the
  // control hears of it, then its gesture ends.
  std::vector<Capture> captures;
  captures.swap(mCaptures);
  for (Capture& c : captures)
  {
    const auto turn = ValueTurn(*c.control);
    // The reported position is the last single-point press position, not where the pointer is now.
    c.control->OnMouseUp(mMouseDownX, mMouseDownY, IMouseMod());
    EndGesture(c.gestureParam);
  }
  // A drag resize ends too, at the size it reached: a snap now would resize a window
  // that may be closing, and left pending it would wait for an unrelated release.
  if (mResizingInProcess && !captures.empty())
    EndDragResize();
  // A pending raster scale is discarded and a hidden cursor is shown again.
  mPendingRasterScale = 0.f;
  mResizeShiftHeld = false;
  if (mCursorHidden)
    HideMouseCursor(false, false);
}

// ---- Value entry ------------------------------------------------------------------------

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param)
    return;
  // Enums and named bools with a positive step get a menu; any other parameter, or a zero step,
  // gets a text field holding the current display string.
  const bool named =
      param->Type() == IParam::kTypeEnum || (param->Type() == IParam::kTypeBool && param->NDisplayTexts() > 0);
  if (named && param->GetStep() > 0.0)
  {
    IPopupMenu menu(param->GetName());
    // The row count is range over step, rounded, plus one: range 4 and step 1 give 5 rows, for min
    // through min+4.
    const int n = static_cast<int>(std::lround(param->GetRange() / param->GetStep())) + 1;
    for (int i = 0; i < n; ++i)
    {
      char text[128];
      param->GetDisplay(param->GetMin() + i * param->GetStep(), text, sizeof text, false);
      menu.AddItem(text);
    }
    // The current value's row is found the same way: with step 1, value min+2 checks row 2.
    menu.CheckItem(static_cast<int>(std::lround((param->Value() - param->GetMin()) / param->GetStep())));
    CreatePopupMenu(control, menu, bounds, valIdx);
    return;
  }
  char text[128];
  param->GetDisplay(param->Value(), text, sizeof text, false);
  CreateTextEntry(control, control.GetText(), bounds, text, valIdx);
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  // Without a popup control (OpenWindow attaches one) the prompt is dropped; mPromptValIdx carries
  // the value index to the completion.
  if (!mPopupControl)
    return;
  mInPopupMenu = &control;
  mPromptValIdx = valIdx;
  mPopupControl->CreatePopupMenu(menu, bounds);
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  if (!mTextEntryControl)
    return;
  mInTextEntry = &control;
  mPromptValIdx = valIdx;
  mTextEntryControl->CreateTextEntry(bounds, text, str ? str : "");
}

void IGraphics::SetControlValueAfterPopupMenu(IPopupMenu* menu)
{
  IControl* control = mInPopupMenu;
  mInPopupMenu = nullptr;
  // The pending control is cleared before use, so a completion applies at most once; a cancelled
  // menu, with a chosen index below 0, applies nothing.
  if (control && menu && menu->GetChosenItemIdx() >= 0)
  {
    const auto turn = ValueTurn(*control);
    control->OnPopupMenuSelection(menu, mPromptValIdx);
  }
}

void IGraphics::SetControlValueAfterTextEdit(const char* str)
{
  IControl* control = mInTextEntry;
  mInTextEntry = nullptr;
  // A null string is treated as a cancel, and the pending control is still cleared.
  if (control && str)
  {
    const auto turn = ValueTurn(*control);
    control->OnTextEntryCompletion(str, mPromptValIdx);
  }
}

void IGraphics::EndValueEntry()
{
  if (mTextEntryControl)
    mTextEntryControl->DismissEdit();
  if (mPopupControl)
    mPopupControl->Dismiss();
}

void IGraphics::ForceEndUserEdit()
{
  // Only an active text field is committed; an open menu is left as it is.
  if (mTextEntryControl && mTextEntryControl->GetActive())
    mTextEntryControl->CommitEdit();
}

// ---- Drawing ----------------------------------------------------------------------------

IRECT IGraphics::GetControlClipRECT(const IControl& control) const
{
  // The bounds are padded by 0.75 and pixel-aligned at the total scale; this one rectangle is both
  // the dirty area in IsDirty and the clip in DrawControl.
  return control.GetRECT().GetPadded(0.75f).GetPixelAligned(GetTotalScale());
}

namespace
{
// What a hidden control leaves in its place: nothing it draws when shown again.
constexpr uint64_t kHiddenSignature = 0;
} // namespace

uint64_t IGraphics::LookAtDrawing(IControl& control)
{
  if (control.IsHidden())
    return kHiddenSignature;
  // Draw runs with mSignatureOnly set, and its calls are summed into a signature that IsDirty
  // compares with the last drawn one.
  DrawSignature signature;
  mSignature = &signature;
  mSignatureOnly = true;
  control.Draw(*this);
  mSignature = nullptr;
  mSignatureOnly = false;
  return signature.Value();
}

bool IGraphics::IsDirty(IRECTList& rects)
{
  const bool all = mAllDirty.exchange(false, std::memory_order_acq_rel);
  bool dirty = false;
  ForAllControls([&](IControl& c) {
    // An empty rectangle is dropped after its mark is already taken, so it is not asked again next
    // frame.
    if (!c.TakeDirty() || c.GetRECT().Empty())
      return;
    // The value entry's controls draw only while open; they are always taken.
    uint64_t drawn = 0;
    const bool entry = &c == mPopupControl.get() || &c == mTextEntryControl.get();
    // A dirty control whose drawing calls match the last drawn signature is skipped, so a value
    // change that draws the same thing repaints nothing; after SetAllControlsDirty, for entry
    // controls, or before a first draw, no comparison is made.
    if (!all && !entry && c.GetDrawnSignature(drawn) && LookAtDrawing(c) == drawn)
      return;
    rects.Add(GetControlClipRECT(c));
    dirty = true;
  });
  rects.Optimize();
  return dirty;
}

void IGraphics::DrawControl(IControl& control, const IRECT& region)
{
  if (control.IsHidden())
  {
    // Once shown, the control's drawing is then compared against this hidden signature rather than
    // against what it drew before hiding.
    control.SetDrawnSignature(kHiddenSignature);
    return;
  }
  // A control that lies wholly outside this region is skipped.
  const IRECT clip = GetControlClipRECT(control).Intersect(region);
  if (clip.Empty())
    return;
  PushClip(clip);
  DrawSignature signature;
  mSignature = &signature;
  control.Draw(*this);
  mSignature = nullptr;
  // Each real draw stores the signature of what was drawn, for the next IsDirty to compare
  // against.
  control.SetDrawnSignature(signature.Value());
  PopClip();
}

void IGraphics::Draw(IRECTList& rects)
{
  const IRECT window(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight));
  BeginDraw();
  // Regions are cut to the window, and in each one every attached control is drawn in attach
  // order, then the menu and text field on top while active.
  for (int i = 0; i < rects.Size(); ++i)
  {
    const IRECT region = rects.Get(i).Intersect(window);
    if (region.Empty())
      continue;
    BeginRegion(region);
    for (auto& control : mControls)
      DrawControl(*control, region);
    if (mPopupControl && mPopupControl->GetActive())
      DrawControl(*mPopupControl, region);
    if (mTextEntryControl && mTextEntryControl->GetActive())
      DrawControl(*mTextEntryControl, region);
    EndRegion();
  }
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame, const IBlend* blend)
{
  if (!bitmap.IsValid())
    return;
  const int n = bitmap.N();
  // Frames are 1-based and clamped: frame 3 of a vertical strip with 40-pixel frames takes source
  // rows 80 to 120, and frame 0 or N+1 falls back to the first or last frame.
  frame = std::clamp(frame, 1, n);
  const float fw = static_cast<float>(bitmap.FW());
  const float fh = static_cast<float>(bitmap.FH());
  if (fw <= 0.f || fh <= 0.f)
    return;
  const float offset = static_cast<float>(frame - 1);
  const IRECT src = bitmap.GetFramesAreHorizontal() ? IRECT::MakeXYWH(offset * fw, 0.f, fw, fh)
                                                    : IRECT::MakeXYWH(0.f, offset * fh, fw, fh);
  DrawBitmapRegion(bitmap, dest, src, blend);
}

void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                               const IBlend* blend, float thickness)
{
  // The angle is in degrees, with 0 pointing up and values turning clockwise on the y-down canvas:
  // 0 gives t = -π/2, a line straight up from the centre, and 90 runs to the right.
  const float t = (angle - 90.f) / 180.f * static_cast<float>(M_PI);
  const float c = std::cos(t);
  const float s = std::sin(t);
  DrawLine(color, cx + c * rMin, cy + s * rMin, cx + c * rMax, cy + s * rMax, blend, thickness);
}

// ---- Cursor -----------------------------------------------------------------------------

ECursor IGraphics::SetMouseCursor(ECursor cursor)
{
  const ECursor previous = mCursorType;
  // Only the cursor type is recorded; the previous one is returned.
  mCursorType = cursor;
  return previous;
}

void IGraphics::HideMouseCursor(bool hide, bool lock)
{
  (void)lock;
  // The lock argument is ignored; the flag alone lets ReleaseMouseCapture show the cursor again.
  mCursorHidden = hide;
}

// ---- Window -----------------------------------------------------------------------------

void* IGraphics::OpenWindow(void* parent)
{
  (void)parent;
  // The old view is destroyed first, then fresh menu and text-entry controls replace any old ones
  // before layout. The delegate lays out the controls and pushes every parameter value, and all
  // are marked dirty for a full first paint. The parent is unused, and the context itself is
  // returned as the handle.
  CloseWindow();
  AttachPopupMenuControl(DEFAULT_TEXT, IRECT());
  AttachTextEntryControl();
  OnViewInitialized(nullptr);
  mDelegate.LayoutUI(this);
  mDelegate.OnUIOpen();
  SetAllControlsDirty();
  return this;
}

void IGraphics::CloseWindow()
{
  // Only the view is destroyed here; the controls stay attached until RemoveAllControls or the
  // destructor.
  OnViewDestroyed();
}

} // namespace iplug::igraphics
