#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>

#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "label_draw/preview_renderer.h"
#include "render_test_objects.h"
#include "test_support.h"
#include "build_paths.h"


namespace kv {
namespace {

class PreviewTest : public test::StateTest {
 protected:
  static LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
    return test::AddObject(kind, x1, y1, x2, y2);
  }
  static LabelPage Page(float w, float h, int shape, Colour background, int corner = 0) {
    LabelPage page;
    page.width = w;
    page.height = h;
    page.shape = shape;
    page.backgroundColour = background;
    page.hatchStyle = 1;
    page.cornerAngle = corner;
    return page;
  }
  static QImage Render(gdi::Canvas& canvas) { return gdi::Image_Decode(Preview_RenderLabel(DesignView_Of(TestDoc()), canvas)); }
};

TEST_F(PreviewTest, EmptyLabelIsItsOutlineAtTheLabelSize) {
  TestDoc().labelPage.width = 50;
  TestDoc().labelPage.height = 30;
  TestDoc().labelPage.shape = kShapeEllipse;
  TestDoc().labelPage.hatchStyle = 1;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  gdi::Canvas canvas;
  const QImage image = Render(canvas);
  EXPECT_EQ(image.width(), Units_Convert(5000, 1));
  EXPECT_EQ(image.height(), Units_Convert(3000, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(218, 223, 217));
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
  TestDoc().labelPage.shape = 9;  // unknown shape: background alone
  EXPECT_EQ(Render(canvas).pixel(image.width() / 2, image.height() / 2), qRgb(218, 223, 217));
}

TEST_F(PreviewTest, HostileLabelSizeIsClamped) {
  TestDoc().labelPage.width = 1e9f;
  TestDoc().labelPage.height = -5;
  gdi::Canvas canvas;
  const QImage image = Render(canvas);
  EXPECT_LE(image.width(), 16384);
  EXPECT_EQ(image.height(), 1);
}

TEST_F(PreviewTest, HiddenObjectsLeaveNothingNoPrintOnesAreDrawn) {
  TestDoc().labelPage = Page(20, 20, kShapeRectangle, 0xFFFFFF);
  LabelObject& hidden = Add(kKindRectangle, 0, 0, 1000, 2000);
  hidden.hidden = true;
  hidden.body.rectangle() = RectangleStyle{{1, 0, 0, 0x0000FF, 1, 0}};
  LabelObject& noPrint = Add(kKindRectangle, 1000, 0, 2000, 2000);
  noPrint.noPrint = true;
  noPrint.body.rectangle() = RectangleStyle{{1, 0, 0, 0x00FF00, 1, 0}};
  gdi::Canvas canvas;
  const QImage image = Render(canvas);
  EXPECT_EQ(image.pixel(15, 30), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(55, 30), qRgb(0, 255, 0));
}

// A dashed line whose ends lie as far out as a label can put them: drawing
// walks only the label's own pixels, and the line still crosses the label.
TEST_F(PreviewTest, DashedLineWithFarEndsDrawsItsVisiblePart) {
  TestDoc().labelPage = Page(20, 20, kShapeRectangle, 0xFFFFFF);
  LabelObject& line = Add(kKindLine, -1e12f, -1e12f, 1e12f, 1e12f);
  line.body.line().penType = 2;
  gdi::Canvas canvas;
  const QImage image = Render(canvas);
  int dark = 0;
  for (int i = 0; i < std::min(image.width(), image.height()); ++i) dark += qGray(image.pixel(i, i)) < 128;
  EXPECT_GT(dark, 10);
}

// Sizes, angles and spacings at the limits of their types draw (or leave
// their placeholder) without undefined arithmetic; the sanitizer build stops
// at any.
TEST_F(PreviewTest, ValuesAtTheirLimitsDraw) {
  TestDoc().labelPage = Page(20, 20, kShapeRectangle, 0xFFFFFF);
  LabelObject& text = Add(kKindText, -3e38f, 100, 3e38f, 900);
  text.body.text().content = "AB12";
  text.body.text().size = 3e38f;
  text.body.text().rotation = 2147483647;
  text.body.text().charWidth = 2147483647;
  text.body.text().charHeight = -2147483647;
  text.body.text().spacing = 2147483647;
  LabelObject& turned = Add(kKindText, 0, 0, 1000, 1000);
  turned.body.text().content = "x";
  turned.body.text().rotation = -2147483647 - 1;
  LabelObject& picture = Add(kKindPicture, 100, 100, 1900, 1900);
  picture.body.picture().source = kPictureEmbedded;
  picture.body.picture().pictureBytes = "not a picture";
  gdi::Canvas canvas;
  const QImage image = Render(canvas);
  EXPECT_FALSE(image.isNull());
}

// Paragraphs whose boxes reach far beyond the label, as a damaged or hostile
// file can state them, draw what the label shows of them at the cost of the
// label: the picture is the one of boxes cut at the label, and ten of them
// draw in well under the 10 s stated here (before: every box composed on a
// picture of 16 million pixels, copied twice).
TEST_F(PreviewTest, ParagraphsFarLargerThanTheLabelDrawTheirVisiblePart) {
  const auto draw = [this](float x1, float y1, float x2, float y2) {
    TestDoc().labelObjects.Clear();
    TestDoc().labelPage = Page(30, 20, kShapeRectangle, 0xFFFFFF);
    for (int i = 0; i < 10; ++i) {
      LabelObject& para = Add(kKindParagraph, x1 + 40 * i, y1 + 30 * i, x2, y2);
      para.body.paragraph().lines = {"Line one", test::Gbk("第二行"), "3", "4", "5", "6", "7", "8"};
      para.body.paragraph().backColour = kNoColour;
    }
    gdi::Canvas canvas;
    return Render(canvas).convertToFormat(QImage::Format_RGB32);
  };
  const struct {
    const char* name;
    float x1, y1;
  } cases[] = {{"inside the label", 100, 100}, {"starting above and left of it", -700, -250}};
  for (const auto& c : cases) {
    const QImage cut = draw(c.x1, c.y1, 3500, 2500);
    const auto start = std::chrono::steady_clock::now();
    const QImage huge = draw(c.x1, c.y1, 3e7f, 3e7f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << c.name;
    int ink = 0;
    for (int y = 0; y < cut.height(); ++y)
      for (int x = 0; x < cut.width(); ++x) ink += qGray(cut.pixel(x, y)) < 128;
    EXPECT_GT(ink, 50) << c.name;
    EXPECT_TRUE(huge == cut) << c.name;
  }
}

// A label with one object of every kind, compared with the stored picture.
// KV_UPDATE_GOLDEN=1 writes the picture instead.
TEST_F(PreviewTest, EveryKindMatchesTheGoldenPicture) {
  TestDoc().labelPage = Page(60, 40, kShapeRoundedRectangle, 0xF0F0F0, 20);
  Add(kKindLine, 200, 200, 2000, 400).body.line() = LineStyle{1, 2, 0x800000, true, true, 1};
  Add(kKindEllipse, 200, 600, 1200, 1200).body.ellipse() = ShapeStyle{1, 1, 0, 0x00FFFF, 1, 0};
  Add(kKindRectangle, 1400, 600, 2400, 1200).body.rectangle() = RectangleStyle{{2, 0, 0xFF0000, kNoColour, 4, 0x008000}, true, 200};
  LabelObject& g = Add(kKindGradient, 2600, 600, 3600, 1200);
  g.body.gradient().colours = {0x0000FF, 0xFFFF00};
  g.body.gradient().direction = 3;
  Add(kKindDiamond, 3800, 600, 4800, 1200).body.diamond() = ShapeStyle{1, 1, 0, 0xFF00FF, 1, 0};
  LabelObject& para = Add(kKindParagraph, 200, 1400, 2000, 2000);
  para.body.paragraph().lines = {"Para", "graph"};
  para.body.paragraph().backColour = kNoColour;
  LabelObject& pic = Add(kKindPicture, 2200, 1400, 2800, 2000);
  pic.body.picture().source = kPictureLinked;
  pic.body.picture().path = "/missing/picture.png";
  pic.body.picture().transparentColour = kNoColour;
  LabelObject& bc = Add(kKindBarcode, 3000, 1400, 4800, 2000);
  bc.body.barcode().symbology = 33;
  bc.body.barcode().data = "KV123";
  bc.body.barcode().options.narrowModule = 10;
  bc.body.barcode().options.ratio = 2;
  bc.body.barcode().backgroundColour = 0xFFFFFF;
  bc.body.barcode().dataKind = kBarcodeField;
  Add(kKindDataSource, 5000, 200, 5500, 700);
  LabelObject& text = Add(kKindText, 200, 2200, 201, 2700);
  text.body.text().content = "Text 123";
  text.body.text().charHeight = 400;
  text.body.text().backColour = kNoColour;
  text.body.text().sourceMode = kTextPrintInput;
  const int textIndex = TestDoc().labelObjects.Count();
  Add(kKindTable, 0, 0, 6000, 4000);
  LabelObject& curve = Add(kKindCurve, 0, 0, 0, 0);
  curve.body.curve() = CurveShape{1, 1, 0x0000FF, {{3000, 2300}, {3500, 2800}, {4000, 2300}}, 4};
  LabelObject& poly = Add(kKindPolygon, 0, 0, 0, 0);
  poly.body.polygon() = PolygonShape{{{4400, 2300}, {5600, 2300}, {5000, 3200}}, 1, 1, 0, 0xC0C0C0, 1, 0};
  LabelObject& qr = Add(kKindBarcode2D, 200, 3000, 800, 3600);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "QR";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  qr.body.barcode2D().moduleColour = 0;
  qr.body.barcode2D().dataKind = kBarcodePrintInput;
  LabelObject& dm = Add(kKindBarcode2D, 1200, 3000, 2400, 3600);
  dm.body.barcode2D().symbology = kSymbologyDataMatrix;  // no data: the failure frame

  gdi::Canvas canvas;
  const QImage image = Render(canvas).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.width(), Units_Convert(6000, 1));
  ASSERT_EQ(image.height(), Units_Convert(4000, 2));
  // Text objects' boxes are fitted to their text in the label itself.
  EXPECT_GT(Objects_At(TestDoc(), textIndex)->body.points.At(2)->x, 201);

  const std::string golden = kv::test::Source("tests/label_draw/golden/preview_every_kind.png");
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
    GTEST_SKIP() << "golden picture written";
  }
  QImage expected(QString::fromStdString(golden));
  ASSERT_FALSE(expected.isNull()) << golden;
  expected = expected.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), image.size());
  // Glyph rasterising may differ slightly between font builds: a few pixels
  // may differ, the rest must match.
  int differing = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48)
        ++differing;
    }
  EXPECT_LT(differing, image.width() * image.height() / 100);
}

}  // namespace
}  // namespace kv
