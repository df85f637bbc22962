// A needle meter: one frame of a 101-frame strip, the gate detector's or the
// envelope follower's level. Frames are chosen by truncation, so the needle
// reaches its last frame only at full scale. The idle hook sets the value on
// the instance timer's thread; the display thread draws. The value is an
// atomic, written and read whole.
#pragma once

#include "igraphics/IBitmap.h"
#include "igraphics/IControl.h"

#include <atomic>

namespace iplug::igraphics
{

class QuorvelNeedleControl : public IControl
{
public:
  // Rectangle (x, y, x + frame width, y + frame height); ignores the mouse.
  QuorvelNeedleControl(float x, float y, const IBitmap& strip);

  // Timer thread: the value limited to 0..1, redrawn without an action.
  void SetDisplayValue(double v);
  double GetDisplayValue() const { return mValue.load(std::memory_order_relaxed); }

  void Draw(IGraphics& g) override;
  // Takes the editor's copy of the image at the new resolution, as the knobs do.
  void OnRescale() override;

private:
  IBitmap mBitmap;
  std::atomic<double> mValue{0.0};
};

} // namespace iplug::igraphics
