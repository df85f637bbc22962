// The motorized knob and the display controls the idle hook drives: which
// frame, glow or line they draw for the values they are given, and the
// hot spot's click.

#include "PanelControlFixture.h"

#include "editor/QuorvelLEDControl.h"
#include "editor/QuorvelManualHotspotControl.h"
#include "editor/QuorvelMotorizedKnobControl.h"
#include "editor/QuorvelNeedleControl.h"
#include "editor/QuorvelRadialNeedleControl.h"

#include <numbers>

namespace editor_test
{
namespace
{

constexpr double kPi = std::numbers::pi;

class MeterTest : public ::testing::Test
{
protected:
  // The motorized knob below is bound to parameter 0, a 0 to 1 range.
  MeterTest() { ed.Param(0).InitDouble("cutoff filter frequency", 0.5, 0, 1, 0.01, ""); }

  // A 136-frame motorized knob of 50 x 50 at (100, 50), centre (125, 75).
  QuorvelMotorizedKnobControl* Motorized()
  {
    // The knob's drag gearing is 6, so a 50-pixel-high strip moves 1/300 of the range per pixel.
    return ed.Attach(
        new QuorvelMotorizedKnobControl(100, 50, ed.NumberedStrip(136, 50, 50), 0, EDirection::Vertical, 6.0));
  }

  Editor ed;
};

TEST_F(MeterTest, MotorizedKnobDrawsTheMotorPositionClampedAndRounded)
{
  auto* knob = Motorized();
  knob->SetValue(0.25);
  // Not motorized, 0.25 on 136 frames is 0.25 * 135 = 33.75, rounded to 34, drawn as the 1-based
  // frame 35.
  EXPECT_EQ(ed.FrameAt(125, 75), 35) << "not motorized: the control's value";
  knob->Motorize(true);
  const struct
  {
    double position;
    int frame;
  } cases[] = {{0.5, 69}, {1.3, 136}, {-0.2, 1}, {0.0, 1}, {1.0, 136}, {0.0038, 2}};
  for (const auto& c : cases)
  {
    knob->SetMotorizedValue(c.position);
    // The stored position is not clamped; only the frame drawn is.
    EXPECT_EQ(knob->GetMotorizedValue(), c.position) << "kept as given";
    EXPECT_EQ(ed.FrameAt(125, 75), c.frame) << c.position;
  }
  knob->Motorize(false);
  EXPECT_EQ(ed.FrameAt(125, 75), 35) << "the control's value again";
}

TEST_F(MeterTest, MotorizeAloneDoesNotJump)
{
  auto* knob = Motorized();
  knob->SetValue(0.7);
  const int before = ed.FrameAt(125, 75);
  knob->Motorize(true);
  EXPECT_EQ(ed.FrameAt(125, 75), before);
  // Turning the motor on starts its position at the control's current value.
  EXPECT_EQ(knob->GetMotorizedValue(), 0.7);
}

TEST_F(MeterTest, MotorizedKnobHeldShowsNoBubbleWhileTheDragStillEdits)
{
  auto* knob = Motorized();
  knob->SetValue(0.5);
  knob->Motorize(true);
  knob->SetMotorizedValue(0.25);
  ed.Press(125, 75);
  // 60 pixels at 1/300 each is +0.2, taking the parameter from 0.5 to 0.7.
  ed.Drag(125, 75, 0.f, -60.f); // +0.2
  EXPECT_NEAR(ed.Param(0).Value(), 0.7, 1e-9) << "the drag changes the parameter";
  // Frame 35 is the motor position 0.25, worked out as above.
  EXPECT_EQ(ed.FrameAt(125, 75), 35) << "the motor position, and no bubble over it";
  knob->Motorize(false);
  EXPECT_NE(ed.FrameAt(125, 75), FrameForValue(0.7, 136)) << "not motorized, held: the bubble covers the centre";
  ed.Release(125, 75);
}

TEST_F(MeterTest, NeedleTruncatesToItsFrame)
{
  // The needle gets 101 frames of 40 x 40, so (120, 70) is the strip's centre.
  auto* needle = ed.Attach(new QuorvelNeedleControl(100, 50, ed.NumberedStrip(101, 40, 40)));
  const struct
  {
    double value;
    int frame;
  } cases[] = {{0.0, 1}, {0.5, 51}, {0.999, 100}, {1.0, 101}, {-0.5, 1}, {3.0, 101}, {0.0099, 1}, {0.01, 2}};
  for (const auto& c : cases)
  {
    needle->SetDisplayValue(c.value);
    EXPECT_EQ(ed.FrameAt(120, 70), c.frame) << c.value;
  }
}

TEST_F(MeterTest, LEDAddsItsGlowWeightedByItsValue)
{
  ed.Attach(new Backdrop(IRECT(0, 0, 300, 200), IColor(255, 40, 40, 40)));
  auto* led = ed.Attach(new QuorvelLEDControl(100, 50, ed.NumberedStrip(1, 20, 20, 200)));
  // The panel's red is 40 and a full glow adds 200, scaled by the clamped value: 0.25 gives 40 +
  // 50 = 90, 1.7 gives 240.
  const struct
  {
    double value;
    int level;
  } cases[] = {{0.0, 40}, {0.25, 90}, {-0.5, 40}, {1.0, 240}, {1.7, 240}};
  for (const auto& c : cases)
  {
    led->SetDisplayValue(c.value);
    ed.Render();
    EXPECT_NEAR(ed.At(110, 60).r, c.level, 1) << c.value;
  }
  led->SetDisplayValue(1.0);
  ed.Render();
  EXPECT_EQ(ed.At(110, 60).r, 240) << "additive: the panel shows through a full glow";
  led->SetDisplayValue(0.25);
  ed.Render();
  const int first = ed.At(110, 60).r;
  ed.Render();
  // Each render paints the panel first, so a second glow adds to the panel again and not to the
  // first glow.
  EXPECT_EQ(ed.At(110, 60).r, first) << "redrawing does not build the glow up";
}

TEST_F(MeterTest, RadialMarkerAnglesAndBounds)
{
  // Value 0 sits at -0.6π (-108°) and 1 at 0.55π (99°), with 0.5 halfway at -4.5°; values outside
  // 0 to 1 clamp to those ends.
  QuorvelRadialNeedleControl marker(397, 106, -0.6 * kPi, 0.55 * kPi, 40, 52, COLOR_RED, 0.5f);
  // A 120 x 120 rectangle centred on (397, 106).
  EXPECT_EQ(marker.GetRECT(), IRECT(337, 46, 457, 166));
  const struct
  {
    double value;
    float degrees;
  } cases[] = {{0.0, -108.f}, {0.5, -4.5f}, {1.0, 99.f}, {-1.0, -108.f}, {2.0, 99.f}};
  for (const auto& c : cases)
  {
    marker.SetDisplayValue(c.value);
    EXPECT_NEAR(marker.GetAngleDegrees(), c.degrees, 1e-4) << c.value;
  }
}

TEST_F(MeterTest, RadialMarkerDrawsAnAdditiveLineAtItsAngle)
{
  // On a green panel a red line at half opacity: additive blending keeps the
  // green under it, where drawing over would darken it.
  ed.Attach(new Backdrop(IRECT(0, 0, 300, 200), IColor(255, 0, 100, 0)));
  auto* marker = ed.Attach(new QuorvelRadialNeedleControl(150, 100, 0.0, kPi / 2, 40, 52, COLOR_RED, 0.5f));
  const struct
  {
    double value;
    int x, y;       // a pixel on the line
    int offX, offY; // a pixel on a line at another angle
  } cases[] = {{1.0, 195, 100, 150, 55}, {0.0, 150, 55, 195, 100}, {0.5, 182, 67, 195, 100}};
  for (const auto& c : cases)
  {
    marker->SetDisplayValue(c.value);
    ed.Render();
    const Pixel on = ed.At(c.x, c.y);
    EXPECT_GT(on.r, 30) << c.value;
    EXPECT_EQ(on.g, 100) << c.value;
    EXPECT_EQ(ed.At(c.offX, c.offY).r, 0) << c.value;
    // The centre is inside the inner radius of 40, where no line is drawn.
    EXPECT_EQ(ed.At(150, 100).r, 0) << "nothing inside the inner radius";
  }
  // The last render is saved as a PNG for looking at.
  ed.Graphics().WriteImagePNG("radial_marker.png");
}

TEST_F(MeterTest, HotspotRunsItsActionOncePerPressOfAnyButton)
{
  int runs = 0;
  ed.Attach(new QuorvelManualHotspotControl(IRECT(10, 10, 60, 40), [&] { ++runs; }));
  // Display controls over it let the click through.
  ed.Attach(new QuorvelLEDControl(20, 20, ed.NumberedStrip(1, 20, 10, 200)));
  // Left, right, and left with every other modifier set: each press runs the action once.
  for (const IMouseMod& mod : {IMouseMod(true), IMouseMod(false, true), IMouseMod(true, false, true, true, true)})
  {
    const int before = runs;
    ed.Click(25, 25, mod);
    EXPECT_EQ(runs, before + 1);
  }
  ed.Click(70, 25);
  EXPECT_EQ(runs, 3) << "outside its rectangle";
  ed.Attach(new QuorvelManualHotspotControl(IRECT(100, 10, 160, 40), nullptr));
  // The check is that clicking a hot spot with a null action does not fail.
  ed.Click(120, 25); // an empty action is not called
}

} // namespace
} // namespace editor_test
