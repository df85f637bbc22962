// An invisible click area that runs an action; the panel's one opens the user
// manual. A press with any button runs the action once. Display thread.
#pragma once

#include "igraphics/IControl.h"

#include <functional>

namespace iplug::igraphics
{

class QuorvelManualHotspotControl : public IControl
{
public:
  QuorvelManualHotspotControl(const IRECT& bounds, std::function<void()> action);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics&) override {}

private:
  std::function<void()> mAction;
};

} // namespace iplug::igraphics
