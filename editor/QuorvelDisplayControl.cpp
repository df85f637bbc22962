/*
 * Stores a clipped display value for the timer thread to set and the display thread to read, and
 * gives the bitmap variant a frame-sized rectangle.
 */
#include "editor/QuorvelDisplayControl.h"

#include "igraphics/IGraphics.h"

namespace iplug::igraphics
{

QuorvelDisplayControl::QuorvelDisplayControl(const IRECT& bounds)
  : IControl(bounds)
{
  // Clicks pass through to the controls beneath.
  SetIgnoreMouse(true);
}

void QuorvelDisplayControl::SetDisplayValue(double v)
{
  // For example, 1.3 is stored as 1.0 and -0.2 as 0.
  mValue.store(Clip01(v), std::memory_order_relaxed);
  SetDirty(false);
}

QuorvelBitmapDisplayControl::QuorvelBitmapDisplayControl(float x, float y, const IBitmap& bitmap)
  : QuorvelDisplayControl(IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH()))),
    mBitmap(bitmap)
{}

// Without a UI there is nothing to rescale from, so the old bitmap is kept.
void QuorvelBitmapDisplayControl::OnRescale()
{
  if (GetUI())
    mBitmap = GetUI()->GetScaledBitmap(mBitmap);
}

} // namespace iplug::igraphics
