// A switch drawn from a frame strip. A click steps by one frame of the strip
// (1 / (N - 1), or 1 for a one-frame strip) and wraps past the last to 0.
#pragma once

#include "IBitmapBase.h"
#include "ISwitchControlBase.h"

namespace iplug::igraphics
{

class IBSwitchControl : public ISwitchControlBase, public IBitmapBase
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { OnRescaleBitmap(); }
};

} // namespace iplug::igraphics
