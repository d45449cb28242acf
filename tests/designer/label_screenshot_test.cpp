// Screenshots of a label holding every kind of object, the turnable ones at
// 0, 90, 180 and 270 degrees, drawn by the design-canvas redraw and by the
// label preview with the real barcode drawing, compared with stored pictures
// at a tolerance. KV_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "designer_core/page_drawing.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "label_draw/label_redraw.h"
#include "label_objects.h"
#include "test_support.h"
#include "build_paths.h"
#include "model/design_view.h"

namespace kv {
namespace {

struct PageServices : RedrawServices {
  void DrawLabelOutline(gdi::Canvas& work, const DesignView&) override {
    work.Clear(0xF0F0F0);
    PageView_DrawLabelPage(TestDoc(), work);
  }
  std::array<float, 2> GetScrollOrigin() override { return {0, 0}; }
};

LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  return test::Label_AddObject(kind, x1, y1, x2, y2);
}

Bytes SmallPicture() {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(0, 0, 12, 8, Qt::red);  // the top left quarter marks the turn
  p.fillRect(12, 8, 12, 8, Qt::blue);
  p.end();
  return gdi::Image_ToBmp24(image);
}

// Every kind; the texts, barcodes and the picture turned by rotation.
// Returns the indexes of the turned texts.
std::vector<int> BuildLabel(int rotation) {
  TestDoc().labelObjects.Clear();
  TestDoc().labelPage = LabelPage{};
  TestDoc().labelPage.width = 100;
  TestDoc().labelPage.height = 70;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  Add(kKindLine, 300, 300, 2500, 600).body.line() = LineStyle{1, 2, 0x800000, true, true, 1};
  Add(kKindEllipse, 300, 800, 1300, 1400).body.ellipse() = ShapeStyle{1, 1, 0, 0x00FFFF, 1, 0};
  Add(kKindRectangle, 1500, 800, 2500, 1400).body.rectangle() =
      RectangleStyle{{1, 1, 0xFF0000, kNoColour, 3, 0x008000}, true, 200, 200};
  LabelObject& gradient = Add(kKindGradient, 2700, 800, 3700, 1400);
  gradient.body.gradient().colours = {0x0000FF, 0xFFFF00};
  gradient.body.gradient().direction = 2;
  Add(kKindDiamond, 3900, 800, 4900, 1400).body.diamond() = ShapeStyle{1, 1, 0, 0xFF00FF, 1, 0};
  Add(kKindCurve, 0, 0, 0, 0).body.curve() = CurveShape{1, 1, 0x0000FF, {{5100, 1400}, {5500, 800}, {5900, 1400}}, 4};
  Add(kKindPolygon, 0, 0, 0, 0).body.polygon() =
      PolygonShape{{{6100, 800}, {7100, 800}, {6600, 1400}}, 1, 1, 0, 0xC0C0C0, 1, 0};
  LabelObject& paragraph = Add(kKindParagraph, 7300, 300, 9500, 1400);
  paragraph.body.paragraph().lines = {"Para", Text_Utf8ToGbk("段落")};
  paragraph.body.paragraph().backColour = kNoColour;
  Add(kKindDataSource, 9000, 1600, 9600, 2200);
  Add(kKindTable, 0, 0, 100, 100);
  LabelObject& picture = Add(kKindPicture, 300, 5600, 1100, 6400);
  picture.body.picture().source = kPictureEmbedded;
  picture.body.picture().pictureBytes = SmallPicture();
  picture.body.picture().transparentColour = kNoColour;
  picture.body.picture().rotation = rotation == 270 ? -90 : rotation;

  std::vector<int> texts;
  // Texts of 12, 14 and 16 pixels (charHeight in hundredths of a millimetre)
  // and the 18-point serial text, each in its own corner of the label.
  const float textsAt[4][2] = {{300, 1700}, {300, 2400}, {300, 3100}, {300, 3900}};
  const std::int32_t heights[4] = {318, 370, 423, 635};
  const char* contents[4] = {"中文标签，测试「全角」字符", "中文标签，测试「全角」字符", "中文标签，测试「全角」字符",
                             "NO.000001号"};
  for (int i = 0; i < 4; ++i) {
    float x = textsAt[i][0], y = textsAt[i][1];
    if (rotation == 90 || rotation == 270) {
      x = 300 + i * 900.0f;
      y = 1700;
    }
    LabelObject& t = Add(kKindText, x, y, x + 4000, y + 700);
    t.body.text().content = Text_Utf8ToGbk(contents[i]);
    t.body.text().font.face = Text_Utf8ToGbk("黑体");
    t.body.text().charHeight = heights[i];
    t.body.text().backColour = kNoColour;
    t.body.text().rotation = rotation;
    texts.push_back(TestDoc().labelObjects.Count());
  }
  LabelObject& barcode = Add(kKindBarcode, 5000, 2400, 8200, 3600);
  BarcodeSettings& b = barcode.body.barcode();
  test::Barcode_SetEan13(b, 10);
  b.rotation = rotation;
  if (rotation == 90 || rotation == 270) barcode.body.points = {LabelPoint{5000, 2400}, LabelPoint{6200, 5600}};
  LabelObject& qr = Add(kKindBarcode2D, 8400, 4000, 9400, 5000);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "Korvant";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  qr.body.barcode2D().rotation = rotation;
  TestDoc().currentObjectIndex = 0;
  return texts;
}

int InkInside(const QImage& image, const LabelObject& o, double unitsPerPixel, std::array<float, 2> offset) {
  const LabelPoint& a = *o.body.points.At(1);
  const LabelPoint& z = *o.body.points.At(2);
  int ink = 0;
  for (int y = int((a.y + offset[1]) / unitsPerPixel); y < int((z.y + offset[1]) / unitsPerPixel); ++y)
    for (int x = int((a.x + offset[0]) / unitsPerPixel); x < int((z.x + offset[0]) / unitsPerPixel); ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 100) ++ink;
  return ink;
}

// Share of pixels whose colour channels differ by more than 48 in sum.
double ShareBeyondColourDistance(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48)
        ++differing;
    }
  return double(differing) / (double(a.width()) * a.height());
}

void ExpectGolden(const QImage& image, const std::string& name) {
  const QString golden = QString::fromStdString(kv::test::Source("tests/designer/golden/" + name));
  if (qEnvironmentVariableIsSet("KV_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(golden));
    return;
  }
  const QImage expected(golden);
  ASSERT_FALSE(expected.isNull()) << "golden picture missing: " << name;
  EXPECT_LT(ShareBeyondColourDistance(image, expected.convertToFormat(QImage::Format_RGB32)), 0.01) << name;
}

class LabelScreenshots : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    TestDoc().labelOpen = true;
    state().labelOrigin = {0, 0};
    Redraw_SetServices(&services_);
    Design_Canvases().Resize(400, 280);
  }
  void TearDown() override {
    Redraw_SetServices(nullptr);
    StateTest::TearDown();
  }
  PageServices services_;
};

TEST_F(LabelScreenshots, EveryKindAtTheFourRotations) {
  const double unitsPerPixel = 2540.0 / 96.0;
  for (int rotation : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotation);
    const std::vector<int> texts = BuildLabel(rotation);
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    const QImage canvas = Design_Canvases().main.Image().convertToFormat(QImage::Format_RGB32);
    // Every turned text stands inside its fitted box, as long as its text
    // one way and as wide as its characters are high the other.
    for (int index : texts) {
      const LabelObject& t = *Objects_At(TestDoc(), index);
      const float along = rotation == 90 || rotation == 270 ? t.body.points.At(2)->y - t.body.points.At(1)->y
                                                            : t.body.points.At(2)->x - t.body.points.At(1)->x;
      const float across = rotation == 90 || rotation == 270 ? t.body.points.At(2)->x - t.body.points.At(1)->x
                                                             : t.body.points.At(2)->y - t.body.points.At(1)->y;
      EXPECT_GT(along, 2 * across) << index;
      if (rotation == 90 || rotation == 270) { EXPECT_LT(across, 1.3f * float(t.body.text().charHeight)) << index; }
      EXPECT_GT(InkInside(canvas, t, unitsPerPixel, Redraw_State().offset), 60) << "text " << index;
    }
    ExpectGolden(canvas, "rotation_" + std::to_string(rotation) + "_canvas.png");
  }
}

// The design canvas keeps each symbol's fill under the name of its kept
// rectangles. A symbol redrawn unchanged shows the pixels its first drawing
// showed; one whose data or colours change shows its own, and back again the
// first ones.
TEST_F(LabelScreenshots, SymbolsRedrawnFromTheirKeptFillsShowTheirOwnPixels) {
  BuildLabel(0);
  LabelObject& qr = *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
  LabelObject& linear = *Objects_At(TestDoc(), TestDoc().labelObjects.Count() - 1);
  ASSERT_EQ(qr.body.kind, kKindBarcode2D);
  ASSERT_EQ(linear.body.kind, kKindBarcode);
  const struct {
    const char* change;
    void (*apply)(LabelObject& qr, LabelObject& linear, bool changed);
  } cases[] = {
      {"the QR code's data",
       [](LabelObject& q, LabelObject&, bool changed) { q.body.barcode2D().data = changed ? "Korvant 2" : "Korvant"; }},
      {"the QR code's background",
       [](LabelObject& q, LabelObject&, bool changed) {
         q.body.barcode2D().backgroundColour = changed ? 0x00FFFF : 0xFFFFFF;
       }},
      {"the QR code's modules' colour",
       [](LabelObject& q, LabelObject&, bool changed) { q.body.barcode2D().moduleColour = changed ? 0x0000C0 : 0; }},
      {"the linear barcode's data",
       [](LabelObject&, LabelObject& l, bool changed) { l.body.barcode().data = changed ? "590123412346" : "690123456789"; }},
  };
  const auto redrawn = [] {
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    return Design_Canvases().main.Image().copy();
  };
  linear.body.barcode().data = "690123456789";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply(qr, linear, false);
    // Drawn first from the rectangles, then from the fills kept under their names.
    const QImage before = redrawn();
    EXPECT_EQ(redrawn(), before);
    EXPECT_EQ(redrawn(), before);
    c.apply(qr, linear, true);
    const QImage after = redrawn();
    EXPECT_NE(after, before);
    EXPECT_EQ(redrawn(), after);
    EXPECT_EQ(redrawn(), after);
    c.apply(qr, linear, false);
    EXPECT_EQ(redrawn(), before);
  }
}

}  // namespace
}  // namespace kv
