// Fuzz target: the display-scale preference reader on any file contents. An accepted
// scale is always finite and positive, and a refused one leaves the value untouched.
#include "editor/DisplayScalePrefs.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  float scale = -1.f;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (brannholt::prefs::ParseDisplayScale(text, scale) ? !std::isfinite(scale) || !(scale > 0.f) : scale != -1.f)
    __builtin_trap();
  return 0;
}
