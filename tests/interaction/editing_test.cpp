// Alignment, distribution, equal sizes, nudge, the Shift rules, resize and
// the selection's Shift clicks.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/arrange.h"
#include "interaction/coordinates.h"
#include "interaction/guide_lines.h"
#include "interaction/selection.h"
#include "interaction/tracking.h"
#include "interaction_fixture.h"

namespace kv {
namespace {

class EditingTest : public test::InteractionTest {
 protected:
  void Select(std::vector<std::int32_t> ids) { state().selectedObjects.Items() = std::move(ids); }
  float X1(int i) { return Obj(i).body.points.At(1)->x; }
  float X2(int i) { return Obj(i).body.points.At(2)->x; }
};

TEST_F(EditingTest, AlignLeftTakesTheLastSelectedAsReference) {
  const int a = Add(kKindRectangle, 1000, 0, 2000, 100);
  const int b = Add(kKindRectangle, 3000, 0, 3500, 100);
  Select({a, b});
  EXPECT_EQ(AlignToolbar_Dispatch(kAlignLeft), 1);
  EXPECT_EQ(X1(a), 3000);
  EXPECT_EQ(X2(a), 4000);
  EXPECT_EQ(history_.snapshots, 1);
  Obj(a).locked = true;
  EXPECT_EQ(AlignToolbar_Dispatch(kAlignRight), 0);
  EXPECT_EQ(history_.snapshots, 1);
}

TEST_F(EditingTest, AlignLeftLineFallingLeftAndMiddles) {
  const int line = Add(kKindLine, 3000, 1000, 1000, 2000);
  const int ref = Add(kKindRectangle, 500, 0, 700, 100);
  Select({line, ref});
  LabelEditor::AlignLeft();
  EXPECT_EQ(X2(line), 500);
  EXPECT_EQ(X1(line), 2500);
  const int o = Add(kKindRectangle, 5000, 0, 6000, 100);
  const int wide = Add(kKindRectangle, 0, 0, 3000, 100);
  Select({o, wide});
  LabelEditor::AlignMiddlesVertically();
  EXPECT_EQ(X1(o), 1000);
  EXPECT_EQ(X2(o), 2000);
}

TEST_F(EditingTest, CentreOnThePage) {
  const int o = Add(kKindRectangle, 123, 0, 2123, 100);
  state().currentObjectIndex = o;
  EXPECT_EQ(LabelEditor::CentreOnPageVertically(), 1);
  EXPECT_EQ(X1(o), 2000);
  EXPECT_EQ(X2(o), 4000);
  EXPECT_EQ(LabelEditor::AlignLeft(), 0);  // a single object aligns with nothing
}

TEST_F(EditingTest, DistributeHorizontallySortsAndSpaces) {
  const int l = Add(kKindRectangle, 0, 0, 10, 10);
  const int m = Add(kKindRectangle, 50, 0, 70, 10);
  const int r = Add(kKindRectangle, 200, 0, 230, 10);
  Select({r, l, m});
  EXPECT_EQ(LabelEditor::DistributeHorizontally(), 1);
  EXPECT_EQ(state().selectedObjects.Items(), (std::vector<std::int32_t>{l, m, r}));
  EXPECT_EQ(X1(m), 95);
  EXPECT_EQ(X2(m), 115);
  Select({l, m});
  EXPECT_EQ(LabelEditor::DistributeHorizontally(), 0);
}

TEST_F(EditingTest, DistributeVerticallyLandsOnWholeUnits) {
  const int a = Add(kKindRectangle, 0, 0.5f, 10, 10.5f);
  const int b = Add(kKindRectangle, 0, 40.3f, 10, 50.3f);
  const int c = Add(kKindRectangle, 0, 100.7f, 10, 110.7f);
  Select({a, b, c});
  LabelEditor::DistributeVertically();
  const float y = Obj(b).body.points.At(1)->y;
  EXPECT_EQ(y, std::trunc(y));
}

TEST_F(EditingTest, EqualSizes) {
  const int bar = Add(kKindBarcode, 0, 0, 100, 100);
  const int p = Add(kKindPolygon, 0, 0, 1000, 500);
  const int ref = Add(kKindRectangle, 0, 0, 2000, 1000);
  Select({bar, ref});
  EXPECT_EQ(LabelEditor::SameWidth(), 0);
  EXPECT_EQ(LabelEditor::SameHeight(), 1);
  EXPECT_EQ(Obj(bar).body.points.At(2)->y, 1000);
  Select({p, ref});
  EXPECT_EQ(LabelEditor::SameSize(), 1);
  EXPECT_EQ(*Obj(p).body.polygon.vertices.At(3), (LabelPoint{2000, 1000}));
}

TEST_F(EditingTest, NudgeSteps) {
  const int o = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  state().currentObjectIndex = o;
  struct Case {
    float step;
    bool shift;
    float x;
    int result;
  };
  const Case cases[] = {{100, false, 900, 1}, {100, true, 400, 1}, {12.5f, false, 388, 1},
                        {12.5f, true, 326, 1}, {0.5f, false, 326, 0}};
  for (const Case& c : cases) {
    state().canvas.nudgeStep = c.step;
    EXPECT_EQ(LabelEditor::NudgeSelection(kKeyLeft, c.shift ? 2 : 0), c.result);
    EXPECT_FLOAT_EQ(X1(o), c.x);
  }
  // One locked member holds the whole multi-selection.
  state().canvas.nudgeStep = 100;
  const int p = Add(kKindPolygon, 0, 0, 100, 100);
  state().currentObjectIndex = 0;
  Select({o, p});
  EXPECT_EQ(LabelEditor::NudgeSelection(kKeyDown, 0), 1);
  EXPECT_EQ(Obj(p).body.polygon.vertices.At(3)->y, 200);
  Obj(p).locked = true;
  EXPECT_EQ(LabelEditor::NudgeSelection(kKeyDown, 0), 0);
  // A vertical guide line ignores up and down.
  state().guideLines = List<GuideLine>{{1, 500}};
  state().grabbedGuide = 1;
  EXPECT_EQ(LabelEditor::NudgeSelection(kKeyUp, 0), 0);
  EXPECT_EQ(LabelEditor::NudgeSelection(kKeyRight, 0), 1);
  EXPECT_EQ(state().guideLines.At(1)->position, 600);
}

TEST_F(EditingTest, GuideLineAtTakesTheFirstInListOrder) {
  state().guideLines = List<GuideLine>{{1, 1000}, {1, 1030}};
  // Pick the pixel whose label x lies 20 from 1000 or so.
  const int x = int(std::lround(1020 * 96.0 / 2540));
  const float lx = float(Units_Convert(x, 3));
  ASSERT_LT(std::fabs(lx - 1000), 50);
  EXPECT_EQ(LabelEditor::GuideLineAt(x, 999), 1);
  state().guideLines = List<GuideLine>{{1, lx + 50}};
  EXPECT_EQ(LabelEditor::GuideLineAt(x, 10), 0);
  state().guideLines = List<GuideLine>{{1, lx + 49.9f}};
  EXPECT_EQ(LabelEditor::GuideLineAt(x, 10), 1);
}

TEST_F(EditingTest, ShiftRules) {
  struct Case {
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
  state().currentObjectIndex = r;
  state().canvas.resizing = true;
  auto px = [](double cu) { return int(std::lround(cu * 96 / 2540)); };
  auto box = [] {
    const TrackedOutline& o = *state().canvas.outlineCache.At(1);
    return std::array<float, 4>{o.x1, o.y1, o.x2, o.y2};
  };
  LabelEditor::TrackResize(7, px(900), px(2600), 0);  // turned over on x: both axes snap
  EXPECT_EQ(box(), (std::array<float, 4>{1000, 1000, 1063, 1063}));
  LabelEditor::TrackResize(4, px(2990), px(1500), 0);
  EXPECT_EQ(box()[0], 2937);
  LabelEditor::TrackResize(1, px(3100), px(1500), 2);  // Shift past the corner: not drawn
  EXPECT_EQ(box()[0], 2937);
  float sx = 0, sy = 0;
  LabelEditor::ScaleFactors(1501, 0, 1000, 0, 2000, 0, sx, sy);
  EXPECT_FLOAT_EQ(sx, 0.25f);
  EXPECT_FLOAT_EQ(sy, 1.0f);  // no height: factor 1
  Obj(r).locked = true;
  LabelEditor::TrackResize(7, px(2500), px(2500), 0);
  EXPECT_FALSE(state().canvas.resizing);
}

TEST_F(EditingTest, ResizedTextKeepingItsLengthTakesOnlyTheNewHeight) {
  const int t = Add(kKindText, 1000, 1000, 4000, 1500);
  state().currentObjectIndex = t;
  state().canvas.resizing = true;
  TrackedOutline o;
  o.x1 = 1000, o.y1 = 1000, o.x2 = 4000, o.y2 = 1800.7f;
  o.kind = kKindText;
  state().canvas.outlineCache = List<TrackedOutline>{o};
  LabelEditor::FinishDrag(0, 1);
  EXPECT_EQ(Obj(t).body.text.charHeight, 800);
  EXPECT_FLOAT_EQ(Obj(t).body.points.At(2)->y, 1800.7f);
  EXPECT_TRUE(state().canvas.outlineCache.Empty());
}

TEST_F(EditingTest, ShiftClickRules) {
  const int p = Add(kKindRectangle, 0, 0, 1000, 1000);
  const int e = Add(kKindRectangle, 2000, 0, 3000, 1000);
  state().canvas.mouseMode = kModeSelect;
  auto px = [](double lu) { return int(std::lround(lu * 96 / 2540)); };
  EXPECT_EQ(LabelEditor::SelectAtPoint(px(500), px(500), 2), 1);
  EXPECT_EQ(state().currentObjectIndex, p);
  EXPECT_EQ(LabelEditor::SelectAtPoint(px(2500), px(500), 2), 1);
  EXPECT_EQ(state().selectedObjects.Items(), (std::vector<std::int32_t>{p, e}));
  EXPECT_EQ(state().currentObjectIndex, 0);
  // A Shift-click on a member takes it out, and the press still moves the rest.
  state().canvas.hitInSelection = false;
  LabelEditor::SelectAtPoint(px(500), px(500), 2);
  EXPECT_EQ(state().selectedObjects.Items(), (std::vector<std::int32_t>{e}));
  EXPECT_TRUE(state().canvas.hitInSelection);
  // With a locked current object the Shift-click starts a selection of its own.
  LabelEditor::ClearSelection();
  Obj(p).locked = true;
  state().currentObjectIndex = p;
  LabelEditor::SelectAtPoint(px(2500), px(500), 2);
  EXPECT_EQ(state().selectedObjects.Items(), (std::vector<std::int32_t>{e}));
}

TEST_F(EditingTest, SelectionMarksRecordTheFrameAndColour) {
  const int b = Add(kKindBarcode, 1000, 1000, 3000, 2000);
  const int d = Add(kKindDataSource, 500, 500, 9000, 9000);
  LabelEditor::DrawSelectionMarks(b);
  EXPECT_EQ(state().canvas.markedFrame, (List<LabelPoint>{{1000, 1000}, {3000, 2000}}));
  EXPECT_EQ(Mark_Colour(Obj(b)), kMarkBarcode);
  Obj(b).noPrint = true;
  EXPECT_EQ(Mark_Colour(Obj(b)), kMarkNoPrint);
  LabelEditor::DrawSelectionMarks(d);
  const float side = float(Units_Convert(24, 3));
  EXPECT_EQ(*Obj(d).body.points.At(2), (LabelPoint{500 + side, 500 + side}));
  LabelEditor::DrawSelectionMarks(0);
  EXPECT_EQ(*state().canvas.markedFrame.At(1), (LabelPoint{500, 500}));
}

}  // namespace
}  // namespace kv
