#include "TypedValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace iplug
{

namespace
{

// More named values than any switch or choice has; bounds the search of a
// stepped parameter's values for a name.
constexpr double kMaxNamedValues = 1024.0;

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

char Lower(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// A switch's or choice's value whose name is text, if any.
std::optional<double> FindValueName(const IParam& param, std::string_view text)
{
  const double step = param.GetStep();
  if (param.Type() == IParam::kTypeDouble || step <= 0.0 || param.GetRange() / step > kMaxNamedValues)
    return std::nullopt;
  const int count = static_cast<int>(std::lround(param.GetRange() / step));
  for (int i = 0; i <= count; ++i)
  {
    const double value = param.Constrain(param.GetMin() + i * step);
    const char* name = param.GetDisplayText(value);
    if (name && *name && EqualsIgnoringCase(name, text))
      return value;
  }
  return std::nullopt;
}

} // namespace

std::optional<double> ParseTypedValue(const IParam& param, std::string_view text)
{
  text = Trim(text);
  if (text.empty())
    return std::nullopt;
  if (const auto named = FindValueName(param, text))
    return named;

  // from_chars reads the C locale's form whatever the process locale, but
  // takes no leading '+'.
  std::string_view number = text;
  if (number.front() == '+')
  {
    number.remove_prefix(1);
    if (number.empty() || number.front() == '-')
      return std::nullopt;
  }
  double value = 0.0;
  const auto [stop, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || stop == number.data() || !std::isfinite(value))
    return std::nullopt;

  const std::string_view rest = Trim(std::string_view(stop, static_cast<size_t>(number.data() + number.size() - stop)));
  if (!rest.empty() && !(*param.GetLabel() && EqualsIgnoringCase(rest, param.GetLabel())))
    return std::nullopt;

  const double step = param.GetStep();
  if (step > 0.0)
    value = std::round(value / step) * step;
  return std::clamp(param.Constrain(value), param.GetMin(), param.GetMax());
}

} // namespace iplug
