// What the editor kit's tests share: a delegate with a few parameters that
// records what reaches the host, a headless editor context, strips written as
// PNG files into a temporary folder, and pixel reads.
#pragma once

#include "IGEditorDelegate.h"
#include "IParam.h"
#include "igraphics/IGraphicsCairo.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor_test
{

using namespace iplug::igraphics;

constexpr const char* kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Parameters: 0 a number (-10..10), 1 a switch, 2 a five-way choice.
class TestDelegate : public IGEditorDelegate
{
public:
  TestDelegate()
    : mParams(3)
  {
    mParams[0].InitDouble("gain", 0.0, -10.0, 10.0, 0.1);
    mParams[1].InitBool("switch", false);
    mParams[2].InitEnum("source", 2, 5);
    const char* names[] = {"LFO 1", "ADSR", "none", "env", "LFO 2"};
    for (int i = 0; i < 5; ++i)
      mParams[2].SetDisplayText(i, names[i]);
  }

  int NParams() const override { return static_cast<int>(mParams.size()); }
  iplug::IParam* GetParam(int i) override
  {
    return i >= 0 && i < NParams() ? &mParams[static_cast<size_t>(i)] : nullptr;
  }
  const iplug::IParam* GetParam(int i) const override
  {
    return i >= 0 && i < NParams() ? &mParams[static_cast<size_t>(i)] : nullptr;
  }
  void SendParameterValueFromUI(int idx, double v) override
  {
    GetParam(idx)->SetNormalized(v);
    log.push_back("value " + std::to_string(idx));
  }
  void BeginInformHostOfParamChangeFromUI(int idx) override { log.push_back("begin " + std::to_string(idx)); }
  void EndInformHostOfParamChangeFromUI(int idx) override { log.push_back("end " + std::to_string(idx)); }
  void OnUIClose() override { ++uiCloses; }

  std::vector<std::string> log;
  int uiCloses = 0;

private:
  std::vector<iplug::IParam> mParams;
};

// A headless context with its surface and the drawn menu and text entry.
inline std::unique_ptr<IGraphicsCairo> MakeHeadless(IGEditorDelegate& dlg, int w, int h, float scale = 1.f)
{
  auto g = std::make_unique<IGraphicsCairo>(dlg, w, h, 0, scale);
  g->OnViewInitialized(nullptr);
  g->AttachPopupMenuControl();
  g->AttachTextEntryControl();
  return g;
}

// Draws whatever is dirty; answers whether anything was.
inline bool DrawDirty(IGraphics& g)
{
  IRECTList rects;
  if (!g.IsDirty(rects))
    return false;
  g.Draw(rects);
  return true;
}

inline std::vector<uint32_t> Pixels(IGraphicsCairo& g)
{
  const IPixelImage img = g.GetImage();
  std::vector<uint32_t> out;
  for (int y = 0; y < img.height; ++y)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(img.data + y * img.stride);
    out.insert(out.end(), row, row + img.width);
  }
  return out;
}

inline uint32_t PixelAt(IGraphicsCairo& g, int x, int y)
{
  const IPixelImage img = g.GetImage();
  return reinterpret_cast<const uint32_t*>(img.data + y * img.stride)[x];
}

// Premultiplied ARGB channels of a pixel.
inline int Alpha(uint32_t p)
{
  return p >> 24;
}
inline int Red(uint32_t p)
{
  return (p >> 16) & 0xff;
}
inline int Green(uint32_t p)
{
  return (p >> 8) & 0xff;
}
inline int Blue(uint32_t p)
{
  return p & 0xff;
}

// A folder of its own for one test, removed afterwards.
class TempDir
{
public:
  TempDir()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-editor-XXXXXX").string();
    mPath = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(mPath); }
  std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
  std::filesystem::path mPath;
};

// Writes a w x h PNG whose pixels come from colour(x, y) as premultiplied ARGB.
inline void WritePNG(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& colour)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = colour(x, y);
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// A vertical strip of frames, frame i (0-based) filled with colours[i], each frame fw x fh pixels.
inline void WriteStrip(const std::string& path, int fw, int fh, const std::vector<uint32_t>& colours)
{
  WritePNG(path, fw, fh * static_cast<int>(colours.size()),
           [&](int, int y) { return colours[static_cast<size_t>(y / fh)]; });
}

} // namespace editor_test
