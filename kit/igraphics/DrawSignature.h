// A fingerprint of the drawing calls one control makes: each call's kind and every
// argument that reaches the pixels, folded into 64 bits (FNV-1a). Two draws of a control
// with the same fingerprint put the same pixels down, so the editor skips a control that
// was marked dirty but would draw what it drew last time (the idle hook marks every meter
// on each tick, changed or not). A strip counts by its pixels' identity, which a rescale
// replaces.
#pragma once

#include "IBitmap.h"
#include "IGraphicsStructs.h"

#include <cstdint>
#include <cstring>

namespace iplug::igraphics
{

class DrawSignature
{
public:
  uint64_t Value() const { return mHash; }

  void Add(uint64_t v) { Bytes(&v, sizeof v); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v)); }
  void Add(float v)
  {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<uint64_t>(bits));
  }
  void Add(const IRECT& r) { Add(r.L), Add(r.T), Add(r.R), Add(r.B); }
  void Add(const IColor& c) { Add(c.A), Add(c.R), Add(c.G), Add(c.B); }
  void Add(const IBlend* blend)
  {
    Add(blend != nullptr);
    if (blend)
      Add(static_cast<int>(blend->mMethod)), Add(blend->mWeight);
  }
  void Add(const char* str)
  {
    const size_t n = str ? std::strlen(str) : 0;
    Add(static_cast<uint64_t>(n));
    Bytes(str, n);
  }
  void Add(const IText& text)
  {
    Add(text.mSize), Add(text.mFGColor), Add(static_cast<const char*>(text.mFont));
    Add(static_cast<int>(text.mAlign)), Add(static_cast<int>(text.mVAlign)), Add(text.mAngle);
  }
  void Add(const IBitmap& bitmap)
  {
    Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bitmap.GetAPIBitmap())));
    Add(bitmap.N()), Add(bitmap.GetFramesAreHorizontal());
  }

private:
  void Bytes(const void* data, size_t n)
  {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
      mHash = (mHash ^ p[i]) * 0x100000001b3ull;
  }

  uint64_t mHash = 0xcbf29ce484222325ull;
};

} // namespace iplug::igraphics
