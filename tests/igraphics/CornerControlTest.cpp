// The UI scale corner grip, driven through the editor context's dispatch as the window
// drives it: drags that snap at the release, Shift that keeps the free scale, clicks and
// other buttons that leave nothing pending, a lost capture that ends the drag where it
// was, the double click back to 100 %, and a grip that keeps its size on screen.
#include "EditorKitFixture.h"
#include "igraphics/IRasterScaleCornerDragControl.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{

class CornerDelegate : public TestDelegate
{
public:
  bool EditorResize(int w, int h) override
  {
    sizes.emplace_back(w, h);
    return true;
  }
  std::vector<std::pair<int, int>> sizes;
};

struct Corner
{
  Corner()
    : g(MakeHeadless(dlg, 790, 350))
  {
    corner = static_cast<IRasterScaleCornerDragControl*>(g->AttachControl(
        new IRasterScaleCornerDragControl(790, 350, 20.f, IText(12.f, COLOR_WHITE), IColor(10, 0, 0, 0), COLOR_BLACK,
                                          COLOR_BLACK, {2.f, 1.f, 1.5f, 1.25f, 1.75f})));
  }

  // A press at the grip, moves to `scale` times its pixel position, a release.
  void Drag(float scale, bool shiftAtRelease = false, bool leftButton = true)
  {
    const float px = 780.f * g->GetDrawScale(), py = 340.f * g->GetDrawScale();
    g->OnMouseDown({At(px, py, leftButton)});
    g->OnMouseDrag({At(px * scale, py * scale, leftButton)});
    dragScale = g->GetDrawScale();
    g->OnMouseUp({At(px * scale, py * scale, leftButton, shiftAtRelease)});
  }
  // A pointer position in window pixels, made logical with the current scale.
  IMouseInfo At(float px, float py, bool left, bool shift = false) const
  {
    IMouseInfo info;
    info.x = px / g->GetTotalScale(), info.y = py / g->GetTotalScale();
    info.ms = IMouseMod(left, !left, shift);
    return info;
  }

  CornerDelegate dlg;
  std::unique_ptr<IGraphicsCairo> g;
  IRasterScaleCornerDragControl* corner = nullptr;
  float dragScale = 0.f;
};

TEST(CornerControl, ALostCaptureEndsTheDragAtTheSizeItReached)
{
  Corner t;
  const float px = 780.f, py = 340.f;
  t.g->OnMouseDown({t.At(px, py, true)});
  t.g->OnMouseDrag({t.At(px * 1.37f, py * 1.37f, true)});
  t.g->ReleaseMouseCapture();
  EXPECT_NEAR(t.g->GetDrawScale(), 1.37f, 1e-4);
  EXPECT_FALSE(t.g->GetResizingInProcess());
  EXPECT_FLOAT_EQ(t.g->GetPendingRasterScale(), 0.f);
  // A later drag and release elsewhere leave the size alone.
  t.g->OnMouseDown({t.At(10.f, 10.f, true)});
  t.g->OnMouseDrag({t.At(300.f, 300.f, true)});
  t.g->OnMouseUp({t.At(300.f, 300.f, true)});
  EXPECT_NEAR(t.g->GetDrawScale(), 1.37f, 1e-4);
}

TEST(CornerControl, TheReleaseSnapsToTheNearestPresetUnlessShiftIsHeld)
{
  struct Case
  {
    float drag;
    bool shift;
    float expected;
  };
  const Case cases[] = {
      {1.37f, false, 1.25f}, {1.125f, false, 1.f}, {1.375f, false, 1.25f}, {3.f, false, 2.f},
      {0.7f, false, 1.f},    {3.f, true, 3.f},     {1.37f, true, 1.37f},   {1.f, false, 1.f},
  };
  for (const Case& c : cases)
  {
    Corner t;
    t.Drag(c.drag, c.shift);
    EXPECT_NEAR(t.dragScale, c.drag, 1e-4) << c.drag;
    EXPECT_NEAR(t.g->GetDrawScale(), c.expected, 1e-4) << c.drag << (c.shift ? " with Shift" : "");
    EXPECT_FLOAT_EQ(t.g->GetPendingRasterScale(), 0.f);
    EXPECT_FALSE(t.g->GetResizingInProcess());
    // The host heard the size the panel ended at.
    if (c.expected != 1.f)
    {
      EXPECT_EQ(t.dlg.sizes.back(),
                std::make_pair(IGraphics::PixelSize(790, c.expected, 1.f), IGraphics::PixelSize(350, c.expected, 1.f)));
    }
  }
}

TEST(CornerControl, OnlyTheEndOfItsOwnLeftDragSnaps)
{
  Corner t;
  // A free scale set with Shift stays through a click without movement...
  t.Drag(1.37f, true);
  ASSERT_NEAR(t.g->GetDrawScale(), 1.37f, 1e-4);
  t.corner->OnMouseDown(780, 340, IMouseMod(true));
  t.corner->OnMouseUp(780, 340, IMouseMod(true));
  EXPECT_FLOAT_EQ(t.g->GetPendingRasterScale(), 0.f);
  // ...through a right press and release over the grip...
  t.g->OnMouseDown({t.At(780 * 1.37f, 340 * 1.37f, false)});
  t.g->OnMouseUp({t.At(780 * 1.37f, 340 * 1.37f, false)});
  EXPECT_NEAR(t.g->GetDrawScale(), 1.37f, 1e-4);
  // ...and through a release that no press of the grip started.
  t.corner->OnMouseUp(780, 340, IMouseMod(true));
  EXPECT_FLOAT_EQ(t.g->GetPendingRasterScale(), 0.f);
}

TEST(CornerControl, ADoubleClickGoesBackToOneHundredPercent)
{
  Corner t;
  t.Drag(1.8f);
  ASSERT_FLOAT_EQ(t.g->GetDrawScale(), 1.75f);
  const IRECT hit = t.corner->GetHitRECT();
  EXPECT_TRUE(t.g->OnMouseDblClick(hit.L + 1.f, hit.T + 1.f, IMouseMod(true)));
  EXPECT_FLOAT_EQ(t.g->GetDrawScale(), 1.f);
  EXPECT_FALSE(t.g->GetResizingInProcess());
  EXPECT_EQ(t.dlg.sizes.back(), std::make_pair(790, 350));
}

TEST(CornerControl, TheGripKeepsItsSizeOnScreenAndOnlyItsSquareTakesTheMouse)
{
  Corner t;
  EXPECT_EQ(t.corner->GetHitRECT(), IRECT(751, 311, 789, 349));
  EXPECT_EQ(t.corner->GetGripRECT(), IRECT(771, 331, 789, 349));
  EXPECT_EQ(t.corner->GetRECT(), IRECT(679, 239, 789, 349));
  EXPECT_TRUE(t.corner->IsHit(751, 311));
  EXPECT_FALSE(t.corner->IsHit(789, 349));
  EXPECT_FALSE(t.corner->IsHit(700, 300)); // in the label's room, not in the grip
  // The grip's side in screen pixels: 19 at 50 %, 18 at 100 %, 16 at 200 %, 12 at 400 %.
  for (const auto& [scale, side] : {std::pair{0.5f, 19.f}, {1.f, 18.f}, {2.f, 16.f}, {4.f, 12.f}})
  {
    t.g->Resize(790, 350, scale);
    EXPECT_NEAR(t.corner->GetGripRECT().W() * scale, side, 1e-3) << scale;
    EXPECT_NEAR(t.corner->GetLabelRECT().W() * scale, 58.f, 1e-3) << scale;
    EXPECT_NEAR(t.corner->GetLabelRECT().H() * scale, 20.f, 1e-3) << scale;
  }

  IRasterScaleCornerDragControl detached(790, 350, 20.f, IText(), COLOR_BLACK, COLOR_BLACK, COLOR_BLACK, {1.f});
  EXPECT_FALSE(detached.IsHit(780, 340));
}

TEST(CornerControl, HoveringShowsTheDiagonalCursorAndLeavingRestoresIt)
{
  Corner t;
  t.g->SetMouseCursor(ECursor::HAND);
  t.g->OnMouseOver(780, 340, IMouseMod());
  EXPECT_EQ(t.g->GetMouseCursor(), ECursor::SIZENWSE);
  t.g->OnMouseOver(700, 300, IMouseMod()); // the label's room does not hover
  EXPECT_EQ(t.g->GetMouseCursor(), ECursor::HAND);
}

TEST(CornerControl, TheLabelShowsTheSnapTargetWhileDragging)
{
  Corner t;
  EXPECT_FLOAT_EQ(t.corner->SnapTarget(1.126f), 1.25f);
  EXPECT_FLOAT_EQ(t.corner->SnapTarget(1.124f), 1.f);
  t.g->OnMouseDown({t.At(780, 340, true)});
  t.g->OnMouseDrag({t.At(780 * 1.2f, 340 * 1.2f, true)});
  DrawDirty(*t.g);
  // The label's dark fill, left of and above the grip, 58 x 20 screen pixels.
  const float d = t.g->GetDrawScale();
  const IRECT label = t.corner->GetLabelRECT();
  const int px = static_cast<int>(label.L * d) + 3, py = static_cast<int>(label.MH() * d);
  EXPECT_GT(Alpha(PixelAt(*t.g, px, py)), 200);
  // With Shift held at a move, the label goes.
  t.g->OnMouseDrag({t.At(780 * 1.2f, 340 * 1.2f, true, true)});
  t.g->SetAllControlsDirty();
  DrawDirty(*t.g);
  EXPECT_EQ(Alpha(PixelAt(*t.g, px, py)), 0);
  t.g->OnMouseDrag({t.At(780 * 1.3f, 340 * 1.3f, true)});
  t.g->OnMouseUp({t.At(780 * 1.3f, 340 * 1.3f, true)});
  EXPECT_FLOAT_EQ(t.g->GetDrawScale(), 1.25f);
}

} // namespace
