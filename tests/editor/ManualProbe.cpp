// A test-only module that clicks the manual hot spot of a headless editor. The
// manual tests copy it into folder trees and load each copy, so the module
// folder the search starts from is the copy's own.

#include "IGEditorDelegate.h"
#include "editor/ManualURL.h"
#include "editor/QuorvelManualHotspotControl.h"
#include "igraphics/IGraphicsCairo.h"

using namespace iplug::igraphics;

extern "C" __attribute__((visibility("default"))) void QuorvelManualProbeClick(const char* homePage)
{
  IGEditorDelegate delegate;
  IGraphicsCairo graphics(delegate, 100, 100);
  graphics.AttachControl(
      new QuorvelManualHotspotControl(IRECT(0, 0, 100, 100), [&] { OpenLegacyManual(&graphics, homePage); }));
  graphics.OnMouseDown({IMouseInfo{50.f, 50.f, 0.f, 0.f, IMouseMod(true)}});
  graphics.OnMouseUp({IMouseInfo{50.f, 50.f, 0.f, 0.f, IMouseMod(true)}});
}
