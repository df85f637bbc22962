// Reads the few facts the editor needs from TrueType/OpenType font bytes: that
// the head, hhea and name tables are there, and the vertical metrics. Every
// offset is checked against the buffer before it is read, so a truncated or
// forged file is refused instead of being read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace iplug::igraphics
{

class IFontInfo
{
public:
  // data must outlive nothing: the facts are copied out during construction.
  IFontInfo(const void* data, size_t size, int faceIdx);

  // The head, hhea and name tables were all found inside the buffer.
  bool IsValid() const { return mValid; }
  int GetUnitsPerEM() const { return mUnitsPerEM; }
  int GetAscender() const { return mAscender; }
  int GetDescender() const { return mDescender; } // negative below the baseline
  int GetLineGap() const { return mLineGap; }

private:
  bool mValid = false;
  int mUnitsPerEM = 0;
  int mAscender = 0;
  int mDescender = 0;
  int mLineGap = 0;
};

} // namespace iplug::igraphics
