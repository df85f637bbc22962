// The plug-in's editor hooks: the editor is made at the user's remembered display scale
// and that scale is stored again when an editor closes. Until the panel is laid out, the
// editor holds the corner grip with which the user changes the scale.
#include "editor/DisplayScalePrefs.h"
#include "kit/igraphics/IGraphics.h"
#include "kit/igraphics/IRasterScaleCornerDragControl.h"
#include "plugin/quorvel.h"

#include <algorithm>

using namespace iplug::igraphics;

namespace
{

constexpr int kEditorWidth = 790;
constexpr int kEditorHeight = 350;
constexpr int kEditorFPS = 18;
constexpr float kMinPreferredScale = 0.5f;
constexpr float kMaxPreferredScale = 4.f;
constexpr float kCornerHandleSize = 20.f;

IGraphics* MakeEditorGraphics(IGEditorDelegate& delegate)
{
  float scale = 1.f;
  if (brannholt::prefs::LoadDisplayScale(kPluginName, scale))
    scale = std::clamp(scale, kMinPreferredScale, kMaxPreferredScale);
  return MakeGraphics(delegate, kEditorWidth, kEditorHeight, kEditorFPS, scale);
}

void AttachCornerControl(IGraphics& g)
{
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  const IText label(12.f, COLOR_WHITE, "Roboto-Regular", EAlign::Center);
  g.AttachControl(new IRasterScaleCornerDragControl(g.Width(), g.Height(), kCornerHandleSize, label,
                                                    IColor(10, 0, 0, 0), COLOR_BLACK, COLOR_BLACK,
                                                    {1.f, 1.25f, 1.5f, 1.75f, 2.f}));
}

} // namespace

void Quorvel::InitEditor()
{
  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(*this); };
  mLayoutFunc = [](IGraphics* g) { AttachCornerControl(*g); };
}

void Quorvel::OnUIClose()
{
  if (const IGraphics* g = GetUI())
    brannholt::prefs::SaveDisplayScale(kPluginName, g->GetDrawScale());
}
