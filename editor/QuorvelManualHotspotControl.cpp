/*
 * Holds a callback and runs it on each mouse press; an empty callback makes the press do nothing.
 */
#include "editor/QuorvelManualHotspotControl.h"

#include <utility>

namespace iplug::igraphics
{

QuorvelManualHotspotControl::QuorvelManualHotspotControl(const IRECT& bounds, std::function<void()> action)
  : IControl(bounds),
    mAction(std::move(action))
{}

void QuorvelManualHotspotControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (mAction)
    mAction();
}

} // namespace iplug::igraphics
