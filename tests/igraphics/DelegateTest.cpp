// The editor delegate: opening and closing editors with remembered size and
// scale, values into the controls, and sizes imposed by the host or taken by a
// drag resize.
#include "EditorKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace editor_test;

namespace
{

class Box : public IControl
{
public:
  Box(const IRECT& r, int paramIdx)
    : IControl(r, paramIdx)
  {}
  void Draw(IGraphics&) override {}
};

// Starts a drag resize at the press and leaves a snap scale at the release,
// as the panel's corner control does.
class Corner : public IControl
{
public:
  explicit Corner(const IRECT& r)
    : IControl(r)
  {}
  void OnMouseDown(float, float, const IMouseMod&) override
  {
    GetUI()->SetResizingInProcess(true);
    GetUI()->SetResizeShiftHeld(false);
  }
  void OnMouseUp(float, float, const IMouseMod& mod) override
  {
    if (!mod.S)
      GetUI()->SetPendingRasterScale(1.25f);
  }
  void Draw(IGraphics&) override {}
};

class EditorDelegate : public TestDelegate
{
public:
  EditorDelegate()
  {
    mMakeGraphicsFunc = [this] { return new IGraphicsCairo(*this, 790, 350, 18, preferredScale); };
    mLayoutFunc = [this](IGraphics* g) {
      ++layouts;
      g->AttachControl(new Box(IRECT(10, 10, 50, 50), 0), 5);
      g->AttachControl(new Corner(IRECT(751, 311, 789, 349)));
    };
  }
  bool EditorResize(int w, int h) override
  {
    sizes.emplace_back(w, h);
    return true;
  }
  void ConstrainEditorResize(int& w, int& h) const override
  {
    w = std::clamp(w, 263, 2370);
    h = std::clamp(h, 116, 1050);
  }

  float preferredScale = 1.f;
  int layouts = 0;
  std::vector<std::pair<int, int>> sizes;
};

IMouseInfo At(float x, float y, bool shift = false)
{
  IMouseInfo info;
  info.x = x, info.y = y, info.ms = IMouseMod(true, false, shift);
  return info;
}

} // namespace

TEST(EditorDelegate, OpeningLaysOutAndShowsEveryParameterAndClosingRemembersSizeAndScale)
{
  EditorDelegate dlg;
  dlg.GetParam(0)->Set(5.0);
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  IGraphics* g = dlg.GetUI();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(dlg.layouts, 1);
  IControl* box = g->GetControlWithTag(5);
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->GetValue(), 0.75);

  // Host changes, normalised or in the parameter's units, reach the bound control.
  dlg.SendParameterValueFromDelegate(0, -5.0, false);
  EXPECT_DOUBLE_EQ(box->GetValue(), 0.25);
  dlg.SendParameterValueFromDelegate(0, 0.6, true);
  EXPECT_DOUBLE_EQ(box->GetValue(), 0.6);

  g->Resize(790, 350, 1.5f);
  EXPECT_EQ(dlg.sizes.back(), std::make_pair(1185, 525));
  dlg.CloseWindow();
  EXPECT_EQ(dlg.GetUI(), nullptr);
  // The hook runs at every close, also the one that opening makes first.
  EXPECT_EQ(dlg.uiCloses, 2);
  dlg.CloseWindow();
  EXPECT_EQ(dlg.uiCloses, 3);
  dlg.SendParameterValueFromDelegate(0, 0.1, true); // no editor: nothing to reach

  // The preference would say 2.0; the last close wins.
  dlg.preferredScale = 2.f;
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  EXPECT_FLOAT_EQ(dlg.GetUI()->GetDrawScale(), 1.5f);
  EXPECT_EQ(dlg.GetUI()->Width(), 790);
  EXPECT_EQ(dlg.layouts, 2);
  // Opening again closes the open editor first.
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(dlg.layouts, 3);
}

TEST(EditorDelegate, AHostSizeFindsTheExactScaleOrTakesTheSizeAtScaleOne)
{
  struct Case
  {
    float screen;
    float scale;
    int w, h;
    float expectScale;
    int expectW, expectH;
  };
  const Case cases[] = {
      {1.f, 1.f, 1580, 700, 2.f, 790, 350},  {1.f, 1.25f, 987, 437, 1.25f, 790, 350},
      {1.5f, 1.f, 1185, 525, 1.f, 790, 350}, {1.f, 1.f, 1000, 1000, 1.f, 1000, 1000},
      {1.f, 1.f, 1185, 525, 1.5f, 790, 350}, {2.f, 1.f, 2370, 1050, 1.5f, 790, 350},
  };
  for (const Case& c : cases)
  {
    EditorDelegate dlg;
    dlg.preferredScale = c.scale;
    ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
    dlg.SetScreenScale(c.screen);
    dlg.OnParentWindowResize(c.w, c.h);
    IGraphics& g = *dlg.GetUI();
    EXPECT_FLOAT_EQ(g.GetDrawScale(), c.expectScale) << c.w << " x " << c.h;
    EXPECT_EQ(g.Width(), c.expectW);
    EXPECT_EQ(g.Height(), c.expectH);
    if (c.expectW == 790)
    {
      EXPECT_EQ(std::make_pair(g.WindowWidth(), g.WindowHeight()), std::make_pair(c.w, c.h));
    }
  }
}

TEST(EditorDelegate, ScalesStayWithinTheLimitsAndPixelSizesFollowTheRule)
{
  EditorDelegate dlg;
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  IGraphics& g = *dlg.GetUI();
  g.Resize(790, 350, 0.3f);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 0.5f);
  g.Resize(790, 350, 7.f);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 4.f);
  g.Resize(790, 350, std::nanf(""));
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 4.f);
  g.SetScreenScale(std::nanf(""));
  g.SetScreenScale(-1.f);
  EXPECT_FLOAT_EQ(g.GetScreenScale(), 1.f);

  EXPECT_EQ(IGraphics::PixelSize(790, 1.25f, 1.f), 987);
  EXPECT_EQ(IGraphics::PixelSize(790, 1.25f, 2.f), 1974);
  EXPECT_EQ(IGraphics::PixelSize(1, 0.5f, 1.f), 1);
  g.Resize(790, 350, 1.25f);
  g.SetScreenScale(2.f);
  EXPECT_EQ(g.GetRasterScale(), 3);
  EXPECT_EQ(dlg.sizes.back(), std::make_pair(1974, 874));
}

// Whatever the host sets and the corner asks, the window stays one that a screen, a GL
// texture and memory can hold: the default panel reaches 4 x 4, a panel the host made
// larger gets a lower draw scale, and a factor beyond any screen's is ignored.
TEST(EditorDelegate, TheWindowStaysWithinItsLimitsAtEveryScaleAHostOrTheCornerAsks)
{
  EditorDelegate dlg;
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  IGraphics& g = *dlg.GetUI();
  auto within = [&] {
    const long w = g.WindowWidth(), h = g.WindowHeight();
    return w <= IGraphics::kMaxWindowSide && h <= IGraphics::kMaxWindowSide && w * h <= IGraphics::kMaxWindowPixels;
  };

  dlg.SetScreenScale(100.f);
  g.SetScreenScale(4.01f);
  EXPECT_FLOAT_EQ(g.GetScreenScale(), 1.f);
  dlg.SetScreenScale(4.f);
  g.Resize(790, 350, 4.f);
  EXPECT_EQ(std::make_pair(g.WindowWidth(), g.WindowHeight()), std::make_pair(12640, 5600));
  EXPECT_EQ(g.GetRasterScale(), 16);

  // The host's largest panel at the largest scales: the draw scale comes down.
  dlg.OnParentWindowResize(1 << 30, 1 << 30);
  EXPECT_EQ(std::make_pair(g.Width(), g.Height()), std::make_pair(2370, 1050));
  EXPECT_TRUE(within()) << g.WindowWidth() << " x " << g.WindowHeight();
  g.Resize(2370, 1050, 4.f);
  EXPECT_TRUE(within()) << g.WindowWidth() << " x " << g.WindowHeight();
  EXPECT_GT(g.GetDrawScale(), 1.3f);
  g.Resize(2370, 1050, 1.f);
  dlg.SetScreenScale(1.f);
  g.Resize(2370, 1050, 4.f);
  dlg.SetScreenScale(4.f); // the screen grows under a large panel
  EXPECT_TRUE(within()) << g.WindowWidth() << " x " << g.WindowHeight();
  EXPECT_FLOAT_EQ(g.GetScreenScale(), 4.f);
  EXPECT_TRUE(std::all_of(dlg.sizes.begin(), dlg.sizes.end(), [](auto s) {
    return s.first <= IGraphics::kMaxWindowSide && s.second <= IGraphics::kMaxWindowSide;
  }));
}

TEST(IGraphicsPixelSize, FollowsTheScaleRules)
{
  const struct
  {
    int logical;
    float draw, screen;
    int pixels;
  } cases[] = {
      {790, 1.25f, 1.f, 987}, {350, 1.25f, 1.f, 437}, {790, 1.25f, 2.f, 1974}, {350, 1.25f, 2.f, 874},
      {790, 1.f, 1.5f, 1185}, {350, 1.f, 1.5f, 525},  {790, 2.f, 1.f, 1580},   {1, 0.5f, 1.f, 1},
      {790, 0.001f, 1.f, 1},  {790, 1.f, 0.f, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IGraphics::PixelSize(c.logical, c.draw, c.screen), c.pixels)
        << c.logical << " " << c.draw << " " << c.screen;
}

TEST(EditorDelegate, ADragResizeScalesWithThePointerAndTheReleaseAppliesTheSnap)
{
  EditorDelegate dlg;
  ASSERT_NE(dlg.OpenWindow(nullptr), nullptr);
  IGraphics& g = *dlg.GetUI();
  g.OnMouseDown({At(780, 340)});
  ASSERT_TRUE(g.GetResizingInProcess());
  // The pointer's logical position at the current scale: 1.37 times the press in pixels.
  g.OnMouseDrag({At(780 * 1.37f, 340 * 1.37f)});
  EXPECT_NEAR(g.GetDrawScale(), 1.37f, 1e-4);
  g.OnMouseDrag({At(780 * 1.2f, 340 * 1.2f, true)});
  EXPECT_TRUE(g.GetResizeShiftHeld());
  EXPECT_NE(g.GetCapturedControl(), nullptr); // resizing keeps the capture
  g.OnMouseUp({At(800, 360)});
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.25f);
  EXPECT_FALSE(g.GetResizingInProcess());
  EXPECT_FALSE(g.GetResizeShiftHeld());
  EXPECT_FLOAT_EQ(g.GetPendingRasterScale(), 0.f);
  EXPECT_EQ(dlg.sizes.back(), std::make_pair(987, 437));

  // Released with Shift held, the free scale stays.
  g.OnMouseDown({At(780, 340)});
  g.OnMouseDrag({At(780 * 2.f, 340 * 2.f)});
  g.OnMouseUp({At(780 * 2.f, 340 * 2.f, true)});
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 2.5f);
}
