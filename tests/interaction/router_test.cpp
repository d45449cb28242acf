#include <gtest/gtest.h>

#include "interaction/arrange.h"
#include "interaction/canvas_router.h"
#include "interaction/coordinates.h"
#include "interaction/hit_testing.h"
#include "interaction_fixture.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv {
namespace {
using test::Px;

class RouterTest : public test::InteractionTest {
 protected:
  void Tool(int tool) {
    DrawToolbar_OnButton(TestDoc(), DrawToolbar_ButtonOfTool(tool));
  }
  // Press, moves in steps, release: a drag as the mouse gives it.
  void Drag(int x1, int y1, int x2, int y2, int keys = 0) {
    Canvas_OnMouseMove(TestDoc(), x1, y1, 0);
    Canvas_OnLeftPress(TestDoc(), x1, y1, keys);
    for (int k = 1; k <= 4; ++k) Canvas_OnMouseMove(TestDoc(), x1 + (x2 - x1) * k / 4, y1 + (y2 - y1) * k / 4, keys);
    Canvas_OnLeftRelease(TestDoc(), x2, y2, keys);
  }
  void Click(int x, int y, int keys = 0) {
    Canvas_OnMouseMove(TestDoc(), x, y, 0);
    Canvas_OnLeftPress(TestDoc(), x, y, keys);
    Canvas_OnLeftRelease(TestDoc(), x, y, keys);
  }
};

// Every box kind made by a drag: one object of the kind, current, with its
// box in label units, and one snapshot.
TEST_F(RouterTest, EveryDraggedKindMakesOneObjectAndOneSnapshot) {
  View(2.0, {5, 5}, {-2, -1});
  for (int kind : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 14}) {
    SCOPED_TRACE(kind);
    const int before = TestDoc().labelObjects.Count();
    const int snapshots = Snapshots();
    Tool(kind);
    Drag(100, 100, 300, 220);
    ASSERT_EQ(TestDoc().labelObjects.Count(), before + 1);
    const LabelObject& o = Obj(TestDoc().labelObjects.Count());
    EXPECT_EQ(o.body.kind, kind);
    EXPECT_EQ(TestDoc().currentObjectIndex, TestDoc().labelObjects.Count());
    EXPECT_EQ(Snapshots(), snapshots + 1);
    // The press point in label units: pixels -> canvas / zoom - offset.
    const LabelPoint first = *o.body.points.At(1);
    EXPECT_NEAR(first.x, Units_Convert(100, 3) / 2.0 - 300, 1);
    EXPECT_NEAR(first.y, Units_Convert(100, 4) / 2.0 - 400, 1);
    if (kind != kKindBarcode && kind != kKindBarcode2D && kind != kKindText && kind != kKindDataSource &&
        kind != kKindParagraph) {
      EXPECT_NEAR(o.body.points.At(2)->x, Units_Convert(300, 3) / 2.0 - 300, 1);
    }
    EXPECT_EQ(state().canvas.mouseMode, kModeSelect);
    // A paragraph left without text is dropped by the next drawing.
    if (kind == kKindParagraph) {
      Obj(TestDoc().labelObjects.Count()).body.paragraph().lines = List<Text>{"abc"};
      Obj(TestDoc().labelObjects.Count()).body.paragraph().typedText = "abc";
    }
  }
  const LabelObject& text = Obj(9);
  EXPECT_EQ(text.body.text().content, "000001");
  const LabelObject& qr = Obj(11);
  EXPECT_GT(qr.body.barcode2D().moduleRows.Count(), 1);
}

TEST_F(RouterTest, AClickWithAShapeToolMakesNothingAndRecordsNothing) {
  Tool(kKindRectangle);
  Click(100, 100);
  Drag(100, 100, 200, 100);  // no height
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
  EXPECT_EQ(Snapshots(), 0);
}

TEST_F(RouterTest, PictureNeedsAChosenFile) {
  struct Host : InteractionHost {
    std::string ChoosePictureFile() override { return file; }
    std::string file;
  } host;
  Interaction_SetHost(&host);
  Tool(kKindPicture);
  Drag(100, 100, 200, 200);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
  host.file = dir_.Write("p.bmp", "not a picture");
  Drag(100, 100, 200, 200);
  Interaction_SetHost(nullptr);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(Obj(1).body.kind, kKindPicture);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, PolygonByClicksEndsWithTheRightButton) {
  Tool(kKindPolygon);
  Click(100, 100);
  Canvas_OnMouseMove(TestDoc(), 200, 100, 0);
  Click(200, 100);
  Canvas_OnRightRelease(TestDoc(), 150, 250, 0);  // fewer than 3 vertices: goes on
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
  Click(200, 200);
  Click(100, 200);
  Canvas_OnRightRelease(TestDoc(), 100, 200, 0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  const LabelObject& o = Obj(1);
  ASSERT_EQ(o.body.kind, kKindPolygon);
  EXPECT_EQ(o.body.polygon().vertices.Count(), 4);
  EXPECT_FLOAT_EQ(o.body.points.At(1)->x, float(Units_Convert(100, 3)));
  EXPECT_FLOAT_EQ(o.body.points.At(2)->y, float(Units_Convert(200, 4)));
  EXPECT_EQ(Snapshots(), 1);
  EXPECT_EQ(state().polygonDraft.vertices.Count(), 1);
}

TEST_F(RouterTest, PolygonClosedBySnappingOntoTheFirstVertex) {
  Tool(kKindPolygon);
  Click(50, 50);
  Click(150, 50);
  Click(150, 150);
  Canvas_OnMouseMove(TestDoc(), 59, 41, 0);
  EXPECT_TRUE(state().canvas.polygonCloseSnap);
  Canvas_OnLeftPress(TestDoc(), 59, 41, 0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(Obj(1).body.polygon().vertices.Count(), 3);
  Canvas_OnLeftRelease(TestDoc(), 59, 41, 0);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, CurveByClicksEndsWithADoubleClick) {
  Tool(kKindCurve);
  Click(100, 100);
  Canvas_OnMouseMove(TestDoc(), 150, 60, 0);
  Click(150, 60);
  Canvas_OnMouseMove(TestDoc(), 200, 100, 0);
  Click(200, 100);
  Canvas_OnDoubleClick(TestDoc(), 200, 100, 0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  const LabelObject& o = Obj(1);
  EXPECT_EQ(o.body.kind, kKindCurve);
  EXPECT_GE(o.body.curve().points.Count(), 3);
  // The box is that of the smoothed path: inside the control points' box.
  EXPECT_GE(o.body.points.At(1)->x, float(Units_Convert(100, 3)));
  EXPECT_LE(o.body.points.At(2)->x, float(Units_Convert(200, 3)));
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, SelectMoveResizeAndCopyDragEachRecordOneSnapshot) {
  const int r = Add(kKindRectangle, 2000, 2000, 4000, 3000);
  // A click selects without a snapshot.
  Click(Px(2500), Px(2200));
  EXPECT_EQ(TestDoc().currentObjectIndex, r);
  EXPECT_EQ(Snapshots(), 0);
  LabelEditor::Redraw(DesignView_Of(TestDoc()));

  // Move by the centre square.
  const int cx = Px(3000), cy = Px(2500);
  Drag(cx, cy, cx + 20, cy + 10);
  EXPECT_NEAR(Obj(r).body.points.At(1)->x, 2000 + Units_Convert(20, 3), 1);
  EXPECT_NEAR(Obj(r).body.points.At(2)->y, 3000 + Units_Convert(10, 4), 1);
  EXPECT_EQ(Snapshots(), 1);

  // Resize with the bottom-right handle (240 canvas units outside the corner).
  const LabelPoint b = *Obj(r).body.points.At(2);
  const int hx = Px(b.x + 240), hy = Px(b.y + 240);
  Canvas_OnMouseMove(TestDoc(), hx, hy, 0);
  EXPECT_EQ(state().canvas.hitCode, kHandleBottomRight);
  Canvas_OnLeftPress(TestDoc(), hx, hy, 0);
  Canvas_OnMouseMove(TestDoc(), hx + 30, hy + 20, 0);
  Canvas_OnLeftRelease(TestDoc(), hx + 30, hy + 20, 0);
  // The corner follows the mouse, which held the handle 240 outside it.
  EXPECT_NEAR(Obj(r).body.points.At(2)->x, b.x + 240 + Units_Convert(30, 3), 30);
  EXPECT_EQ(Snapshots(), 2);

  // Copy-drag: the right button during the move drops a copy; the left
  // release afterwards does nothing.
  const LabelPoint before = *Obj(r).body.points.At(1);
  const int mx = Px((Obj(r).body.points.At(1)->x + Obj(r).body.points.At(2)->x) / 2);
  const int my = Px((Obj(r).body.points.At(1)->y + Obj(r).body.points.At(2)->y) / 2);
  Canvas_OnMouseMove(TestDoc(), mx, my, 0);
  Canvas_OnLeftPress(TestDoc(), mx, my, 0);
  Canvas_OnMouseMove(TestDoc(), mx + 40, my, 0);
  Canvas_OnRightPress(TestDoc(), mx + 40, my, 0);
  Canvas_OnLeftRelease(TestDoc(), mx + 40, my, 0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  EXPECT_EQ(*Obj(r).body.points.At(1), before);
  EXPECT_NEAR(Obj(2).body.points.At(1)->x, before.x + Units_Convert(40, 3), 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  EXPECT_EQ(Snapshots(), 3);
}

TEST_F(RouterTest, RubberBandSelectsAndRecordsNothing) {
  Add(kKindRectangle, 1000, 1000, 2000, 2000);
  Add(kKindEllipse, 3000, 1000, 4000, 2000);
  Add(kKindLine, 9000, 9000, 9500, 9500);
  Drag(Px(500), Px(500), Px(5000), Px(3000));
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(Snapshots(), 0);
  // A band on its press point's row erases its frame and selects nothing.
  Drag(Px(500), Px(6000), Px(5000), Px(6000));
  EXPECT_TRUE(TestDoc().selectedObjects.Empty());
  EXPECT_EQ(state().rubberBandStart, LabelPoint{});
}

TEST_F(RouterTest, ShiftClickBuildsAMultiSelectionThatMovesTogether) {
  const int a = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  const int b = Add(kKindRectangle, 3000, 1000, 4000, 2000);
  Click(Px(1500), Px(1500));
  Click(Px(3500), Px(1500), 2);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{a, b}));
  Drag(Px(3500), Px(1500), Px(3500) + 10, Px(1500));
  EXPECT_NEAR(Obj(a).body.points.At(1)->x, 1000 + Units_Convert(10, 3), 1);
  EXPECT_NEAR(Obj(b).body.points.At(1)->x, 3000 + Units_Convert(10, 3), 1);
  EXPECT_EQ(Snapshots(), 1);
}

// A drag of a selection whose members lie across the canvas's right and
// bottom edges, and wholly off it: the outline of every member the canvas
// shows a part of follows the pointer, and once the drag ends the canvas is
// the whole redraw of the moved label (every outline taken off again).
TEST_F(RouterTest, DragOutlinesOfMembersAcrossTheCanvasEdgesFollowThePointer) {
  // The canvas is 800 x 600 pixels: 21,167 x 15,875 units at zoom 1.
  const float right = 800 * 2540.0f / 96, bottom = 600 * 2540.0f / 96;
  Add(kKindRectangle, 5000, 5000, 6000, 6000);
  struct Member {
    float into;  // units of its box on the canvas
    bool acrossRight;
    float at;  // top (across the right edge) or left (across the bottom edge)
  };
  std::vector<Member> members;
  for (const float into : {700.0f, 150.0f, 40.0f})
    for (const bool acrossRight : {true, false}) members.push_back({into, acrossRight, 1000 + float(members.size()) * 1300});
  for (const Member& m : members) {
    if (m.acrossRight) Add(kKindRectangle, right - m.into, m.at, right - m.into + 900, m.at + 700);
    else Add(kKindRectangle, m.at, bottom - m.into, m.at + 900, bottom - m.into + 700);
  }
  for (const float off : {-900.0f, -5000.0f}) Add(kKindEllipse, right - off, bottom - off, right - off + 900, bottom - off + 700);
  for (int i = 1; i <= TestDoc().labelObjects.Count(); ++i) TestDoc().selectedObjects.Append(i);
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const int x = Px(5500), y = Px(5500);
  Canvas_OnMouseMove(TestDoc(), x, y, 0);
  Canvas_OnLeftPress(TestDoc(), x, y, 0);
  const QImage pressed = Design_Canvases().main.Image().copy();
  const QPoint by(-30, -20);
  Canvas_OnMouseMove(TestDoc(), x + by.x(), y + by.y(), 0);
  const QImage moved = Design_Canvases().main.Image().copy();
  // The outline's near edge, moved: the left one across the right edge, the
  // top one across the bottom edge.
  const auto changedAlong = [&](QRect strip) {
    strip &= moved.rect();
    for (int yy = strip.top(); yy <= strip.bottom(); ++yy)
      for (int xx = strip.left(); xx <= strip.right(); ++xx)
        if (moved.pixel(xx, yy) != pressed.pixel(xx, yy)) return true;
    return false;
  };
  for (const Member& m : members) {
    if (m.acrossRight) {
      const int edge = Px(right - m.into) + by.x();
      EXPECT_TRUE(changedAlong(QRect(edge - 2, Px(m.at) + by.y() + 4, 5, Px(700) - 8)))
          << "across the right edge, " << m.into << " units on the canvas";
    } else {
      const int edge = Px(bottom - m.into) + by.y();
      EXPECT_TRUE(changedAlong(QRect(Px(m.at) + by.x() + 4, edge - 2, Px(900) - 8, 5)))
          << "across the bottom edge, " << m.into << " units on the canvas";
    }
  }
  Canvas_OnMouseMove(TestDoc(), x + 2 * by.x(), y + 2 * by.y(), 0);
  Canvas_OnLeftRelease(TestDoc(), x + 2 * by.x(), y + 2 * by.y(), 0);
  const QImage dropped = Design_Canvases().main.Image().copy();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(dropped, Design_Canvases().main.Image());
}

TEST_F(RouterTest, CopyDragOfAMultiSelectionCopiesEveryMemberOnce) {
  View(2.0, {3, 4}, {-1, 0});
  const int a = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  const int p = Add(kKindPolygon, 3000, 1000, 4000, 2000);
  TestDoc().selectedObjects.Items() = {a, p};
  auto px = [](double label, double offset) { return int(std::lround((label + offset) * 2.0 * 96 / 2540)); };
  const int x = px(1500, 200), y = px(1500, 400);
  Canvas_OnMouseMove(TestDoc(), x, y, 0);
  Canvas_OnLeftPress(TestDoc(), x, y, 0);
  Canvas_OnMouseMove(TestDoc(), x + 20, y + 10, 0);
  Canvas_OnRightPress(TestDoc(), x + 20, y + 10, 0);
  Canvas_OnLeftRelease(TestDoc(), x + 20, y + 10, 0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 4);
  // The sources stay; each copy stands after its source and is selected.
  EXPECT_FLOAT_EQ(Obj(1).body.points.At(1)->x, 1000);
  EXPECT_EQ(TestDoc().selectedObjects.Items(), (std::vector<std::int32_t>{2, 4}));
  const float dx = Obj(2).body.points.At(1)->x - 1000;
  EXPECT_NEAR(dx, Units_Convert(20, 3) / 2.0, 1);
  EXPECT_NEAR(Obj(4).body.polygon().vertices.At(1)->x - 3000, dx, 1);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, GuideLinePulledFromTheRulerIsGrabbedAndDraggable) {
  Ruler_OnPress(TestDoc(), true);
  Canvas_OnMouseMove(TestDoc(), 150, 80, 0);
  Canvas_OnMouseMove(TestDoc(), 200, 90, 0);
  Canvas_OnLeftRelease(TestDoc(), 200, 90, 0);
  ASSERT_EQ(TestDoc().guideLines.Count(), 1);
  EXPECT_EQ(TestDoc().guideLines.At(1)->orientation, 1);
  EXPECT_FLOAT_EQ(TestDoc().guideLines.At(1)->position, float(Units_Convert(200, 3)));
  EXPECT_EQ(TestDoc().grabbedGuide, 1);
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(Snapshots(), 1);
  // An arrow moves the grabbed line, and that is an edit.
  EXPECT_TRUE(KeyHook_OnKey(TestDoc(), 39, false));
  EXPECT_FLOAT_EQ(TestDoc().guideLines.At(1)->position, float(Units_Convert(200, 3) + 100));
  EXPECT_EQ(Snapshots(), 2);
  // Dragged with the mouse.
  const int x = Px(TestDoc().guideLines.At(1)->position);
  Drag(x, 300, x + 50, 310);
  EXPECT_NEAR(TestDoc().guideLines.At(1)->position, Units_Convert(x + 50, 3), 1);
  EXPECT_EQ(Snapshots(), 3);
  // Deleted.
  EXPECT_TRUE(KeyHook_OnKey(TestDoc(), 46, false));
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  EXPECT_EQ(Snapshots(), 4);
}

TEST_F(RouterTest, ReleasingOnTheRulerRestoresTheTool) {
  Tool(kKindEllipse);
  Canvas_OnLeftPress(TestDoc(), 10, 10, 0);
  Canvas_OnLeftRelease(TestDoc(), 10, 10, 0);
  const int tool = state().currentTool, mode = state().canvas.mouseMode;
  Ruler_OnPress(TestDoc(), false);
  EXPECT_EQ(state().currentTool, kToolGuideLine);
  Ruler_OnRelease(TestDoc());
  EXPECT_EQ(state().currentTool, tool);
  EXPECT_EQ(state().canvas.mouseMode, mode);
  EXPECT_TRUE(TestDoc().guideLines.Empty());
}

TEST_F(RouterTest, EscCancelsAMoveAndTheReleaseRecordsNothing) {
  const int r = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  Click(Px(1500), Px(1500));
  Canvas_OnLeftPress(TestDoc(), Px(1500), Px(1500), 0);
  Canvas_OnMouseMove(TestDoc(), Px(1500) + 30, Px(1500), 0);
  EXPECT_FALSE(KeyHook_OnKey(TestDoc(), 27, false));
  Canvas_OnLeftRelease(TestDoc(), Px(1500) + 30, Px(1500), 0);
  EXPECT_FLOAT_EQ(Obj(r).body.points.At(1)->x, 1000);
  EXPECT_EQ(Snapshots(), 0);
  // The cancel ended with its gesture: the next move is an edit.
  Drag(Px(1500), Px(1500), Px(1500) + 30, Px(1500));
  EXPECT_NEAR(Obj(r).body.points.At(1)->x, 1000 + Units_Convert(30, 3), 1);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, APressOnTheObjectJustClickedMovesIt) {
  const int r = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  Click(Px(1500), Px(1500));
  ASSERT_EQ(TestDoc().currentObjectIndex, r);
  // No mouse move between the click and the press: no hover set a handle code.
  Canvas_OnLeftPress(TestDoc(), Px(1500), Px(1500), 0);
  for (int k = 1; k <= 3; ++k) Canvas_OnMouseMove(TestDoc(), Px(1500) + 10 * k, Px(1500), 0);
  Canvas_OnLeftRelease(TestDoc(), Px(1500) + 30, Px(1500), 0);
  EXPECT_NEAR(Obj(r).body.points.At(1)->x, 1000 + Units_Convert(30, 3), 1);
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(RouterTest, ArrowsNudgeOncePerPress) {
  const int r = Add(kKindRectangle, 1000, 1000, 2000, 2000);
  TestDoc().currentObjectIndex = r;
  KeyHook_OnKey(TestDoc(), 37, false);
  KeyHook_OnKey(TestDoc(), 40, true);
  EXPECT_FLOAT_EQ(Obj(r).body.points.At(1)->x, 900);
  EXPECT_FLOAT_EQ(Obj(r).body.points.At(1)->y, 1500);
  EXPECT_EQ(Snapshots(), 2);
  state().nudgeStep = 0.5f;
  KeyHook_OnKey(TestDoc(), 37, false);
  EXPECT_FLOAT_EQ(Obj(r).body.points.At(1)->x, 900);
  EXPECT_EQ(Snapshots(), 2);
}

TEST_F(RouterTest, SpaceTogglesPointerAndLastTool) {
  DrawToolbar_OnButton(TestDoc(), 10);
  Canvas_OnKey(32);
  EXPECT_EQ(state().canvas.pendingTool, 0);
  Canvas_OnKey(32);
  EXPECT_EQ(state().canvas.pendingTool, kKindGradient);
  EXPECT_EQ(state().canvas.pendingMode, kModeDraw);
}

// The grabbed guide line wins over the current object (only its own axis
// stays editable); one beyond the list shows nothing.
TEST_F(RouterTest, PositionBoxesShowTheGrabbedGuideElseTheCurrentObject) {
  struct Host : InteractionHost {
    void ShowPosition(const std::string& x, bool xOn, const std::string& y, bool yOn) override {
      shown = x + (xOn ? "" : "(off)") + "|" + y + (yOn ? "" : "(off)");
    }
    std::string shown;
  } host;
  Interaction_SetHost(&host);
  LabelObject o;
  o.body.points = {LabelPoint{1234, 567}, LabelPoint{2000, 900}};
  TestDoc().labelObjects.Append(o);
  TestDoc().currentObjectIndex = 1;
  LabelEditor::ShowPosition(TestDoc());
  EXPECT_EQ(host.shown, "12.34 mm|5.67 mm");
  TestDoc().guideLines.Append(GuideLine{1, 1500});
  TestDoc().guideLines.Append(GuideLine{0, 250});
  TestDoc().grabbedGuide = 1;
  LabelEditor::ShowPosition(TestDoc());
  EXPECT_EQ(host.shown, "15.00 mm|0.00 mm(off)");
  TestDoc().grabbedGuide = 2;
  LabelEditor::ShowPosition(TestDoc());
  EXPECT_EQ(host.shown, "0.00 mm(off)|2.50 mm");
  host.shown.clear();
  TestDoc().grabbedGuide = 3;
  LabelEditor::ShowPosition(TestDoc());
  EXPECT_EQ(host.shown, "");
  Interaction_SetHost(nullptr);
}

// A shape's style as the tool's outline and the drawn object both take it:
// hatch 1 is a plain fill (hollow with no fill colour), any other hatch, 0
// among them, is that brush in the hatch colour over the fill colour.
TEST_F(RouterTest, ShapeToolOutlineAndDrawnShapeShareTheBrushRule) {
  struct Case {
    int hatch;
    Colour fill;
    int brush;     // the brush of the tool's outline
    QRgb centre;   // the drawn rectangle's inside
  } cases[] = {
      {1, 0x0000FF, 1, qRgb(255, 0, 0)},
      {1, kNoColour, 0, qRgb(255, 255, 255)},
      {0, 0x0000FF, 0, qRgb(255, 255, 255)},
      {3, kNoColour, 3, qRgb(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hatch);
    RectangleStyle& r = state().newObjectDefaults.rectangle;
    r.penType = kPenSolid;
    r.fillColour = c.fill;
    r.hatchStyle = c.hatch;
    r.hatchColour = 0;
    DefaultsPanel().BuildFromPanel(TestDoc(), kKindRectangle, {});
    EXPECT_EQ(Design_Canvases().Work().BrushStyle(), c.brush);
    TestDoc().labelObjects.Clear();
    const int i = Add(kKindRectangle, 1000, 1000, 3000, 3000);
    Obj(i).body.rectangle().fillColour = c.fill;
    Obj(i).body.rectangle().hatchStyle = c.hatch;
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    const gdi::Canvas& main = Design_Canvases().main;
    // The centre (20, 20) mm falls between the lines of hatch 3.
    EXPECT_EQ(main.Image().pixel(main.ToPixels(2000) + 1, main.ToPixels(2000) + 2), c.centre);
  }
}

}  // namespace
}  // namespace kv
