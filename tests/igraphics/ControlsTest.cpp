// The kit's control bases: frame choice, knob drag and wheel, switch steps,
// sliders, defaults, and values that are not numbers.
#include "EditorKitFixture.h"

#include "igraphics/IBKnobControl.h"
#include "igraphics/IBSliderControl.h"
#include "igraphics/IBSwitchControl.h"
#include "igraphics/IBitmapControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace editor_test;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test draws headless at 200 x 200 with a TestDelegate and writes its strips into its own
// temporary directory.
struct Controls : testing::Test
{
  Controls() { g = MakeHeadless(dlg, 200, 200); }

  // A vertical strip of n frames of w x h logical pixels.
  IBitmap Strip(int n, int w, int h)
  {
    const std::string name = dir / ("strip" + std::to_string(n) + "x" + std::to_string(h) + ".png");
    WritePNG(name, w, h * n, [](int, int) { return 0xff808080u; });
    return g->LoadBitmap(name.c_str(), n);
  }
  // Only the vertical move is passed; x, y and dX are zero, and the default modifier is a left
  // press.
  void Drag(IControl& c, float dY, const IMouseMod& mod = IMouseMod(true)) { c.OnMouseDrag(0, 0, 0, dY, mod); }

  TempDir dir;
  TestDelegate dlg;
  std::unique_ptr<IGraphicsCairo> g;
};
} // namespace

TEST(FrameRules, RoundForKnobsAndTruncateForNeedles)
{
  struct Case
  {
    double v;
    int n;
    int rounded;
    int truncated;
  };
  // Frames count from 1 and the table fits 1 + v(n - 1), rounded or truncated: 0.5 of 136 gives
  // 67.5 + 1, so 69 and 68, and 0.999 of 101 gives 99.9 + 1, so 101 and 100. Values outside 0 to 1
  // clamp, NaN gives frame 1, and n of 1, 0 or -3 gives frame 1.
  const Case cases[] = {{0.0, 136, 1, 1},       {1.0, 136, 136, 136}, {0.5, 136, 69, 68},   {0.5, 101, 51, 51},
                        {0.999, 101, 101, 100}, {-0.2, 136, 1, 1},    {1.3, 136, 136, 136}, {kNaN, 136, 1, 1},
                        {0.7, 1, 1, 1},         {0.7, 0, 1, 1},       {0.7, -3, 1, 1}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(FrameForValue(c.v, c.n), c.rounded) << c.v << " of " << c.n;
    EXPECT_EQ(FrameForValueTruncated(c.v, c.n), c.truncated) << c.v << " of " << c.n;
  }
}

TEST(Clamps, NotANumberBecomesADefinedValue)
{
  // NaN clamps to 0 for double and float, a NaN blend weight becomes 0 while 7 clips to 1, and no
  // blend at all weighs 1.
  EXPECT_EQ(Clip01(kNaN), 0.0);
  EXPECT_EQ(Clip01(std::numeric_limits<float>::quiet_NaN()), 0.f);
  EXPECT_EQ(IBlend(kBlendAdd, std::numeric_limits<float>::quiet_NaN()).mWeight, 0.f);
  EXPECT_EQ(IBlend(kBlendAdd, 7.f).mWeight, 1.f);
  EXPECT_EQ(BlendWeight(nullptr), 1.f);
}

TEST_F(Controls, AKnobSweepsItsFrameHeightTimesTheGearingFinerWithCtrlOrShift)
{
  auto* knob = new IBKnobControl(10, 10, Strip(136, 10, 50), 0, EDirection::Vertical, 6.0);
  g->AttachControl(knob);
  EXPECT_EQ(knob->GetRECT(), IRECT(10, 10, 20, 60));
  knob->SetValue(0.0);
  knob->OnMouseDown(15, 30, IMouseMod(true));
  EXPECT_TRUE(g->IsCursorHidden());
  // A 50-pixel frame with gearing 6 makes the full travel 300 pixels upward, so 150 pixels give
  // 0.5.
  Drag(*knob, -150.f);
  EXPECT_NEAR(knob->GetValue(), 0.5, 1e-9);
  Drag(*knob, -150.f);
  EXPECT_NEAR(knob->GetValue(), 1.0, 1e-9);
  // Beyond the end and back acts at once.
  Drag(*knob, -500.f);
  // The overshoot was clipped, not stored: 30 pixels down from the end give 1 - 30/300 = 0.9 at
  // once.
  Drag(*knob, 30.f);
  EXPECT_NEAR(knob->GetValue(), 0.9, 1e-9);
  // The fourth and the third modifier flag each make the move ten times finer: 300 pixels move
  // only 0.1.
  Drag(*knob, 300.f, IMouseMod(true, false, false, true));
  EXPECT_NEAR(knob->GetValue(), 0.8, 1e-9);
  Drag(*knob, 300.f, IMouseMod(true, false, true));
  EXPECT_NEAR(knob->GetValue(), 0.7, 1e-9);
  knob->OnMouseUp(15, 30, IMouseMod(true));
  EXPECT_FALSE(g->IsCursorHidden());
  // The parameter followed every step of the drag.
  EXPECT_NEAR(dlg.GetParam(0)->GetNormalized(), 0.7, 1e-9);
}

TEST_F(Controls, AKnobOnASteppedParameterSnapsAndItsWheelStepsOrMovesOnePercent)
{
  // Gearing 1 on a 20-pixel frame makes the full travel 20 pixels.
  auto* choice = new IBKnobControl(10, 10, Strip(5, 10, 20), 2, EDirection::Vertical, 1.0);
  auto* number = new IBKnobControl(40, 10, Strip(5, 10, 20), 0);
  g->AttachControl(choice);
  g->AttachControl(number);
  choice->SetValue(0.0);
  choice->OnMouseDown(0, 0, IMouseMod(true));
  Drag(*choice, -1.f); // 0.05 of the travel: still the first of five values
  EXPECT_DOUBLE_EQ(choice->GetValue(), 0.0);
  Drag(*choice, -2.f); // 0.15: nearer the second
  EXPECT_DOUBLE_EQ(choice->GetValue(), 0.25);

  choice->OnMouseWheel(0, 0, IMouseMod(), 1.f);
  EXPECT_DOUBLE_EQ(choice->GetValue(), 0.5);
  // Three steps down from 0.5 stop at 0 rather than wrap.
  choice->OnMouseWheel(0, 0, IMouseMod(), -1.f);
  choice->OnMouseWheel(0, 0, IMouseMod(), -1.f);
  choice->OnMouseWheel(0, 0, IMouseMod(), -1.f);
  EXPECT_DOUBLE_EQ(choice->GetValue(), 0.0);

  number->SetValue(0.5);
  // On the continuous parameter a wheel step moves 0.01, and with the fourth modifier flag 0.001.
  number->OnMouseWheel(0, 0, IMouseMod(), 1.f);
  EXPECT_NEAR(number->GetValue(), 0.51, 1e-12);
  number->OnMouseWheel(0, 0, IMouseMod(false, false, false, true), -1.f);
  EXPECT_NEAR(number->GetValue(), 0.509, 1e-12);
}

TEST_F(Controls, ASwitchStepsByItsStripAndWraps)
{
  struct Case
  {
    int frames;
    std::vector<double> values;
  };
  // Each press steps by 1/(frames - 1) and wraps from 1 to 0; a one-frame strip toggles between 1
  // and 0.
  const Case cases[] = {{2, {1.0, 0.0, 1.0}}, {3, {0.5, 1.0, 0.0}}, {5, {0.25, 0.5, 0.75, 1.0, 0.0}}, {1, {1.0, 0.0}}};
  for (const Case& c : cases)
  {
    auto* sw = new IBSwitchControl(0, 0, Strip(c.frames, 10, 10), 1);
    g->AttachControl(sw);
    EXPECT_TRUE(sw->GetMouseDblAsSingleClick());
    sw->SetValue(0.0);
    for (double expected : c.values)
    {
      sw->OnMouseDown(0, 0, IMouseMod(true));
      EXPECT_NEAR(sw->GetValue(), expected, 1e-12) << c.frames << " frames";
    }
  }
}

TEST_F(Controls, ADoubleClickSetsTheDefaultAndHostValuesOnlyRedraw)
{
  auto* knob = new IBKnobControl(10, 10, Strip(5, 10, 10), 0);
  g->AttachControl(knob);
  knob->SetValue(0.9);
  knob->OnMouseDblClick(0, 0, IMouseMod(true));
  // The double click restores the default, 0.5 here, and sends the delegate exactly one value
  // change for parameter 0.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(dlg.log, std::vector<std::string>{"value 0"});

  dlg.log.clear();
  knob->SetClean();
  // A value from the delegate marks the control for redraw but sends nothing back to the delegate.
  knob->SetValueFromDelegate(0.25);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
  EXPECT_TRUE(knob->IsDirty());
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(Controls, NotANumberReachingAControlBecomesZero)
{
  auto* knob = new IBKnobControl(10, 10, Strip(5, 10, 10), 0);
  g->AttachControl(knob);
  knob->SetValue(kNaN);
  knob->SetDirty(false);
  EXPECT_EQ(knob->GetValue(), 0.0);
  knob->SetValue(0.5);
  knob->OnMouseDown(0, 0, IMouseMod(true));
  // A NaN drag delta also lands on 0, from 0.5, and leaves the control to be redrawn.
  knob->OnMouseDrag(0, 0, 0, std::numeric_limits<float>::quiet_NaN(), IMouseMod(true));
  EXPECT_EQ(knob->GetValue(), 0.0);
  EXPECT_TRUE(DrawDirty(*g));
}

TEST_F(Controls, AStillPictureTakesClicksWithoutChanging)
{
  auto* bg = new IBitmapControl(0, 0, Strip(1, 30, 20));
  g->AttachControl(bg);
  EXPECT_EQ(bg->GetRECT(), IRECT(0, 0, 30, 20));
  IMouseInfo info;
  info.x = info.y = 5.f;
  info.ms = IMouseMod(true);
  // Press, release and double click go through the graphics dispatch, yet the value stays 0 and
  // the delegate hears nothing.
  g->OnMouseDown({info});
  g->OnMouseUp({info});
  g->OnMouseDblClick(5, 5, info.ms);
  EXPECT_DOUBLE_EQ(bg->GetValue(), 0.0);
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(Controls, ASliderHandleTravelsItsTrack)
{
  auto* slider = new IBSliderControl(10, 10, 100, Strip(1, 10, 20), Strip(1, 6, 100), 0);
  g->AttachControl(slider);
  // The 100-pixel track runs from y 10 to 110 and the 20-pixel handle travels 80 pixels from
  // bottom to top; NaN places it as 0.
  EXPECT_EQ(slider->GetHandleBounds(0.0), IRECT(10, 90, 20, 110));
  EXPECT_EQ(slider->GetHandleBounds(1.0), IRECT(10, 10, 20, 30));
  EXPECT_EQ(slider->GetHandleBounds(kNaN), slider->GetHandleBounds(0.0));
  slider->SetValue(0.0);
  slider->OnMouseDown(0, 0, IMouseMod(true));
  // 40 of those 80 pixels upward give 0.5.
  slider->OnMouseDrag(0, 0, 0, -40.f, IMouseMod(true));
  EXPECT_NEAR(slider->GetValue(), 0.5, 1e-9);
}
