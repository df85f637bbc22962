// Value entry as a user types it: Shift-click, the text, Enter. An accepted
// value is one whole edit for the host; a refused one changes nothing.

#include "PanelControlFixture.h"

#include "editor/IBBrannholtKnobControl.h"
#include "editor/IBBrannholtSwitchControl.h"
#include "editor/IControlExt.h"

namespace editor_test
{
namespace
{

class ValueEntryTest : public ::testing::Test
{
protected:
  ValueEntryTest()
  {
    // Default 110 Hz in a 10 to 18000 range with a step of 1; the refused-text test expects the
    // value to stay at 110.
    ed.Param(0).InitDouble("phaser frequency 1", 110, 10, 18000, 1, "Hz", IParam::kFlagsNone, "",
                           IParam::ShapePowCurve(2.5));
    ed.Param(1).InitEnum("cutoff filter shape", 0, 3);
    for (int i = 0; i < 3; ++i)
      ed.Param(1).SetDisplayText(i, (const char*[]){"low pass", "wide band pass", "narrow band pass"}[i]);
  }

  void TypeInto(float x, float y, const std::string& text)
  {
    // Shift-click opens the value entry instead of starting a drag.
    ed.Click(x, y, IMouseMod(true, false, true));
    ASSERT_TRUE(ed.TextEntryOpen());
    ed.Graphics().OnKeyDown(0.f, 0.f, IKeyPress("", kVK_BACK)); // the shown value, all selected, goes
    ed.Type(text);
    ed.Enter();
    EXPECT_FALSE(ed.TextEntryOpen());
  }

  Editor ed;
};

TEST_F(ValueEntryTest, TypedTextReachesTheParameterAsOneEdit)
{
  const struct
  {
    const char* text;
    double value;
  } cases[] = {{"3400 Hz", 3400}, {"  250.4hz", 250}, {"1e5", 18000}, {"-3", 10}};
  auto* knob =
      ed.Attach(new IBBrannholtKnobControl(100, 50, ed.NumberedStrip(136, 50, 50), 0, EDirection::Vertical, 6.0));
  for (const auto& c : cases)
  {
    ed.Delegate().Events().clear();
    TypeInto(125, 75, c.text);
    EXPECT_DOUBLE_EQ(ed.Param(0).Value(), c.value) << c.text;
    // The knob shows the new value, normalised like the parameter.
    EXPECT_DOUBLE_EQ(knob->GetValue(), ed.Param(0).GetNormalized()) << c.text;
    const auto& events = ed.Delegate().Events();
    ASSERT_GE(events.size(), 3u) << c.text;
    // The click's own gesture, then the entry's begin, value, end.
    EXPECT_EQ(events[events.size() - 3].kind, HostEvent::kBegin);
    EXPECT_EQ(events[events.size() - 2].kind, HostEvent::kValue);
    EXPECT_EQ(events[events.size() - 1].kind, HostEvent::kEnd);
  }
}

TEST_F(ValueEntryTest, RefusedTextChangesNothing)
{
  ed.Attach(new IBBrannholtKnobControl(100, 50, ed.NumberedStrip(136, 50, 50), 0, EDirection::Vertical, 6.0));
  // A detent knob on the same parameter must refuse the same texts.
  ed.Attach(new IBDetentKnobControl(10, 10, 0, 5, ed.NumberedStrip(5, 40, 40), EDirection::Vertical, 4.0));
  for (const auto& [x, y] : {std::pair{125.f, 75.f}, std::pair{30.f, 30.f}})
  {
    // The texts tried are not-a-number, infinity, a comma decimal, empty text, a word and a wrong
    // unit.
    for (const char* text : {"nan", "inf", "3,4", "", "loud", "3400 kHz"})
    {
      ed.Delegate().Events().clear();
      TypeInto(x, y, text);
      EXPECT_DOUBLE_EQ(ed.Param(0).Value(), 110.0) << '"' << text << '"';
      for (const auto& e : ed.Delegate().Events())
        EXPECT_NE(e.kind, HostEvent::kValue) << '"' << text << "\" sent " << e.normalized << " at " << x;
    }
  }
}

TEST_F(ValueEntryTest, ChoiceMenuSetsTheChosenValue)
{
  auto* sw = ed.Attach(new IBBrannholtSwitchControl(100, 50, ed.NumberedStrip(3, 40, 20), 1));
  // Shift-click on a switch opens a menu of its values, not a text entry.
  ed.Click(120, 60, IMouseMod(true, false, true));
  ASSERT_TRUE(ed.MenuOpen());
  // Two Down keys and Enter choose the value 2, "narrow band pass".
  ed.Graphics().OnKeyDown(0, 0, IKeyPress("", kVK_DOWN));
  ed.Graphics().OnKeyDown(0, 0, IKeyPress("", kVK_DOWN));
  ed.Enter();
  EXPECT_FALSE(ed.MenuOpen());
  EXPECT_EQ(ed.Param(1).Value(), 2.0);
  // The switch's value is normalised: 2 of the range 0 to 2 is 1.0.
  EXPECT_EQ(sw->GetValue(), 1.0);
}

} // namespace
} // namespace editor_test
