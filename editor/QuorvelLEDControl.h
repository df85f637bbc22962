// A glow image laid additively over the panel with an opacity equal to its
// value: modulation activity, gate state, stage enables, limiter activity.
#pragma once

#include "editor/QuorvelDisplayControl.h"

namespace iplug::igraphics
{

class QuorvelLEDControl : public QuorvelBitmapDisplayControl
{
public:
  QuorvelLEDControl(float x, float y, const IBitmap& glow);

  void Draw(IGraphics& g) override;
};

} // namespace iplug::igraphics
