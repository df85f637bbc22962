/*
 * Sets value and target at once, cancelling any ramp under way.
 */
#include "dsp/RampedParam.h"

void RampedParam::SetUnramped(double value)
{
  mValue = value;
  mTarget = value;
  mRampingUp = mRampingDown = false;
}
