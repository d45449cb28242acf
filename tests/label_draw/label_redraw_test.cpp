#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <utility>

#include "barcode/render/two_d_symbol.h"
#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "platform/kept_store.h"
#include "linear_barcode_fixture.h"
#include "render/barcode2d_cache.h"
#include "render/canvas_style.h"
#include "render/picture.h"
#include "render_test_objects.h"
#include "test_support.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv {
namespace {

// Page view and interaction stand-ins: no outline, a fixed scroll origin,
// and a log of the selection marks asked for.
struct FakeServices : RedrawServices {
  void DrawLabelOutline(gdi::Canvas&, const DesignView&) override {}
  std::array<float, 2> GetScrollOrigin() override { return scroll; }
  void DrawSelectionMarks(int index) override { marks.push_back(index); }
  std::array<float, 2> scroll{};
  std::vector<int> marks;
};

class RedrawTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    Design_Canvases().Resize(400, 300);
    Redraw_SetServices(&services_);
    Redraw_State() = RedrawState{};
    Design_Canvases().Work().SetRecorder(&rec_);
  }
  void TearDown() override {
    Design_Canvases().Work().SetRecorder(nullptr);
    Redraw_SetServices(nullptr);
    StateTest::TearDown();
  }
  static LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
    return test::AddObject(kind, x1, y1, x2, y2);
  }
  static QRgb PixelAt(const gdi::Canvas& c, int ux, int uy) { return c.Image().pixel(c.ToPixels(ux), c.ToPixels(uy)); }
  std::vector<std::vector<std::int64_t>> Args(const std::string& op) const {
    std::vector<std::vector<std::int64_t>> out;
    for (const gdi::DcRecord& r : test::Records_Of(rec_.records(), op)) out.push_back(r.args);
    return out;
  }
  FakeServices services_;
  gdi::DcRecorder rec_;
};

TEST(Mapping, ZoomTwoWithLabelOrigin) {
  DrawContext c;
  c.zoom = 2;
  c.offset = Mapping_Offset({115.0f, 132.5f}, {0, 0}, 2);
  EXPECT_EQ(c.offset, (std::array<float, 2>{23000, 26500}));
  EXPECT_EQ(Mapping_Apply(c, {1000, 500}), (std::array<float, 2>{25000, 27500}));
  EXPECT_EQ(Coord_Truncate(-12.7), -12);
  EXPECT_EQ(Coord_Truncate(1e30), 1 << 30);
}

TEST(Mapping, CoordinatesTruncateTowardZeroWithinTheClamp) {
  constexpr double kLimit = 1 << 30;
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::int32_t> cases[] = {
      {0.0, 0},          {-0.0, 0},         {0.999, 0},        {-0.999, 0},
      {1.5, 1},          {-1.5, -1},        {-2.0, -2},        {2.5, 2},
      {-12.7, -12},      {123456.99, 123456}, {kLimit - 0.5, (1 << 30) - 1}, {-(kLimit - 0.5), -(1 << 30) + 1},
      {kLimit, 1 << 30}, {-kLimit, -(1 << 30)}, {kLimit + 0.5, 1 << 30}, {-kLimit - 0.5, -(1 << 30)},
      {3e9, 1 << 30},    {-3e9, -(1 << 30)}, {1e30, 1 << 30}, {inf, 1 << 30},
      {-inf, -(1 << 30)}, {std::nan(""), 0},
  };
  for (const auto& [value, truncated] : cases) EXPECT_EQ(Coord_Truncate(value), truncated) << value;
}

TEST_F(RedrawTest, EmptyLabelLeavesOffsetUncomputed) {
  state().labelOrigin = {10, 10};
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Redraw_State().offset, (std::array<float, 2>{0, 0}));
}

TEST_F(RedrawTest, DrawingOrderSkipsHiddenAndTables) {
  Add(kKindRectangle, 100, 100, 200, 200).body.rectangle().hatchStyle = 1;
  Add(kKindEllipse, 300, 300, 400, 400).hidden = true;
  Add(kKindTable, 0, 0, 50, 50);
  Add(kKindEllipse, 500, 500, 600, 650);
  state().labelOrigin = {1, 2};
  TestDoc().viewZoom = 2;
  services_.scroll = {-1, 0};
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  // Offset (0, 400) at zoom 2.
  EXPECT_EQ(Args("Rectangle"), (std::vector<std::vector<std::int64_t>>{{200, 600, 400, 800}}));
  EXPECT_EQ(Args("Ellipse"), (std::vector<std::vector<std::int64_t>>{{1000, 1400, 1200, 1700}}));
}

TEST_F(RedrawTest, HiddenObjectLeavesNoPixelsButKeepsMarks) {
  LabelObject& o = Add(kKindRectangle, 1000, 1000, 3000, 3000);
  o.body.rectangle().hatchStyle = 1;
  o.body.rectangle().fillColour = 0x0000FF;
  o.hidden = true;
  TestDoc().currentObjectIndex = 1;
  TestDoc().selectedObjects.Append(1);
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(PixelAt(Design_Canvases().main, 2000, 2000), qRgb(255, 255, 255));
  EXPECT_EQ(services_.marks, (std::vector<int>{1, 1}));  // current and selected: asked twice
  o.hidden = false;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(PixelAt(Design_Canvases().main, 2000, 2000), qRgb(255, 0, 0));
}

// The clean canvas holds the picture the redraw or a repaint composed
// (copied from the work canvas only once it is asked for), whatever is
// drawn on the work canvas after.
TEST_F(RedrawTest, CleanCanvasHoldsTheComposedPicture) {
  struct Case {
    const char* after;
    bool readCleanFirst;  // the clean canvas asked for before the change
    bool drawOnWork;      // a tracking outline drawn on the work canvas after the change
    bool moveObject;      // the rectangle moved and repainted in part
  } cases[] = {
      {"a redraw", false, false, false},
      {"a redraw, then drawing on the work canvas", false, true, false},
      {"a repaint", false, false, true},
      {"a repaint after the clean canvas was read", true, false, true},
      {"a repaint after the clean canvas was read, then drawing", true, true, true},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    LabelObject& o = Add(kKindRectangle, 1000, 1000, 2000, 2000);
    o.body.rectangle().hatchStyle = 1;
    o.body.rectangle().fillColour = 0x0000FF;
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    if (c.readCleanFirst) Design_Canvases().Clean();
    if (c.moveObject) {
      const ObjectsDamage damage = LabelEditor::DamageOf(DesignView_Of(TestDoc()), {1});
      TestDoc().labelObjects.At(1)->body.points = {{4000, 1000}, {5000, 2000}};
      LabelEditor::RepaintChanged(DesignView_Of(TestDoc()), damage);
      ASSERT_EQ(Redraw_State().objectsDrawn, 1) << c.after;  // a repaint, not a whole redraw
    }
    const QImage composed = Design_Canvases().RedrawWork().Image().copy();
    if (c.drawOnWork) {
      gdi::Canvas& work = Design_Canvases().Work();
      work.SetFillColour(0);
      work.FillRect(0, 0, 3000, 3000);
    }
    const QImage& clean = Design_Canvases().Clean().Image();
    EXPECT_EQ(clean, composed) << c.after;
    EXPECT_EQ(clean.pixel(Design_Canvases().main.ToPixels(1500), Design_Canvases().main.ToPixels(1500)),
              c.moveObject ? qRgb(255, 255, 255) : qRgb(255, 0, 0))
        << c.after;
  }
}

TEST_F(RedrawTest, GuideLinesAndTheGrabbedOne) {
  TestDoc().guideLines.Append(GuideLine{1, 1000});  // vertical at x 1000
  TestDoc().guideLines.Append(GuideLine{0, 2000});  // horizontal at y 2000
  state().pageGuideStyle = 1;
  TestDoc().currentObjectIndex = 1;
  Add(kKindLine, 0, 0, 10, 10);
  TestDoc().grabbedGuide = 2;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const gdi::Canvas& main = Design_Canvases().main;
  const gdi::Canvas& clean = Design_Canvases().Clean();
  EXPECT_EQ(PixelAt(main, 1000, 5000), qRgb(0x80, 0, 0x80));  // guide colour 0x800080
  EXPECT_EQ(PixelAt(clean, 1000, 5000), qRgb(0x80, 0, 0x80));
  // The grabbed guide is on the main canvas alone, in 0xFFFF00 (cyan).
  EXPECT_EQ(PixelAt(main, 5000, 2000), qRgb(0, 0xFF, 0xFF));
  EXPECT_EQ(PixelAt(clean, 5000, 2000), qRgb(255, 255, 255));
  EXPECT_TRUE(services_.marks.empty());
  // A grabbed index past the list: every guide is composed, none dragged, no marks.
  TestDoc().grabbedGuide = 5;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(PixelAt(main, 5000, 2000), qRgb(0x80, 0, 0x80));
  EXPECT_TRUE(services_.marks.empty());
}

TEST_F(RedrawTest, LineWithBothArrowHeadsKeepsTheirScreenSize) {
  LabelObject& o = Add(kKindLine, 0, 0, 2000, 0);
  o.body.line() = LineStyle{1, 2, 0, true, true, 1};
  TestDoc().viewZoom = 2;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Args("LineTo").front(), (std::vector<std::int64_t>{4000, 0}));
  const std::vector<gdi::DcRecord> polys = test::Records_Of(rec_.records(), "Polygon");
  ASSERT_EQ(polys.size(), 2u);
  // Heads 10 design pixels long (265 units) whatever the zoom: first tip at the second point.
  EXPECT_EQ(polys[0].args[0], 4000);
  EXPECT_EQ(polys[0].args[2], 4000 - 265);
  EXPECT_EQ(polys[1].args[0], 0);
  EXPECT_EQ(Design_Canvases().Work().PenWidth(), Design_Canvases().Work().FromPixels(1));
}

TEST_F(RedrawTest, ShapeGeometry) {
  LabelObject& r = Add(kKindRectangle, 0, 0, 1000, 500);
  r.body.rectangle().rounded = true;
  r.body.rectangle().cornerSize = 150;
  Add(kKindDiamond, 0, 0, 1001, 501);
  LabelObject& p = Add(kKindPolygon, 0, 0, 0, 0);
  p.body.polygon().vertices = {{10, 10}};  // one point: nothing
  LabelObject& q = Add(kKindPolygon, 0, 0, 0, 0);
  q.body.polygon().vertices = {{10.9f, 10}, {20, 30}, {40, 5}};
  TestDoc().viewZoom = 2;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Args("RoundRect"), (std::vector<std::vector<std::int64_t>>{{0, 0, 2000, 1000, 300, 300}}));
  const std::vector<gdi::DcRecord> polys = test::Records_Of(rec_.records(), "Polygon");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0].args, (std::vector<std::int64_t>{1001, 0, 2002, 501, 1001, 1002, 0, 501}));
  EXPECT_EQ(polys[1].args, (std::vector<std::int64_t>{21, 20, 40, 60, 80, 10}));
}

TEST_F(RedrawTest, GradientDirectionZeroRunsTopToBottom) {
  LabelObject& g = Add(kKindGradient, 0, 0, 2540, 2540);  // 96 x 96 pixels
  g.body.gradient().colours = {0x0000FF, 0xFF0000};
  g.body.gradient().direction = 0;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const QImage& image = Design_Canvases().Work().Image();
  EXPECT_EQ(image.pixel(50, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 95), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 48), image.pixel(95, 48));
  g.body.gradient().direction = 99;  // as 8: bottom left to top right
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(image.pixel(0, 95), qRgb(255, 0, 0));
  // The far corner lies two pixels short of twice the side: nearly the second colour.
  EXPECT_LT(qRed(image.pixel(95, 0)), 5);
  EXPECT_GT(qBlue(image.pixel(95, 0)), 250);
}

TEST_F(RedrawTest, PicturePlaceholders) {
  LabelObject& missing = Add(kKindPicture, 0, 0, 1000, 1000);
  missing.body.picture().source = kPictureLinked;
  missing.body.picture().path = "/no/such/picture.bmp";
  LabelObject& bad = Add(kKindPicture, 0, 0, 1000, 1000);
  bad.body.picture().source = kPictureEmbedded;
  bad.body.picture().pictureBytes = "not a picture";
  Add(kKindPicture, 0, 0, 1000, 1000).body.picture().source = 7;
  LabelObject& bound = Add(kKindPicture, 0, 0, 1000, 1000);
  bound.body.picture().source = kPictureField;
  bound.body.picture().fieldName = "photo";
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::vector<gdi::DcRecord> texts = test::Records_Of(rec_.records(), "TextOut");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, test::Gbk("图片链接丢失"));
  EXPECT_EQ(texts[1].text, "photo");
  // A note is centred across its 1000-unit box, its top half its height below the box's top.
  gdi::Canvas measure;
  measure.SetUnit(gdi::kUnitHundredthMm);
  CanvasStyle style;
  style.brushStyle = 0;
  style.textColour = kMarkRed;
  Canvas_ApplyStyle(&measure, style);
  for (const gdi::DcRecord& note : texts) {
    const int w = measure.TextWidth(note.text), h = measure.TextHeight(note.text);
    EXPECT_EQ(note.args, (std::vector<std::int64_t>{(1000 - w) / 2, h / 2})) << note.text;
  }
  EXPECT_EQ(test::Records_Of(rec_.records(), "Rectangle").size(), 4u);
  EXPECT_TRUE(test::Records_Of(rec_.records(), "StretchBlt").empty());
}

TEST_F(RedrawTest, PictureMirroredTurnedAndTransparent) {
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  LabelObject& o = Add(kKindPicture, 0, 0, 254, 508);  // 96 dpi: 10 x 20 pixels
  o.body.picture().source = kPictureEmbedded;
  o.body.picture().pictureBytes = gdi::Image_ToBmp24(image);
  o.body.picture().mirrorHorizontal = true;  // blue, red
  o.body.picture().rotation = 90;            // blue on top, red below
  o.body.picture().transparentColour = kNoColour;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const QImage& work = Design_Canvases().Work().Image();
  EXPECT_EQ(work.pixel(5, 2), qRgb(0, 0, 255));
  EXPECT_EQ(work.pixel(5, 17), qRgb(255, 0, 0));
  o.body.picture().transparentColour = 0xFF0000;  // blue left out
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(work.pixel(5, 2), qRgb(255, 255, 255));
  EXPECT_EQ(work.pixel(5, 17), qRgb(255, 0, 0));
}

TEST_F(RedrawTest, LinkedPictureIsReadOnceThenDrawnFromItsBytes) {
  test::TempDir dir;
  QImage green(4, 4, QImage::Format_RGB32);
  green.fill(qRgb(0, 255, 0));
  const std::string path = dir.Write("pic.bmp", gdi::Image_ToBmp24(green));
  LabelObject& o = Add(kKindPicture, 0, 0, 254, 254);
  o.body.picture().source = kPictureLinked;
  o.body.picture().path = path;
  o.body.picture().transparentColour = kNoColour;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Design_Canvases().Work().Image().pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_TRUE(o.body.picture().pictureBytes.empty());  // loaded into the working copy only
  // Bytes the object already holds win over the file.
  QImage blue(4, 4, QImage::Format_RGB32);
  blue.fill(qRgb(0, 0, 255));
  o.body.picture().pictureBytes = gdi::Image_ToBmp24(blue);
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Design_Canvases().Work().Image().pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(RedrawTest, DataSourceIconKeepsItsSize) {
  Add(kKindDataSource, 100, 100, 5000, 5000);
  TestDoc().viewZoom = 3;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::vector<gdi::DcRecord> blits = test::Records_Of(rec_.records(), "StretchBlt");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].args[6], 24);
  EXPECT_EQ(blits[0].args[2], Design_Canvases().Work().FromPixels(24));
  EXPECT_NE(DataSource_Icon(true), DataSource_Icon(false));
}

TEST_F(RedrawTest, HostileBoxesAreClampedBeforeComposing) {
  LabelObject& p = Add(kKindParagraph, -1e9f, -1e9f, 1e9f, 1e9f);
  p.body.paragraph().lines = {"x"};
  Add(kKindGradient, 0, 0, 1e9f, 1e9f).body.gradient().direction = 3;
  Add(kKindParagraph, 2000, 2000, 1000, 1000).body.paragraph().lines = {"inverted"};
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const gdi::Canvas& para = Design_Canvases().paragraph;
  EXPECT_EQ(para.PixelWidth(), 1);  // the inverted box: one pixel, not a negative size
  EXPECT_EQ(PixelAt(Design_Canvases().main, 100, 100), qRgb(0, 0, 0));  // gradient from black
}

TEST_F(RedrawTest, CurvesAreMappedThenSmoothedByTheirRoughness) {
  LabelObject& c = Add(kKindCurve, 0, 0, 0, 0);
  TestDoc().viewZoom = 2;
  state().labelOrigin = {1, 0};
  // Two points: one line between the mapped points, truncated to canvas units.
  c.body.curve().points = {{10, 20}, {30.5f, 40}};
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Args("MoveTo"), (std::vector<std::vector<std::int64_t>>{{220, 40}}));
  EXPECT_EQ(Args("LineTo"), (std::vector<std::vector<std::int64_t>>{{261, 80}}));
  // A corner: roughness 0 keeps it, 100 (two halving passes) cuts it, so
  // the drawn path's last points before the end differ.
  struct Case {
    int roughness;
    std::size_t lines;
  };
  for (const Case& k : {Case{0, 5}, Case{100, 7}, Case{200, 6}}) {
    rec_.Clear();
    c.body.curve().points = {{0, 0}, {1000, 0}, {1000, 1000}};
    c.body.curve().roughness = k.roughness;
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    EXPECT_EQ(Args("LineTo").size(), k.lines) << k.roughness;
    EXPECT_EQ(Args("MoveTo").front(), (std::vector<std::int64_t>{200, 0})) << k.roughness;
    EXPECT_EQ(Args("LineTo").back(), (std::vector<std::int64_t>{2200, 2000})) << k.roughness;
  }
}

// ------------------------------------------------------------ barcodes

LabelObject& AddQr(const char* data) {
  LabelObject o;
  o.body.kind = kKindBarcode2D;
  *o.body.points.At(1) = {100, 100};
  *o.body.points.At(2) = {101, 101};
  o.body.barcode2D().symbology = kSymbologyQrCode;
  o.body.barcode2D().data = data;
  o.body.barcode2D().moduleWidth = 10;
  TestDoc().labelObjects.Append(o);
  return *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
}

// Rows no encoder gives for the tests' data: a redraw that keeps them drew
// from the stored rows without encoding again.
const List<Text> kStoredRows{"3,-3", "3,-3"};

// The module rows the encoder gives for a symbol's settings and data.
List<Text> Encoded(Barcode2DSettings settings, const Text& data) {
  List<Text> rows;
  EXPECT_EQ(Barcode2D_EncodeRows(settings, data, rows), 1) << data;
  return rows;
}

TEST_F(RedrawTest, MovingAndZoomingDoNotReEncode) {
  LabelObject& o = AddQr("ABCD");
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  Barcode2DSettings& bc = o.body.barcode2D();
  ASSERT_EQ(bc.moduleRows.Items(), Encoded(bc, "ABCD").Items());
  // A version 1 symbol: 21 modules of 25.4 units each way.
  EXPECT_FLOAT_EQ(o.body.points.At(2)->x, 100 + 21 * 25.4f);
  EXPECT_FLOAT_EQ(o.body.points.At(2)->y, 100 + 21 * 25.4f);
  bc.moduleRows = kStoredRows;
  o.body.points = {{500, 500}, {652.4f, 550.8f}};
  TestDoc().viewZoom = 4;
  rec_.Clear();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(bc.moduleRows.Items(), kStoredRows.Items());
  EXPECT_FALSE(test::Records_Of(rec_.records(), "FillRect").empty());  // the stored symbol is drawn
  // A module-width change refits to the stored rows without encoding.
  bc.moduleWidth = 20;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(bc.moduleRows.Items(), kStoredRows.Items());
  EXPECT_FLOAT_EQ(o.body.points.At(2)->x, 500 + 6 * 50.8f);
  EXPECT_FLOAT_EQ(o.body.points.At(2)->y, 500 + 2 * 50.8f);
  bc.data = "ABCDE";
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(bc.moduleRows.Items(), Encoded(bc, "ABCDE").Items());
}

// The view keeps what its last two redraws drew: zooming through levels
// does not pile up the symbols and fills of each level.
TEST_F(RedrawTest, TheViewKeepsWhatItsLastTwoRedrawsDrew) {
  const char* data[] = {"ALPHA-1", "BRAVO-22", "CHARLIE-333", "DELTA-4444", "ECHO-55555", "FOXTROT-666666"};
  float x = 100;
  for (const char* d : data) {
    LabelObject& o = AddQr(d);
    o.body.points = {{x, 100}, {x + 600, 700}};
    x += 700;
  }
  KeptStores_DropViewUnusedSince(KeptStores_Clock());  // nothing kept from before
  const std::size_t none = KeptStores_Held();
  const auto drawAt = [&](float zoom) {
    TestDoc().viewZoom = zoom;
    for (int k = 0; k < 2; ++k) LabelEditor::Redraw(DesignView_Of(TestDoc()));  // kept from the second on
    return KeptStores_Held() - none;
  };
  drawAt(1.0f);
  const std::size_t two = drawAt(1.1f);
  ASSERT_GT(two, 0u);
  std::size_t six = 0;
  for (float zoom : {1.2f, 1.3f, 1.4f, 1.5f}) six = drawAt(zoom);
  EXPECT_LT(six, two * 3 / 2) << "two levels " << two << " bytes, six levels " << six;
}

TEST_F(RedrawTest, PrefixAndSuffixDoNotForceEncoding) {
  LabelObject& o = AddQr("123");
  Barcode2DSettings& bc = o.body.barcode2D();
  bc.addCharacters = true;
  bc.prefix = "<";
  bc.suffix = ">";
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  // The symbol encodes the added characters; the object keeps its own data.
  EXPECT_EQ(bc.moduleRows.Items(), Encoded(bc, "<123>").Items());
  EXPECT_EQ(bc.data, "123");
  EXPECT_EQ(bc.cachedData, "<123>");
  bc.moduleRows = kStoredRows;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(bc.moduleRows.Items(), kStoredRows.Items());
}

// A MaxiCode of fixed size is placed with the fixed module; the object keeps
// the module width it was given.
TEST_F(RedrawTest, FixedSizeMaxiCodeKeepsItsModuleWidth) {
  LabelObject& o = AddQr("Hello world");
  Barcode2DSettings& bc = o.body.barcode2D();
  bc.symbology = kSymbologyMaxiCode;
  bc.maxiCode.mode = "2";
  bc.maxiCode.postalCode = "152382802";
  bc.maxiCode.countryCode = "840";
  bc.maxiCode.serviceClass = "001";
  bc.maxiCode.secondaryMessage = "Hello world";
  bc.maxiCode.fixedSize = true;
  bc.moduleWidth = 20;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(bc.moduleRows.Items(), Encoded(bc, "Hello world").Items());
  EXPECT_FALSE(test::Records_Of(rec_.records(), "Polygon").empty());  // its hexagons
  EXPECT_EQ(o.body.barcode2D().moduleWidth, 20.0f);
  EXPECT_GT(o.body.points.At(2)->x, 100 + 20 * 2.54f * 30);  // the fixed module is wider
}

TEST_F(RedrawTest, FailedEncodingShowsTheFailureFrameNotTheOldSymbol) {
  LabelObject& o = AddQr("GOOD");
  Barcode2DSettings& bc = o.body.barcode2D();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::vector<Text> good = bc.moduleRows.Items();
  bc.data = Text(3000, 'a');  // more than the largest QR Code holds
  for (int redraw = 1; redraw <= 2; ++redraw) {
    rec_.Clear();
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    EXPECT_TRUE(test::Records_Of(rec_.records(), "FillRect").empty()) << redraw;
    ASSERT_EQ(test::Records_Of(rec_.records(), "TextOut").size(), 1u) << redraw;
    EXPECT_EQ(test::Records_Of(rec_.records(), "TextOut")[0].text, test::Gbk("不能生成条码")) << redraw;
    // The rows and the cache stay, so the next redraw tries again.
    EXPECT_EQ(bc.moduleRows.Items(), good) << redraw;
    EXPECT_EQ(bc.cachedData, "GOOD") << redraw;
  }
}

TEST_F(RedrawTest, BoundBarcodesGetTheirMarks) {
  LabelObject& o = AddQr("X");
  o.body.barcode2D().dataKind = kBarcodeField;
  o.body.barcode2D().link.fieldName = "code";
  o.body.barcode2D().symbology = 57;  // no symbol, marks only
  LabelObject& linear = Add(kKindBarcode, 1000, 1000, 3000, 1500);
  linear.body.barcode() = test::LinearSettings(33, "12");
  linear.body.barcode().showText = true;
  linear.body.barcode().addCharacters = true;
  linear.body.barcode().prefix = "A";
  linear.body.barcode().suffix = "Z";
  linear.body.barcode().dataKind = kBarcodeSerial;
  const std::vector<Text> rows = Objects_At(TestDoc(), 1)->body.barcode2D().moduleRows.Items();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.barcode2D().moduleRows.Items(), rows);
  EXPECT_EQ(Args("Rectangle"), (std::vector<std::vector<std::int64_t>>{{50, 50, 151, 151}, {950, 950, 3050, 1550}}));
  std::vector<Text> texts;
  for (const gdi::DcRecord& r : test::Records_Of(rec_.records(), "TextOut")) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<Text>{"code", "A12Z"}));
}

// The ten cache tests: which change each one notices.
// One object of each kind and turn, made at a place, for the tests of what
// a redraw leaves out.
struct ShownKind {
  std::string what;
  std::function<void(LabelObject&)> make;
};

std::vector<ShownKind> EveryKindAndTurn() {
  QImage image(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, 90));
  const Bytes picture = gdi::Image_ToBmp24(image);
  std::vector<ShownKind> kinds;
  for (int turn : {0, 90, 180, 270}) {
    kinds.push_back({"text turned " + std::to_string(turn), [turn](LabelObject& o) {
                       o.body.kind = kKindText;
                       o.body.text().content = "Partly shown";
                       o.body.text().charHeight = 300;
                       o.body.text().rotation = turn;
                     }});
    // A usual one, and short bars under a text far wider than they are.
    const auto code128 = [turn](Text data, std::int32_t narrow, std::int32_t fontSize) {
      return [turn, data, narrow, fontSize](LabelObject& o) {
        o.body.kind = kKindBarcode;
        o.body.barcode().symbology = 33;
        o.body.barcode().data = data;
        o.body.barcode().options.narrowModule = narrow;
        o.body.barcode().font.size = fontSize;
        o.body.barcode().showText = true;
        o.body.barcode().rotation = turn;
      };
    };
    kinds.push_back({"Code 128 turned " + std::to_string(turn), code128("KV123456", 10, 9)});
    kinds.push_back({"Code 128 of a wide text turned " + std::to_string(turn), code128("WW", 2, 28)});
    kinds.push_back({"QR Code turned " + std::to_string(turn), [turn](LabelObject& o) {
                       o.body.kind = kKindBarcode2D;
                       o.body.barcode2D().symbology = kSymbologyQrCode;
                       o.body.barcode2D().data = "Partly shown";
                       o.body.barcode2D().moduleWidth = 10;
                       o.body.barcode2D().rotation = turn;
                     }});
    const int pictureTurn = turn == 270 ? -90 : turn;
    kinds.push_back({"picture turned " + std::to_string(pictureTurn), [pictureTurn, picture](LabelObject& o) {
                       o.body.kind = kKindPicture;
                       o.body.picture().source = kPictureEmbedded;
                       o.body.picture().pictureBytes = picture;
                       o.body.picture().rotation = pictureTurn;
                     }});
  }
  kinds.push_back({"paragraph", [](LabelObject& o) {
                     o.body.kind = kKindParagraph;
                     o.body.paragraph().lines = {"Line one", "Line two, a longer one"};
                   }});
  kinds.push_back({"rectangle of a wide pen", [](LabelObject& o) {
                     o.body.kind = kKindRectangle;
                     o.body.rectangle().penType = 1;
                     o.body.rectangle().borderWidth = 80;
                     o.body.rectangle().hatchStyle = 1;
                     o.body.rectangle().fillColour = 0x00FFFF;
                   }});
  kinds.push_back({"ellipse", [](LabelObject& o) {
                     o.body.kind = kKindEllipse;
                     o.body.ellipse().penType = 1;
                     o.body.ellipse().borderWidth = 40;
                     o.body.ellipse().hatchStyle = 3;
                   }});
  kinds.push_back({"diamond", [](LabelObject& o) {
                     o.body.kind = kKindDiamond;
                     o.body.diamond().penType = 1;
                     o.body.diamond().borderWidth = 30;
                   }});
  kinds.push_back({"gradient", [](LabelObject& o) { o.body.kind = kKindGradient; }});
  kinds.push_back({"line with arrow heads", [](LabelObject& o) {
                     o.body.kind = kKindLine;
                     o.body.line() = LineStyle{1, 30, 0, true, true, 1};
                   }});
  return kinds;
}

// Every kind and turn partly on the picture, across its right edge and
// across its bottom edge (most of it, a little, or only what reaches past
// its box, such as a barcode's text), at two zooms: the redraw, which leaves
// out what cannot reach the picture, gives the pixels that a picture large
// enough to hold every object whole gives there.
TEST_F(RedrawTest, ObjectsPartlyOnThePictureAreDrawnAsOnALargerOne) {
  Design_Canvases().Work().SetRecorder(nullptr);
  constexpr int kWidth = 1000, kHeight = 700;  // pixels
  const std::vector<ShownKind> kinds = EveryKindAndTurn();
  const float right = float(kWidth) * 2540 / 96, bottom = float(kHeight) * 2540 / 96;  // canvas units
  for (const double zoom : {1.0, 2.0}) {
    for (const float into : {850.0f, 400.0f, 30.0f, -10.0f, -150.0f}) {  // canvas units of the box on the picture
      SCOPED_TRACE("zoom " + std::to_string(zoom) + ", " + std::to_string(into) + " units of the box shown");
      TestDoc().labelObjects.Clear();
      TestDoc().viewZoom = zoom;
      // A column across the right edge, a row across the bottom edge.
      const auto add = [&](const ShownKind& kind, float x, float y) {
        LabelObject& o = Add(kKindRectangle, float(x / zoom), float(y / zoom), float((x + 900) / zoom),
                             float((y + 500) / zoom));
        kind.make(o);
      };
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        add(kinds[i], right - into, 200 + float(i) * (bottom - 1200) / float(kinds.size()));
        add(kinds[i], 200 + float(i) * (right - 1500) / float(kinds.size()), bottom - into);
      }
      ASSERT_TRUE(Design_Canvases().Resize(kWidth, kHeight));
      LabelEditor::Redraw(DesignView_Of(TestDoc()));
      const QImage shown = Design_Canvases().main.Image().copy();
      const int drawn = Redraw_State().objectsDrawn;
      ASSERT_TRUE(Design_Canvases().Resize(2 * kWidth, 2 * kHeight));
      LabelEditor::Redraw(DesignView_Of(TestDoc()));
      const QImage whole = Design_Canvases().main.Image().copy(0, 0, kWidth, kHeight);
      EXPECT_EQ(drawn, Redraw_State().objectsDrawn);
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Each object's neighbourhood on its edge, so a fault names its kind.
        const int rowTop = int((200 + float(i) * (bottom - 1200) / float(kinds.size())) * 96 / 2540) - 20;
        const int columnLeft = int((200 + float(i) * (right - 1500) / float(kinds.size())) * 96 / 2540) - 20;
        const QRect onRight(kWidth - 200, std::max(0, rowTop), 200, 60);
        const QRect onBottom(std::max(0, columnLeft), kHeight - 200, 60, 200);
        EXPECT_EQ(shown.copy(onRight), whole.copy(onRight)) << kinds[i].what << " across the right edge";
        EXPECT_EQ(shown.copy(onBottom), whole.copy(onBottom)) << kinds[i].what << " across the bottom edge";
      }
      EXPECT_EQ(shown, whole);
    }
  }
}

// A moved object's repaint draws again every object that meets what it
// covered and covers, those across the edges of that part too: the pixels
// are a whole redraw's.
TEST_F(RedrawTest, RepaintOfAMovedObjectDrawsWhatCrossesItsEdges) {
  Design_Canvases().Work().SetRecorder(nullptr);
  ASSERT_TRUE(Design_Canvases().Resize(1000, 700));
  const std::vector<ShownKind> kinds = EveryKindAndTurn();
  // The moved rectangle in the middle; every kind around it, each over one
  // of its edges in turn.
  LabelObject& moved = Add(kKindRectangle, 6000, 6000, 9000, 9000);
  moved.body.rectangle().hatchStyle = 1;
  moved.body.rectangle().fillColour = 0xFF00FF;
  const std::array<std::array<float, 2>, 4> across = {{{5400, 6500}, {8600, 7000}, {6500, 5700}, {7000, 8700}}};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::array<float, 2> at = across[i % 4];
    const float shift = float(i / 4) * 300;
    LabelObject& o = Add(kKindRectangle, at[0] + (i % 4 >= 2 ? shift - 1500 : 0),
                         at[1] + (i % 4 < 2 ? shift - 1500 : 0), at[0] + 900, at[1] + 500);
    *o.body.points.At(2) = {o.body.points.At(1)->x + 900, o.body.points.At(1)->y + 500};
    kinds[i].make(o);
  }
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const ObjectsDamage damage = LabelEditor::DamageOf(DesignView_Of(TestDoc()), {1});
  TestDoc().labelObjects.At(1)->body.points = {{6200, 6100}, {9100, 9050}};
  LabelEditor::RepaintChanged(DesignView_Of(TestDoc()), damage);
  ASSERT_LT(Redraw_State().objectsDrawn, TestDoc().labelObjects.Count());  // a repaint, not a whole redraw
  const QImage repaired = Design_Canvases().main.Image().copy();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_EQ(repaired, Design_Canvases().main.Image());
}

TEST(Barcode2DCache, WhatEachTestNotices) {
  using Test = int (*)(const Barcode2DSettings&);
  struct Case {
    const char* change;
    void (*apply)(Barcode2DSettings&);
    std::array<int, 10> expected;  // PDF data/size, QR, DM, Maxi, Micro
  };
  const Case cases[] = {
      {"nothing", [](Barcode2DSettings&) {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"data", [](Barcode2DSettings& s) { s.data = "x"; }, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
      {"module width", [](Barcode2DSettings& s) { s.moduleWidth = 2; }, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"pdf row height", [](Barcode2DSettings& s) { s.pdf417.rowHeight = 4; }, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"pdf columns", [](Barcode2DSettings& s) { s.pdf417.columns = 4; }, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"qr mask", [](Barcode2DSettings& s) { s.qrCode.mask = 3; }, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"dm scheme", [](Barcode2DSettings& s) { s.dataMatrix.encodation = 2; }, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
      {"maxi postal", [](Barcode2DSettings& s) { s.maxiCode.postalCode = "1"; }, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"maxi fixed flag", [](Barcode2DSettings& s) { s.maxiCode.fixedSize = true; }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"micro rows", [](Barcode2DSettings& s) { s.microPdf417.size.rows = 8; }, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"micro row height", [](Barcode2DSettings& s) { s.microPdf417.rowHeight = 3; }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  const Test tests[10] = {Barcode2DCache_Pdf417DataChanged,     Barcode2DCache_Pdf417SizeChanged,
                          Barcode2DCache_QrCodeDataChanged,     Barcode2DCache_QrCodeSizeChanged,
                          Barcode2DCache_DataMatrixDataChanged, Barcode2DCache_DataMatrixSizeChanged,
                          Barcode2DCache_MaxiCodeDataChanged,   Barcode2DCache_MaxiCodeSizeChanged,
                          Barcode2DCache_MicroPdf417DataChanged, Barcode2DCache_MicroPdf417SizeChanged};
  for (const Case& c : cases) {
    Barcode2DSettings s;
    c.apply(s);
    for (int t = 0; t < 10; ++t) EXPECT_EQ(tests[t](s), c.expected[t]) << c.change << " test " << t;
  }
}

TEST(Barcode2DExtent, TurnedSymbolSwapsSides) {
  const List<Text> rows{"2,-3,1", "6", "1,-5"};
  float r = 0, b = 0;
  Barcode2D_ExtentPdf417(10, 3, 0, rows, 100, 200, r, b);
  EXPECT_FLOAT_EQ(r, 100 + 6 * 25.4f);
  EXPECT_FLOAT_EQ(b, 200 + 3 * 25.4f * 3);
  Barcode2D_ExtentQr(10, 270, rows, 100, 200, r, b);
  EXPECT_FLOAT_EQ(r, 100 + 3 * 25.4f);
  EXPECT_FLOAT_EQ(b, 200 + 6 * 25.4f);
}

}  // namespace
}  // namespace kv
