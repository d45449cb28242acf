// The in-place text box: its growth with the text, the caret, the marks of
// the text menus and their entries, and the display lines of a commit.
#include <gtest/gtest.h>

#include "interaction/canvas_router.h"
#include "interaction/text_box.h"
#include "interaction_fixture.h"
#include "model/app_services.h"
#include "model/global_state.h"

namespace kv {
namespace {
using test::Px;

// Stands in for both hosts at once, so one object answers the questions about the paragraph editor
// and takes the orders given to the text box. A test sets text, lines, height and visible before a
// call and reads height, focused, caret and the two counters after it. The caret starts at 99, a
// value no test expects, so a caret of 0 or -1 shows that the call placed it.
struct Box : InteractionHost, TextBoxHost {
  bool ParagraphEditorVisible() override { return visible; }
  bool ParagraphEditorHasText() override { return !text.empty(); }
  void CommitParagraphEditor() override { ++commits; }
  Text BoxText() override { return text; }
  int LineCount() override { return lines; }
  int BoxHeight() override { return height; }
  void SetBoxHeight(int h) override { height = h; }
  void FocusBox() override { focused = true; }
  void SetSelectionStart(int s) override { caret = s; }
  void PopUpBoxMenu(int, int) override { ++menus; }
  bool visible = true;
  Text text = "abc";
  int lines = 1;
  int height = 0;
  bool focused = false;
  int caret = 99;
  int commits = 0;
  int menus = 0;
};

class TextBoxTest : public test::InteractionTest {
 protected:
  // Registers the box with both host hooks, then makes one paragraph current with its typed text
  // and display lines in step. The line height is measured last, with the paragraph in place; it
  // must be above zero because the tests give box heights as multiples of it, and with zero a
  // grown box would look like an unchanged one.
  void SetUp() override {
    InteractionTest::SetUp();
    Interaction_SetHost(&box_);
    TextBox_SetHost(&box_);
    paragraph_ = Add(kKindParagraph, 1000, 1000, 4000, 1500);
    Obj(paragraph_).body.paragraph().typedText = "abc";
    Obj(paragraph_).body.paragraph().lines = List<Text>{"abc"};
    TestDoc().currentObjectIndex = paragraph_;
    h_ = TextBox_LineHeight(TestDoc());
    ASSERT_GT(h_, 0);
  }
  // The hooks hold pointers to a member of this fixture, so they are cleared before the fixture
  // goes away.
  void TearDown() override {
    TextBox_SetHost(nullptr);
    Interaction_SetHost(nullptr);
    InteractionTest::TearDown();
  }
  Box box_;
  int paragraph_ = 0;
  // Height of one text line in pixels at the fixture's starting zoom.
  int h_ = 0;
};

TEST_F(TextBoxTest, BoxAndParagraphGrowByWholeLinesAndNeverShrink) {
  box_.lines = 2;
  box_.height = h_ * 2;  // fits
  TextBox_OnTextChanged(TestDoc());
  EXPECT_EQ(box_.height, h_ * 2);
  // Text that fits leaves the paragraph's bottom alone: it stays at 1500 and is not recomputed
  // from the box.
  EXPECT_EQ(Obj(paragraph_).body.points.At(2)->y, 1500);
  box_.lines = 3;  // a wrapped third line
  TextBox_OnTextChanged(TestDoc());
  EXPECT_EQ(box_.height, h_ * 3);
  // The new bottom is the top, 1000, plus the box's height turned from pixels into label units.
  EXPECT_NEAR(Obj(paragraph_).body.points.At(2)->y, 1000 + Units_Convert(h_ * 3, 3), 0.01);
  EXPECT_EQ(Obj(paragraph_).body.points.At(2)->x, 4000);
  box_.lines = 1;  // text deleted
  TextBox_OnTextChanged(TestDoc());
  EXPECT_EQ(box_.height, h_ * 3);
  EXPECT_NEAR(Obj(paragraph_).body.points.At(2)->y, 1000 + Units_Convert(h_ * 3, 3), 0.01);
}

TEST_F(TextBoxTest, GrowthAtZoomTwoFollowsInLabelUnits) {
  View(2.0, {5, 5}, {-1, -2});
  const int h = TextBox_LineHeight(TestDoc());
  EXPECT_NEAR(h, 2 * h_, 1);
  // Two lines in a box one line high, so it has to grow.
  box_.lines = 2;
  box_.height = h;
  TextBox_OnTextChanged(TestDoc());
  EXPECT_EQ(box_.height, 2 * h);
  // The pixel height already contains the zoom, so it is divided by 2 to come back to label units.
  // The view's origins play no part, as only a height is converted.
  EXPECT_NEAR(Obj(paragraph_).body.points.At(2)->y, 1000 + Units_Convert(2 * h, 3) / 2.0, 0.01);
}

// Each case breaks one condition for growth and keeps the others. Five lines in a box one line
// high would grow it if that condition were not checked, so an unchanged height and bottom show
// that it stopped the call.
TEST_F(TextBoxTest, NoGrowthWhenTheHandlersChangeTheBoxOrNothingIsTyped) {
  struct Case {
    const char* name;
    bool ignore;
    int current;
    bool visible;
    Text text;
  };
  const Case cases[] = {
      {"handlers at work", true, 1, true, "abc"},
      {"no current object", false, 0, true, "abc"},
      {"box hidden", false, 1, false, "abc"},
      {"box empty", false, 1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state().canvas.ignoreTextChange = c.ignore;
    TestDoc().currentObjectIndex = c.current;
    box_.visible = c.visible;
    box_.text = c.text;
    box_.lines = 5;
    box_.height = h_;
    TextBox_OnTextChanged(TestDoc());
    EXPECT_EQ(box_.height, h_);
    EXPECT_EQ(Obj(paragraph_).body.points.At(2)->y, 1500);
  }
}

TEST_F(TextBoxTest, CaretAfterTheTextThatFitsElseAtTheStart) {
  box_.lines = 2;
  box_.height = 2 * h_;
  TextBox_PlaceCaret(TestDoc());
  EXPECT_TRUE(box_.focused);
  EXPECT_EQ(box_.caret, -1);
  box_.lines = 3;
  TextBox_PlaceCaret(TestDoc());
  EXPECT_EQ(box_.caret, 0);
}

TEST_F(TextBoxTest, SelectModeReleaseWithTheBoxShownPlacesTheCaret) {
  // Room for five lines with one line of text, so the text fits and the caret is expected at -1.
  box_.height = 5 * h_;
  Canvas_OnLeftPress(TestDoc(), Px(9000), Px(9000), 0);  // select mode in force
  Canvas_OnLeftRelease(TestDoc(), Px(9000), Px(9000), 0);
  // Cleared so that only the second press and release, over the paragraph, can account for the
  // focus.
  box_.focused = false;
  Canvas_OnLeftPress(TestDoc(), Px(2000), Px(1200), 0);
  Canvas_OnLeftRelease(TestDoc(), Px(2000), Px(1200), 0);
  EXPECT_TRUE(box_.focused);
  EXPECT_EQ(box_.caret, -1);
}

// The marks are normal, bold, italic and underline, then the three alignments. Normal is checked
// only when no style button is down. Alignment takes the first button that is down: with both left
// and centre down, left is marked, and with none down the mark falls on the third.
TEST_F(TextBoxTest, MarksFollowTheTextToolbars) {
  struct Case {
    TextStyleButtons buttons;
    TextMenuMarks marks;
  };
  const Case cases[] = {
      {{{false, false, false}, {true, false, false}}, {true, false, false, false, true, false, false}},
      {{{true, false, true}, {false, true, false}}, {false, true, false, true, false, true, false}},
      {{{false, true, false}, {false, false, false}}, {false, false, true, false, false, false, true}},
      {{{false, false, false}, {true, true, false}}, {true, false, false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    box_.SetButtons(c.buttons);
    EXPECT_TRUE(TextBox_OnRightPress(5, 5));
    EXPECT_EQ(box_.Marks(), c.marks);
  }
  EXPECT_EQ(box_.menus, 4);
}

TEST_F(TextBoxTest, StyleEntriesToggleTheirMarkAndNormalClearsAll) {
  // With the box hidden an entry is an edit of its own, so bold and underline make two snapshots.
  box_.visible = false;
  TextMenu_OnStyle(TestDoc(), kTextBold);
  EXPECT_EQ(box_.Marks(), (TextMenuMarks{false, true, false, false, true, false, false}));
  EXPECT_TRUE(Obj(paragraph_).body.paragraph().font.bold);
  TextMenu_OnStyle(TestDoc(), kTextUnderline);
  EXPECT_TRUE(Obj(paragraph_).body.paragraph().font.underline);
  EXPECT_EQ(Snapshots(), 2);
  TextMenu_OnStyle(TestDoc(), kTextNormal);
  EXPECT_EQ(box_.Marks(), kTextMenuMarksAtStart);
  EXPECT_EQ(box_.Buttons().style, (std::array<bool, 3>{}));
  EXPECT_FALSE(Obj(paragraph_).body.paragraph().font.bold);
  EXPECT_FALSE(Obj(paragraph_).body.paragraph().font.underline);
  // Unchecking the last style checks 正常 again.
  TextMenu_OnStyle(TestDoc(), kTextItalic);
  TextMenu_OnStyle(TestDoc(), kTextItalic);
  EXPECT_EQ(box_.Marks()[kTextNormal], true);
  EXPECT_FALSE(Obj(paragraph_).body.paragraph().font.italic);
}

TEST_F(TextBoxTest, AlignmentEntriesApplyOnlyAChange) {
  box_.visible = false;
  TextMenu_OnAlign(TestDoc(), 0);  // already left
  EXPECT_EQ(Snapshots(), 0);
  TextMenu_OnAlign(TestDoc(), 2);
  EXPECT_EQ(Obj(paragraph_).body.paragraph().alignment, 2);
  EXPECT_EQ(box_.Buttons().align, (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(box_.Marks(), (TextMenuMarks{true, false, false, false, false, false, true}));
  EXPECT_EQ(Snapshots(), 1);
}

// The box is visible here: the entry commits the typed text first, applies the alignment, then
// gives the box its focus and caret back. No snapshot is recorded while typing goes on.
TEST_F(TextBoxTest, EntriesWhileTypingCommitAndKeepTheBoxWithoutASnapshot) {
  TextMenu_OnAlign(TestDoc(), 1);
  EXPECT_EQ(Obj(paragraph_).body.paragraph().alignment, 1);
  EXPECT_EQ(box_.commits, 1);
  EXPECT_TRUE(box_.focused);
  EXPECT_EQ(box_.caret, -1);
  EXPECT_EQ(Snapshots(), 0);
}

// Units are bytes, and a double-byte character takes two. At 3 units the third byte would be half
// of the next character, so each line holds one character. At 1 unit no character fits: the four
// bytes give four empty lines and the whole text follows as a fifth. Zero units give the same
// lines as one unit would, and an empty text still gives one empty line.
TEST_F(TextBoxTest, BreakLinesIntoWidthUnits) {
  struct Case {
    const char* name;
    Text text;
    int units;
    std::vector<Text> lines;
  };
  const Text seventy(70, 'x');
  const Text wide = "\xD6\xD0\xD6\xD0\xD6\xD0";  // 中中中
  const Case cases[] = {
      {"70 at 33", seventy, 33, {Text(33, 'x'), Text(33, 'x'), Text(4, 'x')}},
      {"CR LF at 1", "a\r\nb", 1, {"a", "b", "", ""}},
      {"pieces outnumber passes", "a\r\n\r\n\r\nb", 40, {"a", "", "", "b"}},
      {"double bytes never split", wide, 3, {"\xD6\xD0", "\xD6\xD0", "\xD6\xD0"}},
      {"double bytes at 1", "\xD6\xD0\xD6\xD0", 1, {"", "", "", "", "\xD6\xD0\xD6\xD0"}},
      {"empty", "", 10, {""}},
      {"no units", "ab", 0, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParagraphText_BreakLines(c.text, c.units).Items(), c.lines);
  }
}

TEST_F(TextBoxTest, CommitStoresTextAndLinesOfTheParagraphsWidth) {
  View(2.0, {0, 0}, {0, 0});
  // Font size 19 at zoom 2 measures at 9 points.
  EXPECT_EQ(TextBox_FontSize(9, 2.0), 19);
  const Text text(100, 'b');
  ASSERT_EQ(TextBox_Commit(TestDoc(), text, 19), 1);
  const ParagraphSettings& p = Obj(paragraph_).body.paragraph();
  EXPECT_EQ(p.typedText, text);
  ASSERT_GT(p.lines.Count(), 1);
  // The count per line depends on the font in use, so it is read from the first line instead of
  // being fixed.
  const int perLine = int(p.lines.At(1)->size());
  EXPECT_GT(perLine, 1);
  EXPECT_LT(perLine, 100);
  // The last line holds what is left over: at 30 per line, 100 leaves 10. At 25 per line the last
  // line is full, so the remainder is taken on both sides and both are 0.
  EXPECT_EQ(int(p.lines.At(p.lines.Count())->size()) % perLine, 100 % perLine);
  // A box narrower than one "b" keeps the text and the lines it had.
  const ParagraphSettings kept = Obj(paragraph_).body.paragraph();
  LabelObject& o = *Objects_At(TestDoc(), paragraph_);
  o.body.points.At(2)->x = o.body.points.At(1)->x + 10;
  EXPECT_EQ(TextBox_Commit(TestDoc(), "other", 19), 0);
  EXPECT_TRUE(Obj(paragraph_).body.paragraph() == kept);
  // Nothing without a current paragraph.
  TestDoc().currentObjectIndex = Add(kKindRectangle, 0, 0, 10, 10);
  EXPECT_EQ(TextBox_Commit(TestDoc(), "x", 19), 0);
}

TEST_F(TextBoxTest, PlacedOverTheParagraphAtTheZoomAndOrigins) {
  View(2.0, {5, 5}, {-1, -2});
  const TextBoxPlacement p = TextBox_Place(TestDoc(), 1000, 1000, 4000, 1500, true);
  // (5 - 1) mm x 2 = 800 canvas units, plus 2000.
  EXPECT_EQ(p.left, Units_Convert(2800, 1));
  EXPECT_EQ(p.top, Units_Convert(600 + 2000, 2));
  // The width is the difference of the two converted edges: the right one is 4000 x 2 + 800 =
  // 8800. Converting the difference in one go could round to another pixel.
  EXPECT_EQ(p.width, Units_Convert(8800, 1) - Units_Convert(2800, 1));
  EXPECT_EQ(p.fontSize, TextBox_FontSize(Obj(paragraph_).body.paragraph().font.size, 2.0));
  const TextBoxPlacement bare = TextBox_Place(TestDoc(), 1000, 1000, 4000, 1500, false);
  // Without the origins only the zoom counts: 1000 x 2 = 2000.
  EXPECT_EQ(bare.left, Units_Convert(2000, 1));
}

}  // namespace
}  // namespace kv
