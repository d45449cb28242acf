// Alignment, distribution, equal sizes, nudge, the Shift rules, resize and
// the selection's Shift clicks.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "interaction/arrange.h"
#include "interaction/coordinates.h"
#include "interaction/guide_lines.h"
#include "interaction/selection.h"
#include "interaction/tracking.h"
#include "interaction_fixture.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv {
namespace {

// Puts a few objects or guide lines into the test document, calls one editing command on it and
// compares the moved points, the return value and the number of undo snapshots. Object and guide
// line indices are one-based. The commands read their target from shared state: currentObjectIndex
// for a single object, selectedObjects for a multi-selection, where currentObjectIndex is 0, and
// grabbedGuide for a guide line. A test therefore sets these fields before each call, and a value
// left from an earlier step still counts. The position box tests below go through a host that
// stands in for the window.
class EditingTest : public test::InteractionTest {
 protected:
  // Replaces the selection list directly, without a click. It leaves currentObjectIndex as it is,
  // so a test that worked on a single object before must set that to 0 itself.
  void Select(std::vector<std::int32_t> ids) { TestDoc().selectedObjects.Items() = std::move(ids); }
  float X1(int i) { return Obj(i).body.points.At(1)->x; }
  float X2(int i) { return Obj(i).body.points.At(2)->x; }
};

// The left edge of b, selected last, is the target: a moves by 2000 from 1000 to 3000 and keeps
// its width of 1000, so its right edge lands on 4000.
TEST_F(EditingTest, AlignLeftTakesTheLastSelectedAsReference) {
  const int a = Add(kKindRectangle, 1000, 0, 2000, 100);
  const int b = Add(kKindRectangle, 3000, 0, 3500, 100);
  Select({a, b});
  EXPECT_EQ(AlignToolbar_Dispatch(TestDoc(), kAlignLeft), 1);
  EXPECT_EQ(X1(a), 3000);
  EXPECT_EQ(X2(a), 4000);
  EXPECT_EQ(Snapshots(), 1);
  // With the object that would move locked, the command returns 0 and records no snapshot, so the
  // count stays at 1.
  Obj(a).locked = true;
  EXPECT_EQ(AlignToolbar_Dispatch(TestDoc(), kAlignRight), 0);
  EXPECT_EQ(Snapshots(), 1);
}

// A line that runs from right to left has its left edge in its second point. That point goes from
// 1000 to 500, and the first follows by the same 500 from 3000 to 2500, which keeps the slant.
TEST_F(EditingTest, AlignLeftLineFallingLeftAndMiddles) {
  const int line = Add(kKindLine, 3000, 1000, 1000, 2000);
  const int ref = Add(kKindRectangle, 500, 0, 700, 100);
  Select({line, ref});
  LabelEditor::AlignLeft(TestDoc());
  EXPECT_EQ(X2(line), 500);
  EXPECT_EQ(X1(line), 2500);
  const int o = Add(kKindRectangle, 5000, 0, 6000, 100);
  // The centre of the wide box is at x 1500, so the object of width 1000 goes to 1000 to 2000
  // around it.
  const int wide = Add(kKindRectangle, 0, 0, 3000, 100);
  Select({o, wide});
  LabelEditor::AlignMiddlesVertically(TestDoc());
  EXPECT_EQ(X1(o), 1000);
  EXPECT_EQ(X2(o), 2000);
}

// The fixture's page is 60 wide, which is 6000 label units. An object of width 2000 leaves 4000
// free, half of it on each side, hence 2000 to 4000.
TEST_F(EditingTest, CentreOnThePage) {
  const int o = Add(kKindRectangle, 123, 0, 2123, 100);
  TestDoc().currentObjectIndex = o;
  EXPECT_EQ(LabelEditor::CentreOnPageVertically(TestDoc()), 1);
  EXPECT_EQ(X1(o), 2000);
  EXPECT_EQ(X2(o), 4000);
  EXPECT_EQ(LabelEditor::AlignLeft(TestDoc()), 0);  // a single object aligns with nothing
}

TEST_F(EditingTest, DistributeHorizontallySortsAndSpaces) {
  const int l = Add(kKindRectangle, 0, 0, 10, 10);
  const int m = Add(kKindRectangle, 50, 0, 70, 10);
  const int r = Add(kKindRectangle, 200, 0, 230, 10);
  // The selection is deliberately out of order: the command sorts it from left to right and leaves
  // the list in that order.
  Select({r, l, m});
  EXPECT_EQ(LabelEditor::DistributeHorizontally(TestDoc()), 1);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{l, m, r}));
  // The gaps are made equal, not the distances between centres. From 0 to 230 the three widths 10,
  // 20 and 30 leave 170 free, so each gap is 85 and the middle object starts at 10 + 85 = 95.
  // Equal centres would have put it at 100.
  EXPECT_EQ(X1(m), 95);
  EXPECT_EQ(X2(m), 115);
  // With two objects there is none in between to move, and the command reports 0.
  Select({l, m});
  EXPECT_EQ(LabelEditor::DistributeHorizontally(TestDoc()), 0);
}

// The free height is 110.2 - 30 = 80.2, so the middle object would start at 10.5 + 40.1 = 50.6.
// The check asks for a whole number but does not say which way it is rounded.
TEST_F(EditingTest, DistributeVerticallyLandsOnWholeUnits) {
  const int a = Add(kKindRectangle, 0, 0.5f, 10, 10.5f);
  const int b = Add(kKindRectangle, 0, 40.3f, 10, 50.3f);
  const int c = Add(kKindRectangle, 0, 100.7f, 10, 110.7f);
  Select({a, b, c});
  LabelEditor::DistributeVertically(TestDoc());
  const float y = Obj(b).body.points.At(1)->y;
  EXPECT_EQ(y, std::trunc(y));
}

TEST_F(EditingTest, EqualSizes) {
  const int bar = Add(kKindBarcode, 0, 0, 100, 100);
  const int p = Add(kKindPolygon, 0, 0, 1000, 500);
  const int ref = Add(kKindRectangle, 0, 0, 2000, 1000);
  Select({bar, ref});
  // A barcode does not take over another object's width, so the command returns 0, while its
  // height can be set as usual.
  EXPECT_EQ(LabelEditor::SameWidth(TestDoc()), 0);
  EXPECT_EQ(LabelEditor::SameHeight(TestDoc()), 1);
  EXPECT_EQ(Obj(bar).body.points.At(2)->y, 1000);
  Select({p, ref});
  EXPECT_EQ(LabelEditor::SameSize(TestDoc()), 1);
  // Vertex 3 is the bottom right corner that Add gave the polygon. It has to follow the box from
  // (1000, 500) to (2000, 1000), or the drawn shape would no longer fit its frame.
  EXPECT_EQ(*Obj(p).body.polygon().vertices.At(3), (LabelPoint{2000, 1000}));
}

// Shift makes the step five times as large. The cases run on one object, so each expected x starts
// from the one before: 1000, 900, 400, 388, 326.
TEST_F(EditingTest, NudgeSteps) {
  const int o = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  TestDoc().currentObjectIndex = o;
  struct Case {
    float step;
    bool shift;
    float x;
    int result;
  };
  // The expected positions stay on whole units: a step of 12.5 moves by 12, its Shift step of 62.5
  // by 62, and a step of 0.5 moves nothing and returns 0.
  const Case cases[] = {{100, false, 900, 1}, {100, true, 400, 1}, {12.5f, false, 388, 1},
                        {12.5f, true, 326, 1}, {0.5f, false, 326, 0}};
  for (const Case& c : cases) {
    state().nudgeStep = c.step;
    // The value 2 is the Shift flag in the key state, and 0 means no modifier.
    EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyLeft, c.shift ? 2 : 0), c.result);
    EXPECT_FLOAT_EQ(X1(o), c.x);
  }
  // One locked member holds the whole multi-selection.
  state().nudgeStep = 100;
  const int p = Add(kKindPolygon, 0, 0, 100, 100);
  // Without a current object the nudge works on the selection list.
  TestDoc().currentObjectIndex = 0;
  Select({o, p});
  EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyDown, 0), 1);
  EXPECT_EQ(Obj(p).body.polygon().vertices.At(3)->y, 200);
  Obj(p).locked = true;
  EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyDown, 0), 0);
  // A vertical guide line ignores up and down.
  TestDoc().guideLines = List<GuideLine>{{1, 500}};
  // A grabbed guide line takes the keys before the selection does: the list still holds the locked
  // polygon, yet the key for right returns 1 and moves the line from 500 to 600.
  TestDoc().grabbedGuide = 1;
  EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyUp, 0), 0);
  EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyRight, 0), 1);
  EXPECT_EQ(TestDoc().guideLines.At(1)->position, 600);
}

// Both lines are within reach of the mouse and the second is the closer one, but the search stops
// at the first match in the list.
TEST_F(EditingTest, GuideLineAtTakesTheFirstInListOrder) {
  TestDoc().guideLines = List<GuideLine>{{1, 1000}, {1, 1030}};
  // Pick the pixel whose label x lies 20 from 1000 or so.
  const int x = int(std::lround(1020 * 96.0 / 2540));
  // Rounding to a pixel shifts the point by up to about 13 units, so the test reads the real label
  // x back and first makes sure that it is still less than 50 from the first line.
  const float lx = float(Units_Convert(x, 3));
  ASSERT_LT(std::fabs(lx - 1000), 50);
  EXPECT_EQ(LabelEditor::GuideLineAt(TestDoc(), x, 999), 1);
  // The reach of 50 units is exclusive: a line at exactly 50 is missed, one at 49.9 is found.
  TestDoc().guideLines = List<GuideLine>{{1, lx + 50}};
  EXPECT_EQ(LabelEditor::GuideLineAt(TestDoc(), x, 10), 0);
  TestDoc().guideLines = List<GuideLine>{{1, lx + 49.9f}};
  EXPECT_EQ(LabelEditor::GuideLineAt(TestDoc(), x, 10), 1);
}

TEST_F(EditingTest, ShiftRules) {
  struct Case {
    // Each array holds the press point and then the mouse point, as x1, y1, x2, y2. The line rule
    // keeps the longer extent and sets the other to 0. The square rule takes the shorter extent as
    // its side and keeps both signs, so (-40, 100) becomes (-40, 40).
    std::array<float, 4> in, line, square;
  };
  // Press at the origin; squares lie on the side of the mouse.
  const Case cases[] = {
      {{0, 0, 100, 40}, {0, 0, 100, 0}, {0, 0, 40, 40}},
      {{0, 0, 40, 100}, {0, 0, 0, 100}, {0, 0, 40, 40}},
      {{0, 0, -40, 100}, {0, 0, 0, 100}, {0, 0, -40, 40}},
      {{0, 0, -100, 40}, {0, 0, -100, 0}, {0, 0, -40, 40}},
      {{0, 0, -40, -100}, {0, 0, 0, -100}, {0, 0, -40, -40}},
      {{0, 0, 3, 8}, {0, 0, 0, 8}, {0, 0, 3, 3}},  // at the threshold a line still turns upright
  };
  for (const Case& c : cases) {
    std::array<float, 4> line = c.in, square = c.in;
    Shift_LineRule(line);
    Shift_SquareRule(square);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(square, c.square);
  }
}

TEST_F(EditingTest, ResizeOutlines) {
  const int r = Add(kKindRectangle, 1000, 1000, 3000, 2000);
  TestDoc().currentObjectIndex = r;
  // No mouse press comes before the tracking here, so the flag is set by hand. The end of the test
  // checks that a locked object clears it.
  state().canvas.gesture.resizing = true;
  auto px = [](double cu) { return int(std::lround(cu * 96 / 2540)); };
  // The outline being tracked is read from the cache, so box() shows the last one stored there and
  // not the object, whose own points are not checked.
  auto box = [] {
    const TrackedOutline& o = *state().canvas.outlineCache.At(1);
    return std::array<float, 4>{o.x1, o.y1, o.x2, o.y2};
  };
  // The mouse is left of the fixed left edge at 1000. The box is held at 63 units from the fixed
  // corner, and y2 falls back to 1063 as well, although the mouse y of 2600 alone would be a valid
  // size.
  LabelEditor::TrackResize(TestDoc(), 7, px(900), px(2600), 0);  // turned over on x: both axes snap
  EXPECT_EQ(box(), (std::array<float, 4>{1000, 1000, 1063, 1063}));
  // Here the left edge is dragged to within 10 units of the right edge at 3000, so it stops 63
  // units short of it, at 2937.
  LabelEditor::TrackResize(TestDoc(), 4, px(2990), px(1500), 0);
  EXPECT_EQ(box()[0], 2937);
  LabelEditor::TrackResize(TestDoc(), 1, px(3100), px(1500), 2);  // Shift past the corner: not drawn
  EXPECT_EQ(box()[0], 2937);
  float sx = 0, sy = 0;
  LabelEditor::ScaleFactors(1501, 0, 1000, 0, 2000, 0, sx, sy);
  EXPECT_FLOAT_EQ(sx, 0.25f);
  EXPECT_FLOAT_EQ(sy, 1.0f);  // no height: factor 1
  Obj(r).locked = true;
  LabelEditor::TrackResize(TestDoc(), 7, px(2500), px(2500), 0);
  EXPECT_FALSE(state().canvas.gesture.resizing);
}

TEST_F(EditingTest, ResizedTextKeepingItsLengthTakesOnlyTheNewHeight) {
  const int t = Add(kKindText, 1000, 1000, 4000, 1500);
  TestDoc().currentObjectIndex = t;
  state().canvas.gesture.resizing = true;
  TrackedOutline o;
  o.x1 = 1000, o.y1 = 1000, o.x2 = 4000, o.y2 = 1800.7f;
  o.kind = kKindText;
  // The outline is put into the cache by hand in place of a tracked drag. FinishDrag takes the new
  // box from there and empties the cache afterwards.
  state().canvas.outlineCache = List<TrackedOutline>{o};
  LabelEditor::FinishDrag(TestDoc(), 0, 1);
  // The character height is cut to whole units, 1800.7 - 1000 = 800.7 giving 800 and not 801,
  // while the box keeps its fraction.
  EXPECT_EQ(Obj(t).body.text().charHeight, 800);
  EXPECT_FLOAT_EQ(Obj(t).body.points.At(2)->y, 1800.7f);
  EXPECT_TRUE(state().canvas.outlineCache.Empty());
}

TEST_F(EditingTest, ShiftClickRules) {
  const int p = Add(kKindRectangle, 0, 0, 1000, 1000);
  const int e = Add(kKindRectangle, 2000, 0, 3000, 1000);
  const int g = Add(kKindRectangle, 4000, 0, 5000, 1000);
  state().canvas.mouseMode = kModeSelect;
  auto px = [](double lu) { return int(std::lround(lu * 96 / 2540)); };
  // With nothing selected yet, the first Shift-click just makes the object current.
  EXPECT_EQ(LabelEditor::SelectAtPoint(TestDoc(), px(500), px(500), 2), 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, p);
  // The second Shift-click turns the single object into a multi-selection: the current object goes
  // into the list ahead of the new one, and currentObjectIndex drops to 0.
  EXPECT_EQ(LabelEditor::SelectAtPoint(TestDoc(), px(2500), px(500), 2), 1);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{p, e}));
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  // A Shift-click on a member takes it out, and the press still moves the rest.
  state().canvas.hitInSelection = false;
  LabelEditor::SelectAtPoint(TestDoc(), px(500), px(500), 2);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{e}));
  EXPECT_TRUE(state().canvas.hitInSelection);
  // With a locked current object the Shift-click starts a selection of its own.
  LabelEditor::ClearSelection(TestDoc());
  // A locked object must not be drawn into a multi-selection, so p is left out of the list
  // although it is current.
  Obj(p).locked = true;
  TestDoc().currentObjectIndex = p;
  LabelEditor::SelectAtPoint(TestDoc(), px(2500), px(500), 2);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{e}));
  // A Shift-click on a free object outside the selection adds it; on a
  // locked one it changes nothing.
  LabelEditor::SelectAtPoint(TestDoc(), px(4500), px(500), 2);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{e, g}));
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  LabelEditor::SelectAtPoint(TestDoc(), px(500), px(500), 2);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{e, g}));
}

// A redraw of many selected objects draws an assistance line they share
// once; the canvas must show what the marks drawn one after another show.
// Here the middle object's side marks lie on the line the first and last
// share, so only the line's last drawing may stand.
TEST_F(EditingTest, MarksOfManyObjectsShowAsEachDrawnInTurn) {
  // The top edges of a and d are at y 1000, and the ellipse from 500 to 1500 has its middle at the
  // same height. That puts its side marks on the shared line.
  const int a = Add(kKindRectangle, 1000, 1000, 3000, 2000);
  const int c = Add(kKindEllipse, 4000, 500, 5000, 1500);
  const int d = Add(kKindLine, 6000, 1000, 7000, 2000);
  for (int style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    state().canvas.assistanceLineStyle = style;
    TestDoc().currentObjectIndex = 0;
    Select({});
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    for (int i : {a, c, d}) LabelEditor::DrawSelectionMarks(TestDoc(), i);
    // A deep copy is needed because the redraw below draws on the same canvas again.
    const QImage inTurn = Design_Canvases().main.Image().copy();
    // The list has the same order as the loop above, because the picture depends on which marks
    // are drawn last.
    Select({a, c, d});
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    EXPECT_TRUE(Design_Canvases().main.Image() == inTurn);
  }
}

TEST_F(EditingTest, SelectionMarksRecordTheFrameAndColour) {
  const int b = Add(kKindBarcode, 1000, 1000, 3000, 2000);
  const int d = Add(kKindDataSource, 500, 500, 9000, 9000);
  LabelEditor::DrawSelectionMarks(TestDoc(), b);
  EXPECT_EQ(state().canvas.markedFrame, (List<LabelPoint>{{1000, 1000}, {3000, 2000}}));
  EXPECT_EQ(Mark_Colour(Obj(b)), kMarkBarcode);
  Obj(b).noPrint = true;
  // The mark for an object that is not printed wins over the colour of its kind.
  EXPECT_EQ(Mark_Colour(Obj(b)), kMarkNoPrint);
  LabelEditor::DrawSelectionMarks(TestDoc(), d);
  const float side = float(Units_Convert(24, 3));
  // Drawing the marks also writes to the object: a data source gets a fixed square size from its
  // first point, whatever box it had before.
  EXPECT_EQ(*Obj(d).body.points.At(2), (LabelPoint{500 + side, 500 + side}));
  // Index 0 draws nothing new, so the recorded frame is still that of the data source.
  LabelEditor::DrawSelectionMarks(TestDoc(), 0);
  EXPECT_EQ(*state().canvas.markedFrame.At(1), (LabelPoint{500, 500}));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The position boxes and the in-place paragraph editor as a window shows them.
struct BoxHost : InteractionHost {
  // Writes to the same array that PositionTexts reads. A test types by setting texts and then
  // finds there what was shown, or its own typed text if nothing was shown.
  void ShowPosition(const std::string& x, bool xOn, const std::string& y, bool yOn) override {
    texts = {x, y};
    enabled = {xOn, yOn};
  }
  std::array<std::string, 2> PositionTexts() override { return texts; }
  bool ParagraphEditorVisible() override { return editorVisible; }
  bool ParagraphEditorHasText() override { return editorHasText; }
  void HideParagraphEditor() override { editorVisible = false; }
  // Counts the call and leaves the document alone, so a snapshot that appears with it was recorded
  // by the calling code.
  void CommitParagraphEditor() override { ++commits; }
  void FocusCanvas() override { ++focused; }
  std::array<std::string, 2> texts{"0.00 mm", "0.00 mm"};
  std::array<bool, 2> enabled{true, true};
  bool editorVisible = false, editorHasText = false;
  int commits = 0, focused = 0;
};

using PositionBoxTest = test::HostedInteractionTest<BoxHost>;

// The leading number counts and whatever follows it is ignored. Texts without a number, and values
// that are not finite, such as 1e999 which overflows, read as 0.
TEST_F(PositionBoxTest, TextsReadAsMillimetres) {
  const std::pair<const char*, double> cases[] = {
      {"12.5", 12.5}, {"0.50 mm", 0.5}, {"0.5mm", 0.5}, {" 3 m m", 3}, {"-2.25 mm", -2.25},
      {"+4", 4},      {"7abc", 7},      {"abc", 0},     {"", 0},       {"nan", 0},
      {"inf", 0},     {"1e999", 0},
  };
  for (const auto& [text, mm] : cases) EXPECT_DOUBLE_EQ(PositionText_Millimetres(text), mm) << text;
}

TEST_F(PositionBoxTest, EnterMovesTheCurrentObjectsFirstPoint) {
  View(2, {5, 5}, {3, 1});  // the position is in label units whatever the view
  const int o = Add(kKindRectangle, 100, 200, 1100, 700);
  const int p = Add(kKindPolygon, 0, 0, 400, 400);
  struct Case {
    int object;
    std::array<std::string, 2> typed, shown;
    float x1, y1, x2, y2;
    bool moved;
  };
  // One millimetre is 100 label units, so 3 and 12.5 give the point (300, 1250). The second point
  // moves by the same 200 and 1050, from (1100, 700) to (1300, 1750), which keeps the size.
  const Case cases[] = {
      {o, {"3", "12.5"}, {"3.00 mm", "12.50 mm"}, 300, 1250, 1300, 1750, true},
      // A text without a number moves nothing; the boxes show the position again.
      {o, {"abc", " 1 mm"}, {"3.00 mm", "12.50 mm"}, 300, 1250, 1300, 1750, false},
      {p, {"10", "20"}, {"10.00 mm", "20.00 mm"}, 1000, 2000, 1400, 2400, true},
  };
  int snapshots = 0;
  for (const Case& c : cases) {
    TestDoc().currentObjectIndex = c.object;
    host_.texts = c.typed;
    PositionBox_OnEnter(TestDoc());
    EXPECT_EQ(host_.texts, c.shown);
    if (c.moved) ++snapshots;
    EXPECT_EQ(Snapshots(), snapshots);
    const LabelObject& ob = Obj(c.object);
    EXPECT_FLOAT_EQ(ob.body.points.At(1)->x, c.x1);
    EXPECT_FLOAT_EQ(ob.body.points.At(1)->y, c.y1);
    EXPECT_FLOAT_EQ(ob.body.points.At(2)->x, c.x2);
    EXPECT_FLOAT_EQ(ob.body.points.At(2)->y, c.y2);
  }
  // A polygon's vertices go along with its box.
  EXPECT_FLOAT_EQ(Obj(p).body.polygon().vertices.At(3)->x, 1400);
  EXPECT_FLOAT_EQ(Obj(p).body.polygon().vertices.At(3)->y, 2400);
  // The focus goes back to the canvas after each of the three entries, including the one that
  // moved nothing.
  EXPECT_EQ(host_.focused, 3);
}

TEST_F(PositionBoxTest, EnterMovesTheGrabbedGuideLineOnItsAxis) {
  // The first field is the direction: 1 is a vertical line, placed by the x box, and 0 a
  // horizontal one, placed by the y box. The box of the other axis is ignored, shown as 0.00 mm
  // and disabled.
  TestDoc().guideLines = List<GuideLine>{{1, 500}, {0, 800}};
  struct Case {
    int grabbed;
    float first, second;
    std::array<std::string, 2> shown;
    std::array<bool, 2> enabled;
  };
  const Case cases[] = {
      {1, 700, 800, {"7.00 mm", "0.00 mm"}, {true, false}},
      {2, 700, 900, {"0.00 mm", "9.00 mm"}, {false, true}},
  };
  int snapshots = 0;
  for (const Case& c : cases) {
    TestDoc().grabbedGuide = c.grabbed;
    host_.texts = {"7", "9"};
    PositionBox_OnEnter(TestDoc());
    EXPECT_FLOAT_EQ(TestDoc().guideLines.At(1)->position, c.first);
    EXPECT_FLOAT_EQ(TestDoc().guideLines.At(2)->position, c.second);
    EXPECT_EQ(host_.texts, c.shown);
    EXPECT_EQ(host_.enabled, c.enabled);
    EXPECT_EQ(Snapshots(), ++snapshots);
  }
  // No guide line grabbed: nothing moves and the typed texts stay.
  TestDoc().grabbedGuide = 0;
  host_.texts = {"1", "2"};
  PositionBox_OnEnter(TestDoc());
  EXPECT_EQ(host_.texts, (std::array<std::string, 2>{"1", "2"}));
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(PositionBoxTest, LockedOrMissingObjectChangesNothing) {
  const int o = Add(kKindRectangle, 100, 200, 1100, 700);
  Obj(o).locked = true;
  TestDoc().currentObjectIndex = o;
  host_.texts = {"3", "4"};
  // An open editor with text in it shows how far Enter gets: with a locked object it stops before
  // the paragraph is stored, without a current object it goes on to store it.
  host_.editorVisible = host_.editorHasText = true;
  PositionBox_OnEnter(TestDoc());
  EXPECT_FLOAT_EQ(Obj(o).body.points.At(1)->x, 100);
  EXPECT_EQ(host_.texts, (std::array<std::string, 2>{"3", "4"}));
  EXPECT_EQ(host_.commits, 0);
  EXPECT_EQ(Snapshots(), 0);
  TestDoc().currentObjectIndex = 0;
  PositionBox_OnEnter(TestDoc());
  EXPECT_EQ(host_.texts, (std::array<std::string, 2>{"3", "4"}));
  // The typed paragraph is still stored, with its own snapshot.
  EXPECT_EQ(host_.commits, 1);
  EXPECT_FALSE(host_.editorVisible);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(PositionBoxTest, NudgeBoxStoresTheStep) {
  // The typed millimetres are stored as label units, so 0.5 mm becomes 50. A text without a number
  // stores 0, and a negative step is kept as it is.
  const std::array<const char*, 3> cases[] = {
      {"2", "200", "2.00 mm"}, {"0.5 mm", "50", "0.50 mm"}, {"abc", "0", "0.00 mm"}, {"-1", "-100", "-1.00 mm"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NudgeBox_OnEnter(c[0]), c[2]);
    EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Move_mm", "Default", "?"), c[1]);
    EXPECT_FLOAT_EQ(state().nudgeStep, std::strtof(c[1], nullptr));
  }
  // The arrows then use it.
  NudgeBox_OnEnter("2");
  const int o = Add(kKindRectangle, 1000, 0, 2000, 100);
  TestDoc().currentObjectIndex = o;
  EXPECT_EQ(LabelEditor::NudgeSelection(TestDoc(), kKeyRight, 0), 1);
  EXPECT_FLOAT_EQ(Obj(o).body.points.At(1)->x, 1200);
}

}  // namespace
}  // namespace kv
