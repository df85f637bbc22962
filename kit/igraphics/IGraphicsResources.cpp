// The editor context's loaders and its platform defaults: bitmaps at the
// raster scale through the process-wide bitmap cache, fonts, and the prompts,
// clipboard and desktop services that need no window.
#include "IGraphics.h"

#include "IGraphicsPlatform.h"
#include "IPlugPaths.h"
#include "WDL_String.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace iplug::igraphics
{

namespace
{

// Decoded strips keyed by resource name and scale, shared by every editor of
// the process; freed when the last editor context goes.
struct BitmapCache
{
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::shared_ptr<APIBitmap>> entries;
  int contexts = 0;
};

BitmapCache& GetBitmapCache()
{
  static BitmapCache cache;
  return cache;
}

std::string Extension(const std::string& name)
{
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// "glow_r.png" at scale 2 is "glow_r@2x.png"; scale 1 is the name itself.
std::string ScaledName(const std::string& name, int scale)
{
  if (scale == 1)
    return name;
  const size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  char buf[1024];
  const int n = std::snprintf(buf, sizeof buf, "%s@%dx%s", stem.c_str(), scale, ext.c_str());
  return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf) : std::string();
}

// The same name cached at another scale: the highest, which resamples best.
std::shared_ptr<APIBitmap> SearchBitmapInCache(BitmapCache& cache, const std::string& name, int targetScale)
{
  std::shared_ptr<APIBitmap> best;
  for (auto& [key, bitmap] : cache.entries)
    if (key.first == name && key.second != targetScale && (!best || key.second > best->GetScale()))
      best = bitmap;
  return best;
}

} // namespace

void IGraphics::RetainCaches()
{
  BitmapCache& cache = GetBitmapCache();
  std::lock_guard lock(cache.mutex);
  ++cache.contexts;
}

void IGraphics::ReleaseCaches()
{
  BitmapCache& cache = GetBitmapCache();
  decltype(cache.entries) entries;
  {
    std::lock_guard lock(cache.mutex);
    if (--cache.contexts == 0)
      entries.swap(cache.entries);
  }
  // The strips are freed outside the lock: another editor may be opening meanwhile.
}

bool IGraphics::SearchImageResource(const char* name, const char* type, WDL_String& result, int targetScale,
                                    int& sourceScale)
{
  // The target first, then 3, 2 and 1, without trying the target twice.
  const int candidates[4] = {targetScale, 3, 2, 1};
  for (int i = 0; i < 4; ++i)
  {
    const int scale = candidates[i];
    if (scale < 1 || (i > 0 && scale == targetScale))
      continue;
    const std::string fileName = ScaledName(name, scale);
    if (!fileName.empty() &&
        LocateResource(fileName.c_str(), type, result, "", nullptr, nullptr) == EResourceLocation::kFound)
    {
      sourceScale = scale;
      return true;
    }
  }
  result.Set("");
  return false;
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale)
{
  return LoadBitmapFrom(name, nullptr, 0, nStates, framesAreHorizontal, targetScale);
}

IBitmap IGraphics::LoadBitmap(const char* name, const void* data, int dataSize, int nStates, bool framesAreHorizontal,
                              int targetScale)
{
  // Without bytes there is nothing to decode: only the cache can answer.
  static const char kNoBytes = 0;
  return LoadBitmapFrom(name, data ? data : &kNoBytes, data ? dataSize : 0, nStates, framesAreHorizontal, targetScale);
}

IBitmap IGraphics::LoadBitmapFrom(const char* name, const void* data, int dataSize, int nStates,
                                  bool framesAreHorizontal, int targetScale)
{
  if (!name || !*name)
    return IBitmap();
  if (targetScale == 0)
    targetScale = GetRasterScale();
  // The lock covers the cache alone: a strip is found and decoded outside it, so that one
  // editor's rescale keeps no other editor, nor a host opening or closing one, waiting.
  BitmapCache& cache = GetBitmapCache();
  const std::string key(name);
  auto cached = [&](int scale) -> std::shared_ptr<APIBitmap> {
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find({key, scale});
    return it != cache.entries.end() ? it->second : nullptr;
  };
  auto cachedAtAnotherScale = [&] {
    std::lock_guard lock(cache.mutex);
    return SearchBitmapInCache(cache, key, targetScale);
  };
  if (std::shared_ptr<APIBitmap> bitmap = cached(targetScale))
    return IBitmap(bitmap, nStates, framesAreHorizontal, name);

  const std::string ext = Extension(key);
  if (!BitmapExtSupported(ext.c_str()))
    return IBitmap();

  std::shared_ptr<APIBitmap> bitmap;
  if (data)
  {
    // From memory: another scale in the cache, else the bytes as scale 1.
    bitmap = cachedAtAnotherScale();
    if (!bitmap && dataSize > 0)
      bitmap = LoadAPIBitmap(data, dataSize, 1);
  }
  else
  {
    WDL_String path;
    int sourceScale = 0;
    if (SearchImageResource(name, ext.c_str(), path, targetScale, sourceScale))
    {
      bitmap = cached(sourceScale);
      if (!bitmap)
        bitmap = LoadAPIBitmap(path.Get(), sourceScale);
    }
    else
    {
      bitmap = cachedAtAnotherScale();
    }
  }
  if (bitmap && bitmap->GetScale() != targetScale)
    bitmap = ScaleAPIBitmap(*bitmap, targetScale, nStates, framesAreHorizontal);
  // Nothing loadable keeps its name, so the next scale change tries again.
  if (!bitmap)
    return IBitmap(nullptr, nStates, framesAreHorizontal, name);
  {
    // Another editor may have loaded the same strip meanwhile: the first one stays, so
    // that every editor draws from one copy.
    std::lock_guard lock(cache.mutex);
    bitmap = cache.entries.try_emplace({key, targetScale}, bitmap).first->second;
  }
  return IBitmap(bitmap, nStates, framesAreHorizontal, name);
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& src)
{
  if (!*src.GetResourceName())
    return src;
  return LoadBitmap(src.GetResourceName(), src.RequestedFrames(), src.GetFramesAreHorizontal(), GetRasterScale());
}

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  if (!fontID || !*fontID)
    return false;
  return HasAPIFont(fontID) || RegisterFont(fontID, LoadPlatformFont(fontID, fileNameOrResID));
}

bool IGraphics::LoadFont(const char* fontID, const void* data, int dataSize)
{
  if (!fontID || !*fontID)
    return false;
  return HasAPIFont(fontID) || RegisterFont(fontID, LoadPlatformFont(fontID, data, dataSize));
}

bool IGraphics::RegisterFont(const char* fontID, PlatformFontPtr font)
{
  if (!font)
    return false;
  IFontDataPtr data = font->GetFontData();
  return data && data->IsValid() && LoadAPIFont(fontID, *data);
}

PlatformFontPtr IGraphics::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  return igraphics::LoadPlatformFont(fontID, fileNameOrResID);
}

PlatformFontPtr IGraphics::LoadPlatformFont(const char* fontID, const void* data, int dataSize)
{
  return igraphics::LoadPlatformFont(fontID, data, dataSize);
}

// ---- Platform defaults ------------------------------------------------------------------

bool IGraphics::GetTextFromClipboard(WDL_String& str)
{
  str.Set(mClipboard.c_str());
  return !mClipboard.empty();
}

bool IGraphics::SetTextInClipboard(const char* str)
{
  mClipboard = str ? str : "";
  return true;
}

int IGraphics::ShowMessageBox(const char*, const char*, EMsgBoxType type, IMsgBoxCompletionHandlerFunc completion)
{
  const int result = type == kMB_OK ? kOK : kCANCEL;
  if (completion)
    completion(result);
  return result;
}

void IGraphics::PromptForFile(WDL_String& fileName, WDL_String& path, EFileAction, const char*,
                              IFileDialogCompletionHandlerFunc completion)
{
  fileName.Set("");
  path.Set("");
  if (completion)
    completion(fileName, path);
}

void IGraphics::PromptForDirectory(WDL_String& dir, IFileDialogCompletionHandlerFunc completion)
{
  dir.Set("");
  if (completion)
  {
    WDL_String fileName;
    completion(fileName, dir);
  }
}

bool IGraphics::PromptForColor(IColor&, const char*, IColorPickerHandlerFunc)
{
  return false;
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*)
{
  return LaunchWithXdgOpen(url);
}

bool IGraphics::RevealPathInExplorerOrFinder(WDL_String& path, bool)
{
  return path.GetLength() > 0 && LaunchWithXdgOpen(path.Get());
}

} // namespace iplug::igraphics
