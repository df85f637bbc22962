// The base of the panel's display controls, which no parameter drives: a value
// 0..1 that the idle hook sets on the instance timer's thread while the
// display thread draws (an atomic, written and read whole), and a rectangle
// the mouse passes through. The LED and the needle meter also draw from an
// image that follows the editor's resolution.
#pragma once

#include "igraphics/IBitmap.h"
#include "igraphics/IControl.h"

#include <atomic>

namespace iplug::igraphics
{

class QuorvelDisplayControl : public IControl
{
public:
  explicit QuorvelDisplayControl(const IRECT& bounds);

  // Timer thread: the value limited to 0..1, redrawn without an action.
  void SetDisplayValue(double v);
  double GetDisplayValue() const { return mValue.load(std::memory_order_relaxed); }

private:
  std::atomic<double> mValue{0.0};
};

class QuorvelBitmapDisplayControl : public QuorvelDisplayControl
{
public:
  // Rectangle (x, y, x + frame width, y + frame height).
  QuorvelBitmapDisplayControl(float x, float y, const IBitmap& bitmap);

  // Takes the editor's copy of the image at the new resolution, as the knobs do.
  void OnRescale() override;

protected:
  IBitmap mBitmap;
};

} // namespace iplug::igraphics
