/*
 * Hands out one frame of a strip at a time as a Cairo surface that the caller destroys. A decoded
 * strip answers with views into its single image. A resampled strip goes through a FramePieces: on
 * a miss it asks a maker for a piece of whole frames, which ResampleFrames builds from the decoded
 * image's frames, and it evicts the least recently drawn pieces once the budget is passed.
 * Device-size frames use a second FramePieces whose layout is set before each lookup under
 * mDeviceMutex. Region maps a rectangle to a view into one frame.
 */
#include "CairoBitmap.h"

#include <cairo.h>

#include <algorithm>

namespace iplug::igraphics
{

namespace
{

// Stride times height, so row padding is counted; adding and subtracting this same figure per
// piece keeps mBytes balanced. An ARGB32 image 100 wide (stride 400) and 50 high gives 20000
// bytes.
size_t SurfaceBytes(cairo_surface_t* s)
{
  return static_cast<size_t>(cairo_image_surface_get_stride(s)) *
         static_cast<size_t>(cairo_image_surface_get_height(s));
}

// A failed view is destroyed here and reported as null, so callers only ever test for null.
cairo_surface_t* SubSurface(cairo_surface_t* s, int x, int y, int w, int h)
{
  // A view that holds a reference to its image.
  cairo_surface_t* view = cairo_surface_create_for_rectangle(s, x, y, w, h);
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(view);
    return nullptr;
  }
  return view;
}

} // namespace

// The output holds count cells; horizontally with dstWidth 40 and count 3 it is 120 x dstHeight. A
// freshly created image surface starts transparent, so a frame the callback cannot give leaves its
// cell empty.
cairo_surface_t* ResampleFrames(const std::function<cairo_surface_t*(int)>& frame, int first, int count,
                                bool horizontal, int frameWidth, int frameHeight, int dstWidth, int dstHeight)
{
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, horizontal ? dstWidth * count : dstWidth,
                                                    horizontal ? dstHeight : dstHeight * count);
  if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(out);
    return nullptr;
  }
  cairo_t* cr = cairo_create(out);
  for (int i = 0; i < count; ++i)
  {
    // The callback hands over a surface this loop owns and destroys after painting.
    cairo_surface_t* src = frame(first + i);
    if (!src)
      continue;
    const int dx = horizontal ? i * dstWidth : 0;
    const int dy = horizontal ? 0 : i * dstHeight;
    cairo_save(cr);
    // Clipping to the frame's own cell keeps the filter from spilling into a neighbouring cell.
    cairo_rectangle(cr, dx, dy, dstWidth, dstHeight);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    // Maps source frame pixels onto the cell: a frame 80 wide drawn into dstWidth 40 scales by
    // 0.5.
    cairo_scale(cr, static_cast<double>(dstWidth) / frameWidth, static_cast<double>(dstHeight) / frameHeight);
    cairo_set_source_surface(cr, src, 0, 0);
    // Padding repeats the frame's edge pixels instead of fading the border towards transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // SOURCE replaces the cell's pixels rather than blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
  }
  cairo_destroy(cr);
  // Flushes pending drawing so the pixel data is complete before the image is read.
  cairo_surface_flush(out);
  return out;
}

// ---- FramePieces --------------------------------------------------------------------------

FramePieces::~FramePieces()
{
  Clear();
}

// Runs with mMutex held (from Layout) or from the destructor. Surfaces already handed out keep
// their own reference.
void FramePieces::Clear()
{
  for (auto& [first, piece] : mPieces)
    cairo_surface_destroy(piece.surface);
  mPieces.clear();
  mBytes = 0;
}

// An unchanged layout keeps the pieces, so DeviceFrame can call this on every draw. Any change
// drops them all, since their frame size or order no longer matches.
void FramePieces::Layout(int nFrames, bool horizontal, int frameWidth, int frameHeight)
{
  std::lock_guard lock(mMutex);
  if (mFrames == nFrames && mHorizontal == horizontal && mFrameWidth == frameWidth && mFrameHeight == frameHeight)
    return;
  Clear();
  mFrames = nFrames;
  mHorizontal = horizontal;
  mFrameWidth = frameWidth;
  mFrameHeight = frameHeight;
}

size_t FramePieces::HeldBytes() const
{
  std::lock_guard lock(mMutex);
  return mBytes;
}

// Runs with mMutex held. For 160 x 160 frames stacked vertically, one frame is 102400 bytes,
// giving 4 MiB / 102400 = 40 by bytes and 32767 / 160 = 204 by side, so 40. A frame over 4 MiB
// gives 0 by bytes, which the max lifts to 1.
int FramePieces::FramesPerPiece() const
{
  const size_t frameBytes = size_t{4} * static_cast<size_t>(mFrameWidth) * static_cast<size_t>(mFrameHeight);
  const int along = mHorizontal ? mFrameWidth : mFrameHeight;
  const size_t byBytes = frameBytes > 0 ? kPieceBytes / frameBytes : 1;
  const int bySide = along > 0 ? kMaxSide / along : 1;
  return std::max(1, static_cast<int>(std::min<size_t>(byBytes, static_cast<size_t>(bySide))));
}

cairo_surface_t* FramePieces::Frame(int k, const Maker& make)
{
  std::lock_guard lock(mMutex);
  if (k < 0 || k >= mFrames || mFrameWidth <= 0 || mFrameHeight <= 0)
    return nullptr;
  const int per = FramesPerPiece();
  // Rounds down to the first frame of k's piece: with 40 per piece, frame 95 lies in the piece
  // from 80.
  const int first = k / per * per;
  auto it = mPieces.find(first);
  if (it == mPieces.end())
  {
    // The last piece may be short: with 100 frames, the piece from 80 holds 20.
    cairo_surface_t* surface = make(first, std::min(per, mFrames - first));
    if (!surface)
      return nullptr;
    it = mPieces.emplace(first, Piece{surface, 0}).first;
    mBytes += SurfaceBytes(surface);
    // Over the budget: the pieces drawn longest ago go, never the one just made.
    while (mBytes > kBudgetBytes && mPieces.size() > 1)
    {
      auto oldest = mPieces.end();
      for (auto p = mPieces.begin(); p != mPieces.end(); ++p)
        if (p != it && (oldest == mPieces.end() || p->second.lastUse < oldest->second.lastUse))
          oldest = p;
      mBytes -= SurfaceBytes(oldest->second.surface);
      cairo_surface_destroy(oldest->second.surface);
      mPieces.erase(oldest);
    }
  }
  // Stamped on hits as well as misses, so eviction follows the last draw, not the creation.
  it->second.lastUse = ++mClock;
  // Frame 95 in the piece from 80 is cell 15, at x = 15 * frameWidth when horizontal.
  const int i = k - first;
  return SubSurface(it->second.surface, mHorizontal ? i * mFrameWidth : 0, mHorizontal ? 0 : i * mFrameHeight,
                    mFrameWidth, mFrameHeight);
}

// ---- CairoBitmap --------------------------------------------------------------------------

CairoBitmap::CairoBitmap(cairo_surface_t* decoded, int scale)
  : APIBitmap(cairo_image_surface_get_width(decoded), cairo_image_surface_get_height(decoded), scale),
    mDecoded(decoded)
{}

// A copy made from a resampled strip takes that strip's source layout, because both describe the
// same decoded image, whose reference is shared here and released in the destructor.
CairoBitmap::CairoBitmap(const CairoBitmap& source, int nFrames, bool horizontal, int frameWidth, int frameHeight,
                         int scale)
  : APIBitmap(horizontal ? frameWidth * nFrames : frameWidth, horizontal ? frameHeight : frameHeight * nFrames, scale),
    mDecoded(cairo_surface_reference(source.mDecoded)),
    mResampled(true),
    mHorizontal(horizontal),
    mSourceFrames(source.mResampled ? source.mSourceFrames : nFrames),
    mSourceHorizontal(source.mResampled ? source.mSourceHorizontal : horizontal),
    mFrameWidth(frameWidth),
    mFrameHeight(frameHeight)
{
  const int w = cairo_image_surface_get_width(mDecoded);
  const int h = cairo_image_surface_get_height(mDecoded);
  // For a decoded image of 80 x 8000 holding 100 stacked frames, the source frame is 80 x 80; the
  // max guards against a frame count of 0.
  mSourceFrameWidth = mSourceHorizontal ? w / std::max(mSourceFrames, 1) : w;
  mSourceFrameHeight = mSourceHorizontal ? h : h / std::max(mSourceFrames, 1);
  mOwn.Layout(nFrames, horizontal, frameWidth, frameHeight);
}

CairoBitmap::~CairoBitmap()
{
  cairo_surface_destroy(mDecoded);
}

// A decoded strip cuts frame k out of its image using the caller's frame count. A resampled strip
// uses the layout fixed at construction, and frame k of it is built from source frame k.
cairo_surface_t* CairoBitmap::Frame(int k, int nFrames, bool horizontal) const
{
  if (!mResampled)
  {
    const int n = std::max(nFrames, 1);
    const int fw = FrameWidth(n, horizontal);
    const int fh = FrameHeight(n, horizontal);
    if (k < 0 || k >= n || fw <= 0 || fh <= 0)
      return nullptr;
    return SubSurface(mDecoded, horizontal ? k * fw : 0, horizontal ? 0 : k * fh, fw, fh);
  }
  return mOwn.Frame(k, [this](int first, int count) {
    return ResampleFrames([this](int j) { return SourceFrame(j); }, first, count, mHorizontal, mSourceFrameWidth,
                          mSourceFrameHeight, mFrameWidth, mFrameHeight);
  });
}

cairo_surface_t* CairoBitmap::SourceFrame(int j) const
{
  if (j < 0 || j >= mSourceFrames)
    return nullptr;
  return SubSurface(mDecoded, mSourceHorizontal ? j * mSourceFrameWidth : 0,
                    mSourceHorizontal ? 0 : j * mSourceFrameHeight, mSourceFrameWidth, mSourceFrameHeight);
}

cairo_surface_t* CairoBitmap::DeviceFrame(int k, int nFrames, bool horizontal, int deviceWidth, int deviceHeight) const
{
  const int n = std::max(nFrames, 1);
  const int fw = FrameWidth(n, horizontal);
  const int fh = FrameHeight(n, horizontal);
  if (fw <= 0 || fh <= 0)
    return nullptr;
  // Held across Layout and Frame so that a thread drawing at another device size cannot switch the
  // layout between the two calls.
  std::lock_guard lock(mDeviceMutex);
  mDevice.Layout(n, horizontal, deviceWidth, deviceHeight);
  return mDevice.Frame(k, [&](int first, int count) {
    // A resampled strip's device frames come straight from the decoded frames: one
    // filter pass, as sharp as the art allows.
    if (mResampled)
      return ResampleFrames([this](int j) { return SourceFrame(j); }, first, count, horizontal, mSourceFrameWidth,
                            mSourceFrameHeight, deviceWidth, deviceHeight);
    // A decoded strip's device frames are scaled from its own frames, each a view into the decoded
    // image.
    return ResampleFrames([&](int j) { return Frame(j, n, horizontal); }, first, count, horizontal, fw, fh, deviceWidth,
                          deviceHeight);
  });
}

// A decoded strip gives a view of any rectangle. In a resampled strip with horizontal frames 40
// wide, x 85 and w 10 fall in frame 2 (80 to 120) and succeed, while w 40 reaches 125 and gives
// null.
cairo_surface_t* CairoBitmap::Region(int x, int y, int w, int h, int nFrames, bool horizontal) const
{
  if (!mResampled)
    return SubSurface(mDecoded, x, y, w, h);
  const int n = std::max(nFrames, 1);
  const int fw = FrameWidth(n, horizontal);
  const int fh = FrameHeight(n, horizontal);
  if (fw <= 0 || fh <= 0)
    return nullptr;
  const int k = horizontal ? x / fw : y / fh;
  const int fx = horizontal ? k * fw : 0;
  const int fy = horizontal ? 0 : k * fh;
  if (x + w > fx + fw || y + h > fy + fh)
    return nullptr;
  cairo_surface_t* frame = Frame(k, n, horizontal);
  if (!frame)
    return nullptr;
  cairo_surface_t* view = SubSurface(frame, x - fx, y - fy, w, h);
  // Dropping the frame here leaves the view alive, since the view holds its own reference.
  cairo_surface_destroy(frame);
  return view;
}

// Each count is read under its own lock, so the sum is not one snapshot of both.
size_t CairoBitmap::HeldPieceBytes() const
{
  return mOwn.HeldBytes() + mDevice.HeldBytes();
}

} // namespace iplug::igraphics
