// The strip half of the bitmap controls: the strip, the rule from a value to
// a frame, and the swap to the editor's current resolution on a rescale.
#pragma once

#include "IBitmap.h"
#include "IGraphicsStructs.h"

namespace iplug::igraphics
{

class IControl;
class IGraphics;

// The 1-based frame of an N-frame strip for a normalised value, rounded to the
// nearest frame (knobs and switches): trunc((N - 1) v + 0.5) + 1 within 1..N.
// NaN counts as 0; a strip of 0 or 1 frames gives 1.
int FrameForValue(double value, int nFrames);
// The same truncated instead of rounded (needle meters): trunc((N - 1) v) + 1.
int FrameForValueTruncated(double value, int nFrames);

class IBitmapBase
{
public:
  explicit IBitmapBase(const IBitmap& bitmap)
    : mBitmap(bitmap)
  {}
  virtual ~IBitmapBase() = default;

  void AttachIControl(IControl* control) { mControl = control; }
  const IBitmap& GetBitmap() const { return mBitmap; }

  // Draws the frame for the control's value, centred on its rectangle, with
  // its blend. Nothing for a strip without frames.
  void DrawBitmap(IGraphics& g);
  // Takes the editor's copy of the strip at the current raster scale (display or main thread).
  void OnRescaleBitmap();

protected:
  IBitmap mBitmap;
  IControl* mControl = nullptr;
};

} // namespace iplug::igraphics
