// The detent knob and slider, and the tooltip box.

#include "PanelControlFixture.h"

#include "editor/IControlExt.h"

namespace editor_test
{
namespace
{

class DetentTest : public ::testing::Test
{
protected:
  DetentTest()
  {
    // Parameter 0 defaults to 0.3, which lies between detents 0.25 and 0.5; the double-click test
    // depends on that unsnapped default.
    ed.Param(0).InitDouble("amount", 0.3, 0, 1, 0.001, "");
    ed.Param(1).InitDouble("other", 0, 0, 1, 0.001, "");
  }

  // Five detents on a 50 x 50 knob at (100, 50), centre (125, 75), gearing 4.
  IBDetentKnobControl* Knob()
  {
    // Five detents sit at 0, 0.25, 0.5, 0.75 and 1. A 50-pixel frame with gearing 4 makes a full
    // sweep 200 pixels long, which the drag test traces.
    return ed.Attach(new IBDetentKnobControl(100, 50, 0, 5, ed.NumberedStrip(5, 50, 50), EDirection::Vertical, 4.0));
  }
  // Five detents on a vertical slider: track 20 x 100 at (10, 10), handle 20 x 10.
  IBDetentSliderControl* Slider()
  {
    return ed.Attach(new IBDetentSliderControl(10, 10, 100, ed.NumberedStrip(1, 20, 10, 200),
                                               ed.NumberedStrip(1, 20, 100, 50), 1, 5, EDirection::Vertical));
  }
  // Counts the kValue events the delegate recorded, which are the parameter changes sent out. The
  // const_cast lets this const helper reach the Editor's event list.
  int ValuesSent() const
  {
    int n = 0;
    for (const auto& e : const_cast<DetentTest*>(this)->ed.Delegate().Events())
      n += e.kind == HostEvent::kValue;
    return n;
  }

  Editor ed;
};

// 0.37 × 4 = 1.48 rounds to detent 1, so the value becomes 0.25; 0.375 × 4 = 1.5 is an exact half,
// which goes up to detent 2 (0.5). That change of detent is what pushes the value on to parameter
// 0.
TEST_F(DetentTest, UpdateValueSnapsToTheNearestDetent)
{
  auto* knob = Knob();
  knob->UpdateValue(0.37);
  EXPECT_EQ(knob->GetValue(), 0.25);
  EXPECT_EQ(knob->GetDetentIndex(), 1);
  knob->UpdateValue(0.375);
  EXPECT_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(knob->GetDetentIndex(), 2);
  EXPECT_EQ(ed.Param(0).Value(), 0.5) << "the parameter follows a new detent";
}

// Each control is driven through the graphics wheel dispatch at its own centre. Every event moves
// exactly one detent, whatever its delta, and at 1.0 or 0.0 the value stays put rather than
// wrapping.
TEST_F(DetentTest, WheelMovesOneDetentPerEventWithinTheEnds)
{
  for (IControl* control : std::initializer_list<IControl*>{Knob(), Slider()})
  {
    const IRECT r = control->GetRECT();
    const float x = r.MW(), y = r.MH();
    const auto wheel = [&](float delta) {
      ed.Graphics().OnMouseWheel(x, y, IMouseMod(false), delta);
      return control->GetValue();
    };
    ed.Show(control->GetParamIdx(), 0.25);
    EXPECT_EQ(wheel(1.f), 0.5);
    EXPECT_EQ(wheel(-1.f), 0.25);
    EXPECT_EQ(wheel(3.f), 0.5) << "one detent whatever the delta";
    ed.Show(control->GetParamIdx(), 1.0);
    EXPECT_EQ(wheel(1.f), 1.0);
    ed.Show(control->GetParamIdx(), 0.0);
    EXPECT_EQ(wheel(-1.f), 0.0);
  }
}

// The first 0.6 falls in detent 2 (0.6 × 4 = 2.4), which differs from the recorded one, so it
// snaps to 0.5. The second 0.6 falls in the same detent, so the raw value is kept and nothing goes
// to the host.
TEST_F(DetentTest, ValueFromThePlugInSnapsOnlyWhenTheDetentChanges)
{
  auto* knob = Knob();
  knob->SetValueFromPlug(0.6);
  EXPECT_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(knob->GetDetentIndex(), 2);
  knob->SetValueFromPlug(0.6);
  EXPECT_EQ(knob->GetValue(), 0.6) << "same detent: the value stays";
  EXPECT_EQ(ValuesSent(), 0) << "no parameter change";
}

// Traced: -20 px / 200 gives +0.1 and index round(0.4) = 0, so nothing is sent. A further -10 px
// makes 0.15, index round(0.6) = 1, which snaps to 0.25 and sends once. Then -4 px adds 0.02 to
// the snapped value, giving 0.27 (index 1.08 → 1), so nothing is sent. The release snaps back to
// 0.25.
TEST_F(DetentTest, DragSnapsAtEachNewDetentAndAtTheRelease)
{
  auto* knob = Knob(); // a full sweep takes 50 x 4 = 200 pixels
  ed.Show(0, 0.0);
  ed.Press(125, 75);
  ed.Drag(125, 75, 0.f, -20.f); // +0.1: still detent 0
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.1) << "the drag accumulates in the value";
  EXPECT_EQ(ValuesSent(), 0);
  ed.Drag(125, 75, 0.f, -10.f); // +0.05: 0.15, nearer detent 1
  EXPECT_EQ(knob->GetValue(), 0.25);
  EXPECT_EQ(ValuesSent(), 1);
  ed.Drag(125, 75, 0.f, -4.f); // 0.27, still detent 1
  EXPECT_EQ(ValuesSent(), 1);
  ed.Release(125, 75);
  EXPECT_EQ(knob->GetValue(), 0.25) << "the release snaps";
  EXPECT_EQ(ed.Param(0).Value(), 0.25);
}

// UpdateValue records detent 1, then Show puts 1.0 in place behind the knob's back. A press with
// no movement must keep 1.0 and not fall back to the recorded detent.
TEST_F(DetentTest, PressStartsFromTheValueShownNow)
{
  auto* knob = Knob();
  knob->UpdateValue(0.25);
  ed.Show(0, 1.0); // a host change: no detent bookkeeping
  ed.Click(125, 75);
  EXPECT_EQ(knob->GetValue(), 1.0) << "a click without a drag keeps the value";
}

// The entry box is 40 × 16 centred on (125, 75), so it spans (105, 67, 145, 83). The shifted drag
// and release that follow must neither move the value nor send one.
TEST_F(DetentTest, ShiftPressOpensTheEntryBoxAndNoDrag)
{
  auto* knob = Knob();
  ed.Show(0, 0.5);
  const IMouseMod shift(true, false, true);
  ed.Press(125, 75, shift);
  EXPECT_TRUE(ed.TextEntryOpen());
  EXPECT_EQ(ed.Graphics().GetTextEntryControl()->GetRECT(), IRECT(105, 67, 145, 83));
  ed.Drag(125, 75, 0.f, -100.f, shift);
  ed.Release(125, 75, shift);
  EXPECT_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(ValuesSent(), 0);
}

// The default 0.3 is set as it is, not snapped, while the index becomes round(0.3 × 4) = 1.
TEST_F(DetentTest, DoubleClickSetsTheUnsnappedDefault)
{
  auto* knob = Knob();
  knob->SetValue(1.0);
  ed.DoubleClick(125, 75);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.3);
  EXPECT_EQ(knob->GetDetentIndex(), 1);
}

// Traced with a 60 x 20 box and gaps 3 and 7: (110, 110) lies left of and above the centre (150,
// 130), so the box starts 7 to the right at x 117 and hangs down from y 110. (190, 150) lies right
// and below, so the box ends 3 to the left at 187 and sits above y 150. Points on the centre lines
// count as right or below. The area is half-open, so x 200 and y 160 fall outside it.
TEST(ToolTip, OpensAwayFromTheNearestCorner)
{
  const IRECT area(100, 100, 200, 160); // centre (150, 130)
  const struct
  {
    float x, y;
    std::optional<IRECT> box;
  } cases[] = {
      {110, 110, IRECT(117, 110, 177, 130)}, // upper left: right and below, gapRight away
      {190, 150, IRECT(127, 130, 187, 150)}, // lower right: left and above, gapLeft away
      {150, 130, IRECT(87, 110, 147, 130)},  // the centre counts as the lower right
      {100, 159, IRECT(107, 139, 167, 159)}, // left and top edges are inside
      {200, 130, std::nullopt},              // right edge
      {150, 160, std::nullopt},              // bottom edge
      {50, 50, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToolTipBox(area, c.x, c.y, 60, 20, 3, 7), c.box) << c.x << ", " << c.y;
  // An empty area contains no point, so no box results.
  EXPECT_FALSE(ToolTipBox(IRECT(), 0, 0, 60, 20, 3, 7)) << "an empty area";
}

// Tip draws for pointer (110, 110), the first table case, so the box is (117, 110, 177, 130). Its
// blue frame shows at x 117, the yellow fill shows at (147, 128) with red and no blue, and (180,
// 120) beyond the box has no red. Moving x to 50 takes the pointer out of the area, so nothing is
// drawn.
TEST(ToolTip, DrawsAFramedFilledBox)
{
  Editor ed;
  struct Tip : IControl
  {
    Tip()
      : IControl(IRECT(0, 0, 300, 200))
    {}
    void Draw(IGraphics& g) override
    {
      IRECT area(100, 100, 200, 160);
      IText text(12.f, COLOR_BLACK);
      ShowToolTip(area, x, y, 60, 20, text, "tip", COLOR_YELLOW, COLOR_BLUE, &g, 3, 7);
    }
    float x = 110, y = 110;
  };
  auto* tip = ed.Attach(new Tip);
  ed.Render();
  // Box (117, 110, 177, 130): a 1-pixel frame on its edges, the fill inside.
  EXPECT_GT(ed.At(117, 120).b, 60) << "frame";
  EXPECT_GT(ed.At(147, 128).r, 150) << "fill";
  EXPECT_EQ(ed.At(147, 128).b, 0);
  EXPECT_EQ(ed.At(180, 120).r, 0) << "nothing beside the box";
  tip->x = 50;
  ed.Render();
  EXPECT_EQ(ed.At(147, 128).r, 0) << "pointer outside the area: nothing";
}

} // namespace
} // namespace editor_test
