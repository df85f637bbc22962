/*
 * Maps a normalised value to a 1-based frame and draws that frame of the control's strip centred
 * on its rectangle, taking the editor's scaled strip on a rescale.
 */
#include "IBitmapBase.h"

#include "IControl.h"
#include "IGraphics.h"

#include <cmath>

namespace iplug::igraphics
{

namespace
{
int LimitFrame(double frame, int nFrames)
{
  // The negated test also sends NaN to frame 1.
  if (!(frame >= 1.0))
    return 1;
  return frame > nFrames ? std::max(nFrames, 1) : static_cast<int>(frame);
}
} // namespace

int FrameForValue(double value, int nFrames)
{
  if (nFrames <= 1)
    return 1;
  // For N 5 and v 0.4, 4 * 0.4 + 0.5 = 2.1 truncates to 2, giving frame 3; the truncated variant
  // below gives trunc(1.6) + 1 = 2.
  return LimitFrame(std::trunc((nFrames - 1) * Clip01(value) + 0.5) + 1.0, nFrames);
}

int FrameForValueTruncated(double value, int nFrames)
{
  if (nFrames <= 1)
    return 1;
  return LimitFrame(std::trunc((nFrames - 1) * Clip01(value)) + 1.0, nFrames);
}

void IBitmapBase::DrawBitmap(IGraphics& g)
{
  if (!mControl || !mBitmap.IsValid())
    return;
  const IRECT& r = mControl->GetRECT();
  const float fw = static_cast<float>(mBitmap.FW());
  const float fh = static_cast<float>(mBitmap.FH());
  const float l = r.MW() - fw * 0.5f;
  const float t = r.MH() - fh * 0.5f;
  g.DrawBitmap(mBitmap, IRECT(l, t, l + fw, t + fh), FrameForValue(mControl->GetValue(), mBitmap.N()),
               &mControl->GetBlend());
}

void IBitmapBase::OnRescaleBitmap()
{
  if (mControl && mControl->GetUI())
    mBitmap = mControl->GetUI()->GetScaledBitmap(mBitmap);
}

} // namespace iplug::igraphics
