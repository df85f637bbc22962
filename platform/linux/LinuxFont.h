#pragma once
// A font the Linux editor hands the kit: the file's bytes, checked by the
// kit's bounds-checked font reader before the kit sees them. The kit copies
// the bytes through GetFontData and deletes the LinuxFont.

#include "igraphics/IFontData.h"

class LinuxFont : public iplug::igraphics::PlatformFont
{
public:
  explicit LinuxFont(iplug::igraphics::IFontDataPtr data)
    : PlatformFont(false),
      mData(std::move(data))
  {}

  // A copy of the bytes; an empty font data (face index -1) when the held one is invalid.
  iplug::igraphics::IFontDataPtr GetFontData() override;

private:
  iplug::igraphics::IFontDataPtr mData;
};
