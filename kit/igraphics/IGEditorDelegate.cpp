#include "IGEditorDelegate.h"

#include "IParam.h"
#include "igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

IGEditorDelegate::~IGEditorDelegate()
{
  CloseWindow();
}

void* IGEditorDelegate::OpenWindow(void* parent)
{
  std::lock_guard lock(mEditorLock);
  CloseWindow();
  // A close already under way left its context: open that one again.
  if (mGraphics)
    return mGraphics->OpenWindow(parent);
  if (mMakeGraphicsFunc)
    mGraphics = mMakeGraphicsFunc();
  if (!mGraphics)
    return nullptr;
  mPanelWidth = mGraphics->Width();
  mPanelHeight = mGraphics->Height();
  if (mScreenScale != mGraphics->GetScreenScale())
    mGraphics->SetScreenScale(mScreenScale);
  if (mRememberedWidth != 0 && mRememberedHeight != 0 && mRememberedScale != 0.f)
    mGraphics->Resize(mRememberedWidth, mRememberedHeight, mRememberedScale, true);
  return mGraphics->OpenWindow(parent);
}

void IGEditorDelegate::CloseWindow()
{
  std::lock_guard lock(mEditorLock);
  if (mClosing)
    return;
  mClosing = true;
  OnUIClose();
  if (mGraphics)
  {
    mRememberedWidth = mGraphics->Width();
    mRememberedHeight = mGraphics->Height();
    mRememberedScale = mGraphics->GetDrawScale();
    mGraphics->CloseWindow();
    delete mGraphics;
    mGraphics = nullptr;
  }
  mClosing = false;
}

void IGEditorDelegate::LayoutUI(IGraphics* graphics)
{
  if (mLayoutFunc && graphics)
    mLayoutFunc(graphics);
}

void IGEditorDelegate::OnUIOpen()
{
  SendCurrentParamValuesFromDelegate();
}

void IGEditorDelegate::SendCurrentParamValuesFromDelegate()
{
  for (int i = 0; i < NParams(); ++i)
    SendCurrentParamValueFromDelegate(i);
}

void IGEditorDelegate::SetScreenScale(float scale)
{
  if (!std::isfinite(scale) || !(scale > 0.f) || scale > IGraphics::kMaxScreenScale)
    return;
  mScreenScale = scale;
  if (mGraphics)
    mGraphics->SetScreenScale(scale);
}

void IGEditorDelegate::OnParentWindowResize(int width, int height)
{
  if (!mGraphics)
    return;
  IGraphics& g = *mGraphics;
  const float p = g.GetPlatformWindowScale();
  if (!(p > 0.f) || width <= 0 || height <= 0)
    return;
  // Far above any window a scale can make, and small enough that the arithmetic
  // below stays within int: a larger size fits no scale either way.
  constexpr int kLargestHostSize = 1 << 24;
  width = std::min(width, kLargestHostSize);
  height = std::min(height, kLargestHostSize);
  const int w0 = static_cast<int>(std::trunc(static_cast<float>(width) / p));
  const int h0 = static_cast<int>(std::trunc(static_cast<float>(height) / p));

  // The logical size whose pixel size comes nearest to the host's.
  auto logicalTarget = [p](int pixels) {
    int l = static_cast<int>(std::ceil(static_cast<float>(pixels) / p));
    if (static_cast<int>(std::trunc(p * static_cast<float>(l - 1))) == pixels)
      --l;
    else if (static_cast<int>(std::trunc(p * static_cast<float>(l))) < pixels)
      ++l;
    return l;
  };
  const int lw = logicalTarget(width);
  const int lh = logicalTarget(height);
  // Scales are sought for the panel as the factory made it: after a size that no scale
  // fitted replaced the logical size, an ordinary size shows the panel again as a new
  // editor at that size would, not inside the bands of the odd one.
  const int W = mPanelWidth > 0 ? mPanelWidth : g.Width();
  const int H = mPanelHeight > 0 ? mPanelHeight : g.Height();
  auto fits = [&](float s) {
    return IGraphics::PixelSize(W, s, p) == width && IGraphics::PixelSize(H, s, p) == height;
  };
  auto inRange = [&](float s) { return s >= g.GetMinScale() && s <= g.GetMaxScale(); };
  const float c =
      std::clamp(std::max(static_cast<float>(lw) / W, static_cast<float>(lh) / H), g.GetMinScale(), g.GetMaxScale());
  for (float s : {g.GetDrawScale(), c, std::nextafterf(c, 0.f), std::nextafterf(c, c + 1.f)})
  {
    if (inRange(s) && fits(s))
    {
      g.Resize(W, H, s, false);
      return;
    }
  }
  g.Resize(w0, h0, 1.f, false);
}

void IGEditorDelegate::GetNextWindowSize(int panelWidth, int panelHeight, int& width, int& height) const
{
  const bool remembered = mRememberedWidth != 0 && mRememberedHeight != 0 && mRememberedScale != 0.f;
  const float scale = remembered ? mRememberedScale : 1.f;
  width = IGraphics::PixelSize(remembered ? mRememberedWidth : panelWidth, scale, mScreenScale);
  height = IGraphics::PixelSize(remembered ? mRememberedHeight : panelHeight, scale, mScreenScale);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  std::lock_guard lock(mEditorLock);
  if (!mGraphics)
    return;
  if (!normalized)
  {
    const IParam* param = GetParam(paramIdx);
    if (!param)
      return;
    value = param->ToNormalized(value);
  }
  mGraphics->SetParamValueFromDelegate(paramIdx, value);
}

void IGEditorDelegate::SendCurrentParamValueFromDelegate(int paramIdx)
{
  std::lock_guard lock(mEditorLock);
  if (mGraphics)
    mGraphics->TakeParamValue(paramIdx);
}

} // namespace iplug::igraphics
