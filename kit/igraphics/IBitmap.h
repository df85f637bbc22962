// A frame strip as controls hold it. The decoded pixels (APIBitmap) belong to
// the drawing back end and are shared: the process-wide bitmap cache and every
// IBitmap copy hold them, so a strip lives as long as anyone draws it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

namespace iplug::igraphics
{

// Decoded pixels at one raster scale. The back end derives its own kind.
class APIBitmap
{
public:
  APIBitmap(int pixelWidth, int pixelHeight, int scale)
    : mWidth(pixelWidth),
      mHeight(pixelHeight),
      mScale(scale)
  {}
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;
  virtual ~APIBitmap() = default;

  int GetWidth() const { return mWidth; }   // pixels
  int GetHeight() const { return mHeight; } // pixels
  int GetScale() const { return mScale; }   // pixels per logical pixel
  // One frame's pixels when the strip holds nFrames (at least one), side by side when
  // horizontal, else stacked.
  int FrameWidth(int nFrames, bool horizontal) const { return horizontal ? mWidth / std::max(nFrames, 1) : mWidth; }
  int FrameHeight(int nFrames, bool horizontal) const { return horizontal ? mHeight : mHeight / std::max(nFrames, 1); }

private:
  int mWidth;
  int mHeight;
  int mScale;
};

// A strip of N frames, stacked vertically unless framesAreHorizontal. Width and
// height are logical: the pixel size divided by the raster scale, truncated.
// An empty IBitmap (no pixels, no frames) draws nothing; one that found no
// pixels keeps the name and frame count asked for, so that a later rescale
// tries again.
class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<APIBitmap> pixels, int nFrames, bool framesAreHorizontal, const char* name)
    : mAPIBitmap(std::move(pixels)),
      mN(nFrames),
      mFramesAreHorizontal(framesAreHorizontal),
      mResourceName(name ? name : "")
  {
    if (mAPIBitmap)
    {
      mW = mAPIBitmap->GetWidth() / mAPIBitmap->GetScale();
      mH = mAPIBitmap->GetHeight() / mAPIBitmap->GetScale();
    }
  }

  APIBitmap* GetAPIBitmap() const { return mAPIBitmap.get(); }
  bool IsValid() const { return mAPIBitmap != nullptr && mW > 0 && mH > 0 && mN > 0; }
  int W() const { return mW; }
  int H() const { return mH; }
  int N() const { return mAPIBitmap ? mN : 0; }
  // The frame count asked for at load, also when nothing was found.
  int RequestedFrames() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // Frame size in logical pixels (integer division over the frame count); 0 without frames.
  int FW() const { return N() > 0 ? (mFramesAreHorizontal ? mW / mN : mW) : 0; }
  int FH() const { return N() > 0 ? (mFramesAreHorizontal ? mH : mH / mN) : 0; }
  int GetScale() const { return mAPIBitmap ? mAPIBitmap->GetScale() : 0; }
  const char* GetResourceName() const { return mResourceName.c_str(); }

private:
  std::shared_ptr<APIBitmap> mAPIBitmap;
  int mW = 0;
  int mH = 0;
  int mN = 0;
  bool mFramesAreHorizontal = false;
  std::string mResourceName;
};

} // namespace iplug::igraphics
