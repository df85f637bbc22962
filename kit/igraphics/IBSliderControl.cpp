/*
 * Builds and draws a two-strip slider. The bounds cover the larger frame of the two strips and the
 * track length, the handle moves inside mTrack, and a rescale swaps in both strips at the new
 * scale.
 */
#include "IBSliderControl.h"

#include "IGraphics.h"

namespace iplug::igraphics
{

namespace
{
// For a 20 x 30 handle, a 10 x 200 track and a length of 150 drawn vertically, w is 20 and h is
// 200, so the rectangle is 20 x 200, since the track image outreaches the length.
IRECT SliderBounds(float x, float y, float trackLength, const IBitmap& handle, const IBitmap& track,
                   EDirection direction)
{
  const float w = std::max<float>(handle.FW(), track.FW());
  const float h = std::max<float>(handle.FH(), track.FH());
  return direction == EDirection::Vertical ? IRECT(x, y, x + w, y + std::max(trackLength, h))
                                           : IRECT(x, y, x + std::max(trackLength, w), y + h);
}
} // namespace

IBSliderControl::IBSliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap,
                                 const IBitmap& trackBitmap, int paramIdx, EDirection direction, double gearing)
  : ISliderControlBase(SliderBounds(x, y, trackLength, handleBitmap, trackBitmap, direction), paramIdx, direction,
                       gearing,
                       static_cast<float>(direction == EDirection::Vertical ? handleBitmap.FH() : handleBitmap.FW())),
    IBitmapBase(handleBitmap),
    mTrackBitmap(trackBitmap)
{
  AttachIControl(this);
}

IRECT IBSliderControl::GetHandleBounds(double value) const
{
  const double v = Clip01(value);
  const float fw = static_cast<float>(mBitmap.FW());
  const float fh = static_cast<float>(mBitmap.FH());
  if (mDirection == EDirection::Vertical)
  {
    // Value 0 puts the handle at the bottom and 1 at the top. With mTrack from 0 to 200 and fh 30,
    // value 0.5 gives t = 200 - 30 - 0.5 * 170 = 85.
    const float t = mTrack.B - fh - static_cast<float>(v) * (mTrack.H() - fh);
    const float l = mTrack.MW() - fw * 0.5f;
    return IRECT(l, t, l + fw, t + fh);
  }
  const float l = mTrack.L + static_cast<float>(v) * (mTrack.W() - fw);
  const float t = mTrack.MH() - fh * 0.5f;
  return IRECT(l, t, l + fw, t + fh);
}

void IBSliderControl::Draw(IGraphics& g)
{
  if (mTrackBitmap.IsValid())
    g.DrawBitmap(mTrackBitmap, mRECT.GetCentredInside(mTrackBitmap.FW(), mTrackBitmap.FH()), 1, &mBlend);
  if (mBitmap.IsValid())
    g.DrawBitmap(mBitmap, GetHandleBounds(GetValue()), 1, &mBlend);
}

void IBSliderControl::OnRescale()
{
  OnRescaleBitmap();
  // The track strip is not held by IBitmapBase, so it is swapped here separately.
  if (GetUI())
    mTrackBitmap = GetUI()->GetScaledBitmap(mTrackBitmap);
}

void IBSliderControl::OnResize()
{
  // Keeps mTrack in step with the control's rectangle, which GetHandleBounds measures against.
  mTrack = mRECT;
}

} // namespace iplug::igraphics
