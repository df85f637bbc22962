// Mouse, wheel and key dispatch as one table: who receives each event, and
// the host gestures around the controls' handlers.
#include "EditorKitFixture.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{

// Writes every event it receives into the delegate's log, beside the gestures.
class Recorder : public IControl
{
public:
  // Keeps a reference to the log, so the log must outlive the control; each entry is the name, a
  // space and the event word, as in "B down", which is the form the expected lists in the table
  // use.
  Recorder(std::string name, const IRECT& r, int paramIdx, std::vector<std::string>& log)
    : IControl(r, paramIdx),
      mName(std::move(name)),
      mLog(log)
  {}
  void OnMouseDown(float, float, const IMouseMod&) override { Note("down"); }
  void OnMouseUp(float, float, const IMouseMod&) override { Note("up"); }
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override { Note("drag"); }
  void OnMouseDblClick(float, float, const IMouseMod&) override { Note("dbl"); }
  void OnMouseWheel(float, float, const IMouseMod&, float) override { Note("wheel"); }
  void OnMouseOver(float, float, const IMouseMod&) override { Note("over"); }
  void OnMouseOut() override { Note("out"); }
  // The comma operator logs first and then returns true, so the key always reports as handled.
  bool OnKeyDown(float, float, const IKeyPress&) override { return Note("key"), true; }
  void Draw(IGraphics&) override {}

private:
  void Note(const char* what) { mLog.push_back(mName + " " + what); }
  std::string mName;
  std::vector<std::string>& mLog;
};

// One control to attach for a case. The defaults give a visible control that has no parameter and
// takes the mouse. The fields are filled by position, so setting hidden means writing out
// paramIdx, ignoreMouse and dblAsSingle first, as the hidden-control row does.
struct ControlRow
{
  const char* name;
  IRECT rect;
  int paramIdx = kNoParameter;
  bool ignoreMouse = false;
  bool dblAsSingle = false;
  bool hidden = false;
};

enum class Ev
{
  Down,
  Up,
  Drag,
  Dbl,
  Wheel,
  Over,
  Out,
  Key
};

// The right flag picks the right button; otherwise the left button is held. Out ignores the
// coordinates, and Key uses them as the pointer position.
struct Event
{
  Ev kind;
  float x;
  float y;
  bool right = false;
};

// The expected list is the whole log in order. It includes the "begin N" and "end N" entries that
// appear around the handlers of a control with parameter N.
struct DispatchCase
{
  const char* what;
  std::vector<ControlRow> controls;
  std::vector<Event> events;
  std::vector<std::string> expected;
  bool mouseOver = false;
};

// Lets gtest print a failing parameter by its description instead of its bytes.
std::ostream& operator<<(std::ostream& os, const DispatchCase& c)
{
  return os << c.what;
}

// kLeft and kRight meet at x = 20, and kOverlap covers the corner of kLeft from (10, 10). So (15,
// 15) lies in both A and B, and since right edges are outside, x = 20 belongs only to kRight.
const IRECT kLeft(0, 0, 20, 20);
const IRECT kOverlap(10, 10, 30, 30);
const IRECT kRight(20, 0, 40, 20);

// In the stale-press row, the second press at (25, 5) first gives A its "up" and "end 0", then
// begins gesture 1 on B. In the double-click rows, only a control with dblAsSingle sees a second
// "down"; the knob sees "dbl", and the Up that follows it reaches nothing.
const DispatchCase kCases[] = {
    {"the last attached control under the point wins",
     {{"A", kLeft}, {"B", kOverlap}},
     {{Ev::Down, 15, 15}, {Ev::Up, 15, 15}},
     {"B down", "B up"}},
    {"a control that ignores the mouse passes the click through",
     {{"A", kLeft}, {"B", kOverlap, kNoParameter, true}},
     {{Ev::Down, 15, 15}, {Ev::Up, 15, 15}},
     {"A down", "A up"}},
    {"a hidden control is passed over",
     {{"A", kLeft}, {"B", kOverlap, kNoParameter, false, false, true}},
     {{Ev::Down, 15, 15}, {Ev::Up, 15, 15}},
     {"A down", "A up"}},
    {"the right and bottom edges are outside",
     {{"A", kLeft}},
     {{Ev::Down, 20, 5}, {Ev::Down, 5, 20}, {Ev::Down, 0, 0}, {Ev::Up, 0, 0}},
     {"A down", "A up"}},
    {"capture holds through a drag that leaves the control, inside the gesture",
     {{"A", kLeft, 0}, {"B", kRight}},
     {{Ev::Down, 5, 5}, {Ev::Drag, 30, 5}, {Ev::Drag, 30, 5}, {Ev::Up, 30, 5}},
     {"begin 0", "A down", "A drag", "A drag", "A up", "end 0"}},
    {"a press whose earlier release never came ends that press as the release would",
     {{"A", kLeft, 0}, {"B", kRight, 1}},
     {{Ev::Down, 5, 5}, {Ev::Down, 25, 5}, {Ev::Up, 25, 5}},
     {"begin 0", "A down", "A up", "end 0", "begin 1", "B down", "B up", "end 1"}},
    {"a double click reaches a control that asks for it as a second press",
     {{"S", kLeft, 1, false, true}},
     {{Ev::Down, 5, 5}, {Ev::Up, 5, 5}, {Ev::Dbl, 5, 5}, {Ev::Up, 5, 5}},
     {"begin 1", "S down", "S up", "end 1", "begin 1", "S down", "S up", "end 1"}},
    {"any other control gets the double click, and the release that follows reaches none",
     {{"K", kLeft, 0}},
     {{Ev::Dbl, 5, 5}, {Ev::Up, 5, 5}},
     {"begin 0", "K dbl", "end 0"}},
    {"a right click on a parameter control is swallowed",
     {{"K", kLeft, 0}},
     {{Ev::Down, 5, 5, true}, {Ev::Drag, 8, 8, true}, {Ev::Up, 5, 5, true}, {Ev::Dbl, 5, 5, true}},
     {}},
    {"a right click on a control without a parameter reaches it",
     {{"H", kLeft}},
     {{Ev::Down, 5, 5, true}, {Ev::Up, 5, 5, true}},
     {"H down", "H up"}},
    {"the wheel goes to the control under the point without a gesture",
     {{"K", kLeft, 0}, {"B", kRight}},
     {{Ev::Wheel, 5, 5}, {Ev::Wheel, 25, 5}, {Ev::Wheel, 50, 50}},
     {"K wheel", "B wheel"}},
    {"hover reports over and out when switched on",
     {{"A", kLeft}, {"B", kRight}},
     {{Ev::Over, 5, 5}, {Ev::Over, 6, 6}, {Ev::Over, 25, 5}, {Ev::Over, 50, 50}, {Ev::Over, 25, 5}, {Ev::Out, 0, 0}},
     {"A over", "A over", "A out", "B over", "B out", "B over", "B out"},
     true},
    {"hover reports nothing when switched off", {{"A", kLeft}}, {{Ev::Over, 5, 5}, {Ev::Out, 0, 0}}, {}},
    {"keys go to the control under the pointer inside a gesture",
     {{"K", kLeft, 0}},
     {{Ev::Key, 5, 5}, {Ev::Key, 50, 5}},
     {"begin 0", "K key", "end 0"}},
};

} // namespace

class Dispatch : public testing::TestWithParam<DispatchCase>
{};

TEST_P(Dispatch, Routes)
{
  const DispatchCase& c = GetParam();
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 60, 40);
  // Set before any control is attached, so hover applies from the first event.
  g->EnableMouseOver(c.mouseOver);
  for (const ControlRow& s : c.controls)
  {
    IControl* control = g->AttachControl(new Recorder(s.name, s.rect, s.paramIdx, dlg.log));
    control->SetIgnoreMouse(s.ignoreMouse);
    control->SetMouseDblAsSingleClick(s.dblAsSingle);
    // Called with false too, so every control's visibility is set explicitly.
    control->Hide(s.hidden);
  }
  for (const Event& e : c.events)
  {
    IMouseInfo info;
    info.x = e.x, info.y = e.y;
    // Nonzero deltas make each drag count as movement; ADragWithoutMovementIsNotDelivered leaves
    // them unset and sees no "drag".
    info.dX = info.dY = 1.f;
    // The left button is held unless the event is a right click.
    info.ms = IMouseMod(!e.right, e.right);
    switch (e.kind)
    {
      case Ev::Down: g->OnMouseDown({info}); break;
      case Ev::Up: g->OnMouseUp({info}); break;
      case Ev::Drag: g->OnMouseDrag({info}); break;
      case Ev::Dbl: g->OnMouseDblClick(e.x, e.y, info.ms); break;
      case Ev::Wheel: g->OnMouseWheel(e.x, e.y, info.ms, 1.f); break;
      // Hover passes no buttons, whatever the row says.
      case Ev::Over: g->OnMouseOver(e.x, e.y, IMouseMod()); break;
      case Ev::Out: g->OnMouseOut(); break;
      case Ev::Key: g->OnKeyDown(e.x, e.y, IKeyPress("a", 65)); break;
    }
  }
  // The log is compared whole, so both extra entries and a wrong order fail.
  EXPECT_EQ(dlg.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Dispatch, testing::ValuesIn(kCases));

TEST(Dispatch, ADragWithoutMovementIsNotDelivered)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 60, 40);
  g->AttachControl(new Recorder("A", kLeft, kNoParameter, dlg.log));
  IMouseInfo info;
  info.x = info.y = 5.f;
  info.ms = IMouseMod(true);
  g->OnMouseDown({info});
  // Same point and no delta, so the control hears no drag.
  g->OnMouseDrag({info});
  g->OnMouseUp({info});
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"A down", "A up"}));
}

TEST(Dispatch, ReleasingTheCaptureEndsTheGestureOnce)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 60, 40);
  g->AttachControl(new Recorder("A", kLeft, 0, dlg.log));
  IMouseInfo info;
  info.x = info.y = 5.f;
  info.ms = IMouseMod(true);
  g->OnMouseDown({info});
  // Releasing the capture already gives A its "up" and ends gesture 0, so the OnMouseUp that
  // follows adds nothing.
  g->ReleaseMouseCapture();
  g->OnMouseUp({info});
  // As a release would: the control hears it, then the gesture ends; the real release
  // that follows reaches nothing.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"begin 0", "A down", "A up", "end 0"}));
}

TEST(Dispatch, TagsAreUniqueAndFound)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 60, 40);
  IControl* a = g->AttachControl(new Recorder("A", kLeft, kNoParameter, dlg.log), 7);
  // Tag 7 is already taken, so B is attached untagged and GetControlWithTag(7) still finds A.
  IControl* b = g->AttachControl(new Recorder("B", kLeft, kNoParameter, dlg.log), 7);
  g->AttachControl(new Recorder("C", kLeft, kNoParameter, dlg.log));
  EXPECT_EQ(g->GetControlWithTag(7), a);
  EXPECT_EQ(b->GetTag(), kNoTag);
  EXPECT_EQ(g->GetControlWithTag(kNoTag), nullptr);
  EXPECT_EQ(g->GetControlWithTag(8), nullptr);
  EXPECT_EQ(a->GetUI(), g.get());
}
