// A short coloured line on a circle around the needle meters' centre, marking
// a threshold on the meter's scale (follower floor and ceiling, gate off and
// on thresholds), added to the panel with a fixed opacity.
#pragma once

#include "editor/QuorvelDisplayControl.h"

namespace iplug::igraphics
{

class QuorvelRadialNeedleControl : public QuorvelDisplayControl
{
public:
  // Angles in radians clockwise from 12 o'clock at values 0 and 1; radii in
  // logical pixels from the centre.
  QuorvelRadialNeedleControl(float cx, float cy, double angleMin, double angleMax, double rInner, double rOuter,
                             const IColor& colour, float opacity);

  // The rectangle around a marker's circle: 8 logical pixels beyond the outer radius.
  static IRECT BoundsFor(float cx, float cy, double rOuter);

  // The line's direction for the current value, degrees clockwise from 12 o'clock.
  float GetAngleDegrees() const;

  void Draw(IGraphics& g) override;

private:
  IColor mColour;
  double mAngleMin;
  double mAngleMax;
  double mInnerRadius;
  double mOuterRadius;
  float mOpacity;
};

} // namespace iplug::igraphics
