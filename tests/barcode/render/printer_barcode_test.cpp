// The printer's barcode renderer on a recording printer with fixed metrics:
// element widths under both drivers, measures, the bar-to-text gap, spread
// texts, the EAN/UPC digit groups at the four text angles, and the drawing
// of objects whose text does not encode.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "barcode/encode/barcode_base.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/render/printer_barcode.h"
#include "model/global_state.h"
#include "test_support.h"

namespace kv {
namespace {

// A printer whose texts are size units wide per character (a two-byte
// character counts once) and 3 x size high.
class RecordingPrinter : public BarcodeTarget {
 public:
  struct Fill {
    Colour colour;
    std::int32_t x1, y1, x2, y2;
  };
  struct Write {
    std::int32_t x, y;
    std::string text;
    int size;
  };
  void Fill(Colour colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    fills.push_back({colour, x1, y1, x2, y2});
  }
  void Write(std::int32_t x, std::int32_t y, const Text& text) override { writes.push_back({x, y, text, size}); }
  void SetTextColour(Colour) override {}
  void SetFont(const Text&, int points, bool, bool) override { size = points; }
  void SetTextAngle(int tenths) override { angles.push_back(tenths); }
  int Width(const std::string& text) override {
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars)
      i += (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
    return chars * size;
  }
  int Height(const std::string&) override { return 3 * size; }
  int FontSize() override { return size; }
  void SetFontSize(int points) override { size = points; }

  int size = 9;
  std::vector<struct Fill> fills;
  std::vector<struct Write> writes;
  std::vector<int> angles;
};

std::string WithCheck(int code, const std::string& body) {
  return body + static_cast<char>('0' + BarcodeBase().CheckDigitForType(code, body));
}

TEST(PrinterBarcodeWidths, StandardAndPixelDrivers) {
  struct Case {
    bool pixel;
    int code;
    double ratio;
    std::array<float, 4> widths;
  };
  const Case cases[] = {
      {false, 13, 2.5, {25.4f, 63.5f, 95.25f, 127.0f}},
      {true, 13, 2.5, {2, 5, 8, 10}},  // 7.5 rounds up
      {true, 24, 2.5, {2, 4, 6, 8}},   // EAN draws its modules at ratio 2
      {false, 24, 3.0, {25.4f, 50.8f, 76.2f, 101.6f}},
  };
  for (const Case& c : cases) {
    PrinterBarcode printer(c.pixel, 203);
    printer.SetModuleWidths(c.code, c.ratio, 10);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(printer.elementWidths().width[k], c.widths[k]) << c.code << " " << k;
  }
}

TEST(PrinterBarcodeWidths, RatioLimits) {
  struct Case {
    int code;
    double ratio;
    float used;
  };
  const Case cases[] = {{13, 1.5, 2.0f}, {13, 3.5, 3.0f}, {12, 2.1, 2.25f}, {15, 2.5, 2.0f}, {10, 2.6, 2.6f}};
  for (const Case& c : cases) {
    PrinterBarcode printer(false, 300);
    printer.SetModuleWidths(c.code, c.ratio, 10);
    EXPECT_NEAR(printer.elementWidths().width[1] / printer.elementWidths().width[0], c.used, 1e-5) << c.code;
  }
}

TEST(PrinterBarcodeUnits, SnapAndDeviceLengths) {
  EXPECT_EQ(PrintUnits_SnapToDots(10, 203), 2);  // dot pitch 4.92 mil
  EXPECT_EQ(PrintUnits_SnapToDots(10, 300), 3);  // 3.28 mil
  EXPECT_EQ(PrintUnits_SnapToDots(10, 600), 6);  // 1.64 mil
  EXPECT_EQ(PrintUnits_SnapToDots(10, 0), 0);
  EXPECT_EQ(Length_ToPrinterUnits(50.9, false, 300), 50);
  EXPECT_EQ(Length_ToPrinterUnits(50, true, 300), 6);
}

TEST(PrinterBarcodeUnits, TextGapUnderBothDrivers) {
  PrinterBarcode standard(false, 300), pixel(true, 300);
  EXPECT_FLOAT_EQ(standard.TextGapOf(0.5f), 50);
  EXPECT_FLOAT_EQ(pixel.TextGapOf(0.5f), 6);
}

// The pixel driver snaps modules to the label's design resolution and turns
// the gap into dots of the printer's own.
class PrinterBarcodeSettings : public test::StateTest {};

TEST_F(PrinterBarcodeSettings, DesignAndPrinterResolutions) {
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printSettings.designResolution = 203;
  state().printerResolution = 600;
  const PrintSettings& settings = TestDoc().printSettings;
  PrinterBarcode printer(settings.pixelDriver, state().printerResolution, settings.designResolution);
  printer.SetModuleWidths(13, 2.0, 10);
  EXPECT_TRUE(printer.pixelDriver());
  EXPECT_FLOAT_EQ(printer.elementWidths().width[0], 2);
  EXPECT_FLOAT_EQ(printer.TextGapOf(0.5f), 12);  // 0.5 mm at 600 dpi

  TestDoc().printSettings.pixelDriver = false;
  PrinterBarcode standard(settings.pixelDriver, state().printerResolution, settings.designResolution);
  standard.SetModuleWidths(13, 2.0, 10);
  EXPECT_FLOAT_EQ(standard.elementWidths().width[0], 25.4f);
}

TEST(PrinterBarcodeMeasure, EanElementsAndPatternWidth) {
  PrinterBarcode printer(false, 300);
  const std::string ean = WithCheck(24, "690123456789");
  printer.SetModuleWidths(24, 2.5, 10);
  std::string pattern;
  ASSERT_TRUE(Barcode_Encode(ean, 24, false, pattern, false));
  EXPECT_NEAR(printer.ElementsWidth(pattern), 2413.0f, 0.01);
  EXPECT_NEAR(printer.PatternWidth(pattern, 24), 2870.2f, 0.01);
}

// Draws an object and returns the recorder; box in printer units.
struct DrawCase {
  bool pixel = true;
  int code = 24;
  std::string text;
  int rotation = 0;
  Colour background = kNoColour;
  bool showText = true;
  bool marks = false;
  bool addOn = false;
  int addOnLength = 0;
  int addOnTextStyle = 0;
  int fontSize = 9;
  BearerBarSettings bearer;
};

RecordingPrinter DrawOn(const DrawCase& c, PrinterBarcode& printer, float left = 100, float top = 200,
                        float right = 400, float bottom = 300) {
  RecordingPrinter rec;
  FontSpec font;
  font.size = c.fontSize;
  BarcodeSettings s;
  s.symbology = c.code;
  s.rotation = c.rotation;
  s.barColour = 0x000000;
  s.backgroundColour = c.background;
  s.showText = c.showText;
  s.font = font;
  s.options.ratio = 2.0f;
  s.options.narrowModule = 10;
  s.textAlignment = kBarcodeTextCentre;
  s.bearerBar = c.bearer;
  BarcodeSizeOptions& size = s.options.sizeOptions;
  size.quietZoneMarks = c.marks;
  size.addOn = c.addOn;
  size.addOnLength = c.addOnLength;
  size.addOnTextStyle = c.addOnTextStyle;
  size.addOnGap = 9;
  printer.Draw(rec, s, c.text, left, top, right, bottom);
  return rec;
}

TEST(PrinterBarcodeDraw, FailedEncodingFillsOnlyTheBackground) {
  PrinterBarcode printer(true, 203);
  DrawCase c;
  c.code = 99;  // no encoder: an empty pattern
  c.text = "ABC";
  c.background = 0x00FFFF;
  c.showText = false;
  const RecordingPrinter rec = DrawOn(c, printer);
  ASSERT_EQ(rec.fills.size(), 1u);
  EXPECT_EQ(rec.fills[0].colour, 0x00FFFFu);
  // The box shrinks to the symbol's measured width: nothing along the bars.
  EXPECT_EQ(rec.fills[0].x2 - rec.fills[0].x1, 0);
  EXPECT_EQ(rec.fills[0].y2 - rec.fills[0].y1, 100);

  c.background = kNoColour;
  EXPECT_TRUE(DrawOn(c, printer).fills.empty());
}

TEST(PrinterBarcodeDraw, TurnedBoxKeepsItsDepthAndTakesTheMeasuredLength) {
  // Rotation 90, a box 3000 wide and 500 high: the bars are 3000 deep and
  // run down the page over the measured width; the right edge stays.
  PrinterBarcode printer(false, 300);
  DrawCase c;
  c.code = 13;
  c.text = "AB";
  c.rotation = 90;
  c.background = 0xFFFFFF;
  c.showText = false;
  const RecordingPrinter rec = DrawOn(c, printer, 1000, 2000, 4000, 2500);
  EXPECT_EQ(printer.barHeight(), 3000);
  ASSERT_GE(rec.fills.size(), 2u);
  EXPECT_EQ(rec.fills[0].x1, 1000);
  EXPECT_EQ(rec.fills[0].x2, 4000);
  EXPECT_EQ(rec.fills[0].y2, std::int32_t(2000 + printer.patternWidth()));
  EXPECT_EQ(rec.fills[1].x1, 4000);  // the first bar starts at the right edge
}

TEST(PrinterBarcodeDraw, AddOnDigitsArePaddedWithZeros) {
  struct Case {
    std::string tail;
    int length;
    std::string written;
  };
  const std::string ean = WithCheck(24, "690123456789");
  const Case cases[] = {{"12", 0, "12"}, {"12", 1, "12000"}, {"", 0, "00"}};
  for (const Case& k : cases) {
    PrinterBarcode printer(true, 203);
    DrawCase c;
    c.text = ean + k.tail;
    c.addOn = true;
    c.addOnLength = k.length;
    const RecordingPrinter rec = DrawOn(c, printer);
    ASSERT_FALSE(rec.writes.empty());
    EXPECT_EQ(rec.writes.back().text, k.written) << k.tail;
    EXPECT_EQ(printer.symbology(), k.length == 0 ? 28 : 29);
  }
}

// Styles above 2 are drawn like style 2: the add-on's bars and digits all come out.
TEST(PrinterBarcodeDraw, AddOnStylesAboveTwoDrawLikeStyleTwo) {
  auto draw = [](int style) {
    PrinterBarcode printer(true, 203);
    DrawCase c;
    c.text = WithCheck(24, "690123456789") + "12";
    c.addOn = true;
    c.addOnTextStyle = style;
    return DrawOn(c, printer);
  };
  const RecordingPrinter two = draw(2);
  ASSERT_FALSE(two.writes.empty());
  ASSERT_EQ(two.writes.back().text, "12");
  for (int style : {3, 7}) {
    const RecordingPrinter other = draw(style);
    ASSERT_EQ(other.fills.size(), two.fills.size()) << style;
    for (std::size_t i = 0; i < two.fills.size(); ++i) {
      EXPECT_EQ(other.fills[i].x1, two.fills[i].x1) << style << " #" << i;
      EXPECT_EQ(other.fills[i].y1, two.fills[i].y1) << style << " #" << i;
      EXPECT_EQ(other.fills[i].x2, two.fills[i].x2) << style << " #" << i;
      EXPECT_EQ(other.fills[i].y2, two.fills[i].y2) << style << " #" << i;
    }
    ASSERT_EQ(other.writes.size(), two.writes.size()) << style;
    EXPECT_EQ(other.writes.back().text, "12") << style;
  }
}

// A device keeps its text angle between objects: every drawing sets it,
// 0 included.
TEST(PrinterBarcodeText, AngleSetForEveryObject) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {{13, "AB"}, {24, WithCheck(24, "690123456789")}};
  for (const Case& k : cases) {
    PrinterBarcode printer(true, 203);
    for (int rotation : {90, 0}) {
      DrawCase c;
      c.code = k.code;
      c.text = k.text;
      c.rotation = rotation;
      const RecordingPrinter rec = DrawOn(c, printer);
      ASSERT_FALSE(rec.angles.empty()) << k.code << " rotation " << rotation;
      EXPECT_EQ(rec.angles.back(), rotation == 90 ? 2700 : 0) << k.code;
    }
  }
}

TEST(PrinterBarcodeDraw, AddOnIgnoredOutsideEanUpc) {
  PrinterBarcode printer(true, 203);
  DrawCase c;
  c.code = 13;
  c.text = "ABC";
  c.addOn = true;
  c.showText = false;
  const RecordingPrinter rec = DrawOn(c, printer);
  std::string pattern;
  ASSERT_TRUE(Barcode_Encode("ABC", 13, false, pattern, false));
  PrinterBarcode bare(true, 203);
  bare.SetModuleWidths(13, 2.0, 10);
  EXPECT_FLOAT_EQ(printer.patternWidth(), bare.ElementsWidth(pattern));
  EXPECT_EQ(printer.symbology(), 13);
}

TEST(PrinterBarcodeDraw, BearerBarsOfOneModuleUnderThePixelDriver) {
  // "1 X" for both the inset and the bar width: one module each, so the
  // symbol grows by 2 x (1 + 1) modules and the bars start 2 modules in.
  PrinterBarcode printer(true, 203);
  DrawCase c;
  c.code = 36;
  c.text = "1234567890123";
  c.showText = false;
  c.bearer.shown = true;
  c.bearer.type = 0;
  const RecordingPrinter rec = DrawOn(c, printer);
  std::string pattern;
  ASSERT_TRUE(Barcode_Encode(Barcode_PrepareText(c.text, 36, false), 36, false, pattern, false));
  PrinterBarcode bare(true, 203);
  bare.SetModuleWidths(36, 2.0, 10);
  EXPECT_FLOAT_EQ(printer.patternWidth(), bare.ElementsWidth(pattern) + 8);
  ASSERT_GE(rec.fills.size(), 5u);
  EXPECT_EQ(rec.fills[0].y2 - rec.fills[0].y1, 2);  // top bearer, one module thick
  EXPECT_EQ(rec.fills[4].x1, 100 + 4);              // first bar after bearer and inset
}

TEST(PrinterBarcodeText, SpreadGaps) {
  struct Case {
    std::string text;
    int region, width;
    std::vector<int> xs;  // written at these x, from start x 1000
  };
  const Case cases[] = {
      {"abcdef", 430, 300, {1010, 1039, 1068, 1097, 1126, 1155}},  // gap 20, half 10
      {"abcd", 90, 100, {999, 1005, 1011, 1017}},                  // gap -3: first 1.5 before
      {"a", 430, 9, {1000}},                                       // one character: no half gap
      {"", 430, 0, {}},
      {"a\xB0\xA1" "b", 90, 27, {1010, 1039, 1068}},                // a two-byte character is one
      {"ab\x81", 90, 27, {1010, 1039, 1068}},                      // a lone lead byte at the end is one
  };
  for (const Case& c : cases) {
    PrinterBarcode printer(false, 300);
    RecordingPrinter rec;
    printer.DrawSpreadText(rec, c.text, c.region, c.width, 1000.5f, 50.9f, 0);
    std::vector<int> xs;
    for (const auto& w : rec.writes) {
      xs.push_back(w.x);
      EXPECT_EQ(w.y, 50);
    }
    EXPECT_EQ(xs, c.xs) << c.text;
  }
}

// The digit groups at each text angle, as offsets along the reading direction
// and down the glyphs from the leading digit's point (the start point).
TEST(PrinterBarcodeText, EanUpcDigitGroupsAtEveryAngle) {
  struct Case {
    int code;
    std::string text;
    bool marks;
    std::vector<int> along;
    std::vector<int> down;
    std::vector<int> sizes;
  };
  // Pixel driver, N = 2 dots, digits 9 wide. EAN-13 halves: region 86, gap
  // 4, half gap 2; ">" at 106 N + 7 N - 9. UPC-A outer digits at size 6,
  // 9 lower (heights 27 and 18); halves over 72, gap 4, half 2.
  const Case cases[] = {
      {24, WithCheck(24, "690123456789"), true,
       {0, 30, 43, 56, 69, 82, 95, 122, 135, 148, 161, 174, 187, 217},
       std::vector<int>(14, 0), std::vector<int>(14, 9)},
      {25, WithCheck(25, "03600029145"), false,
       {0, 40, 53, 66, 79, 92, 118, 131, 144, 157, 170, 220},
       {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
       {6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6}},
  };
  for (const Case& c : cases) {
    for (int rotation : {0, 90, 180, 270}) {
      PrinterBarcode printer(true, 203);
      DrawCase d;
      d.code = c.code;
      d.text = c.text;
      d.marks = c.marks;
      d.rotation = rotation;
      // Integer box corners in the rotated frame so the start point is whole.
      const RecordingPrinter rec = DrawOn(d, printer, 100, 200, 400, 700);
      ASSERT_EQ(rec.writes.size(), c.along.size()) << c.code << " " << rotation;
      const auto& first = rec.writes.front();
      const int down0 = c.down.front();
      for (std::size_t i = 0; i < rec.writes.size(); ++i) {
        const int dx = rec.writes[i].x - first.x, dy = rec.writes[i].y - first.y;
        int along = 0, down = 0;
        switch (rotation) {
          case 0: along = dx; down = dy; break;      // text angle 0
          case 90: along = dy; down = -dx; break;    // 2700: reads downwards
          case 180: along = -dx; down = -dy; break;  // 1800
          default: along = -dy; down = dx; break;    // 900: reads upwards
        }
        EXPECT_EQ(along, c.along[i]) << c.code << " rotation " << rotation << " #" << i;
        EXPECT_EQ(down, c.down[i] - down0) << c.code << " rotation " << rotation << " #" << i;
        EXPECT_EQ(rec.writes[i].size, c.sizes[i]) << c.code << " rotation " << rotation << " #" << i;
      }
      EXPECT_EQ(rec.size, 9);  // the font size is given back
    }
  }
}

// The quiet-zone marks, from the start point (the first write), at N = 2
// dots, digits 9 wide, bar height 500 and text height 27.
TEST(PrinterBarcodeText, QuietZoneMarks) {
  struct Case {
    int code;
    bool addOn;
    int style;
    int lessAlong;  // "<" along, -1 when not written
    int moreAlong, moreDown;
  };
  const Case cases[] = {
      {23, false, 0, 0, 153, 0},    // ">" ends 81 modules from the start
      {24, false, 0, -1, 217, 0},   // ends at 113 modules
      // The 2-digit add-on (20 modules), its gap of 9 and the 7-module mark
      // zone push ">" along; text styles 0 and 1 also lift it to the add-on's text.
      {24, true, 2, -1, 289, 0},
      {24, true, 0, -1, 289, 27 - 500},
      {24, true, 1, -1, 289, 27 - 500},
  };
  for (const Case& c : cases) {
    PrinterBarcode printer(true, 203);
    DrawCase d;
    d.code = c.code;
    d.text = c.code == 23 ? WithCheck(23, "1234567") : WithCheck(24, "690123456789") + "12";
    d.marks = true;
    d.addOn = c.addOn;
    d.addOnTextStyle = c.style;
    const RecordingPrinter rec = DrawOn(d, printer, 100, 200, 400, 700);
    ASSERT_FALSE(rec.writes.empty());
    const auto& first = rec.writes.front();
    int lessAlong = -1, moreAlong = -1, moreDown = -1;
    for (const auto& w : rec.writes) {
      if (w.text == "<") lessAlong = w.x - first.x;
      if (w.text == ">") {
        moreAlong = w.x - first.x;
        moreDown = w.y - first.y;
      }
    }
    EXPECT_EQ(lessAlong, c.lessAlong) << c.code << " style " << c.style;
    EXPECT_EQ(moreAlong, c.moreAlong) << c.code << " style " << c.style;
    EXPECT_EQ(moreDown, c.moreDown) << c.code << " style " << c.style;
  }
}

TEST(PrinterBarcodeText, UpcOuterDigitsAtLeastOnePoint) {
  PrinterBarcode printer(true, 203);
  DrawCase d;
  d.code = 25;
  d.text = WithCheck(25, "03600029145");
  d.fontSize = 2;
  const RecordingPrinter rec = DrawOn(d, printer);
  ASSERT_FALSE(rec.writes.empty());
  EXPECT_EQ(rec.writes.front().size, 1);
  EXPECT_EQ(rec.writes.back().size, 1);
  EXPECT_EQ(rec.size, 2);
}

}  // namespace
}  // namespace kv
