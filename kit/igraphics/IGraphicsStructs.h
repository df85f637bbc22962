// The editor's value types: rectangles, colours, blends, text styles and the
// input records the window layer fills. Plain values, copied freely, safe on
// any thread. Coordinates are logical pixels (the panel's own space) unless a
// name says pixels; y grows downwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace iplug::igraphics
{

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;

// A value limited to 0..1; NaN becomes 0, so a bad value never reaches a
// frame index, a blend weight or a parameter.
inline double Clip01(double v)
{
  if (!(v >= 0.0))
    return 0.0;
  return v > 1.0 ? 1.0 : v;
}
inline float Clip01(float v)
{
  if (!(v >= 0.f))
    return 0.f;
  return v > 1.f ? 1.f : v;
}

// Colour channels 0..255, alpha first: IColor(A, R, G, B).
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b)
    : A(a),
      R(r),
      G(g),
      B(b)
  {}
  constexpr bool operator==(const IColor&) const = default;
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_GRAY(255, 128, 128, 128);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);

// How a drawing combines with what is below it.
enum EBlend
{
  kBlendDefault = 0, // source-over
  kBlendAdd = 8,     // additive: glows brighten what is below
};

struct IBlend
{
  EBlend mMethod = kBlendDefault;
  float mWeight = 1.f; // opacity, 0..1

  IBlend() = default;
  IBlend(EBlend method, float weight)
    : mMethod(method),
      mWeight(Clip01(weight))
  {}
};

// The opacity of an optional blend: 1 without one.
inline float BlendWeight(const IBlend* blend)
{
  return blend ? Clip01(blend->mWeight) : 1.f;
}

struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b)
    : L(l),
      T(t),
      R(r),
      B(b)
  {}
  static constexpr IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  constexpr bool operator==(const IRECT&) const = default;

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  // All four edges zero: the "no rectangle" value.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  // Half-open: the left and top edges are inside, the right and bottom ones are not.
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& r) const { return L < r.R && r.L < R && T < r.B && r.T < B; }

  IRECT GetPadded(float pad) const { return IRECT(L - pad, T - pad, R + pad, B + pad); }
  IRECT GetTranslated(float x, float y) const { return IRECT(L + x, T + y, R + x, B + y); }
  IRECT Union(const IRECT& r) const
  {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }
  // The overlap, or the empty rectangle when there is none.
  IRECT Intersect(const IRECT& r) const
  {
    if (!Intersects(r))
      return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }
  // A w x h rectangle with the same centre.
  IRECT GetCentredInside(float w, float h) const
  {
    const float l = MW() - w * 0.5f;
    const float t = MH() - h * 0.5f;
    return IRECT(l, t, l + w, t + h);
  }
  // Widened outwards to whole device pixels at the given logical-to-pixel scale.
  IRECT GetPixelAligned(float scale) const
  {
    if (!(scale > 0.f))
      return *this;
    return IRECT(std::floor(L * scale) / scale, std::floor(T * scale) / scale, std::ceil(R * scale) / scale,
                 std::ceil(B * scale) / scale);
  }
};

// The regions that need drawing, in logical pixels.
class IRECTList
{
public:
  void Add(const IRECT& r) { mRects.push_back(r); }
  void Clear() { mRects.clear(); }
  int Size() const { return static_cast<int>(mRects.size()); }
  const IRECT& Get(int i) const { return mRects[static_cast<size_t>(i)]; }
  // Joins overlapping regions into their union, so that no pixel is drawn twice in a frame.
  void Optimize()
  {
    for (size_t i = 0; i < mRects.size(); ++i)
    {
      for (size_t j = i + 1; j < mRects.size();)
      {
        if (mRects[i].Intersects(mRects[j]))
        {
          mRects[i] = mRects[i].Union(mRects[j]);
          mRects.erase(mRects.begin() + static_cast<long>(j));
          j = i + 1; // the grown region may now meet earlier ones
        }
        else
        {
          ++j;
        }
      }
    }
  }
  IRECT Bounds() const
  {
    IRECT u;
    for (const IRECT& r : mRects)
      u = u.Union(r);
    return u;
  }

private:
  std::vector<IRECT> mRects;
};

enum class EAlign
{
  Near,
  Center,
  Far
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom
};

// A text style: font id (as registered with LoadFont), size in logical pixels,
// colour, alignment inside the drawing rectangle, and the colours of the
// drawn text entry.
struct IText
{
  static constexpr int kMaxFontIDLen = 64;

  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  char mFont[kMaxFontIDLen] = "Roboto-Regular";
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = COLOR_WHITE;
  IColor mTextEntryFGColor = COLOR_BLACK;

  IText() = default;
  IText(float size, const IColor& color, const char* font = nullptr, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.f, const IColor& teBG = COLOR_WHITE,
        const IColor& teFG = COLOR_BLACK)
    : mSize(size),
      mFGColor(color),
      mAlign(align),
      mVAlign(valign),
      mAngle(angle),
      mTextEntryBGColor(teBG),
      mTextEntryFGColor(teFG)
  {
    if (font)
      SetFont(font);
  }

  void SetFont(const char* font)
  {
    std::strncpy(mFont, font, kMaxFontIDLen - 1);
    mFont[kMaxFontIDLen - 1] = '\0';
  }
  IText WithSize(float size) const
  {
    IText t = *this;
    t.mSize = size;
    return t;
  }
};

inline const IText DEFAULT_TEXT{};

using ITouchID = uintptr_t;

// Buttons and modifier keys of a mouse event.
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false; // Shift
  bool C = false; // Ctrl
  bool A = false; // Alt
  ITouchID touchID = 0;
  float touchRadius = 0.f;

  IMouseMod() = default;
  IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false, ITouchID touch = 0)
    : L(l),
      R(r),
      S(s),
      C(c),
      A(a),
      touchID(touch)
  {}
  bool IsTouch() const { return touchID > 0; }
};

// One pointer of a mouse event: position, movement since the last event and modifiers.
struct IMouseInfo
{
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f;
  float dY = 0.f;
  IMouseMod ms;
};

// A key: its Windows virtual-key code, up to 4 bytes of UTF-8 text, and the modifiers.
struct IKeyPress
{
  int VK = 0;
  char utf8[5] = {};
  bool S = false;
  bool C = false;
  bool A = false;

  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool s = false, bool c = false, bool a = false)
    : VK(vk),
      S(s),
      C(c),
      A(a)
  {
    if (text)
      std::strncpy(utf8, text, 4);
  }
};

// The virtual-key codes the kit looks at.
enum EVirtualKey
{
  kVK_NONE = 0,
  kVK_BACK = 8,
  kVK_TAB = 9,
  kVK_RETURN = 13,
  kVK_SHIFT = 16,
  kVK_CONTROL = 17,
  kVK_MENU = 18,
  kVK_ESCAPE = 27,
  kVK_SPACE = 32,
  kVK_PRIOR = 33,
  kVK_NEXT = 34,
  kVK_END = 35,
  kVK_HOME = 36,
  kVK_LEFT = 37,
  kVK_UP = 38,
  kVK_RIGHT = 39,
  kVK_DOWN = 40,
  kVK_DELETE = 46,
  kVK_A = 65,
  kVK_C = 67,
  kVK_V = 86,
  kVK_X = 88,
};

// Pointer shapes; the platform maps each to a cursor of its own.
enum class ECursor
{
  ARROW = 0,
  IBEAM,
  WAIT,
  CROSS,
  UPARROW,
  SIZENWSE, // diagonal, top-left to bottom-right
  SIZENESW,
  SIZEWE,
  SIZENS,
  SIZEALL,
  INO,
  HAND,
  APPSTARTING,
  HELP
};

enum class EDirection
{
  Vertical,
  Horizontal
};

} // namespace iplug::igraphics
