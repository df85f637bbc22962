// Reading a value the user typed: into a control's value entry in the editor,
// or into the host's own parameter field (the params extension's
// text_to_value). Both read through this one function, so a text means the
// same value wherever it is typed. The text is outside input: it is read the
// same way whatever the process locale ("3.4", never "3,4"), and empty text,
// garbage, trailing text, NaN and infinity are refused rather than turned into
// some value. An accepted number is limited to the parameter's range and
// snapped to its step.
#pragma once

#include "IParam.h"

#include <optional>
#include <string_view>

namespace iplug
{

// The value in the parameter's own units, or nothing when the text is refused.
// Accepts one of the parameter's value names, or a decimal number optionally
// followed by the parameter's unit label ("3400", "3400 Hz", "3400hz", "-6.5 dB").
std::optional<double> ParseTypedValue(const IParam& param, std::string_view text);

} // namespace iplug
