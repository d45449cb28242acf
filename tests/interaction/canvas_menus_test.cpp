// The right button's menus, the double click's editors, the zoom box and the
// ruler cursor markers, driven through the event router.
#include <gtest/gtest.h>

#include "interaction/canvas_router.h"
#include "interaction/hit_testing.h"
#include "interaction/ruler_markers.h"
#include "interaction/text_box.h"
#include "interaction_fixture.h"
#include "model/global_state.h"

namespace kv {
namespace {
using test::Px;

struct RecordingHost : InteractionHost {
  void ShowContextMenu(const std::string& which, int, int) override { menus.push_back(which); }
  void OpenObjectEditor(int kind) override { editors.push_back(kind); }
  void ZoomToRect(const LabelPoint& a, const LabelPoint& b) override { zooms.push_back({a, b}); }
  void OpenParagraphEditor(const std::array<float, 4>&) override { editorVisible = true; }
  bool ParagraphEditorVisible() override { return editorVisible; }
  std::vector<std::string> menus;
  std::vector<int> editors;
  std::vector<std::pair<LabelPoint, LabelPoint>> zooms;
  bool editorVisible = false;
};

class CanvasMenusTest : public test::InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Interaction_SetHost(&host_);
    // A click on empty canvas first: the pointer's select mode is in force.
    Canvas_OnLeftPress(TestDoc(), Px(9000), Px(9000), 0);
    Canvas_OnLeftRelease(TestDoc(), Px(9000), Px(9000), 0);
  }
  void TearDown() override {
    Interaction_SetHost(nullptr);
    InteractionTest::TearDown();
  }
  // A double click as the mouse gives it: press, release, double click, release.
  void DoubleClick(int x, int y) {
    Canvas_OnMouseMove(TestDoc(), x, y, 0);
    Canvas_OnLeftPress(TestDoc(), x, y, 0);
    Canvas_OnLeftRelease(TestDoc(), x, y, 0);
    Canvas_OnDoubleClick(TestDoc(), x, y, 0);
    Canvas_OnLeftRelease(TestDoc(), x, y, 0);
  }
  void RightClick(int x, int y) {
    Canvas_OnMouseMove(TestDoc(), x, y, 0);
    Canvas_OnRightPress(TestDoc(), x, y, 0);
    Canvas_OnRightRelease(TestDoc(), x, y, 0);
  }
  RecordingHost host_;
};

// Which menu a right click opens: by what lies under the mouse and what the
// object's flags are; the click also selects an unselected object.
TEST_F(CanvasMenusTest, RightClickOpensTheMenuThatFits) {
  struct Case {
    const char* name;
    int kind;
    bool hidden;
    bool locked;
    const char* menu;  // "" none
  };
  const Case cases[] = {
      {"shape", kKindRectangle, false, false, "object"},
      {"barcode", kKindBarcode, false, false, "object"},
      {"hidden", kKindRectangle, true, false, "hidden"},
      {"hidden paragraph", kKindParagraph, true, true, "hidden"},
      {"locked", kKindEllipse, false, true, "locked"},
      {"paragraph", kKindParagraph, false, false, "paragraph"},
      {"locked paragraph", kKindParagraph, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDoc().labelObjects.Clear();
    TestDoc().currentObjectIndex = 0;
    host_.menus.clear();
    const int i = Add(c.kind, 1000, 1000, 3000, 2000);
    Obj(i).hidden = c.hidden;
    Obj(i).locked = c.locked;
    RightClick(Px(2000), Px(1500));
    EXPECT_EQ(TestDoc().currentObjectIndex, i);
    if (*c.menu) EXPECT_EQ(host_.menus, std::vector<std::string>{c.menu});
    else EXPECT_TRUE(host_.menus.empty());
  }
  EXPECT_EQ(Snapshots(), 0);
}

TEST_F(CanvasMenusTest, RightClickOffObjectsOpensSelectionOrPasteMenuOrNone) {
  Add(kKindRectangle, 1000, 1000, 2000, 2000);
  Add(kKindRectangle, 3000, 1000, 4000, 2000);
  // Empty canvas, empty clipboard: no menu.
  RightClick(Px(6000), Px(6000));
  EXPECT_TRUE(host_.menus.empty());
  // On a member of a multi-selection: the selection's menu.
  Canvas_OnLeftPress(TestDoc(), Px(1500), Px(1500), 0);
  Canvas_OnLeftRelease(TestDoc(), Px(1500), Px(1500), 0);
  Canvas_OnLeftPress(TestDoc(), Px(3500), Px(1500), 2);
  Canvas_OnLeftRelease(TestDoc(), Px(3500), Px(1500), 2);
  ASSERT_EQ(TestDoc().selectedObjects.Count(), 2);
  RightClick(Px(3500), Px(1500));
  EXPECT_EQ(host_.menus, std::vector<std::string>{"selection"});
  EXPECT_EQ(TestDoc().selectedObjects.Count(), 2);
  // Something on the clipboard: the paste menu on empty canvas.
  state().editor.clipboardObjects.Append(Obj(1));
  RightClick(Px(6000), Px(6000));
  EXPECT_EQ(host_.menus, (std::vector<std::string>{"selection", "paste"}));
}

TEST_F(CanvasMenusTest, NoMenuWhileDrawing) {
  DrawToolbar_OnButton(TestDoc(), DrawToolbar_ButtonOfTool(kKindPolygon));
  Add(kKindRectangle, 1000, 1000, 3000, 2000);
  Canvas_OnLeftPress(TestDoc(), Px(1500), Px(1500), 0);
  Canvas_OnLeftRelease(TestDoc(), Px(1500), Px(1500), 0);
  Canvas_OnRightPress(TestDoc(), Px(2000), Px(1500), 0);
  EXPECT_TRUE(host_.menus.empty());
}

// The double click on an object's body opens its editor window; on another
// kind, a hidden or password-locked object it does nothing.
TEST_F(CanvasMenusTest, DoubleClickOpensTheEditorOfTheKind) {
  struct Case {
    const char* name;
    int kind;
    int symbology;
    bool hidden;
    const char* password;
    bool opens;
  };
  const Case cases[] = {
      {"barcode", kKindBarcode, 0, false, "", true},
      {"text", kKindText, 0, false, "", true},
      {"data source", kKindDataSource, 0, false, "", true},
      {"hidden barcode", kKindBarcode, 0, true, "", true},
      {"MaxiCode", kKindBarcode2D, kSymbologyMaxiCode, false, "", true},
      {"QR", kKindBarcode2D, 58, false, "", false},
      {"hidden MaxiCode", kKindBarcode2D, kSymbologyMaxiCode, true, "", false},
      {"rectangle", kKindRectangle, 0, false, "", false},
      {"password-locked text", kKindText, 0, false, "pw", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDoc().labelObjects.Clear();
    host_.editors.clear();
    const int i = Add(c.kind, 1000, 1000, 3000, 2000);
    Obj(i).body.barcode2D().symbology = c.symbology;
    Obj(i).hidden = c.hidden;
    Obj(i).lockPassword = c.password;
    Obj(i).locked = *c.password != 0;
    DoubleClick(Px(2000), Px(1500));
    EXPECT_EQ(TestDoc().currentObjectIndex, i);
    EXPECT_EQ(host_.editors.size(), c.opens ? 1u : 0u);
  }
}

TEST_F(CanvasMenusTest, DoubleClickTypesAParagraphInPlaceUnlessItIsBound) {
  const int p = Add(kKindParagraph, 1000, 1000, 3000, 2000);
  Obj(p).body.paragraph().typedText = "abc";
  Obj(p).body.paragraph().lines = List<Text>{"abc"};  // an empty one is dropped by the press
  Obj(p).body.paragraph().dataMode = kParagraphField;
  DoubleClick(Px(2000), Px(1500));
  EXPECT_EQ(TestDoc().currentObjectIndex, p);
  EXPECT_FALSE(host_.editorVisible);
  Obj(p).body.paragraph().dataMode = 0;
  DoubleClick(Px(2000), Px(1500));
  EXPECT_TRUE(host_.editorVisible);
  EXPECT_TRUE(host_.editors.empty());
}

TEST_F(CanvasMenusTest, ZoomBoxZoomsToTheDraggedBoxOnce) {
  state().canvas.zoomBoxMode = true;
  Canvas_OnMouseMove(TestDoc(), 100, 100, 0);
  Canvas_OnLeftPress(TestDoc(), 100, 100, 0);
  Canvas_OnMouseMove(TestDoc(), 200, 150, 0);
  Canvas_OnMouseMove(TestDoc(), 300, 220, 0);
  Canvas_OnLeftRelease(TestDoc(), 300, 220, 0);
  ASSERT_EQ(host_.zooms.size(), 1u);
  EXPECT_EQ(host_.zooms[0].first, (LabelPoint{100, 100}));
  EXPECT_EQ(host_.zooms[0].second, (LabelPoint{300, 220}));
  EXPECT_FALSE(state().canvas.zoomBoxMode);
  EXPECT_FALSE(state().canvas.gesture.buttonDown);
  EXPECT_EQ(Snapshots(), 0);
  // The mode is spent: the next drag with the pointer is a selection band.
  Canvas_OnLeftPress(TestDoc(), 100, 100, 0);
  Canvas_OnMouseMove(TestDoc(), 300, 220, 0);
  Canvas_OnLeftRelease(TestDoc(), 300, 220, 0);
  EXPECT_EQ(host_.zooms.size(), 1u);
}

TEST_F(CanvasMenusTest, ZoomBoxModePressOnAHandleResizes) {
  const int r = Add(kKindRectangle, 1000, 1000, 3000, 2000);
  Canvas_OnLeftPress(TestDoc(), Px(2000), Px(1500), 0);
  Canvas_OnLeftRelease(TestDoc(), Px(2000), Px(1500), 0);
  ASSERT_EQ(TestDoc().currentObjectIndex, r);
  state().canvas.zoomBoxMode = true;
  const int hx = Px(3000 + 240), hy = Px(2000 + 240);
  Canvas_OnMouseMove(TestDoc(), hx, hy, 0);
  ASSERT_EQ(state().canvas.hitCode, kHandleBottomRight);
  Canvas_OnLeftPress(TestDoc(), hx, hy, 0);
  EXPECT_TRUE(state().canvas.gesture.resizing);
  Canvas_OnMouseMove(TestDoc(), hx + 20, hy + 20, 0);
  Canvas_OnLeftRelease(TestDoc(), hx + 20, hy + 20, 0);
  EXPECT_GT(Obj(r).body.points.At(2)->x, 3000);
  EXPECT_TRUE(host_.zooms.empty());
}

struct MarkerHost : RulerMarkerHost {
  MarkerBox HorizontalRuler() override { return {40, 60, 500, 23}; }
  MarkerBox VerticalRuler() override { return {17, 83, 23, 300}; }
  void PlaceMarker(bool horizontal, const MarkerBox& box) override { (horizontal ? top : left) = box; }
  void ShowMarkers(bool on) override { shown = on; }
  void RefreshRuler(bool horizontal) override { ++(horizontal ? topRefreshes : leftRefreshes); }
  MarkerBox top, left;
  bool shown = false;
  int topRefreshes = 0, leftRefreshes = 0;
};

TEST_F(CanvasMenusTest, MarkersFollowTheMouseOverTheCanvas) {
  MarkerHost markers;
  RulerMarkers_SetHost(&markers);
  // The first move places and shows both, without refreshing the rulers.
  Canvas_OnMouseMove(TestDoc(), 120, 90, 0);
  EXPECT_TRUE(markers.shown);
  EXPECT_EQ(markers.top, (MarkerBox{160, 60, 1, 23}));
  EXPECT_EQ(markers.left, (MarkerBox{17, 173, 23, 1}));
  EXPECT_EQ(markers.topRefreshes + markers.leftRefreshes, 0);
  // Later moves, whatever the gesture, move them and refresh the rulers.
  DrawToolbar_OnButton(TestDoc(), DrawToolbar_ButtonOfTool(kKindRectangle));
  Canvas_OnLeftPress(TestDoc(), 120, 90, 0);
  Canvas_OnMouseMove(TestDoc(), 300, 250, 0);
  EXPECT_EQ(markers.top.left, 340);
  EXPECT_EQ(markers.left.top, 333);
  EXPECT_EQ(markers.topRefreshes, 1);
  EXPECT_EQ(markers.leftRefreshes, 1);
  Canvas_OnLeftRelease(TestDoc(), 300, 250, 0);
  // Beyond the horizontal ruler both stay; below the vertical one only 光标左.
  Canvas_OnMouseMove(TestDoc(), 501, 100, 0);
  Canvas_OnMouseMove(TestDoc(), -1, 100, 0);
  EXPECT_EQ(markers.top.left, 340);
  EXPECT_EQ(markers.left.top, 333);
  Canvas_OnMouseMove(TestDoc(), 200, 301, 0);
  EXPECT_EQ(markers.top.left, 240);
  EXPECT_EQ(markers.left.top, 333);
  // Losing the focus hides them; the next move shows them again.
  Canvas_OnLostFocus();
  EXPECT_FALSE(markers.shown);
  EXPECT_FALSE(state().canvas.markersShown);
  Canvas_OnMouseMove(TestDoc(), 200, 100, 0);
  EXPECT_TRUE(markers.shown);
  RulerMarkers_SetHost(nullptr);
}

}  // namespace
}  // namespace kv
