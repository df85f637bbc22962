/*
 * Draws one radial line at an angle interpolated from the display value, centred in a square sized
 * by BoundsFor. Opacity and colour are fixed at construction; only the value changes.
 */
#include "editor/QuorvelRadialNeedleControl.h"

#include "igraphics/IGraphics.h"

#include <numbers>

namespace iplug::igraphics
{

namespace
{
constexpr float kMarginBeyondOuterRadius = 8.f;
} // namespace

QuorvelRadialNeedleControl::QuorvelRadialNeedleControl(float cx, float cy, double angleMin, double angleMax,
                                                       double rInner, double rOuter, const IColor& colour,
                                                       float opacity)
  : QuorvelDisplayControl(BoundsFor(cx, cy, rOuter)),
    mColour(colour),
    mAngleMin(angleMin),
    mAngleMax(angleMax),
    mInnerRadius(rInner),
    mOuterRadius(rOuter),
    mOpacity(opacity)
{}

IRECT QuorvelRadialNeedleControl::BoundsFor(float cx, float cy, double rOuter)
{
  // For example, an outer radius of 77 gives a reach of 85, so the rectangle is a 170 x 170 square
  // centred on (cx, cy).
  const float reach = static_cast<float>(rOuter) + kMarginBeyondOuterRadius;
  return IRECT(cx - reach, cy - reach, cx + reach, cy + reach);
}

float QuorvelRadialNeedleControl::GetAngleDegrees() const
{
  // The value is clipped again here and mapped linearly across the arc: 0.5 lands halfway between
  // the two angles.
  const double radians = mAngleMin + Clip01(GetDisplayValue()) * (mAngleMax - mAngleMin);
  // Converts radians to degrees, so pi/2 becomes 90.
  return static_cast<float>(radians * 180.0 / std::numbers::pi);
}

void QuorvelRadialNeedleControl::Draw(IGraphics& g)
{
  const IBlend blend(kBlendAdd, Clip01(mOpacity));
  // MW and MH give the rectangle's centre, which BoundsFor placed on (cx, cy), so the line is
  // drawn about the meters' centre.
  g.DrawRadialLine(mColour, mRECT.MW(), mRECT.MH(), GetAngleDegrees(), static_cast<float>(mInnerRadius),
                   static_cast<float>(mOuterRadius), &blend, 1.f);
}

} // namespace iplug::igraphics
