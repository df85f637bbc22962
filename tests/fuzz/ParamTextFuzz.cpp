// The params extension's text_to_value, for every parameter, and value_to_text of what it
// gives. text_to_value accepts exactly the texts the editor's value entry accepts, and gives
// the same value; an accepted text must give a value in the parameter's host range (a whole
// one for switches and choices) whose text reads back to the same text; a value's text cut
// to a smaller buffer must stay a terminated prefix of the whole text.
//
// Input: byte 0 chooses the parameter (modulo the count), byte 1 the size of the smaller
// buffer, the rest is the text (up to its first zero byte).

#include "kit/TypedValue.h"
#include "plugin/quorvel.h"
#include "tests/fuzz/FuzzQuorvel.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using quorvel::fuzz::Expect;
using quorvel::fuzz::FuzzQuorvel;

constexpr uint32_t kTextSize = 256;

std::string ValueToText(FuzzQuorvel& q, clap_id id, double value)
{
  char text[kTextSize];
  Expect(q.Params().value_to_text(q.Plugin(), id, value, text, kTextSize), "value_to_text of an accepted value");
  Expect(std::memchr(text, '\0', kTextSize) != nullptr, "value_to_text terminates its text");
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  FuzzQuorvel& q = FuzzQuorvel::Get();
  const clap_id id = data[0] % q.ParamCount();
  const uint32_t cutSize = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  // The host hands over a C string: what the editor would read is the text up to its first zero byte.
  const auto& plugin = static_cast<const Quorvel&>(*static_cast<clap::helpers::Plugin*>(q.Plugin()->plugin_data));
  const iplug::IParam& param = *plugin.GetParam(static_cast<int>(id));
  const auto typed = iplug::ParseTypedValue(param, text.c_str());

  double value = 0.0;
  const bool accepted = q.Params().text_to_value(q.Plugin(), id, text.c_str(), &value);
  Expect(accepted == typed.has_value(), "text_to_value accepts what the value entry accepts, and nothing else");
  if (!accepted)
    return 0;
  // Switches and choices travel to the host in their own units, numbers normalised.
  Expect(value == (param.GetStepped() ? *typed : param.ToNormalized(*typed)),
         "text_to_value gives the value entry's value");

  const clap_param_info_t info = q.ParamInfo(id);
  Expect(std::isfinite(value) && value >= info.min_value && value <= info.max_value,
         "text_to_value gives a value in the host range");
  if (info.flags & CLAP_PARAM_IS_STEPPED)
    Expect(value == std::round(value), "text_to_value gives a whole value for a switch or choice");

  const std::string shown = ValueToText(q, id, value);
  double reread = 0.0;
  Expect(q.Params().text_to_value(q.Plugin(), id, shown.c_str(), &reread), "the shown text reads back");
  Expect(ValueToText(q, id, reread) == shown, "the shown text reads back to the same text");

  // Exactly the size offered, so that a write past it is caught.
  const auto cut = std::make_unique<char[]>(cutSize);
  if (q.Params().value_to_text(q.Plugin(), id, value, cut.get(), cutSize))
  {
    const size_t length = strnlen(cut.get(), cutSize);
    Expect(length < cutSize && shown.compare(0, length, cut.get()) == 0,
           "a cut text is a terminated prefix of the whole text");
  }
  else
  {
    Expect(cutSize == 0, "value_to_text fills any buffer with room for a text");
  }
  return 0;
}
