// A needle meter: one frame of a 101-frame strip, the gate detector's or the
// envelope follower's level. Frames are chosen by truncation, so the needle
// reaches its last frame only at full scale.
#pragma once

#include "editor/QuorvelDisplayControl.h"

namespace iplug::igraphics
{

class QuorvelNeedleControl : public QuorvelBitmapDisplayControl
{
public:
  QuorvelNeedleControl(float x, float y, const IBitmap& strip);

  void Draw(IGraphics& g) override;
};

} // namespace iplug::igraphics
