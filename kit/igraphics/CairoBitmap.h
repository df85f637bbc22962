// A strip's pixels as the Cairo back end keeps them. Cairo holds images of at
// most 32767 pixels a side, and a tall strip at a high raster scale runs to
// hundreds of megabytes (the largest meter at 16x would be 2560 x 174528), so
// a strip is not always one image:
// - a decoded file is one image, as the file holds it;
// - a copy at another scale is made frame by frame when a frame is first
//   drawn, from the decoded image, into pieces of whole frames that Cairo can
//   hold; the pieces least recently drawn go when a strip's pieces pass a
//   budget, and come back when drawn again;
// - the copies at a device size that is not the strip's own (a draw scale
//   between raster scales) are pieces made and kept the same way, from the
//   decoded image directly.
// Each frame is resampled on its own, so no filter mixes two frames, and a
// frame comes out the same whichever piece it lands in.
//
// Thread-safe: strips are shared by every editor of the process; each kind of
// piece has its own mutex, and a surface handed out holds a reference to its
// piece, which eviction cannot take away.
#pragma once

#include "IBitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

// Frames of one size, made in pieces on demand and kept within a byte budget.
class FramePieces
{
public:
  // Makes one piece: `count` frames from `first`, laid out along the strip.
  using Maker = std::function<cairo_surface_t*(int first, int count)>;

  FramePieces() = default;
  FramePieces(const FramePieces&) = delete;
  FramePieces& operator=(const FramePieces&) = delete;
  ~FramePieces();

  // Forgets the pieces when the layout differs from the one held.
  void Layout(int nFrames, bool horizontal, int frameWidth, int frameHeight);
  // Frame k (0-based) as a surface of exactly one frame; the caller destroys it.
  // Null when its piece cannot be made.
  cairo_surface_t* Frame(int k, const Maker& make);
  size_t HeldBytes() const;

  // Pieces hold whole frames, at most this many bytes unless one frame is
  // larger, and never more than Cairo's side limit along the strip.
  static constexpr size_t kPieceBytes = size_t{4} << 20;
  static constexpr int kMaxSide = 32767;
  // Least recently drawn pieces go past this; the piece just made always stays.
  static constexpr size_t kBudgetBytes = size_t{32} << 20;

private:
  struct Piece
  {
    cairo_surface_t* surface = nullptr;
    uint64_t lastUse = 0;
  };
  void Clear();
  int FramesPerPiece() const;

  mutable std::mutex mMutex;
  int mFrames = 0;
  bool mHorizontal = false;
  int mFrameWidth = 0;
  int mFrameHeight = 0;
  std::map<int, Piece> mPieces; // by first frame
  size_t mBytes = 0;
  uint64_t mClock = 0;
};

class CairoBitmap : public APIBitmap
{
public:
  // A decoded image at `scale`, adopted.
  CairoBitmap(cairo_surface_t* decoded, int scale);
  // Frames of frameWidth x frameHeight at `scale`, resampled on demand from the frames of
  // `source`'s decoded image.
  CairoBitmap(const CairoBitmap& source, int nFrames, bool horizontal, int frameWidth, int frameHeight, int scale);
  ~CairoBitmap() override;

  // Frame k (0-based) of nFrames at the strip's own size: a surface of exactly that frame;
  // the caller destroys it. Null when it cannot be made.
  cairo_surface_t* Frame(int k, int nFrames, bool horizontal) const;
  // Frame k resampled to deviceWidth x deviceHeight pixels, kept for later draws.
  cairo_surface_t* DeviceFrame(int k, int nFrames, bool horizontal, int deviceWidth, int deviceHeight) const;
  // The pixels (x, y, w, h) of the strip: a view into the decoded image, or into one
  // frame of a resampled strip; null for a rectangle across frames of one.
  cairo_surface_t* Region(int x, int y, int w, int h, int nFrames, bool horizontal) const;

  // Bytes of resampled pieces held now (for tests and benchmarks).
  size_t HeldPieceBytes() const;

private:
  // Frame j of the decoded image of a resampled strip.
  cairo_surface_t* SourceFrame(int j) const;

  cairo_surface_t* mDecoded = nullptr; // the decoded image this strip comes from
  // Resampled on demand: the frame layout of mDecoded and of this strip.
  bool mResampled = false;
  bool mHorizontal = false;
  int mSourceFrames = 0;
  bool mSourceHorizontal = false;
  int mSourceFrameWidth = 0;
  int mSourceFrameHeight = 0;
  int mFrameWidth = 0;
  int mFrameHeight = 0;
  mutable FramePieces mOwn;
  mutable std::mutex mDeviceMutex; // guards the choice of device layout
  mutable FramePieces mDevice;
};

// Frames [first, first + count) of frameWidth x frameHeight, each from its own surface,
// resampled to frames of dstWidth x dstHeight laid out along a new image.
cairo_surface_t* ResampleFrames(const std::function<cairo_surface_t*(int)>& frame, int first, int count,
                                bool horizontal, int frameWidth, int frameHeight, int dstWidth, int dstHeight);

} // namespace iplug::igraphics
