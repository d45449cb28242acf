// Coordinates, bounds, point lists and hit testing.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/coordinates.h"
#include "interaction/hit_testing.h"
#include "interaction/point_lists.h"
#include "interaction_fixture.h"
#include "model/global_state.h"

namespace kv {
namespace {

using LabelEditor::Bounds;

// Checks the calculations under the mouse handling: converting between canvas and label units,
// ordering boxes, smoothing and scaling point lists, and finding which object or handle lies under
// a point. Several of these functions leave their result in shared state instead of returning it,
// namely in Bounds() and in fields of state().canvas. A check must therefore follow its call
// directly, before another call overwrites the values.
class GeometryTest : public test::InteractionTest {};

TEST_F(GeometryTest, CanvasAndLabelUnitsAtTwoZoomsWithOriginAndScroll) {
  struct Case {
    double zoom;
    std::array<float, 2> origin, scroll;
    LabelPoint canvas, label;
  };
  // A label value is the canvas value divided by the zoom, less 100 units for each millimetre of
  // origin and scroll. In the last case x is 3000 / 2 - 1000 + 300 = 800 and y is 3000 / 2 - 500 -
  // 200 = 800.
  const Case cases[] = {
      {2.0, {10, 10}, {0, 0}, {3000, 3000}, {500, 500}},
      {1.0, {10, 5}, {-3, 2}, {3000, 3000}, {2300, 2300}},
      {2.0, {10, 5}, {-3, 2}, {3000, 3000}, {800, 800}},
  };
  for (const Case& c : cases) {
    View(c.zoom, c.origin, c.scroll);
    const ViewMapping m = View_Mapping(TestDoc());
    EXPECT_EQ(LabelEditor::CanvasToLabel(c.canvas, m), c.label);
    EXPECT_EQ(LabelEditor::LabelToCanvas(c.label, m), c.canvas);
  }
}

TEST_F(GeometryTest, TruncationTowardZero) {
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  // Negative coordinates move toward zero as well: -2.7 becomes -2, where rounding down would give
  // -3.
  EXPECT_EQ(LabelEditor::PointsToIntArray(List<LabelPoint>{{-2.7f, 3.9f}})[0], (gdi::Point{-2, 3}));
}

TEST_F(GeometryTest, TrackedAndDraggedBoxRules) {
  struct Case {
    int tool;
    std::array<float, 4> in, out;
  };
  const Case cases[] = {
      {3, {60, 50, 10, 20}, {10, 20, 60, 50}},  // normalised
      {1, {10, 50, 60, 20}, {60, 20, 10, 50}},  // a line keeps its slant, upper end first
      {1, {60, 20, 10, 20}, {10, 20, 60, 20}},  // level right to left: swapped
      {1, {10, 20, 60, 20}, {10, 20, 60, 20}},  // level left to right: kept
  };
  for (const Case& c : cases) {
    // The tool decides the rule: a box is sorted on both axes, while for a line the two ends may
    // only be swapped as a pair, or it would slant the other way.
    state().currentTool = c.tool;
    LabelEditor::BoundsFromTrackedBox(TestDoc(), c.in[0], c.in[1], c.in[2], c.in[3], true, false);
    EXPECT_EQ(Bounds(), c.out);
  }
  state().currentTool = 1;
  LabelEditor::BoundsFromTrackedBox(TestDoc(), 10, 50, 60, 20, false, false);
  // The extents run from the upper end to the lower one in hundredths of the given units: (10 -
  // 60) / 100 = -0.5 and (50 - 20) / 100 = 0.3.
  EXPECT_FLOAT_EQ(state().canvas.lineExtentX, -0.5f);
  EXPECT_FLOAT_EQ(state().canvas.lineExtentY, 0.3f);
  state().currentTool = 0;
  // Unlike the tracked box, the dragged one keeps its corners in the order given.
  LabelEditor::BoundsFromDraggedBox(TestDoc(), 60, 50, 10, 20, false);
  EXPECT_EQ(Bounds(), (std::array<float, 4>{60, 50, 10, 20}));
}

TEST_F(GeometryTest, DiamondVertices) {
  // The corners come as top, right, bottom and left, and the middles are whole numbers: 101 / 2
  // gives 50 and 51 / 2 gives 25.
  EXPECT_EQ(LabelEditor::DiamondVertices(0, 0, 101, 51), (std::array<std::int32_t, 8>{50, 0, 101, 25, 50, 51, 0, 25}));
}

TEST_F(GeometryTest, CurveSmoothing) {
  const List<LabelPoint> three{{0, 0}, {100, 0}, {200, 0}};
  const List<LabelPoint> one = Curve_SmoothPath(three, 200);
  const List<LabelPoint> want{{0, 0}, {50, 0}, {100, 0}, {100, 0}, {100, 0}, {150, 0}, {200, 0}};
  EXPECT_EQ(one, want);
  EXPECT_EQ(Curve_SmoothPath(three, 4).Count(), 56);
  EXPECT_EQ(Curve_SmoothPath(three, 0).Count(), 6);  // densified only
  // A sharp corner stays inside the control points' box; two points change nothing.
  Bounds() = {1, 2, 3, 4};
  EXPECT_FALSE(LabelEditor::SmoothCurve(List<LabelPoint>{{0, 0}, {10, 10}}));
  EXPECT_EQ(Bounds(), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(LabelEditor::SmoothCurve(List<LabelPoint>{{0, 0}, {1000, 1000}, {2000, 0}}, 4));
  EXPECT_GE(Bounds()[0], 0);
  EXPECT_LE(Bounds()[3], 1000);
}

TEST_F(GeometryTest, ScaleAndMovePointLists) {
  const int p = Add(kKindPolygon, 0, 0, 1000, 500);
  // The new box is twice as wide and equally high, so x is scaled by 2 and y by 1. The vertices
  // and the object's own box must change together.
  LabelEditor::ScalePolygonPoints(TestDoc(), p, 0, 0, 2000, 500);
  EXPECT_EQ(Obj(p).body.polygon().vertices, (List<LabelPoint>{{0, 0}, {2000, 0}, {2000, 500}, {0, 500}}));
  EXPECT_EQ(*Obj(p).body.points.At(2), (LabelPoint{2000, 500}));

  const int c = Add(kKindCurve, 100, 100, 300, 300);
  // Add fills in vertices for polygons but no points for a curve, so the test supplies them.
  Obj(c).body.curve().points = List<LabelPoint>{{100, 100}, {200, 300}, {300, 100}};
  // The new box has the same size, which makes this a plain shift by 50 and -20 for each point
  // checked.
  LabelEditor::MoveCurvePoints(TestDoc(), c, 150, 80, 350, 280);
  EXPECT_EQ(*Obj(c).body.curve().points.At(1), (LabelPoint{150, 80}));
  EXPECT_EQ(*Obj(c).body.curve().points.At(2), (LabelPoint{250, 280}));

  // A flat polygon keeps factor 1 on its flat axis: no NaN in the label.
  const int flat = Add(kKindPolygon, 0, 100, 1000, 100);
  LabelEditor::ScalePolygonPoints(TestDoc(), flat, 0, 100, 2000, 600);
  for (const LabelPoint& v : Obj(flat).body.polygon().vertices) {
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
    EXPECT_FLOAT_EQ(v.y, 100);
  }
}

// Per kind: inside, on the edge, outside (label units, zoom 1, no offset).
TEST_F(GeometryTest, ObjectMeasuresPerKind) {
  struct Case {
    int kind;
    std::array<float, 4> box;
    int x, y;
    bool hit;
  };
  // A line is hit at less than 100 units from it, so 1099 hits and 1100 does not, but a point at
  // or beyond its end misses. The diamond misses (100, 100) because 900 / 1000 + 400 / 500 = 1.7
  // is more than 1.
  const Case cases[] = {
      {kKindLine, {1000, 1000, 3000, 1000}, 2000, 1099, true},
      {kKindLine, {1000, 1000, 3000, 1000}, 2000, 1100, false},
      {kKindLine, {1000, 1000, 3000, 1000}, 1000, 1050, false},
      {kKindLine, {1000, 1000, 3000, 1000}, 990, 1000, false},
      {kKindEllipse, {0, 0, 2000, 1000}, 2000, 500, true},
      {kKindEllipse, {0, 0, 2000, 1000}, 2001, 500, false},
      {kKindEllipse, {0, 0, 2000, 1000}, 0, 0, false},
      {kKindRectangle, {0, 0, 2000, 1000}, 2000, 1000, true},
      {kKindRectangle, {0, 0, 2000, 1000}, 1000, 500, true},
      {kKindRectangle, {0, 0, 2000, 1000}, 2001, 500, false},
      {kKindBarcode, {2000, 1000, 0, 0}, 1000, 500, true},  // any orientation of the box
      {kKindDiamond, {0, 0, 2000, 1000}, 1000, 500, true},
      {kKindDiamond, {0, 0, 2000, 1000}, 100, 100, false},
      {kKindPolygon, {0, 0, 2000, 1000}, 1000, 500, true},
      {kKindPolygon, {0, 0, 2000, 1000}, 2500, 500, false},
      // Degenerate shapes answer without dividing by zero.
      {kKindEllipse, {0, 0, 0, 1000}, 0, 200, true},
      {kKindEllipse, {0, 0, 0, 1000}, 10, 200, false},
      {kKindLine, {500, 500, 500, 500}, 500, 500, true},
      {kKindLine, {500, 500, 500, 500}, 501, 500, false},
  };
  for (const Case& c : cases) {
    const int i = Add(c.kind, c.box[0], c.box[1], c.box[2], c.box[3]);
    EXPECT_EQ(LabelEditor::ObjectMeasure(c.x, c.y, Obj(i)) < kObjectHitLimit, c.hit)
        << c.kind << " at " << c.x << "," << c.y;
  }
  const int curve = Add(kKindCurve, 0, 0, 1000, 0);
  Obj(curve).body.curve().points = List<LabelPoint>{{0, 0}, {1000, 0}};
  EXPECT_EQ(LabelEditor::ObjectMeasure(500, 0, Obj(curve)), kHitMiss);  // two points: never hit
}

TEST_F(GeometryTest, HandleAtTheMarkedFrame) {
  const int r = Add(kKindRectangle, 1000, 1000, 3000, 2000);
  TestDoc().currentObjectIndex = r;
  // The handles are found from the recorded frame, which drawing the marks would normally fill in,
  // so the test sets it itself.
  state().canvas.markedFrame = List<LabelPoint>{{1000, 1000}, {3000, 2000}};
  // The mouse lands where Units_Convert puts it; pick pixels for canvas units.
  auto at = [](double cx, double cy) {
    return LabelEditor::HandleAt(TestDoc(), int(std::lround(cx * 96 / 2540)), int(std::lround(cy * 96 / 2540)));
  };
  // The corner handles sit outside the frame, here 240 units from it on both axes: 1000 - 240 =
  // 760 and 3000 + 240 = 3240.
  EXPECT_EQ(at(760, 760), kHandleTopLeft);
  EXPECT_EQ(at(3240, 2240), kHandleBottomRight);
  EXPECT_EQ(at(2000, 760), kHandleTop);
  EXPECT_EQ(at(2000, 1500), kHandleCentre);
  EXPECT_EQ(at(2450, 1750), kHandleInside);
  EXPECT_EQ(at(400, 400), kHandleNone);
  // The frame stays as it was, but its corner lies outside the ellipse, so the point no longer
  // counts as inside the object.
  Obj(r).body.kind = kKindEllipse;
  EXPECT_EQ(at(1000, 1000), kHandleNone);
}

TEST_F(GeometryTest, HandleAtALineTellsWhichEnd) {
  const int l = Add(kKindLine, 1000, 1000, 3000, 1000);
  TestDoc().currentObjectIndex = l;
  state().canvas.markedFrame = List<LabelPoint>{{1000, 1000}, {3000, 1000}};
  auto at = [](double cx, double cy) {
    return LabelEditor::HandleAt(TestDoc(), int(std::lround(cx * 96 / 2540)), int(std::lround(cy * 96 / 2540)));
  };
  EXPECT_EQ(at(900, 1000), kHandleLeft);
  // The flag tells which point of the line is held: 1 for its first point, 0 for its second. It is
  // set by HandleAt itself, so it has to be read after the matching call.
  EXPECT_EQ(state().canvas.lineStartGrabbed, 1);
  EXPECT_EQ(at(3100, 1000), kHandleRight);
  EXPECT_EQ(state().canvas.lineStartGrabbed, 0);
  EXPECT_EQ(at(2000, 1050), kHandleLineBody);
}

}  // namespace
}  // namespace kv
