// The drawing back end: Cairo into an ARGB32 image surface at the window's
// pixel size, text through FreeType faces made from the font's bytes, PNG
// through Cairo. It needs no window: everything above the platform layer
// renders headless into the image.
//
// The GL hand-off: after Draw, GetImage() gives the whole image (premultiplied
// ARGB32 in native byte order, i.e. BGRA bytes on x86, rows `stride` bytes
// apart; upload with GL_BGRA / GL_UNSIGNED_BYTE and GL_UNPACK_ROW_LENGTH =
// stride / 4) and GetDrawnPixelRects() the pixel rectangles that Draw changed,
// so the window uploads only those rows into its texture. OnViewInitialized
// makes the surface, OnViewDestroyed removes the controls and releases it,
// DrawResize remakes it at the new pixel size (the window calls these with its
// lock held). Display thread for drawing; the caches are process-wide, each
// under its own mutex: the strips live while any editor does, the font faces
// for the rest of the process.
#pragma once

#include "IGraphics.h"

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug::igraphics
{

// A rectangle of whole pixels in the image.
struct IPixelRect
{
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A read-only view of the drawn image; valid until the next Draw or DrawResize.
struct IPixelImage
{
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0; // bytes per row
};

class IGraphicsCairo : public IGraphics
{
public:
  IGraphicsCairo(IGEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  ~IGraphicsCairo() override;

  // ---- Surfaces
  void OnViewInitialized(void* context) override;
  void OnViewDestroyed() override;
  void DrawResize() override;

  // ---- The image for the window
  IPixelImage GetImage();
  const std::vector<IPixelRect>& GetDrawnPixelRects() const { return mDrawnPixelRects; }
  void ClearDrawnPixelRects() { mDrawnPixelRects.clear(); }
  // Writes the image as PNG (for tests and screenshots).
  bool WriteImagePNG(const char* path);

  // ---- Drawing primitives
  void DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, const IRECT& src, const IBlend* blend) override;
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f) override;
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                float thickness = 1.f) override;
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr) override;
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend = nullptr,
                     float thickness = 1.f) override;
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius,
                     const IBlend* blend = nullptr) override;
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr) override;
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr) override;
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) override;
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const override;

  // ---- Fonts
  // The face that text in fontID is drawn with: made when an editor first loads the font,
  // then kept for every later editor of the process. Null before.
  static cairo_font_face_t* FontFace(const char* fontID);

protected:
  std::shared_ptr<APIBitmap> LoadAPIBitmap(const char* path, int scale) override;
  std::shared_ptr<APIBitmap> LoadAPIBitmap(const void* data, int dataSize, int scale) override;
  std::shared_ptr<APIBitmap> ScaleAPIBitmap(const APIBitmap& src, int targetScale, int nFrames,
                                            bool framesAreHorizontal) override;
  bool BitmapExtSupported(const char* ext) const override;
  bool LoadAPIFont(const char* fontID, const IFontData& data) override;
  bool HasAPIFont(const char* fontID) const override;
  void BeginDraw() override;
  void BeginRegion(const IRECT& region) override;
  void EndRegion() override;
  void PushClip(const IRECT& clip) override;
  void PopClip() override;

private:
  void MakeSurface();
  // A fresh context on the surface, at the total scale.
  void MakeContext();
  void ReleaseSurface();
  // Sets colour, operator and opacity for one drawing call; false when there is no surface.
  bool PrepareDraw(const IColor& color, const IBlend* blend);
  void Finish(const IBlend* blend);
  void PathRoundRect(const IRECT& r, float radius);
  // Selects the style's face and size; false when the font is not loaded.
  bool SetFont(cairo_t* cr, const IText& text) const;

  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;
  std::vector<IPixelRect> mDrawnPixelRects;
};

} // namespace iplug::igraphics
