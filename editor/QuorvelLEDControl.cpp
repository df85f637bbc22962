#include "editor/QuorvelLEDControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelLEDControl::QuorvelLEDControl(float x, float y, const IBitmap& glow)
  : IControl(IRECT::MakeXYWH(x, y, static_cast<float>(glow.FW()), static_cast<float>(glow.FH()))),
    mBitmap(glow)
{
  SetIgnoreMouse(true);
}

void QuorvelLEDControl::SetDisplayValue(double v)
{
  mValue.store(Clip01(v), std::memory_order_relaxed);
  SetDirty(false);
}

void QuorvelLEDControl::Draw(IGraphics& g)
{
  const IBlend blend(kBlendAdd, static_cast<float>(Clip01(GetDisplayValue())));
  g.DrawBitmap(mBitmap, mRECT, 1, &blend);
}

void QuorvelLEDControl::OnRescale()
{
  if (GetUI())
    mBitmap = GetUI()->GetScaledBitmap(mBitmap);
}

} // namespace iplug::igraphics
