// Fonts for the editor: found through the resource lookup, read whole and
// checked before the kit sees them.
#include "LinuxFont.h"

#include "IPlugPaths.h"
#include "WDL_String.h"
#include "igraphics/IGraphicsPlatform.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using iplug::igraphics::IFontData;
using iplug::igraphics::IFontDataPtr;
using iplug::igraphics::PlatformFontPtr;

IFontDataPtr LinuxFont::GetFontData()
{
  if (!mData || !mData->IsValid())
    return std::make_unique<IFontData>();
  return std::make_unique<IFontData>(mData->Get(), mData->GetSize(), mData->GetFaceIdx());
}

namespace
{
// Reads the bytes as face 0 and builds a LinuxFont only when the font reader accepts them;
// otherwise the caller gets null.
PlatformFontPtr MakeFont(const void* data, int size)
{
  auto fontData = std::make_unique<IFontData>(data, size, 0);
  if (!fontData->IsValid())
    return nullptr;
  return std::make_unique<LinuxFont>(std::move(fontData));
}

// Lets the unique_ptr close the file on every early return below.
struct FileCloser
{
  void operator()(FILE* f) const { std::fclose(f); }
};
} // namespace

namespace iplug::igraphics
{

PlatformFontPtr LoadPlatformFont(const char*, const char* fileNameOrResID)
{
  WDL_String path;
  // With a null module address the lookup uses this module's own file, and with no shared
  // subfolder it tries the bundle's resources and then the name as given.
  if (!fileNameOrResID || LocateResource(fileNameOrResID, "ttf", path, "", nullptr, nullptr) != kFound)
    return nullptr;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.Get(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
    return nullptr;
  // ftell at the end gives the file's byte count; its failure value of -1 is rejected by the size
  // check below.
  const long size = std::ftell(file.get());
  // The whole font in one int-sized buffer, as the kit's font data holds it.
  if (size <= 0 || size > INT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return nullptr;
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  // A short read fails the load instead of passing on partial bytes.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return nullptr;
  return MakeFont(bytes.data(), static_cast<int>(size));
}

PlatformFontPtr LoadPlatformFont(const char*, const void* data, int dataSize)
{
  // Null or empty in-memory data is refused before the font reader sees it.
  if (!data || dataSize <= 0)
    return nullptr;
  return MakeFont(data, dataSize);
}

} // namespace iplug::igraphics
