/*
 * Implements a parameter's value rules. Init records the type, range, step and shape, then derives
 * the display precision and the constrained default; the typed Init functions wrap it. Set,
 * Constrain and the normalised conversions keep each stored value inside the range, and rounded to
 * its step when the parameter is stepped. The cloned shape maps positions 0..1 to values and back.
 * GetDisplay turns a value into text, preferring an exact display text over a formatted number.
 */
#include "IParam.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace iplug
{

namespace
{

// The number of decimals a step needs: 1 -> 0, 0.1 -> 1, 0.01 -> 2.
int PrecisionOfStep(double step)
{
  // Multiplies by ten until the step is whole, allowing 1e-9 because 0.1 times ten is not exactly
  // 1 in binary. For example, 0.25 becomes 2.5, then 25, which gives two decimals. A step of zero
  // is already whole and gives 0; six decimals is the cap.
  int precision = 0;
  double scaled = step;
  while (precision < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9)
  {
    scaled *= 10.0;
    ++precision;
  }
  return precision;
}

void CopyText(const char* src, char* dst, int capacity)
{
  // Copies at most capacity - 1 bytes and always terminates the text. Capacity must be at least 1,
  // which GetDisplay checks before calling.
  const size_t n = std::min(std::strlen(src), static_cast<size_t>(capacity - 1));
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

} // namespace

double IParam::ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.GetMin() + normalized * param.GetRange();
}

double IParam::ShapeLinear::ValueToNormalized(double value, const IParam& param) const
{
  return (value - param.GetMin()) / param.GetRange();
}

double IParam::ShapePowCurve::NormalizedToValue(double normalized, const IParam& param) const
{
  // With shape 2 over 0..100, position 0.5 gives 0 + 0.25 * 100 = 25.
  return param.GetMin() + std::pow(normalized, mShape) * param.GetRange();
}

double IParam::ShapePowCurve::ValueToNormalized(double value, const IParam& param) const
{
  // The inverse of the curve: 25 over 0..100 gives 0.25^(1/2) = 0.5.
  return std::pow((value - param.GetMin()) / param.GetRange(), 1.0 / mShape);
}

// A parameter that was never initialised still has a shape, so the conversions always have one to
// call.
IParam::IParam()
  : mShape(std::make_unique<ShapeLinear>())
{}

void IParam::Init(EParamType type, const char* name, double defaultValue, double minVal, double maxVal, double step,
                  const char* label, int flags, const Shape& shape)
{
  mType = type;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mFlags = flags;
  mMin = minVal;
  // A max below min becomes min, so the range is never negative; in that case it is zero.
  mMax = std::max(maxVal, minVal);
  mStep = step;
  mDisplayPrecision = PrecisionOfStep(step);
  // The shape is cloned, so a temporary such as the default ShapeLinear() may go away after the
  // call.
  mShape = shape.Clone();
  mDisplayTexts.clear();
  // Constrain reads the flags, step and range, so the default is computed only after they are set.
  // The starting value is that constrained default.
  mDefault = Constrain(defaultValue);
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* /*group*/,
                      const char* offText, const char* onText)
{
  Init(kTypeBool, name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, ShapeLinear());
  // The texts are set after Init because Init clears every display text.
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                      const char* /*group*/)
{
  // Choices run from 0 to nEnums - 1; a count of 0 or less gives the single value 0.
  Init(kTypeEnum, name, defaultValue, 0.0, std::max(nEnums - 1, 0), 1.0, label, flags | kFlagStepped, ShapeLinear());
}

void IParam::InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* /*group*/, const Shape& shape, EParamUnit /*unit*/)
{
  Init(kTypeDouble, name, defaultValue, minVal, maxVal, step, label, flags, shape);
}

void IParam::SetDisplayText(double value, const char* text)
{
  for (auto& entry : mDisplayTexts)
  {
    // Values match only by exact equality. A text for a value already present replaces the old one
    // instead of adding a second entry.
    if (entry.first == value)
    {
      entry.second = text ? text : "";
      return;
    }
  }
  mDisplayTexts.emplace_back(value, text ? text : "");
}

void IParam::Set(double value)
{
  if (std::isfinite(value))
    mValue.store(Constrain(value));
}

double IParam::Constrain(double value) const
{
  if (GetStepped() && mStep > 0.0)
    value = std::round(value / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

double IParam::FromNormalized(double normalized) const
{
  return Constrain(mShape->NormalizedToValue(std::clamp(normalized, 0.0, 1.0), *this));
}

double IParam::ToNormalized(double value) const
{
  // A zero range would make the shape divide by zero, so every value maps to position 0.
  if (GetRange() <= 0.0)
    return 0.0;
  return std::clamp(mShape->ValueToNormalized(std::clamp(value, mMin, mMax), *this), 0.0, 1.0);
}

const char* IParam::GetDisplayText(double value) const
{
  for (const auto& entry : mDisplayTexts)
    if (entry.first == value)
      return entry.second.c_str();
  return nullptr;
}

bool IParam::GetDisplay(double value, char* text, int capacity, bool withLabel) const
{
  if (!text || capacity < 1)
    return false;
  text[0] = '\0';
  if (!std::isfinite(value))
    return false;

  // Constraining first lets a nearby value of a stepped parameter, such as 1.2 on a choice, find
  // the text set for 1.
  value = Constrain(value);
  if (const char* displayText = GetDisplayText(value))
  {
    CopyText(displayText, text, capacity);
    return true;
  }

  char number[64];
  // Only number parameters show decimals; switches and choices are written as whole numbers.
  const int precision = mType == kTypeDouble ? mDisplayPrecision : 0;
  // One byte of the buffer is kept back for the terminator written after the digits.
  auto [end, ec] = std::to_chars(number, number + sizeof(number) - 1, value, std::chars_format::fixed, precision);
  if (ec != std::errc())
    return false;
  *end = '\0';

  // "-0.00" reads as a sign error to a user; a value that rounds to zero is shown unsigned.
  const char* shown = number;
  // The sign is dropped only when everything after it is zeros and points, so "-0.5" keeps its
  // sign.
  if (number[0] == '-' && std::strspn(number + 1, "0.") == std::strlen(number + 1))
    shown = number + 1;

  std::string display = shown;
  if (withLabel && !mLabel.empty())
    display += " " + mLabel;
  CopyText(display.c_str(), text, capacity);
  return true;
}

} // namespace iplug
