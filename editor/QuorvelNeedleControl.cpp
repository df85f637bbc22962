#include "editor/QuorvelNeedleControl.h"

#include "igraphics/IBitmapBase.h"
#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelNeedleControl::QuorvelNeedleControl(float x, float y, const IBitmap& strip)
  : IControl(IRECT::MakeXYWH(x, y, static_cast<float>(strip.FW()), static_cast<float>(strip.FH()))),
    mBitmap(strip)
{
  SetIgnoreMouse(true);
}

void QuorvelNeedleControl::SetDisplayValue(double v)
{
  mValue.store(Clip01(v), std::memory_order_relaxed);
  SetDirty(false);
}

void QuorvelNeedleControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mRECT, FrameForValueTruncated(GetDisplayValue(), mBitmap.N()));
}

void QuorvelNeedleControl::OnRescale()
{
  if (GetUI())
    mBitmap = GetUI()->GetScaledBitmap(mBitmap);
}

} // namespace iplug::igraphics
