// The kind drawers' geometry on the recording target: shapes, texts at every
// rotation, two-dimensional symbols and linear barcodes, both drivers.
#include <gtest/gtest.h>

#include <cmath>

#include "model/app_services.h"
#include "output/label_engine.h"
#include "output/print_units.h"
#include "output_test_support.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/hatch_patterns.h"

namespace kv {
namespace {

// The designed width of a text, as the drawers take it from the walk of its
// characters' places.
std::int32_t DesignedWidth(const FontSpec& font, const Text& text, std::int32_t height, const FontDetails& details) {
  std::int32_t width = 0;
  Text_SpacedOffsets(font, text, 0, height, 0, details, 0, &width);
  return width;
}

using test::Add;
using Args = std::vector<std::int64_t>;

class KindGeometryTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    test::Label() = {};
    test::PlainLabel();
  }
};

TEST_F(KindGeometryTest, LinesPensAndArrowHeads) {
  LabelObject& line = Add(kKindLine, 0, 0, 1000, 0);
  line.body.line() = LineStyle{.penType = 2, .width = 5, .colour = 0x112233, .startArrow = true, .arrowSize = 2};
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  const auto polygons = test::Records_Of(printer->Records(), "Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].args[0], 1000);  // the head arrow's tip is the second point
  EXPECT_EQ(polygons[0].args[1], 0);
  // A dashed pen is drawn thin whatever its width; the arrow is filled in the
  // pen colour and outlined one printer unit wide.
  const auto& records = printer->Records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].op == "Line") { EXPECT_EQ(printer->StyleAt(i).penWidth, 0); }
    if (records[i].op == "Polygon") {
      EXPECT_EQ(printer->StyleAt(i).brushColour, 0x112233u);
      EXPECT_EQ(printer->StyleAt(i).penWidth, 1);
    }
  }
  // Arrow of size 2: 20 design pixels long.
  const int s = Units_Convert(20, 3);
  EXPECT_NEAR(double(polygons[0].args[2]), 1000.0 - s, 1);

  line.body.line().penType = 1;
  line.body.line().startArrow = false;
  line.body.line().endArrow = true;
  printer->Clear();
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  EXPECT_EQ(test::Records_Of(printer->Records(), "Polygon").at(0).args[0], 0);  // the tail arrow's tip is the first point
  for (std::size_t i = 0; i < printer->Records().size(); ++i)
    if (printer->Records()[i].op == "Line") { EXPECT_EQ(printer->StyleAt(i).penWidth, Units_Convert(5, 3)); }
}

TEST_F(KindGeometryTest, ShapesOnBothDrivers) {
  LabelObject& round = Add(kKindRectangle, 1000, 1000, 3000, 2000);
  round.body.rectangle().penType = 1;
  round.body.rectangle().rounded = true;
  round.body.rectangle().cornerSize = 500;
  round.body.rectangle().hatchStyle = 1;
  round.body.rectangle().fillColour = kNoColour;
  Add(kKindDiamond, 0, 0, 1001, 501).body.diamond().hatchStyle = 3;
  LabelObject& poly = Add(kKindPolygon, 0, 0, 100, 100);
  poly.body.polygon().vertices = {{100, 100}, {1100, 100}, {600, 900}};
  LabelObject& grad = Add(kKindGradient, 100, 200, 1100, 700);
  grad.body.gradient().direction = 5;
  grad.body.gradient().colours = {0x0000FF, 0xFF0000};
  for (bool pixel : {false, true}) {
    test::RecordedTarget printer(true, pixel, 203);
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
    auto D = [&](double v) { return std::int64_t(test::JobUnits().ToDevice(v)); };
    EXPECT_EQ(test::Records_Of(printer->Records(), "RoundRect").at(0).args, (Args{D(1000), D(1000), D(3000), D(2000), D(500), D(500)}));
    EXPECT_EQ(test::Records_Of(printer->Records(), "Polygon").at(0).args, (Args{D(500), 0, D(1001), D(250), D(500), D(501), 0, D(250)}));
    EXPECT_EQ(test::Records_Of(printer->Records(), "Polygon").at(1).args, (Args{D(100), D(100), D(1100), D(100), D(600), D(900)}));
    const auto g = test::Records_Of(printer->Records(), "GradientRect").at(0).args;
    EXPECT_EQ(g, (Args{D(100), D(200), D(1100) - D(100), D(700) - D(200), 5, 0x0000FF, 0xFF0000}));
  }
  // Under the standard driver the diamond has the box's own edge midpoints.
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  EXPECT_EQ(test::Records_Of(printer->Records(), "Polygon").at(0).args, (Args{500, 0, 1001, 250, 500, 501, 0, 250}));
  // The hatched diamond is drawn in hatch 3 over its fill colour; the hollow
  // rounded rectangle has no brush.
  const auto& r = printer->Records();
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i].op == "RoundRect") { EXPECT_EQ(printer->StyleAt(i).brushType, 0); }
    if (r[i].op == "Polygon" && r[i].args.size() == 8) { EXPECT_EQ(printer->StyleAt(i).brushType, 3); }
  }
}

TEST_F(KindGeometryTest, CurvesMoveWithTheirObject) {
  LabelObject& curve = Add(kKindCurve, 100, 100, 900, 900);
  curve.body.curve().points = {{100, 100}, {500, 900}, {900, 100}};
  curve.body.curve().roughness = 100;
  curve.body.curve().penType = 1;
  test::RecordedTarget canvas(false, false);
  // Drawn by a one-object drawer at its own first point, as the label drawer draws it.
  ASSERT_EQ(PrintEngine::DrawObjectOnCanvas(test::Label().On(*canvas), 1, 100, 100), 1);
  const auto alone = test::Records_Of(canvas->Records(), "Line");
  canvas->Clear();
  test::Label().cellX = test::Label().cellY = 0;
  ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*canvas)), 1);
  EXPECT_EQ(test::Records_Of(canvas->Records(), "Line"), alone);
  EXPECT_EQ(alone.size(), 7u);  // 8 points after two passes
  EXPECT_EQ(curve.body.curve().points.At(1)->x, 100);  // the listed object keeps its points
}

TEST_F(KindGeometryTest, TextsStartAtTheirRotationsCornerAndGrowAlongIt) {
  struct Case {
    int rotation;
    int dx, dy;  // advance direction
  };
  for (bool pixel : {false, true}) {
    for (const Case& c : {Case{0, 1, 0}, Case{90, 0, 1}, Case{180, -1, 0}, Case{270, 0, -1}}) {
      TestDoc().labelObjects.Clear();
      LabelObject& text = Add(kKindText, 1000, 1000, 1200, 1300);
      TextSettings& ts = text.body.text();
      ts.content = test::Gbk("AB中文");
      ts.rotation = c.rotation;
      ts.charHeight = 300;
      ts.backColour = kNoColour;
      ts.fontDetails.faceBytes = test::Gbk("宋体");
      test::RecordedTarget printer(true, pixel, 300);
      test::Label().cellX = test::Label().cellY = 0;
      ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
      const auto out = test::Records_Of(printer->Records(), "TextOut");
      ASSERT_EQ(out.size(), 4u) << "two-byte characters stay whole";
      EXPECT_EQ(out[2].text, test::Gbk("中"));
      const auto font = test::Records_Of(printer->Records(), "Font").at(0).args;
      EXPECT_EQ(font[1], test::JobUnits().ToDevice(300));
      const int angle = c.rotation == 90 ? 2700 : c.rotation == 270 ? 900 : c.rotation * 10;
      EXPECT_EQ(font[2], angle) << c.rotation;
      // The box grows from the first point by the designed width along the text.
      const int x1 = test::JobUnits().ToDevice(1000), y1 = test::JobUnits().ToDevice(1000);
      const int startX = (c.rotation == 90 || c.rotation == 180) ? -1 : x1;
      const int startY = (c.rotation == 180 || c.rotation == 270) ? -1 : y1;
      if (startX >= 0) { EXPECT_EQ(out[0].args[0], startX) << c.rotation << " " << pixel; }
      if (startY >= 0) { EXPECT_EQ(out[0].args[1], startY) << c.rotation << " " << pixel; }
      const std::int64_t ax = out[3].args[0] - out[0].args[0], ay = out[3].args[1] - out[0].args[1];
      EXPECT_EQ(ax > 0 ? 1 : ax < 0 ? -1 : 0, c.dx) << c.rotation;
      EXPECT_EQ(ay > 0 ? 1 : ay < 0 ? -1 : 0, c.dy) << c.rotation;
      if (c.rotation == 90) { EXPECT_EQ(out[0].args[0], test::JobUnits().ToDevice(1200)); }  // top-right corner
    }
  }
}

TEST_F(KindGeometryTest, PrintedTextSpansItsDesignedWidth) {
  LabelObject& text = Add(kKindText, 0, 0, 100, 300);
  TextSettings& ts = text.body.text();
  ts.content = "WIDE TEXT";
  ts.charHeight = 300;
  ts.backColour = kNoColour;
  test::RecordedTarget printer(true, true, 203);
  test::Label().cellX = test::Label().cellY = 0;
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  const auto out = test::Records_Of(printer->Records(), "TextOut");
  ASSERT_EQ(out.size(), 9u);
  const std::int32_t designed =
      DesignedWidth(ts.font, ts.content, 300, ts.fontDetails);
  // The last character ends within a dot or two per gap of the designed width.
  const int last = printer->TextWidth("T");
  EXPECT_NEAR(double(out.back().args[0] + last), double(test::JobUnits().ToDevice(designed)), 9.0);
}

// A page header's one object keeps the edge its alignment names where the
// header placed the object: the right edge (2) or the centre (1) of the
// designed box, whatever the width of the text or of a paragraph's line.
TEST_F(KindGeometryTest, AHeaderObjectKeepsTheEdgeItsAlignmentNames) {
  const Text line = "WIDE TEXT HERE";
  for (int kind : {kKindText, kKindParagraph}) {
    for (int alignment : {0, 1, 2}) {
      TestDoc().labelObjects.Clear();
      TestDoc().printSettings.pageHeader.alignment = alignment;
      LabelObject& o = Add(kind, 1000, 1000, 2000, 1300);
      o.body.text().content = line;
      o.body.text().charHeight = 300;
      o.body.text().backColour = kNoColour;
      o.body.paragraph().lines = {line};
      test::RecordedTarget canvas(false, false);
      ASSERT_EQ(PrintEngine::DrawObjectOnCanvas(test::Label().On(*canvas), 1, 2000, 500), 1);
      const auto out = test::Records_Of(canvas->Records(), "TextOut");
      ASSERT_FALSE(out.empty());
      // The text's own width: as laid out for a text, the target's measure
      // in the paragraph's style (still in force) for a paragraph line.
      const double width = kind == kKindText ? DesignedWidth(o.body.text().font, line, 300, o.body.text().fontDetails)
                                             : canvas->TextWidth(line);
      const double over = width - 1000;
      const double shift = alignment == 2 ? std::trunc(over) : alignment == 1 ? std::trunc(over / 2) : 0;
      EXPECT_EQ(out[0].args[0], std::int64_t(2000 - shift)) << kind << " " << alignment;
      EXPECT_EQ(out[0].args[1], 500) << kind << " " << alignment;
    }
  }
}

// Content typed at print time is framed half a millimetre outside its box
// on the preview, never on the printer; fixed content has no frame.
TEST_F(KindGeometryTest, ContentTypedAtPrintIsFramedOnThePreviewOnly) {
  struct Case {
    int kind;
    bool typed;
  };
  for (const Case& c : {Case{kKindText, true}, Case{kKindParagraph, true}, Case{kKindText, false},
                        Case{kKindParagraph, false}}) {
    for (bool printer : {false, true}) {
      TestDoc().labelObjects.Clear();
      LabelObject& o = Add(c.kind, 1000, 1000, 3000, 1300);
      o.body.text().content = "TYPED";
      o.body.text().printInput.value = "TYPED";
      o.body.text().sourceMode = c.typed ? kTextPrintInput : kTextFixed;
      o.body.paragraph().lines = {"TYPED"};
      o.body.paragraph().printInput.value = "TYPED";
      o.body.paragraph().dataMode = c.typed ? kParagraphPrintInput : kParagraphFixed;
      test::RecordedTarget target(printer, false);
      test::Label().cellX = test::Label().cellY = 0;
      const LabelContext label = test::Label().On(*target);
      ASSERT_EQ(printer ? PrintEngine::PrintLabel(label) : PrintEngine::DrawLabelOnCanvas(label), 1);
      const auto frames = test::Records_Of(target->Records(), "Rectangle");
      const bool framed = c.typed && !printer;
      ASSERT_EQ(frames.size(), framed ? 1u : 0u) << c.kind << " " << c.typed << " " << printer;
      if (!framed) continue;
      // The text's box: its first point and, for a text, as long as the text.
      const std::int64_t right =
          c.kind == kKindText ? 1000 + DesignedWidth(o.body.text().font, "TYPED", 0, o.body.text().fontDetails)
                              : 3000;
      EXPECT_EQ(frames[0].args, (Args{950, 950, right + 50, 1350})) << c.kind;
      const auto& records = target->Records();
      for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].op == "Rectangle") {
          EXPECT_EQ(target->StyleAt(i).penType, 3);
          EXPECT_EQ(target->StyleAt(i).penColour, 0x0000FFu);
          EXPECT_EQ(target->StyleAt(i).brushType, 0);
        }
    }
  }
}

TEST_F(KindGeometryTest, TwoDimensionalModulesByDriverAndRotation) {
  LabelObject& qr = Add(kKindBarcode2D, 1000, 1000, 4000, 4000);
  Barcode2DSettings& bc = qr.body.barcode2D();
  bc.symbology = kSymbologyQrCode;
  bc.data = "KORVANT";
  bc.moduleWidth = 10;
  bc.moduleColour = 0;
  bc.backgroundColour = kNoColour;
  bc.qrCode.mask = -1;
  test::Label().cellX = test::Label().cellY = 0;
  for (bool pixel : {false, true}) {
    for (int rotation : {0, 90, 180, 270}) {
      bc.rotation = rotation;
      test::RecordedTarget printer(true, pixel, 203);
      ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
      const auto rects = test::Records_Of(printer->Records(), "FillRect");
      ASSERT_FALSE(rects.empty());
      // A 10 mil module is 2 dots at 203 dpi under either driver: a symbol
      // on a printer is drawn in the device's dots.
      const Args& first = rects[0].args;
      const std::int64_t side = std::min(std::abs(first[2] - first[0]), std::abs(first[3] - first[1]));
      EXPECT_EQ(side, 2) << rotation << " " << pixel;
      // The first module (a finder corner, dark) sits at the rotation's
      // corner of the box, at its nearest dot.
      const PrintUnits dots{true, 203, 0};
      const std::int64_t x1 = dots.ToDevice(1000), y1 = dots.ToDevice(1000);
      const std::int64_t x2 = dots.ToDevice(4000), y2 = dots.ToDevice(4000);
      const std::int64_t cx = (rotation == 90 || rotation == 180) ? x2 : x1;
      const std::int64_t cy = (rotation == 180 || rotation == 270) ? y2 : y1;
      EXPECT_TRUE(first[0] == cx || first[2] == cx) << rotation << " " << pixel;
      EXPECT_TRUE(first[1] == cy || first[3] == cy) << rotation << " " << pixel;
    }
  }
}

TEST_F(KindGeometryTest, TinyModulesUnderThePixelDriverAreOneDot) {
  LabelObject& dm = Add(kKindBarcode2D, 0, 0, 1000, 1000);
  Barcode2DSettings& bc = dm.body.barcode2D();
  bc.symbology = kSymbologyDataMatrix;
  bc.data = "12345";
  bc.moduleWidth = 1;  // far below one dot
  bc.dataMatrix.size = kDataMatrixAutoSquare;
  bc.backgroundColour = kNoColour;
  test::RecordedTarget printer(true, true, 203);
  test::Label().cellX = test::Label().cellY = 0;
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  const auto rects = test::Records_Of(printer->Records(), "FillRect");
  ASSERT_FALSE(rects.empty());
  for (const auto& r : rects) EXPECT_GE(std::abs(r.args[2] - r.args[0]), 1);
}

TEST_F(KindGeometryTest, MaxiCodeBullsEyeSide) {
  LabelObject& mc = Add(kKindBarcode2D, 1000, 1000, 4000, 4000);
  Barcode2DSettings& bc = mc.body.barcode2D();
  bc.symbology = kSymbologyMaxiCode;
  bc.moduleWidth = 29.742f;
  bc.maxiCode.mode = "2";
  bc.maxiCode.postalCode = "152382802";
  bc.maxiCode.countryCode = "840";
  bc.maxiCode.serviceClass = "001";
  bc.maxiCode.secondaryMessage = "Hello world";
  bc.data = "Hello world";
  bc.backgroundColour = kNoColour;
  test::Label().cellX = test::Label().cellY = 0;
  for (auto [rotation, above] : {std::pair{90, true}, {270, false}}) {
    bc.rotation = rotation;
    test::RecordedTarget printer(true, false);
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
    const auto rings = test::Records_Of(printer->Records(), "Ellipse");
    ASSERT_EQ(rings.size(), 3u);
    // The box's middle, 2500 hundredths of a millimetre, in the 300-dpi dots
    // the symbol is drawn in.
    const double cy = (rings[0].args[1] + rings[0].args[3]) / 2.0;
    EXPECT_EQ(cy < 2500 * 300 / 2540.0, above) << rotation;
  }
}

TEST_F(KindGeometryTest, ABarcodeAfterARotatedOneIsUpright) {
  for (int rotation : {90, 0}) {
    LabelObject& code = Add(kKindBarcode, 500, 500 + rotation * 30, 4500, 2000 + rotation * 30);
    BarcodeSettings& bc = code.body.barcode();
    bc.symbology = 33;
    bc.data = "AB12";
    bc.rotation = rotation;
    bc.showText = true;
    bc.font.face = "Arial";
    bc.options.narrowModule = 10;
    bc.options.ratio = 2.5f;
    bc.backgroundColour = kNoColour;
  }
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  const auto texts = test::Records_Of(printer->Records(), "BarText");
  ASSERT_GE(texts.size(), 2u);
  EXPECT_NE(texts.front().args[2], 0);
  EXPECT_EQ(texts.back().args[2], 0);
  EXPECT_FALSE(test::Records_Of(printer->Records(), "BarFill").empty());
}

TEST_F(KindGeometryTest, EanSerialGetsAFreshCheckDigitAndKeepsItsAddOn) {
  LabelObject& code = Add(kKindBarcode, 500, 500, 5000, 2500);
  BarcodeSettings& bc = code.body.barcode();
  bc.symbology = 24;
  bc.data = "690123456789212";  // body, check digit 2, add-on 12
  bc.dataKind = kBarcodeSerial;
  bc.serial.step = 1;
  bc.options.sizeOptions.addOn = true;
  bc.options.sizeOptions.addOnLength = 0;
  bc.options.narrowModule = 13;
  bc.showText = false;
  TestDoc().printSettings.pageNumbers.markObject = 1;  // the drawn data becomes the page mark
  test::RecordedTarget printer(true, false);
  PageMarks marks;
  LabelContext label = test::Label().On(*printer);
  label.marks = &marks;
  label.firstOnPage = true;
  label.record = 1;
  ASSERT_EQ(PrintEngine::PrintLabel(label), 1);
  EXPECT_EQ(marks.first, "690123456789212");
  label.record = 2;
  label.firstOnPage = false;
  ASSERT_EQ(PrintEngine::PrintLabel(label), 1);
  EXPECT_EQ(marks.last, "690123456790812");
}

TEST_F(KindGeometryTest, PatternHatchesMatchOnTheDesignCanvasAndTheOutput) {
  for (int code : {10, 40, 53, 55}) {
    // The design canvas at 96 dpi in pixels and a 96-dpi output canvas fill the same cells.
    gdi::Canvas design(32, 32);
    design.SetBrushStyle(code);
    design.SetFillColour(0x000000);
    design.SetPenStyle(0);
    design.Rectangle(0, 0, 32, 32);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
      DeviceTarget out(picture, 96, true, true);
      OutputStyle style;
      style.brushType = code;
      style.brushColour = 0;
      style.penType = 0;
      out.SetStyle(style);
      out.Rectangle(0, 0, 32, 32);
      out.End();
    }
    // (a hollow-pen rectangle of the design canvas leaves its last column and row)
    int dark = 0, same = 0;
    for (int y = 0; y < 31; ++y)
      for (int x = 0; x < 31; ++x) {
        const bool a = qGray(design.Image().pixel(x, y)) < 128, b = qGray(picture.pixel(x, y)) < 128;
        dark += a;
        same += a == b;
        EXPECT_EQ(a, gdi::Hatch_Bit(code, x % 8, y % 8)) << code;
      }
    EXPECT_GT(dark, 0) << code;
    EXPECT_LT(dark, 31 * 31) << code << " is not a solid fill";
    EXPECT_EQ(same, 31 * 31) << code;
  }
}

}  // namespace
}  // namespace kv
