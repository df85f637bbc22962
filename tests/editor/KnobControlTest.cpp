// The bitmap knob and switch as a user drives them through the editor's
// dispatch: frames, drag gearing, value entry, double click, right click,
// wheel, and the value bubble as it appears in the drawn image.

#include "PanelControlFixture.h"

#include "editor/IBBrannholtKnobControl.h"
#include "editor/IBBrannholtSwitchControl.h"

#include <cmath>
#include <functional>

namespace editor_test
{
namespace
{

enum
{
  kFreq,   // 10..18000 Hz, default 3400
  kAmount, // -1..1 in steps of 0.01
  kSource, // five named values
  kToggle, // off/on
};

// Registers four parameters, then attaches knobs and switches built from numbered strips so that
// FrameAt can read back which frame was drawn.
class KnobTest : public ::testing::Test
{
protected:
  KnobTest()
  {
    // The frequency uses a power curve of 2.5, so its normalised default is not linear in 3400 Hz;
    // the double-click test therefore reads it back through GetDefault(true).
    ed.Param(kFreq).InitDouble("phaser frequency 1", 3400, 10, 18000, 1, "Hz", IParam::kFlagsNone, "",
                               IParam::ShapePowCurve(2.5));
    ed.Param(kAmount).InitDouble("drive", 0, -1, 1, 0.01, "");
    // Five values with default index 2; in normalised terms one step is 0.25.
    ed.Param(kSource).InitEnum("drive", 2, 5);
    const char* names[] = {"LFO 1", "ADSR", "no modulation", "env follower", "LFO 2"};
    for (int i = 0; i < 5; ++i)
      ed.Param(kSource).SetDisplayText(i, names[i]);
    ed.Param(kToggle).InitBool("chorus enable", false);
  }

  // A 136-frame knob of 50 x 50 at (100, 50), centre (125, 75).
  IBBrannholtKnobControl* Knob(int param, double gearing = 6.0)
  {
    // Frame height 50 × the default gearing 6 makes a 300-pixel full sweep.
    return ed.Attach(
        new IBBrannholtKnobControl(100, 50, ed.NumberedStrip(136, 50, 50), param, EDirection::Vertical, gearing));
  }
  // The strip frames are 40 x 20 at (100, 50), so the clicks at (120, 60) land inside the switch.
  IBBrannholtSwitchControl* Switch(int nFrames, int param)
  {
    return ed.Attach(new IBBrannholtSwitchControl(100, 50, ed.NumberedStrip(nFrames, 40, 20), param));
  }
  // True as soon as any parameter change has been sent to the host.
  bool AnyValueSent() const
  {
    for (const auto& e : const_cast<KnobTest*>(this)->ed.Delegate().Events())
      if (e.kind == HostEvent::kValue)
        return true;
    return false;
  }

  static constexpr float kX = 125.f;
  static constexpr float kY = 75.f;
  Editor ed;
};

// The frame is 1 + round(v × 135). 0.25 → 34.75 → 35, 0.0037 → 0.4995 → frame 1, and 0.0038 →
// 0.513 → frame 2.
TEST_F(KnobTest, ShowsTheNearestFrameOfItsStrip)
{
  auto* knob = Knob(kAmount);
  const struct
  {
    double value;
    int frame;
  } cases[] = {{0.0, 1}, {0.5, 69}, {1.0, 136}, {0.25, 35}, {0.0037, 1}, {0.0038, 2}};
  for (const auto& c : cases)
  {
    knob->SetValue(c.value);
    EXPECT_EQ(ed.FrameAt(kX, kY), c.frame) << c.value;
  }
}

// Starting from 0, 99 equal steps of a hundredth of the sweep reach 0.99 without touching the end,
// and the hundredth step lands on 1.0. Each case attaches a fresh knob and removes every control
// afterwards.
TEST_F(KnobTest, DragGearing)
{
  // Frame height 50 x gearing 6: a full sweep takes 300 pixels, 3000 with Ctrl or Shift.
  const struct
  {
    IMouseMod mod;
    float fullSweep;
  } cases[] = {
      {IMouseMod(true), 300.f}, {IMouseMod(true, false, false, true), 3000.f}, {IMouseMod(true, false, true), 3000.f}};
  for (const auto& c : cases)
  {
    auto* knob = Knob(kAmount);
    ed.Show(kAmount, 0.0);
    ed.Press(kX, kY);
    const int steps = 100;
    for (int i = 0; i < steps - 1; ++i)
      ed.Drag(kX, kY, 0.f, -c.fullSweep / steps, c.mod);
    EXPECT_LT(knob->GetValue(), 1.0) << c.fullSweep;
    EXPECT_NEAR(knob->GetValue(), 0.99, 1e-9) << c.fullSweep;
    ed.Drag(kX, kY, 0.f, -c.fullSweep / steps, c.mod);
    EXPECT_NEAR(knob->GetValue(), 1.0, 1e-9) << c.fullSweep;
    EXPECT_NEAR(ed.Param(kAmount).Value(), 1.0, 1e-9) << "the parameter follows the drag";
    ed.Release(kX, kY);
    ed.Graphics().RemoveAllControls();
  }
}

// The overshoot is dropped. After -600 px from 0.5 the value sits at 1.0, and 30 px back gives 30
// / 300 = 0.1 at once, so 0.9. After +900 px it sits at 0.0, and -60 px gives 0.2.
TEST_F(KnobTest, NoDeadTravelPastEitherEnd)
{
  auto* knob = Knob(kAmount);
  ed.Show(kAmount, 0.5);
  ed.Press(kX, kY);
  ed.Drag(kX, kY, 0.f, -600.f); // far past the top
  EXPECT_EQ(knob->GetValue(), 1.0);
  ed.Drag(kX, kY, 0.f, 30.f);
  EXPECT_NEAR(knob->GetValue(), 0.9, 1e-9) << "moving back acts at once";
  ed.Drag(kX, kY, 0.f, 900.f); // far past the bottom
  EXPECT_EQ(knob->GetValue(), 0.0);
  ed.Drag(kX, kY, 0.f, -60.f);
  EXPECT_NEAR(knob->GetValue(), 0.2, 1e-9);
  ed.Release(kX, kY);
  EXPECT_FALSE(ed.Graphics().IsCursorHidden()) << "the pointer hidden for the drag shows again";
}

// The entry is a 40 x 16 box centred on the knob and holds the display text "3400". Neither a
// bubble nor a hidden pointer accompanies it, and the shifted drag that follows does nothing.
TEST_F(KnobTest, ShiftClickOpensOnlyTheValueEntry)
{
  auto* knob = Knob(kFreq);
  const double before = knob->GetValue();
  const IMouseMod shift(true, false, true);
  ed.Press(kX, kY, shift);
  EXPECT_TRUE(ed.TextEntryOpen());
  EXPECT_EQ(ed.Graphics().GetTextEntryControl()->GetRECT(), IRECT(kX - 20, kY - 8, kX + 20, kY + 8));
  EXPECT_EQ(ed.Graphics().GetTextEntryControl()->GetString(), "3400");
  EXPECT_FALSE(knob->IsShowingBubble());
  EXPECT_FALSE(ed.Graphics().IsCursorHidden());
  ed.Drag(kX, kY, 0.f, -100.f, shift);
  ed.Release(kX, kY, shift);
  EXPECT_EQ(knob->GetValue(), before) << "no drag";
  EXPECT_FALSE(AnyValueSent());

  // A choice parameter's entry is the menu of its value names.
  ed.Graphics().GetTextEntryControl()->DismissEdit();
  // The same shifted press on the five-value parameter opens its menu instead of a text box.
  Knob(kSource);
  ed.Press(kX, kY, shift);
  EXPECT_TRUE(ed.MenuOpen());
  EXPECT_FALSE(ed.TextEntryOpen());
}

// Right-button clicks and drags on the knob, and a click on the switch at (20, 20), must change no
// value, send no host event and open no menu.
TEST_F(KnobTest, RightClickChangesNothing)
{
  auto* knob = Knob(kAmount);
  auto* toggle = ed.Attach(new IBBrannholtSwitchControl(10, 10, ed.NumberedStrip(2, 40, 20), kToggle));
  knob->SetValue(0.5);
  const IMouseMod right(false, true);
  ed.Click(kX, kY, right);
  ed.Drag(kX, kY, 0.f, -100.f, right);
  ed.Click(20, 20, right);
  EXPECT_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(toggle->GetValue(), 0.0);
  EXPECT_FALSE(knob->IsShowingBubble());
  EXPECT_TRUE(ed.Delegate().Events().empty());
  EXPECT_FALSE(ed.MenuOpen()) << "no context menu either";
}

// The control and the parameter both start at 0.9, so the double click has to restore both: 3400
// Hz in the parameter and the normalised default in the control.
TEST_F(KnobTest, DoubleClickReturnsToTheDefault)
{
  auto* knob = Knob(kFreq);
  knob->SetValue(0.9);
  ed.Param(kFreq).SetNormalized(0.9);
  ed.DoubleClick(kX, kY);
  EXPECT_DOUBLE_EQ(ed.Param(kFreq).Value(), 3400.0);
  EXPECT_DOUBLE_EQ(knob->GetValue(), ed.Param(kFreq).GetDefault(true));
  EXPECT_FALSE(knob->IsShowingBubble());
}

TEST_F(KnobTest, WheelSteps)
{
  auto* amount = Knob(kAmount);
  const IMouseMod none(false);
  amount->SetValue(0.5);
  ed.Graphics().OnMouseWheel(kX, kY, none, 1.f);
  EXPECT_NEAR(amount->GetValue(), 0.51, 1e-12);
  ed.Graphics().OnMouseWheel(kX, kY, IMouseMod(false, false, false, true), -1.f);
  EXPECT_NEAR(amount->GetValue(), 0.509, 1e-12) << "Ctrl: a tenth";
  ed.Graphics().OnMouseWheel(kX, kY, IMouseMod(false, false, true), 1.f);
  EXPECT_NEAR(amount->GetValue(), 0.51, 1e-12) << "Shift: a tenth";
  EXPECT_FALSE(amount->IsShowingBubble());

  ed.Graphics().RemoveAllControls();
  auto* source = Knob(kSource);
  source->SetValue(0.5);
  ed.Graphics().OnMouseWheel(kX, kY, none, 1.f);
  EXPECT_DOUBLE_EQ(source->GetValue(), 0.75) << "a stepped parameter moves one step per event";
  ed.Graphics().OnMouseWheel(kX, kY, none, 1.f);
  ed.Graphics().OnMouseWheel(kX, kY, none, 1.f);
  EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(ed.Param(kSource).Value(), 4.0);
}

// Each click advances by 1 / (frames − 1) and wraps from 1 back to 0, so three frames go 0.5, 1,
// 0, 0.5. A one-frame strip steps like two frames. The drawn frame must match FrameForValue for
// each value.
TEST_F(KnobTest, SwitchesStepByTheirStripsFrames)
{
  const struct
  {
    int frames;
    std::vector<double> values;
  } cases[] = {
      {2, {1, 0, 1}},
      {3, {0.5, 1, 0, 0.5}},
      {5, {0.25, 0.5, 0.75, 1, 0, 0.25}},
      {1, {1, 0, 1}},
  };
  for (const auto& c : cases)
  {
    ed.Graphics().RemoveAllControls();
    ed.Show(kSource, 0.0);
    auto* sw = Switch(c.frames, kSource);
    for (const double expected : c.values)
    {
      ed.Click(120, 60);
      EXPECT_DOUBLE_EQ(sw->GetValue(), expected) << c.frames << " frames";
      EXPECT_EQ(ed.FrameAt(120, 60), FrameForValue(expected, c.frames)) << c.frames << " frames";
    }
  }
}

// The shifted press and release open the names menu, and neither of them steps the value.
TEST_F(KnobTest, SwitchShiftClickOpensTheNamesWithoutStepping)
{
  ed.Show(kSource, 0.0);
  auto* sw = Switch(5, kSource);
  ed.Press(120, 60, IMouseMod(true, false, true));
  EXPECT_TRUE(ed.MenuOpen());
  EXPECT_EQ(sw->GetValue(), 0.0);
  ed.Release(120, 60, IMouseMod(true, false, true));
  EXPECT_EQ(sw->GetValue(), 0.0);
  EXPECT_FALSE(AnyValueSent());
}

// The toggle flips twice and so ends at 0. The three-frame switch goes 0 → 0.5 → 1.0.
TEST_F(KnobTest, SwitchDoubleClickIsTwoClicks)
{
  auto* toggle = Switch(2, kToggle);
  ed.DoubleClick(120, 60);
  EXPECT_EQ(toggle->GetValue(), 0.0) << "a toggle stays where it was";
  EXPECT_EQ(ed.Param(kToggle).Value(), 0.0);
  ed.Show(kSource, 0.0);
  auto* three = Switch(3, kSource);
  ed.DoubleClick(120, 60);
  EXPECT_EQ(three->GetValue(), 1.0);
}

// A host's value reaches the parameter before its control: the instance timer hands it
// over at its next tick. An interaction in between starts from the parameter's value all
// the same, never from the one the control still shows.
TEST_F(KnobTest, AnInteractionStartsFromTheParametersValueNow)
{
  // The host value is set on the parameter only, while the control still shows 0.0. The drag adds
  // 30 / 300 = 0.1 to 0.8, the wheel adds 0.01, and the five-frame switch steps 0.25 from 0.25;
  // each sum proves the start came from the parameter.
  const struct
  {
    const char* name;
    int param;
    bool knob;
    double hostValue; // normalised
    std::function<void(Editor&)> act;
    double expected;
  } cases[] = {
      {"a drag", kAmount, true, 0.8,
       [](Editor& e) {
         e.Press(kX, kY);
         e.Drag(kX, kY, 0.f, -30.f); // a tenth of the 300-pixel sweep
         e.Release(kX, kY);
       },
       0.9},
      {"a wheel step", kAmount, true, 0.8, [](Editor& e) { e.Graphics().OnMouseWheel(kX, kY, IMouseMod(false), 1.f); },
       0.81},
      {"a switch click", kSource, false, 0.25, [](Editor& e) { e.Click(120, 60); }, 0.5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ed.Graphics().RemoveAllControls();
    ed.Show(c.param, 0.0);
    // The static_cast gives both branches of the conditional the common type IControl*.
    IControl* control = c.knob ? static_cast<IControl*>(Knob(c.param)) : Switch(5, c.param);
    ed.Param(c.param).SetNormalized(c.hostValue);
    c.act(ed);
    EXPECT_NEAR(control->GetValue(), c.expected, 1e-9);
    EXPECT_NEAR(ed.Param(c.param).GetNormalized(), c.expected, 1e-9);
  }
}

// The knob spans x 100..140, while the 80 x 24 bubble covers rows 53..76, so the bubble is cut at
// the knob's clip, which rounds outward to x 99..140. Outside it, the grey 60 backdrop shows.
TEST_F(KnobTest, BubbleShowsTheDisplayValueCutToTheKnobsClip)
{
  ed.Attach(new Backdrop(IRECT(0, 0, 300, 200), IColor(255, 60, 60, 60)));
  // 40 x 30 at (100, 50): the 80 x 24 bubble is wider than the knob.
  auto* knob = ed.Attach(
      new IBBrannholtKnobControl(100, 50, ed.NumberedStrip(1, 40, 30, 200), kFreq, EDirection::Vertical, 6.0));
  // Counts the near-white pixels (red above 230) in the bubble band, meaning the text.
  const auto whiteInBubble = [&] {
    int n = 0;
    for (int y = 53; y < 77; ++y)
      for (int x = 99; x < 141; ++x)
        n += ed.At(x, y).r > 230;
    return n;
  };
  // Captures the red channel of the band so that two renderings of the text can be compared.
  const auto textPixels = [&] {
    std::vector<int> picture;
    for (int y = 53; y < 77; ++y)
      for (int x = 99; x < 141; ++x)
        picture.push_back(ed.At(x, y).r);
    return picture;
  };

  ed.Render();
  // Before the press the pixel shows the strip's own 200.
  EXPECT_EQ(ed.At(101, 75).r, 200) << "no bubble before the press";
  EXPECT_EQ(whiteInBubble(), 0);

  ed.Press(120, 65);
  ed.Render();
  ed.Graphics().WriteImagePNG("knob_bubble_3400.png");
  // Black at alpha 180 over 200 gives 200 × 75 / 255 ≈ 58.8, within the tolerance of 2.
  EXPECT_NEAR(ed.At(101, 75).r, 200 * (255 - 180) / 255, 2) << "translucent black over the knob";
  EXPECT_EQ(ed.At(98, 65).r, 60) << "cut at the knob's clip on the left";
  EXPECT_EQ(ed.At(141, 65).r, 60) << "and on the right";
  EXPECT_GT(ed.At(99, 65).r, 0) << "the clip reaches 0.75 beyond the knob, to whole pixels";
  EXPECT_LT(ed.At(99, 65).r, 60);
  EXPECT_GT(whiteInBubble(), 20) << "white text";
  const std::vector<int> at3400 = textPixels();

  // The 40-pixel drag changes the frequency, so the text changes. Setting 3400 back during the
  // drag must draw identical pixels, which ties the text to the value alone.
  ed.Drag(120, 65, 0.f, -40.f);
  ed.Render();
  EXPECT_NE(textPixels(), at3400) << "the text follows the value while dragging";
  ed.Param(kFreq).Set(3400);
  ed.Render();
  EXPECT_EQ(textPixels(), at3400) << "the same value draws the same text";

  ed.Release(120, 65);
  ed.Render();
  EXPECT_EQ(ed.At(101, 75).r, 200) << "the bubble goes with the release";
  EXPECT_EQ(whiteInBubble(), 0);
  (void)knob;
}

} // namespace
} // namespace editor_test
