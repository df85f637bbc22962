#include "IGraphicsCairo.h"

#include "CairoBitmap.h"
#include "UTF8Text.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace iplug::igraphics
{

namespace
{

// Takes a surface from a decoder; null for a failed or empty one.
std::shared_ptr<APIBitmap> AdoptSurface(cairo_surface_t* surface, int scale)
{
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) <= 0 ||
      cairo_image_surface_get_height(surface) <= 0)
  {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_shared<CairoBitmap>(surface, scale);
}

// ---- Fonts: one FreeType face per font id, made from the font's bytes the first time
// an editor loads the font, shared by every editor of the process and kept after the
// last one closes. Cairo keeps up to 256 unused scaled fonts, each holding its face,
// bytes and glyphs; a face made anew for each editor would leave one more of them
// behind at every close, a third of a megabyte each, until 256 had piled up.

struct FaceData
{
  std::vector<unsigned char> bytes; // FreeType reads the face from these
  FT_Face face = nullptr;
};

struct FontCache
{
  std::mutex mutex;
  FT_Library library = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;
};

// Never destroyed: the faces it holds live to the end of the process, as Cairo does.
FontCache& GetFontCache()
{
  static FontCache& cache = *new FontCache;
  return cache;
}

const cairo_user_data_key_t kFaceDataKey{};

// The FreeType face and its bytes go with the face, when Cairo lets it go.
void DestroyFaceData(void* p)
{
  auto* data = static_cast<FaceData*>(p);
  std::lock_guard lock(GetFontCache().mutex);
  FT_Done_Face(data->face);
  delete data;
}

// Cairo, which stays loaded, holds the faces and with them DestroyFaceData, here: once
// this module has handed Cairo a face, the module stays loaded too, so that no call of
// Cairo's lands in unmapped code, and the module's next loading finds the faces it made
// instead of making them once more.
void PinModuleForCairo()
{
  static std::once_flag once;
  std::call_once(once, [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&DestroyFaceData), &info) && info.dli_fname)
      (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  });
}

cairo_font_face_t* FindFace(const char* fontID)
{
  FontCache& cache = GetFontCache();
  std::lock_guard lock(cache.mutex);
  auto it = cache.faces.find(fontID);
  return it == cache.faces.end() ? nullptr : it->second;
}

void SetSourceColor(cairo_t* cr, const IColor& color, float weight)
{
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * weight);
}

cairo_operator_t Operator(const IBlend* blend)
{
  return blend && blend->mMethod == kBlendAdd ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER;
}

void SetTextOptions(cairo_t* cr)
{
  // Unhinted metrics: text measures the same at every scale, so a caret placed
  // by measuring lands where the glyphs are drawn.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// What Cairo is given of a text: the text itself, unless Cairo would refuse it.
std::string DrawableText(const char* str)
{
  return IsDrawableUTF8(str) ? std::string(str) : ToDrawableUTF8(str);
}

// The pen position that places the text in bounds by the style's alignment.
void TextOrigin(cairo_t* cr, const IText& text, const char* str, const IRECT& bounds, double& x, double& y,
                double& advance)
{
  cairo_font_extents_t fe;
  cairo_text_extents_t te;
  cairo_font_extents(cr, &fe);
  cairo_text_extents(cr, str, &te);
  advance = te.x_advance;
  switch (text.mAlign)
  {
    case EAlign::Near: x = bounds.L; break;
    case EAlign::Far: x = bounds.R - te.x_advance; break;
    default: x = bounds.MW() - te.x_advance * 0.5;
  }
  switch (text.mVAlign)
  {
    case EVAlign::Top: y = bounds.T + fe.ascent; break;
    case EVAlign::Bottom: y = bounds.B - fe.descent; break;
    default: y = bounds.MH() + (fe.ascent - fe.descent) * 0.5;
  }
}

struct PngReader
{
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
  auto* r = static_cast<PngReader*>(closure);
  if (length > r->size - r->pos)
    return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Cairo's pixel library builds process-wide tables when it is loaded and never
// frees them; unloaded with this module and loaded again by the next instance,
// it would leave them behind each time. So once loaded, Cairo stays loaded.
[[gnu::constructor]] void PinCairo()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&cairo_create), &info) && info.dli_fname)
    (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The kinds of drawing call, for the controls' draw signatures.
enum DrawCall
{
  kCallPushClip = 1,
  kCallPopClip,
  kCallBitmap,
  kCallLine,
  kCallRect,
  kCallFillRect,
  kCallRoundRect,
  kCallFillRoundRect,
  kCallTriangle,
  kCallCircle,
  kCallText
};

} // namespace

IGraphicsCairo::IGraphicsCairo(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphics(dlg, w, h, fps, scale)
{}

IGraphicsCairo::~IGraphicsCairo()
{
  // Controls may hold text and strips; they go before the caches they draw from.
  RemoveAllControls();
  ReleaseSurface();
}

// ---- Surfaces ---------------------------------------------------------------------------

void IGraphicsCairo::MakeSurface()
{
  ReleaseSurface();
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WindowWidth(), WindowHeight());
  MakeContext();
}

void IGraphicsCairo::MakeContext()
{
  mContext = cairo_create(mSurface);
  SetTextOptions(mContext);
  cairo_scale(mContext, GetTotalScale(), GetTotalScale());
}

void IGraphicsCairo::ReleaseSurface()
{
  if (mContext)
    cairo_destroy(mContext);
  if (mSurface)
    cairo_surface_destroy(mSurface);
  mContext = nullptr;
  mSurface = nullptr;
  mDrawnPixelRects.clear();
}

void IGraphicsCairo::OnViewInitialized(void*)
{
  MakeSurface();
}

void IGraphicsCairo::OnViewDestroyed()
{
  RemoveAllControls();
  ReleaseSurface();
}

void IGraphicsCairo::DrawResize()
{
  if (mSurface)
    MakeSurface();
}

IPixelImage IGraphicsCairo::GetImage()
{
  if (!mSurface)
    return {};
  cairo_surface_flush(mSurface);
  return {cairo_image_surface_get_data(mSurface), cairo_image_surface_get_width(mSurface),
          cairo_image_surface_get_height(mSurface), cairo_image_surface_get_stride(mSurface)};
}

bool IGraphicsCairo::WriteImagePNG(const char* path)
{
  return mSurface && path && cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

// ---- Regions and clipping ----------------------------------------------------------------

namespace
{
// A logical edge in device pixels, outwards to a whole pixel. Edges that were
// aligned in logical units come back a hair off after the round trip through
// floats; those snap to the pixel they name instead of taking in a neighbour.
int DeviceEdge(float logical, float scale, bool lower)
{
  const double d = static_cast<double>(logical) * scale;
  const double r = std::round(d);
  if (std::abs(d - r) < 1e-3)
    return static_cast<int>(r);
  return static_cast<int>(lower ? std::floor(d) : std::ceil(d));
}

IPixelRect DeviceRect(const IRECT& r, float scale, int w, int h)
{
  IPixelRect px;
  px.x = std::clamp(DeviceEdge(r.L, scale, true), 0, w);
  px.y = std::clamp(DeviceEdge(r.T, scale, true), 0, h);
  px.w = std::clamp(DeviceEdge(r.R, scale, false), 0, w) - px.x;
  px.h = std::clamp(DeviceEdge(r.B, scale, false), 0, h) - px.y;
  return px;
}
} // namespace

void IGraphicsCairo::BeginDraw()
{
  mDrawnPixelRects.clear();
}

void IGraphicsCairo::BeginRegion(const IRECT& region)
{
  if (!mContext)
    return;
  const float s = GetTotalScale();
  const IPixelRect px =
      DeviceRect(region, s, cairo_image_surface_get_width(mSurface), cairo_image_surface_get_height(mSurface));
  mDrawnPixelRects.push_back(px);

  // Each region is rebuilt from nothing, so additive drawings never pile up.
  cairo_save(mContext);
  cairo_identity_matrix(mContext);
  cairo_rectangle(mContext, px.x, px.y, px.w, px.h);
  cairo_clip(mContext);
  cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
  cairo_paint(mContext);
  cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
  cairo_scale(mContext, s, s);
}

void IGraphicsCairo::EndRegion()
{
  if (!mContext)
    return;
  cairo_restore(mContext);
  // A context in error ignores every later call, for good: a failed drawing costs this
  // region at most, not every frame after it.
  if (cairo_status(mContext) != CAIRO_STATUS_SUCCESS)
  {
    cairo_destroy(mContext);
    MakeContext();
  }
}

void IGraphicsCairo::PushClip(const IRECT& clip)
{
  if (NoteDrawCall(kCallPushClip, clip))
    return;
  if (!mContext)
    return;
  // Clips are whole device pixels: set in device space, so no edge pixel is half covered.
  const float s = GetTotalScale();
  const IPixelRect px =
      DeviceRect(clip, s, cairo_image_surface_get_width(mSurface), cairo_image_surface_get_height(mSurface));
  cairo_save(mContext);
  cairo_identity_matrix(mContext);
  cairo_rectangle(mContext, px.x, px.y, px.w, px.h);
  cairo_scale(mContext, s, s);
  cairo_clip(mContext);
}

void IGraphicsCairo::PopClip()
{
  if (NoteDrawCall(kCallPopClip))
    return;
  if (mContext)
    cairo_restore(mContext);
}

// ---- Primitives -------------------------------------------------------------------------

bool IGraphicsCairo::PrepareDraw(const IColor& color, const IBlend* blend)
{
  if (!mContext)
    return false;
  cairo_save(mContext);
  SetSourceColor(mContext, color, BlendWeight(blend));
  cairo_set_operator(mContext, Operator(blend));
  return true;
}

void IGraphicsCairo::Finish(const IBlend*)
{
  cairo_restore(mContext);
}

void IGraphicsCairo::DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, const IRECT& src, const IBlend* blend)
{
  if (NoteDrawCall(kCallBitmap, bitmap, dest, src, blend))
    return;
  const auto* api = static_cast<const CairoBitmap*>(bitmap.GetAPIBitmap());
  if (!mContext || !api || !(dest.W() > 0.f) || !(dest.H() > 0.f))
    return;
  const int scale = api->GetScale();
  const int sx = static_cast<int>(std::lround(src.L * scale));
  const int sy = static_cast<int>(std::lround(src.T * scale));
  const int sw = std::min(static_cast<int>(std::lround(src.W() * scale)), api->GetWidth() - sx);
  const int sh = std::min(static_cast<int>(std::lround(src.H() * scale)), api->GetHeight() - sy);
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0)
    return;

  // A whole frame drawn at a whole device size: copied from the strip
  // resampled once to that size, by a translation alone.
  const float s = GetTotalScale();
  const double dw = static_cast<double>(dest.W()) * s;
  const double dh = static_cast<double>(dest.H()) * s;
  const int n = std::max(bitmap.N(), 1);
  const bool horizontal = bitmap.GetFramesAreHorizontal();
  const int fw = api->FrameWidth(n, horizontal);
  const int fh = api->FrameHeight(n, horizontal);
  const int dfw = static_cast<int>(std::lround(dw));
  const int dfh = static_cast<int>(std::lround(dh));
  // While a drag resize changes the size at every move, frames are filtered instead.
  if (!GetResizingInProcess() && sw == fw && sh == fh && fw > 0 && fh > 0 && (horizontal ? sx % fw : sy % fh) == 0 &&
      std::abs(dw - dfw) < 1e-3 && std::abs(dh - dfh) < 1e-3 && dfw > 0 && dfh > 0)
  {
    const int k = horizontal ? sx / fw : sy / fh;
    cairo_surface_t* frame =
        (dfw == fw && dfh == fh) ? api->Frame(k, n, horizontal) : api->DeviceFrame(k, n, horizontal, dfw, dfh);
    if (!frame)
      return;
    // On whole device pixels: an exact copy, sharp and fast, at most half a pixel from the logical place.
    const double x = std::round(static_cast<double>(dest.L) * s);
    const double y = std::round(static_cast<double>(dest.T) * s);
    cairo_save(mContext);
    cairo_identity_matrix(mContext);
    cairo_rectangle(mContext, x, y, dfw, dfh);
    cairo_clip(mContext);
    cairo_set_source_surface(mContext, frame, x, y);
    cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_NEAREST);
    cairo_set_operator(mContext, Operator(blend));
    cairo_paint_with_alpha(mContext, BlendWeight(blend));
    cairo_restore(mContext);
    cairo_surface_destroy(frame);
    return;
  }

  // Any other size: the frame alone, as a surface of its own, so that the
  // scaling filter cannot reach a neighbour frame.
  cairo_surface_t* frame = api->Region(sx, sy, sw, sh, n, horizontal);
  if (!frame)
    return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(frame);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sw / dest.W(), sh / dest.H());
  cairo_matrix_translate(&m, -dest.L, -dest.T);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);

  cairo_save(mContext);
  cairo_rectangle(mContext, dest.L, dest.T, dest.W(), dest.H());
  cairo_clip(mContext);
  cairo_set_source(mContext, pattern);
  cairo_set_operator(mContext, Operator(blend));
  cairo_paint_with_alpha(mContext, BlendWeight(blend));
  cairo_restore(mContext);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(frame);
}

void IGraphicsCairo::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                              float thickness)
{
  if (NoteDrawCall(kCallLine, color, x1, y1, x2, y2, blend, thickness))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_set_line_width(mContext, thickness);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_stroke(mContext);
  Finish(blend);
}

void IGraphicsCairo::DrawRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness)
{
  if (NoteDrawCall(kCallRect, color, r, blend, thickness))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_set_line_width(mContext, thickness);
  cairo_rectangle(mContext, r.L, r.T, r.W(), r.H());
  cairo_stroke(mContext);
  Finish(blend);
}

void IGraphicsCairo::FillRect(const IColor& color, const IRECT& r, const IBlend* blend)
{
  if (NoteDrawCall(kCallFillRect, color, r, blend))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_rectangle(mContext, r.L, r.T, r.W(), r.H());
  cairo_fill(mContext);
  Finish(blend);
}

void IGraphicsCairo::PathRoundRect(const IRECT& r, float radius)
{
  const double cr = std::clamp<double>(radius, 0.0, std::min(r.W(), r.H()) * 0.5);
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, r.R - cr, r.T + cr, cr, -M_PI / 2, 0);
  cairo_arc(mContext, r.R - cr, r.B - cr, cr, 0, M_PI / 2);
  cairo_arc(mContext, r.L + cr, r.B - cr, cr, M_PI / 2, M_PI);
  cairo_arc(mContext, r.L + cr, r.T + cr, cr, M_PI, 3 * M_PI / 2);
  cairo_close_path(mContext);
}

void IGraphicsCairo::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend,
                                   float thickness)
{
  if (NoteDrawCall(kCallRoundRect, color, r, cornerRadius, blend, thickness))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_set_line_width(mContext, thickness);
  PathRoundRect(r, cornerRadius);
  cairo_stroke(mContext);
  Finish(blend);
}

void IGraphicsCairo::FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend)
{
  if (NoteDrawCall(kCallFillRoundRect, color, r, cornerRadius, blend))
    return;
  if (!PrepareDraw(color, blend))
    return;
  PathRoundRect(r, cornerRadius);
  cairo_fill(mContext);
  Finish(blend);
}

void IGraphicsCairo::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                                  const IBlend* blend)
{
  if (NoteDrawCall(kCallTriangle, color, x1, y1, x2, y2, x3, y3, blend))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  cairo_fill(mContext);
  Finish(blend);
}

void IGraphicsCairo::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
  if (NoteDrawCall(kCallCircle, color, cx, cy, r, blend))
    return;
  if (!PrepareDraw(color, blend))
    return;
  cairo_arc(mContext, cx, cy, std::max(r, 0.f), 0, 2 * M_PI);
  cairo_fill(mContext);
  Finish(blend);
}

// ---- Text -------------------------------------------------------------------------------

bool IGraphicsCairo::SetFont(cairo_t* cr, const IText& text) const
{
  cairo_font_face_t* face = FindFace(text.mFont);
  if (!face || !(text.mSize > 0.f))
    return false;
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, text.mSize);
  return true;
}

void IGraphicsCairo::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  if (NoteDrawCall(kCallText, text, str, bounds, blend))
    return;
  if (!str || !*str || !PrepareDraw(text.mFGColor, blend))
    return;
  if (SetFont(mContext, text))
  {
    const std::string drawable = DrawableText(str);
    double x = 0.0, y = 0.0, advance = 0.0;
    TextOrigin(mContext, text, drawable.c_str(), bounds, x, y, advance);
    cairo_move_to(mContext, x, y);
    cairo_show_text(mContext, drawable.c_str());
  }
  Finish(blend);
}

float IGraphicsCairo::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  // Measured on a context of its own, at logical size: metrics are unhinted.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  SetTextOptions(cr);
  float width = 0.f;
  if (str && SetFont(cr, text))
  {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = 0.0, y = 0.0, advance = 0.0;
    TextOrigin(cr, text, DrawableText(str).c_str(), bounds, x, y, advance);
    width = static_cast<float>(advance);
    bounds = IRECT(static_cast<float>(x), static_cast<float>(y - fe.ascent), static_cast<float>(x + advance),
                   static_cast<float>(y + fe.descent));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return width;
}

bool IGraphicsCairo::LoadAPIFont(const char* fontID, const IFontData& data)
{
  if (!fontID || !data.IsValid())
    return false;
  FontCache& cache = GetFontCache();
  std::unique_lock lock(cache.mutex);
  if (cache.faces.count(fontID))
    return true;
  if (!cache.library && FT_Init_FreeType(&cache.library) != 0)
    return false;
  auto* faceData = new FaceData;
  faceData->bytes.assign(data.Get(), data.Get() + data.GetSize());
  if (FT_New_Memory_Face(cache.library, faceData->bytes.data(), static_cast<FT_Long>(faceData->bytes.size()),
                         data.GetFaceIdx(), &faceData->face) != 0)
  {
    delete faceData;
    return false;
  }
  PinModuleForCairo();
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(faceData->face, 0);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kFaceDataKey, faceData, DestroyFaceData) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(face);
    FT_Done_Face(faceData->face);
    delete faceData;
    return false;
  }
  cache.faces[fontID] = face;
  return true;
}

bool IGraphicsCairo::HasAPIFont(const char* fontID) const
{
  return fontID && FindFace(fontID) != nullptr;
}

cairo_font_face_t* IGraphicsCairo::FontFace(const char* fontID)
{
  return fontID ? FindFace(fontID) : nullptr;
}

// ---- Bitmaps ----------------------------------------------------------------------------

bool IGraphicsCairo::BitmapExtSupported(const char* ext) const
{
  return ext && strcasecmp(ext, "png") == 0;
}

std::shared_ptr<APIBitmap> IGraphicsCairo::LoadAPIBitmap(const char* path, int scale)
{
  if (!path || scale < 1)
    return nullptr;
  return AdoptSurface(cairo_image_surface_create_from_png(path), scale);
}

std::shared_ptr<APIBitmap> IGraphicsCairo::LoadAPIBitmap(const void* data, int dataSize, int scale)
{
  if (!data || dataSize <= 0 || scale < 1)
    return nullptr;
  PngReader reader{static_cast<const unsigned char*>(data), static_cast<size_t>(dataSize), 0};
  return AdoptSurface(cairo_image_surface_create_from_png_stream(ReadPng, &reader), scale);
}

std::shared_ptr<APIBitmap> IGraphicsCairo::ScaleAPIBitmap(const APIBitmap& src, int targetScale, int nFrames,
                                                          bool framesAreHorizontal)
{
  const auto& source = static_cast<const CairoBitmap&>(src);
  if (targetScale < 1 || src.GetScale() < 1)
    return nullptr;
  const int n = std::max(nFrames, 1);
  const double factor = static_cast<double>(targetScale) / src.GetScale();
  const int srcFW = src.FrameWidth(n, framesAreHorizontal);
  const int srcFH = src.FrameHeight(n, framesAreHorizontal);
  if (srcFW <= 0 || srcFH <= 0)
    return nullptr;
  const int dstFW = std::max(1, static_cast<int>(std::lround(srcFW * factor)));
  const int dstFH = std::max(1, static_cast<int>(std::lround(srcFH * factor)));
  // Frames are resampled when first drawn: the whole strip at a high scale may be
  // larger than Cairo holds and than memory should.
  return std::make_shared<CairoBitmap>(source, n, framesAreHorizontal, dstFW, dstFH, targetScale);
}

} // namespace iplug::igraphics
