// Fuzz target: the font reader on any bytes, as any face index. It must never
// read outside the buffer, whatever the tables claim.
#include "igraphics/IFontInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  for (int face = -1; face < 3; ++face)
  {
    const iplug::igraphics::IFontInfo info(data, size, face);
    if (info.IsValid() && info.GetUnitsPerEM() <= 0)
      __builtin_trap();
  }
  return 0;
}
