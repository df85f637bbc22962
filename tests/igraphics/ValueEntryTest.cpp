// The drawn popup menu and text entry, opened by a control's value entry and
// operated only through the editor's key and mouse entry points.
#include "EditorKitFixture.h"
#include "IllFormedText.h"

#include "igraphics/IPopupMenuControl.h"
#include "igraphics/ITextEntryControl.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{

class Field : public IControl
{
public:
  Field(const IRECT& r, int paramIdx)
    : IControl(r, paramIdx)
  {
    SetPromptEnabled(true);
  }
  void Draw(IGraphics& g) override { g.FillRect(COLOR_GRAY, mRECT); }
};

struct ValueEntry : testing::Test
{
  ValueEntry()
  {
    g = MakeHeadless(dlg, 200, 120);
    EXPECT_TRUE(g->LoadFont("Roboto-Regular", kRobotoPath));
    number = g->AttachControl(new Field(IRECT(10, 10, 50, 30), 0));
    toggle = g->AttachControl(new Field(IRECT(60, 10, 100, 30), 1));
    choice = g->AttachControl(new Field(IRECT(110, 10, 150, 30), 2));
  }

  void Key(int vk, const char* text = nullptr, bool ctrl = false)
  {
    g->OnKeyDown(0, 0, IKeyPress(text, vk, false, ctrl));
  }
  void Click(float x, float y)
  {
    IMouseInfo info;
    info.x = x, info.y = y, info.ms = IMouseMod(true);
    g->OnMouseDown({info});
    g->OnMouseUp({info});
  }
  IPopupMenuControl& Menu() { return *g->GetPopupMenuControl(); }
  ITextEntryControl& Text() { return *g->GetTextEntryControl(); }
  double Value(int idx) { return dlg.GetParam(idx)->Value(); }

  TestDelegate dlg;
  std::unique_ptr<IGraphicsCairo> g;
  IControl* number;
  IControl* toggle;
  IControl* choice;
  const std::vector<std::string> kOneEdit2{"begin 2", "value 2", "end 2"};
};

} // namespace

TEST_F(ValueEntry, TheMenuListsTheValueNamesWithTheCurrentOneCheckedAndKeysChoose)
{
  choice->PromptUserInput(IRECT(110, 30, 150, 46));
  ASSERT_TRUE(Menu().GetActive());
  EXPECT_EQ(Menu().GetHighlightedItem(), 2);
  ASSERT_TRUE(DrawDirty(*g)); // the open menu draws over the panel
  const IRECT r = Menu().GetRECT();
  EXPECT_GE(r.L, 0.f);
  EXPECT_LE(r.R, 200.f);
  EXPECT_EQ(Alpha(PixelAt(*g, static_cast<int>(r.MW()), static_cast<int>(r.B - 3))), 255);

  Key(kVK_DOWN);
  Key(kVK_DOWN);
  Key(kVK_UP);
  EXPECT_EQ(Menu().GetHighlightedItem(), 3);
  Key(kVK_RETURN);
  EXPECT_FALSE(Menu().GetActive());
  EXPECT_DOUBLE_EQ(Value(2), 3.0);
  EXPECT_EQ(dlg.log, kOneEdit2);

  // Closed, its area is drawn again without it.
  ASSERT_TRUE(DrawDirty(*g));
  EXPECT_EQ(Alpha(PixelAt(*g, static_cast<int>(r.MW()), static_cast<int>(r.B - 3))), 0);
}

TEST_F(ValueEntry, EscapeOrAClickOutsideDismissesTheMenuAndAClickOnAnItemChoosesIt)
{
  choice->PromptUserInput(IRECT(110, 30, 150, 46));
  Key(kVK_DOWN);
  Key(kVK_ESCAPE);
  EXPECT_FALSE(Menu().GetActive());
  choice->PromptUserInput(IRECT(110, 30, 150, 46));
  Click(5, 110);
  EXPECT_FALSE(Menu().GetActive());
  EXPECT_DOUBLE_EQ(Value(2), 2.0);
  EXPECT_TRUE(dlg.log.empty());

  choice->PromptUserInput(IRECT(110, 30, 150, 46));
  const IRECT r = Menu().GetRECT();
  float y = r.T;
  while (y < r.B && Menu().ItemAt(r.MW(), y) != 4)
    y += 1.f;
  g->OnMouseOver(r.MW(), y, IMouseMod());
  EXPECT_EQ(Menu().GetHighlightedItem(), 4);
  Click(r.MW(), y);
  EXPECT_DOUBLE_EQ(Value(2), 4.0);
  EXPECT_EQ(dlg.log, kOneEdit2);
}

TEST_F(ValueEntry, ANamedSwitchOffersItsNames)
{
  toggle->PromptUserInput(IRECT(60, 30, 100, 46));
  ASSERT_TRUE(Menu().GetActive());
  Key(kVK_DOWN);
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(1), 1.0);
}

TEST_F(ValueEntry, TheTextFieldHoldsTheValueAllSelectedAndEnterCommitsTheTyping)
{
  number->PromptUserInput(IRECT(10, 30, 50, 46));
  ASSERT_TRUE(Text().GetActive());
  const std::string shown = Text().GetString();
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(Text().GetSelectionStart(), 0);
  EXPECT_EQ(Text().GetSelectionEnd(), static_cast<int>(shown.size()));
  ASSERT_TRUE(DrawDirty(*g));

  Key('5', "5");
  Key(0, ".");
  Key('5', "5");
  EXPECT_EQ(Text().GetString(), "5.5");
  Key(kVK_LEFT);
  Key(kVK_BACK);
  EXPECT_EQ(Text().GetString(), "55");
  Key(kVK_HOME);
  Key(0, "-");
  Key(kVK_END);
  Key(kVK_LEFT);
  Key(0, ".");
  EXPECT_EQ(Text().GetString(), "-5.5");
  Key(kVK_RETURN);
  EXPECT_FALSE(Text().GetActive());
  EXPECT_DOUBLE_EQ(Value(0), -5.5);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"begin 0", "value 0", "end 0"}));
}

TEST_F(ValueEntry, EscapeCancelsAndTextThatIsNoValueChangesNothing)
{
  number->PromptUserInput(IRECT(10, 30, 50, 46));
  Key('7', "7");
  Key(kVK_ESCAPE);
  EXPECT_FALSE(Text().GetActive());
  number->PromptUserInput(IRECT(10, 30, 50, 46));
  Key('x', "x");
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(0), 0.0);
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(ValueEntry, AClickOutsideCommitsAndGoesNoFurther)
{
  number->PromptUserInput(IRECT(10, 30, 50, 46));
  Key('3', "3");
  Click(130, 20); // on the choice control, which must not step or prompt
  EXPECT_FALSE(Text().GetActive());
  EXPECT_FALSE(Menu().GetActive());
  EXPECT_DOUBLE_EQ(Value(0), 3.0);
}

TEST_F(ValueEntry, TheCaretFollowsClicksByTheMeasuredTextAndTheClipboardCopiesAndPastes)
{
  number->PromptUserInput(IRECT(10, 30, 90, 46));
  Key('1', "1");
  Key('2', "2");
  Key('3', "3");
  Key('4', "4");
  IRECT box;
  const float full = g->MeasureText(Text().GetText(), "1234", box);
  const float two = g->MeasureText(Text().GetText(), "12", box);
  ASSERT_GT(full, two);
  ASSERT_GT(two, 0.f);
  // Centred text: its left edge is the field's middle less half its width.
  const float left = 50.f - full * 0.5f;
  Click(left + two + 0.5f, 38);
  EXPECT_EQ(Text().GetCaret(), 2);
  EXPECT_TRUE(Text().GetActive());

  Key(kVK_A, "a", true);
  Key(kVK_C, "c", true);
  Key(kVK_END);
  Key(kVK_V, "v", true);
  EXPECT_EQ(Text().GetString(), "12341234");
  Key(kVK_A, "a", true);
  Key(kVK_X, "x", true);
  EXPECT_EQ(Text().GetString(), "");
}

TEST_F(ValueEntry, TextLongerThanTheFieldScrollsSoTheCaretAndTheTypedEndStayInView)
{
  const IRECT field(10, 30, 50, 46); // the panel's 40 x 16 box
  number->PromptUserInput(field);
  // The text at the field's edges, read back by where a click there puts the caret.
  auto caretAt = [&](float x) {
    Click(x, field.MH());
    return Text().GetCaret();
  };
  const std::string digits = "31415926535897932384";
  for (const char c : digits)
  {
    const char s[2] = {c, '\0'};
    Key(c, s);
  }
  ASSERT_EQ(Text().GetString(), digits);
  EXPECT_GT(Text().GetScroll(), 0.f);
  // The last digit typed sits at the right edge, the caret after it.
  EXPECT_EQ(caretAt(field.R - 2.5f), 20);
  EXPECT_GT(caretAt(field.L + 2.5f), 0) << "the start has scrolled out on the left";

  // Home brings the start back; the end is then out of view, and End brings it back.
  Key(kVK_HOME);
  EXPECT_EQ(Text().GetScroll(), 0.f);
  EXPECT_EQ(caretAt(field.L + 2.5f), 0);
  EXPECT_LT(caretAt(field.R - 2.5f), 20);
  Key(kVK_END);
  EXPECT_EQ(caretAt(field.R - 2.5f), 20);

  // Walking the caret across the text in either direction keeps it between the field's edges.
  for (int k = 0; k <= 20; ++k)
  {
    for (const bool fromEnd : {false, true})
    {
      // A click may scroll a half-hidden character into view: each edge is read afresh.
      auto walk = [&] {
        Key(fromEnd ? kVK_END : kVK_HOME);
        for (int i = 0; i < k; ++i)
          Key(fromEnd ? kVK_LEFT : kVK_RIGHT);
        return Text().GetCaret();
      };
      const int caret = walk();
      const int left = caretAt(field.L + 2.5f);
      walk();
      const int right = caretAt(field.R - 2.5f);
      EXPECT_LE(left, caret) << (fromEnd ? "End, then Left " : "Home, then Right ") << k;
      EXPECT_GE(right, caret) << (fromEnd ? "End, then Left " : "Home, then Right ") << k;
    }
  }

  // Erased back to a short text, it is centred again as before.
  Key(kVK_A, "a", true);
  Key('4', "4");
  Key('2', "2");
  EXPECT_EQ(Text().GetScroll(), 0.f);
  IRECT box;
  const float w = g->MeasureText(Text().GetText(), "42", box);
  EXPECT_EQ(caretAt(field.MW() - w * 0.5f + 0.2f), 0);
  EXPECT_EQ(caretAt(field.MW() + w * 0.5f - 0.2f), 2);
}

TEST_F(ValueEntry, APasteThatDoesNotFitIsCutAtACharacterBoundaryAndReplacesTheSelectionWithWhatFits)
{
  const std::string e = "\xC3\xA9"; // two bytes
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += s;
    return out;
  };
  auto paste = [&](const std::string& clip) {
    ASSERT_TRUE(g->SetTextInClipboard(clip.c_str()));
    Key(kVK_V, "v", true);
  };
  auto selectLeft = [&] { g->OnKeyDown(0, 0, IKeyPress(nullptr, kVK_LEFT, true)); };

  number->PromptUserInput(IRECT(10, 30, 50, 46));
  Key('1', "1");
  Key('2', "2");
  selectLeft(); // "2" selected: 255 bytes free once it goes
  paste("34" + repeat(e, 200));
  // 126 of the two-byte characters fit after "34"; the 127th would need 256.
  const std::string full = "134" + repeat(e, 126);
  EXPECT_EQ(Text().GetString(), full);
  EXPECT_EQ(Text().GetCaret(), 255);

  // One byte free: a two-byte character does not fit, and nothing changes.
  paste(e);
  EXPECT_EQ(Text().GetString(), full);
  Key(0, e.c_str());
  EXPECT_EQ(Text().GetString(), full);

  // With a two-byte character selected, three ASCII bytes take its place.
  selectLeft();
  ASSERT_EQ(Text().GetSelectionEnd() - Text().GetSelectionStart(), 2);
  paste("abcdef");
  EXPECT_EQ(Text().GetString(), "134" + repeat(e, 125) + "abc");
  EXPECT_EQ(Text().GetString().size(), 256u);
  Key('x', "x");
  EXPECT_EQ(Text().GetString().size(), 256u);
}

// A paste or a key may bring any bytes: the entry keeps well-formed text without control
// characters, draws it as it draws the same text pasted well-formed, and leaves the editor as
// it was once it closes.
TEST_F(ValueEntry, AnyBytesPastedOrTypedLeaveWellFormedTextThatDrawsAndTheEditorAsItWas)
{
  ASSERT_TRUE(DrawDirty(*g));
  const std::vector<uint32_t> before = Pixels(*g);
  const IRECT field(10, 30, 90, 46);
  auto entryPicture = [&](const std::string& clip) {
    number->PromptUserInput(field);
    EXPECT_TRUE(g->SetTextInClipboard(clip.c_str()));
    Key(kVK_V, "v", true);
    DrawDirty(*g);
    return Pixels(*g);
  };
  for (const quorvel_test::IllFormedText& c : quorvel_test::IllFormedTexts())
  {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> pasted = entryPicture(c.bytes);
    EXPECT_EQ(Text().GetString(), c.kept);
    Key(kVK_ESCAPE);
    DrawDirty(*g);
    EXPECT_EQ(Pixels(*g), before) << "the editor after the entry closed";
    EXPECT_EQ(pasted, entryPicture(c.kept)) << "not drawn as the same text pasted well-formed";
    Key(kVK_ESCAPE);
    DrawDirty(*g);
  }

  // A key's text, from whatever the input method made of it.
  number->PromptUserInput(field);
  Key(kVK_BACK);
  Key(0, "\xFF");
  Key(0, "5\xC0\xAF");
  EXPECT_EQ(Text().GetString(), "\xEF\xBF\xBD"
                                "5\xEF\xBF\xBD\xEF\xBF\xBD"); // U+FFFD 5 U+FFFD U+FFFD
  Key(kVK_A, "a", true);
  Key(kVK_BACK);
  DrawDirty(*g);
  const std::vector<uint32_t> empty = Pixels(*g);
  Key('5', "5");
  DrawDirty(*g);
  EXPECT_NE(Pixels(*g), empty) << "the typed digit did not draw";
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(0), 5.0);
}
