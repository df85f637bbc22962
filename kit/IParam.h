// One plug-in parameter: its kind (switch, choice or number), range, step,
// shape, label and display texts, and its current value in its own units.
// The value is an atomic double because the audio thread, the host's main
// thread and the editor all read and write it without a lock; sequentially
// consistent, so that a thread that copies it elsewhere and reads it again
// sees any value set meanwhile.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace iplug
{

class IParam
{
public:
  enum EParamType
  {
    kTypeNone,
    kTypeBool,
    kTypeEnum,
    kTypeDouble
  };
  enum EParamUnit
  {
    kUnitCustom
  };
  enum EFlags
  {
    kFlagsNone = 0,
    kFlagStepped = 1 << 0
  };

  // Maps a normalised knob position (0..1) to a value and back.
  struct Shape
  {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
    virtual double ValueToNormalized(double value, const IParam& param) const = 0;
  };

  struct ShapeLinear : Shape
  {
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
  };

  // value = min + (max - min) * x^shape
  struct ShapePowCurve : Shape
  {
    explicit ShapePowCurve(double shape)
      : mShape(shape)
    {}
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapePowCurve>(*this); }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
    double mShape;
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = kFlagsNone,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "", int flags = kFlagsNone,
                const char* group = "");
  // Groups and units are accepted for the declaration's sake; this kit shows neither.
  void InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                  const char* label = "", int flags = kFlagsNone, const char* group = "",
                  const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom);

  // The text shown for one exact value (a choice's name, a switch's state).
  void SetDisplayText(double value, const char* text);

  double Value() const { return mValue.load(); }
  // Stores Constrain(value); a non-finite value is ignored.
  void Set(double value);
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
  double GetNormalized() const { return ToNormalized(Value()); }

  // Rounds a stepped value to its step and limits any value to the range.
  double Constrain(double value) const;
  // Normalised positions outside 0..1 are clamped before the shape.
  double FromNormalized(double normalized) const;
  double ToNormalized(double value) const;

  EParamType Type() const { return mType; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }

  // How many values have a display text of their own.
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The display text set for this value, or null.
  const char* GetDisplayText(double value) const;

  // Writes the value as the host and editor show it ("3400 Hz", "on",
  // "LFO 2"), always null-terminated, cut to fit. Returns false when
  // capacity is 0.
  bool GetDisplay(double value, char* text, int capacity, bool withLabel = true) const;
  // Text is read back into a value by ParseTypedValue (TypedValue.h).

private:
  void Init(EParamType type, const char* name, double defaultValue, double minVal, double maxVal, double step,
            const char* label, int flags, const Shape& shape);

  EParamType mType = kTypeNone;
  int mFlags = kFlagsNone;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  std::atomic<double> mValue{0.0};
  std::unique_ptr<Shape> mShape;
  std::string mName;
  std::string mLabel;
  std::vector<std::pair<double, std::string>> mDisplayTexts;
};

} // namespace iplug
