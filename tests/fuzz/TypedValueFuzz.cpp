// Fuzz target: what a user types into a control's value entry, for each kind
// of parameter the panel has. An accepted text gives a finite value in the
// parameter's range, on its step grid, whose display text (with the unit)
// reads back as the same value.
//
// Input: byte 0 chooses the parameter (modulo the count), the rest is the text.
#include "IParam.h"
#include "editor/TypedValue.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

using iplug::IParam;

constexpr int kNumParams = 5;

const IParam* Params()
{
  static IParam params[kNumParams];
  static const bool made = [] {
    params[0].InitDouble("frequency", 3400, 10, 18000, 1, "Hz", IParam::kFlagsNone, "", IParam::ShapePowCurve(2.5));
    params[1].InitDouble("strength", 0, -1, 1, 0.01, "");
    params[2].InitDouble("floor", -18, -24, 0, 0.01, "dB");
    params[3].InitEnum("source", 2, 5);
    const char* names[] = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};
    for (int i = 0; i < 5; ++i)
      params[3].SetDisplayText(i, names[i]);
    params[4].InitBool("enable", false);
    return true;
  }();
  (void)made;
  return params;
}

void Expect(bool holds)
{
  if (!holds)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const IParam& param = Params()[data[0] % kNumParams];
  const auto value =
      iplug::igraphics::ParseTypedValue(param, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!value)
    return 0;
  Expect(std::isfinite(*value) && *value >= param.GetMin() && *value <= param.GetMax());
  const double steps = (*value - param.GetMin()) / param.GetStep();
  Expect(*value == param.GetMax() || std::fabs(steps - std::round(steps)) < 1e-6);

  char shown[128];
  Expect(param.GetDisplay(*value, shown, sizeof shown, true));
  const auto reread = iplug::igraphics::ParseTypedValue(param, shown);
  Expect(reread && std::fabs(*reread - *value) <= param.GetStep() * 1e-6);
  return 0;
}
