// What a user types into a control's value entry, for every parameter. An
// accepted text gives a finite value in the parameter's range, on its step
// grid, whose display text (with the unit) is accepted again and gives the same value.
//
// Input: byte 0 chooses the parameter (modulo the count), the rest is the text.

#include "kit/TypedValue.h"
#include "plugin/quorvel.h"
#include "tests/fuzz/FuzzQuorvel.h"

#include <cmath>
#include <string_view>

using quorvel::fuzz::Expect;
using quorvel::fuzz::FuzzQuorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  FuzzQuorvel& q = FuzzQuorvel::Get();
  const auto& plugin = static_cast<const Quorvel&>(*static_cast<clap::helpers::Plugin*>(q.Plugin()->plugin_data));
  const iplug::IParam& param = *plugin.GetParam(static_cast<int>(data[0] % q.ParamCount()));
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto value = iplug::ParseTypedValue(param, text);
  if (!value)
    return 0;
  Expect(std::isfinite(*value) && *value >= param.GetMin() && *value <= param.GetMax(),
         "a typed value lies in the parameter's range");
  const double steps = (*value - param.GetMin()) / param.GetStep();
  Expect(*value == param.GetMax() || std::fabs(steps - std::round(steps)) < 1e-6, "a typed value is on the step grid");

  char shown[128];
  Expect(param.GetDisplay(*value, shown, sizeof shown, true), "an accepted value has a display text");
  const auto reread = iplug::ParseTypedValue(param, shown);
  Expect(reread && std::fabs(*reread - *value) <= param.GetStep() * 1e-6, "the display text reads back as the value");
  return 0;
}
