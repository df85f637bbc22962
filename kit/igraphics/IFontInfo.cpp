/*
 * Parses font bytes only far enough to find the chosen face's table directory, check that head,
 * hhea and name lie inside the buffer, and copy out units per em and the vertical metrics. Any
 * failed read leaves the object invalid, with zero metrics.
 */
#include "IFontInfo.h"

#include <cstring>

namespace iplug::igraphics
{

namespace
{

// Big-endian reads that refuse anything outside the buffer.
class Reader
{
public:
  Reader(const unsigned char* data, size_t size)
    : mData(data),
      mSize(data ? size : 0)
  {}

  // Written as length <= size - offset, so offset + length is never formed and cannot wrap: with
  // size 100, offset 98 and length 4 the test is 4 <= 2 and fails.
  bool Has(size_t offset, size_t length) const { return offset <= mSize && length <= mSize - offset; }
  bool U16(size_t offset, uint16_t& v) const
  {
    if (!Has(offset, 2))
      return false;
    v = static_cast<uint16_t>(mData[offset] << 8 | mData[offset + 1]);
    return true;
  }
  bool U32(size_t offset, uint32_t& v) const
  {
    if (!Has(offset, 4))
      return false;
    v = static_cast<uint32_t>(mData[offset]) << 24 | static_cast<uint32_t>(mData[offset + 1]) << 16 |
        static_cast<uint32_t>(mData[offset + 2]) << 8 | mData[offset + 3];
    return true;
  }
  bool Tag(size_t offset, const char* tag) const { return Has(offset, 4) && std::memcmp(mData + offset, tag, 4) == 0; }

private:
  const unsigned char* mData;
  size_t mSize;
};

constexpr uint32_t kTrueType = 0x00010000;
constexpr uint32_t kOpenTypeCFF = 0x4F54544F;   // "OTTO"
constexpr uint32_t kAppleTrueType = 0x74727565; // "true"
constexpr uint32_t kCollection = 0x74746366;    // "ttcf"

// The offset of the face's table directory, or false.
bool FaceOffset(const Reader& r, int faceIdx, size_t& offset)
{
  uint32_t tag = 0;
  if (!r.U32(0, tag))
    return false;
  if (tag != kCollection)
  {
    offset = 0;
    // A single font has one face, so only index 0 is accepted.
    return faceIdx == 0;
  }
  uint32_t count = 0;
  uint32_t at = 0;
  // A collection keeps its face count at byte 8 and one 32-bit directory offset per face from byte
  // 12, so face 2's offset is read at byte 20.
  if (!r.U32(8, count) || faceIdx < 0 || static_cast<uint32_t>(faceIdx) >= count ||
      !r.U32(12 + 4 * static_cast<size_t>(faceIdx), at))
    return false;
  offset = at;
  return true;
}

} // namespace

IFontInfo::IFontInfo(const void* data, size_t size, int faceIdx)
{
  const Reader r(static_cast<const unsigned char*>(data), size);
  size_t dir = 0;
  uint32_t version = 0;
  uint16_t numTables = 0;
  if (faceIdx < 0 || !FaceOffset(r, faceIdx, dir) || !r.U32(dir, version) || !r.U16(dir + 4, numTables))
    return;
  if (version != kTrueType && version != kOpenTypeCFF && version != kAppleTrueType)
    return;

  size_t head = 0, hhea = 0, name = 0;
  bool haveHead = false, haveHhea = false, haveName = false;
  for (size_t i = 0; i < numTables; ++i)
  {
    // Each 16-byte table record follows the 12-byte directory header, with its offset at +8 and
    // its length at +12: with dir 0, record 3 sits at 60 and its fields at 68 and 72.
    const size_t rec = dir + 12 + 16 * i;
    uint32_t offset = 0, length = 0;
    if (!r.U32(rec + 8, offset) || !r.U32(rec + 12, length))
      return;
    // A table that points past the end of the buffer makes the whole font invalid.
    if (!r.Has(offset, length))
      return;
    // These minimum lengths keep the fixed reads below inside their tables: head+18 needs 20 bytes
    // and hhea+8 needs 10.
    if (r.Tag(rec, "head") && length >= 54)
      head = offset, haveHead = true;
    else if (r.Tag(rec, "hhea") && length >= 36)
      hhea = offset, haveHhea = true;
    else if (r.Tag(rec, "name") && length >= 6)
      name = offset, haveName = true;
  }
  (void)name;
  if (!haveHead || !haveHhea || !haveName)
    return;

  uint16_t unitsPerEm = 0, ascender = 0, descender = 0, lineGap = 0;
  if (!r.U16(head + 18, unitsPerEm) || !r.U16(hhea + 4, ascender) || !r.U16(hhea + 6, descender) ||
      !r.U16(hhea + 8, lineGap) || unitsPerEm == 0)
    return;
  mUnitsPerEM = unitsPerEm;
  // The metrics are stored as signed 16-bit values, so a stored 65336 becomes -200.
  mAscender = static_cast<int16_t>(ascender);
  mDescender = static_cast<int16_t>(descender);
  mLineGap = static_cast<int16_t>(lineGap);
  mValid = true;
}

} // namespace iplug::igraphics
