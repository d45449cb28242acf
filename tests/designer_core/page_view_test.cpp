/*
 * Checks the geometry of the page view: workspace size, label origin, scrolling, zooming, rulers,
 * the label outline and edits of the label page. A fake window supplies the canvas size and bar
 * positions, and the results are read from state() and TestDoc(). Tests that depend on geometry
 * call OpenLabel first, because scrolling and zooming work from the workspace and scroll scale it
 * computes. Workspace lengths are in millimetres, and the expected scroll origins are worked out
 * from the canvas size converted to screen millimetres.
 */
#include "designer_core/page_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/app_services.h"
#include "model/global_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "test_support.h"

namespace kv {
namespace {

// Stands in for the main window with an 800 by 600 pixel canvas. Tests move a bar by writing h and
// then calling HScrollBar_OnChange themselves, since setting a position here triggers no handler.
class FakeWindow : public PageViewWindow {
 public:
  int width = 800;
  int height = 600;
  int h = 0;
  int v = 0;
  int redraws = 0;
  int CanvasWidth() const override { return width; }
  int CanvasHeight() const override { return height; }
  int HScrollPosition() const override { return h; }
  int VScrollPosition() const override { return v; }
  void SetScrollPositions(int nh, int nv) override {
    h = nh;
    v = nv;
  }
  void RulersChanged(const std::string&) override {}
  void Redraw() override { ++redraws; }
};

class PageViewTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    PageView_SetWindow(&window_);
    TestDoc().viewZoom = 1.0;
    PageView::SetWorkspaceSize(320, 320);
  }
  void TearDown() override {
    PageView_SetWindow(nullptr);
    StateTest::TearDown();
  }
  // The order matters: the workspace and label origin follow from the page and paper sizes, and
  // the scroll scale follows from the workspace, the canvas and the zoom, so it comes last.
  void OpenLabel(float paperW, float paperH, float w, float h) {
    LabelPage page;
    page.width = w;
    page.height = h;
    TestDoc().labelPage = page;
    PageView::SetPaperSize(paperW, paperH);
    PageView::UpdateWorkspace(TestDoc());
    TestDoc().labelOpen = true;
    PageView::UpdateScrollScale(TestDoc());
  }
  // Screen millimetres the canvas shows across and down.
  double CanvasMmX() const { return Units_Convert(window_.width, 3) / 100.0; }
  double CanvasMmY() const { return Units_Convert(window_.height, 4) / 100.0; }
  FakeWindow window_;
};

TEST_F(PageViewTest, WorkspaceIsPaperButAtLeast320AndLabelCentredOnWholeMillimetres) {
  struct Case {
    float paperW, paperH, labelW, labelH;
    // Each origin is half the difference between workspace and label, cut to a whole number: (320
    // - 90) / 2 = 115, (320 - 55) / 2 = 132.5 gives 132, and (320 - 401) / 2 = -40.5 gives -40
    // where rounding down would give -41.
    float workW, workH, originX, originY;
  } cases[] = {
      {210, 297, 90, 55, 320, 320, 115, 132},
      {320, 320, 90, 55, 320, 320, 115, 132},
      {400, 500, 100, 100, 400, 500, 150, 200},
      {210, 297, 401, 55, 320, 320, -40, 132},  // larger than the workspace: fraction cut toward zero
  };
  for (const Case& c : cases) {
    OpenLabel(c.paperW, c.paperH, c.labelW, c.labelH);
    EXPECT_FLOAT_EQ(state().pageView.workspaceWidth, c.workW);
    EXPECT_FLOAT_EQ(state().pageView.workspaceHeight, c.workH);
    EXPECT_FLOAT_EQ(state().labelOrigin[0], c.originX) << c.labelW;
    EXPECT_FLOAT_EQ(state().labelOrigin[1], c.originY) << c.labelH;
  }
}

TEST_F(PageViewTest, BarEndsShowWorkspaceEdgesAndMiddleCentres) {
  OpenLabel(210, 297, 90, 55);
  ASSERT_GT(PageView::GetScrollScaleX(), 0);
  window_.h = 0;
  HScrollBar_OnChange(TestDoc());
  EXPECT_FLOAT_EQ(state().pageView.scrollOrigin[0], 0);
  window_.h = kScrollMax;
  HScrollBar_OnChange(TestDoc());
  // With the bar at its end the right edge of the workspace meets that of the canvas: -(320 -
  // 211.67) is about -108.3.
  EXPECT_NEAR(state().pageView.scrollOrigin[0], -(320 - CanvasMmX()), 0.2);
  // Centres the view even though the horizontal bar was just at its end; the origin becomes about
  // -54.2.
  PageView::ScrollFromBars(TestDoc());
  EXPECT_NEAR(state().pageView.scrollOrigin[0], -(320 - CanvasMmX()) / 2, 0.5);
  EXPECT_NEAR(state().pageView.scrollOrigin[1], -(320 - CanvasMmY()) / 2, 0.5);
}

TEST_F(PageViewTest, CanvasLargerThanZoomedWorkspaceGivesNegativeScaleAndStillCentres) {
  // At this zoom the workspace is 320 * 0.4 = 128 screen millimetres wide, less than the 211.67 of
  // the canvas. The scale turns negative, and centring leaves a margin of about 41.8 mm on the
  // left.
  TestDoc().viewZoom = 0.4;
  OpenLabel(210, 297, 90, 55);
  EXPECT_LT(PageView::GetScrollScaleX(), 0);
  EXPECT_LT(PageView::GetScrollScaleY(), 0);
  PageView::ScrollFromBars(TestDoc());
  // The workspace's left edge lies at origin * zoom screen millimetres.
  EXPECT_NEAR(state().pageView.scrollOrigin[0] * 0.4, (CanvasMmX() - 320 * 0.4) / 2, 0.5);
  EXPECT_NEAR(state().pageView.scrollOrigin[1] * 0.4, (CanvasMmY() - 320 * 0.4) / 2, 0.5);
}

TEST_F(PageViewTest, CanvasExactlyAsWideAsWorkspaceDoesNotDivideByZero) {
  // Makes the canvas as many pixels wide as 320 mm, so nothing is left to scroll and the scale is
  // exactly 0; the origin must still come out finite.
  window_.width = Units_Convert(32000, 1);
  OpenLabel(210, 297, 90, 55);
  EXPECT_EQ(PageView::GetScrollScaleX(), 0);
  PageView::ScrollFromBars(TestDoc());
  EXPECT_TRUE(std::isfinite(state().pageView.scrollOrigin[0]));
}

TEST_F(PageViewTest, ZoomOutStopsAt25PercentAndZoomInGoesOn) {
  TestDoc().viewZoom = 1.0;
  const double out[] = {0.75, 0.5, 0.25, 0.25};
  for (double expected : out) {
    View_ZoomOut(TestDoc());
    EXPECT_DOUBLE_EQ(TestDoc().viewZoom, expected);
  }
  const double in[] = {0.5, 0.75, 1.0, 1.25};
  for (double expected : in) {
    View_ZoomIn(TestDoc());
    EXPECT_DOUBLE_EQ(TestDoc().viewZoom, expected);
  }
  // The 0.25 step is refused at 0.25, where it would give 0, but from 0.35 it is still taken and
  // ends at 0.1, below 25 percent.
  TestDoc().viewZoom = 0.35;
  View_ZoomOut(TestDoc());
  EXPECT_NEAR(TestDoc().viewZoom, 0.1, 1e-9);
}

TEST_F(PageViewTest, ZoomInStopsAtTheCap) {
  TestDoc().viewZoom = kZoomMax - 0.1;
  View_ZoomIn(TestDoc());
  // A step that would pass the cap is dropped as a whole; the zoom is not moved up to the cap.
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, kZoomMax - 0.1);
}

TEST_F(PageViewTest, SetZoomRefusesZeroNegativeNaNInfinityAndAboveCap) {
  // NaN compares false with every limit, so it needs a check that does not rely on being below or
  // above one.
  const double bad[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), kZoomMax + 0.5};
  for (double z : bad) {
    EXPECT_FALSE(PageView::SetZoom(TestDoc(), z)) << z;
    EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.0);
  }
  EXPECT_TRUE(PageView::SetZoom(TestDoc(), kZoomMax));
}

TEST_F(PageViewTest, ZoomBoxTextRules) {
  test::ScriptedUi ui;
  struct Case {
    const char* text;
    bool accepted;
    double zoom;  // zoom in force afterwards
  } cases[] = {
      {"150%", true, 1.5}, {"9", false, 1.5},    {"10", true, 0.1},   {"abc", false, 0.1}, {"-50", false, 0.1},
      {"0", false, 0.1},   {"nan", false, 0.1},  {"5000", false, 0.1}, {"2000", true, 20}, {" 100%", true, 1.0},
  };
  size_t messages = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomBox_Apply(TestDoc(), c.text), c.accepted) << c.text;
    EXPECT_DOUBLE_EQ(TestDoc().viewZoom, c.zoom) << c.text;
    if (!c.accepted) ++messages;
  }
  // Exactly one message for each refused text and none for an accepted one.
  ASSERT_EQ(ui.MessagesUtf8().size(), messages);
  EXPECT_EQ(ui.MessagesUtf8()[0], "无效显示比例，请重新输入！");
  EXPECT_EQ(ZoomBox_Text(TestDoc()), "100%");
}

TEST_F(PageViewTest, ZoomBoxListEntriesWithoutValueAlwaysApply) {
  ZoomBox_Select(TestDoc(), 7);  // "350%"
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 3.5);
  TestDoc().viewZoom = 1.0;
  window_.redraws = 0;
  TestDoc().labelOpen = true;
  ZoomBox_Select(TestDoc(), 2);  // "100%", already in force
  EXPECT_EQ(window_.redraws, 0);
}

TEST_F(PageViewTest, SetZoomKeepsBarPositions) {
  OpenLabel(210, 297, 90, 55);
  PageView::ScrollFromBars(TestDoc());
  PageView::SetZoom(TestDoc(), 2.0);
  // ScrollFromBars had put both bars in the middle, and the new zoom leaves them there; only the
  // origin is worked out again, to about -107.1 at zoom 2.
  EXPECT_EQ(window_.h, 16384);
  EXPECT_EQ(window_.v, 16384);
  EXPECT_NEAR(state().pageView.scrollOrigin[0] * 2, -(320 * 2 - CanvasMmX()) / 2, 0.5);
}

TEST_F(PageViewTest, FitTakesTheSmallerRatioAndNeverReachesZero) {
  OpenLabel(210, 297, 90, 55);
  PageView::ZoomFitWindow(TestDoc());
  double rx = Units_Convert(800, 3) / 9000.0;
  // The width decides: 211.67 / 90 is about 2.35, against 158.75 / 55, about 2.89, for the height.
  // Nine tenths of it, rounded to two decimals, is 2.12.
  EXPECT_NEAR(TestDoc().viewZoom, std::round(rx * 0.9 * 100) / 100, 1e-9);
  // A label of 50 metres gives a ratio near 0.003, which rounding to two decimals would turn into
  // zero.
  OpenLabel(60000, 60000, 50000, 50000);
  PageView::ZoomFitWindow(TestDoc());
  EXPECT_GT(TestDoc().viewZoom, 0);
  TestDoc().labelOpen = false;
  TestDoc().viewZoom = 1.0;
  View_FitPage(TestDoc());
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.0);
}

TEST_F(PageViewTest, ZoomBoxToolCapsAt500AndIgnoresAnEmptyBox) {
  OpenLabel(210, 297, 90, 55);
  PageView::ScrollFromBars(TestDoc());
  PageView::ZoomToRect(TestDoc(), {100, 100}, {100, 100});
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.0);
  // A box of 800 / 6.2, about 129 pixels, would need a zoom of 6.2 to fill the width, and its
  // height of 10 pixels would allow 60; the result is held at 5.
  float w = 800 / 6.2f;
  PageView::ZoomToRect(TestDoc(), {400 - w / 2, 300}, {400 + w / 2, 310});
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 5.0);
}

TEST_F(PageViewTest, ZoomBoxToolBringsTheBoxCentreToTheCanvasCentre) {
  OpenLabel(210, 297, 90, 55);
  PageView::ScrollFromBars(TestDoc());
  // The label point under canvas pixel (350, 280), in workspace millimetres.
  const double mmPerPx = 2540.0 / 96 / 100;
  // Pixel (350, 280) is the centre of the box used below. At zoom 1 its workspace position is its
  // screen position less the scroll origin; cx and cy do the reverse at zoom 5 and should land on
  // the canvas centre, within 3 pixels.
  double ux = 350 * mmPerPx - state().pageView.scrollOrigin[0];
  double uy = 280 * mmPerPx - state().pageView.scrollOrigin[1];
  PageView::ZoomToRect(TestDoc(), {300, 250}, {400, 310});  // 100 px wide: factor 8, capped at 5
  ASSERT_DOUBLE_EQ(TestDoc().viewZoom, 5.0);
  double cx = (state().pageView.scrollOrigin[0] + ux) * 5 / mmPerPx;
  double cy = (state().pageView.scrollOrigin[1] + uy) * 5 / mmPerPx;
  EXPECT_NEAR(cx, 400, 3);
  EXPECT_NEAR(cy, 300, 3);
}

TEST_F(PageViewTest, NormaliseRectOrdersEachAxis) {
  std::array<float, 2> a{10, 5}, b{2, 8};
  PageView::NormaliseRect(a, b);
  // Only x is swapped, since y was already in order; the results are the top left and bottom right
  // corners, not the two given points exchanged.
  EXPECT_EQ(a, (std::array<float, 2>{2, 5}));
  EXPECT_EQ(b, (std::array<float, 2>{10, 8}));
}

TEST_F(PageViewTest, RulerCoarseAt70PercentFineAbove) {
  TestDoc().viewZoom = 0.7;
  // One label millimetre takes zoom * 100 canvas units, 70 here, so 7000 units cover 100 mm.
  auto coarse = Ruler_Ticks(TestDoc(), 70 * 100, 0);  // 100 mm of label
  ASSERT_FALSE(coarse.empty());
  for (const RulerTick& t : coarse) {
    int mm = t.position / 70;
    EXPECT_EQ(mm % 10, 0);
    // In the coarse ruler ticks come every 10 mm, and kind 0 marks every 50 mm.
    EXPECT_EQ(t.kind == 0, mm % 50 == 0);
  }
  TestDoc().viewZoom = 0.75;
  auto fine = Ruler_Ticks(TestDoc(), 75 * 100, 0);
  // One tick per millimetre from 0 to 99. Kind 0 falls on the tens and carries the number, kind 1
  // on the fives and kind 2 on the rest.
  EXPECT_EQ(fine.size(), 100u);
  EXPECT_EQ(fine[5].kind, 1);
  EXPECT_EQ(fine[10].kind, 0);
  EXPECT_EQ(fine[10].label, "10");
  EXPECT_EQ(fine[3].kind, 2);
}

TEST_F(PageViewTest, RulerNumbersCountFromTheLabelEdgeInTheChosenUnit) {
  TestDoc().viewZoom = 1.0;
  // Unit 2 numbers the ruler in centimetres, so 150 mm from the label edge reads 15, and the
  // ruler's start, 20 mm before the edge, reads -2.
  state().pageView.rulerUnit = 2;
  auto ticks = Ruler_Ticks(TestDoc(), 300 * 100, 20);  // label edge 20 mm into the ruler
  bool found = false;
  for (const RulerTick& t : ticks) {
    if (t.position == (20 + 150) * 100) {
      EXPECT_EQ(t.label, "15");
      found = true;
    }
    if (t.position == 0) {
      EXPECT_EQ(t.label, "-2");
    }
  }
  EXPECT_TRUE(found);
  TestDoc().viewZoom = 0.001;  // step below one canvas unit per mm: no ticks, no division by zero
  EXPECT_TRUE(Ruler_Ticks(TestDoc(), 1000, 0).empty());
}

TEST_F(PageViewTest, RulerUnitAlreadyInForceWritesNothing) {
  // Millimetres are already in force, so the settings file must not be created; the change to the
  // other unit is what writes it.
  PageView::SetRulerUnit(TestDoc(), true);
  EXPECT_FALSE(File_IsRegular(Paths_SettingsFile()));
  PageView::SetRulerUnit(TestDoc(), false);
  EXPECT_EQ(state().pageView.rulerUnit, 2);
  EXPECT_TRUE(File_IsRegular(Paths_SettingsFile()));
}

TEST_F(PageViewTest, ShadowOfDiamondGoesDownOnlyOthersRightAndDown) {
  OpenLabel(210, 297, 90, 55);
  for (int shape : {0, 1, 2, 3}) {
    TestDoc().labelPage.shape = shape;
    LabelOutline o = Outline_Compute(TestDoc());
    if (shape == kShapeDiamond) {
      EXPECT_EQ(o.shadow, (std::array<float, 2>{0, 220}));
    } else {
      EXPECT_EQ(o.shadow, (std::array<float, 2>{200, 200}));
    }
  }
  LabelOutline o = Outline_Compute(TestDoc());
  // The box is in hundredths of a millimetre at this zoom, hence 90 mm as 9000.
  EXPECT_FLOAT_EQ(o.box[2] - o.box[0], 9000);  // 90 mm at 100 %
}

TEST_F(PageViewTest, LabelPageEditsStopAtTheFirstUnchangedValue) {
  OpenLabel(210, 297, 90, 55);
  TestDoc().labelPage.shape = kShapeRectangle;
  TestDoc().labelPage.hatchStyle = 1;
  using Edit = PageView::LabelPageEdit;
  Edit sameWidth;
  sameWidth.width = 90;
  sameWidth.height = 60;
  // The width equals the current 90, so the edit ends there with 0 and the new height of 60 is
  // never looked at.
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), sameWidth), 0);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.height, 55);  // not applied
  Edit wider;
  wider.width = 100;
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), wider), 1);
  // The wider label moves its origin to (320 - 100) / 2 = 110.
  EXPECT_FLOAT_EQ(state().labelOrigin[0], 110);  // workspace recomputed
  EXPECT_TRUE(TestDoc().labelModified);
  Edit rounded;
  rounded.shape = kShapeRoundedRectangle;
  // Spaces are dropped and the fraction is cut off, which leaves 35.
  rounded.cornerText = " 3 5.7";
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), rounded), 1);
  EXPECT_EQ(TestDoc().labelPage.cornerAngle, 35);
  rounded.cornerText = "40";
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), rounded), 1);  // same shape 2 still takes the corner
  EXPECT_EQ(TestDoc().labelPage.cornerAngle, 40);
  Edit hatch;
  hatch.hatch = 10;
  hatch.hatchColour = TestDoc().labelPage.hatchColour;  // unchanged, but the hatch was given
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), hatch), 1);
  EXPECT_EQ(TestDoc().labelPage.hatchStyle, 10);
  // While the program fills the controls itself, their changes must not come back as edits, so
  // even a real change of width returns 0.
  state().updatingControls = true;
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), wider), 0);
  state().updatingControls = false;
  // Without an open label a changed height is refused as well.
  TestDoc().labelOpen = false;
  Edit taller;
  taller.height = 70;
  EXPECT_EQ(PageView::ApplyLabelPagePanel(TestDoc(), taller), 0);
}

}  // namespace
}  // namespace kv
