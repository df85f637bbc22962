// Font bytes held by the kit: a copy of the file's bytes, the face index and
// what IFontInfo read from them. PlatformFont is what the platform layer hands
// the kit when asked for a font; the kit takes the bytes through GetFontData
// and builds its own face from them.
#pragma once

#include "IFontInfo.h"

#include <memory>
#include <vector>

namespace iplug::igraphics
{

class IFontData
{
public:
  // An empty, invalid font (face index -1).
  IFontData() = default;
  // Copies the bytes.
  IFontData(const void* data, int size, int faceIdx)
    : mFaceIdx(faceIdx),
      mInfo(data, size > 0 && data ? static_cast<size_t>(size) : 0, faceIdx)
  {
    if (data && size > 0)
      mBytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
  }

  bool IsValid() const { return !mBytes.empty() && mFaceIdx >= 0 && mInfo.IsValid(); }
  const unsigned char* Get() const { return mBytes.data(); }
  int GetSize() const { return static_cast<int>(mBytes.size()); }
  int GetFaceIdx() const { return mFaceIdx; }
  const IFontInfo& GetInfo() const { return mInfo; }

private:
  std::vector<unsigned char> mBytes;
  int mFaceIdx = -1;
  IFontInfo mInfo{nullptr, 0, -1};
};

using IFontDataPtr = std::unique_ptr<IFontData>;

class PlatformFont
{
public:
  explicit PlatformFont(bool isSystem)
    : mSystem(isSystem)
  {}
  PlatformFont(const PlatformFont&) = delete;
  PlatformFont& operator=(const PlatformFont&) = delete;
  virtual ~PlatformFont() = default;

  virtual const void* GetDescriptor() { return nullptr; }
  // A new copy of the font's bytes; an empty, invalid IFontData when there are none.
  virtual IFontDataPtr GetFontData() { return std::make_unique<IFontData>(); }
  bool IsSystem() const { return mSystem; }

private:
  bool mSystem;
};

using PlatformFontPtr = std::unique_ptr<PlatformFont>;

} // namespace iplug::igraphics
