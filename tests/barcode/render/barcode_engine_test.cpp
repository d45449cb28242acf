// The barcode service on a recording canvas: what Draw fills and writes, and
// how ComputeSize, Refit and RebuildFromPanel size a barcode object.
#include <gtest/gtest.h>

#include <cmath>

#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/render/barcode_engine.h"
#include "platform/gdi/canvas.h"
#include "linear_barcode_fixture.h"
#include "test_support.h"

namespace kv {
namespace {

// Draws linear barcodes through BarcodeEngine on a canvas whose drawing calls a recorder keeps,
// then checks the recorded rectangles and texts, some pixels, and the box points that ComputeSize
// and Refit set. Expected lengths come from encoding the same text with Barcode_Encode and
// measuring it with the layout functions, so the settings on both sides must agree. Draw leaves
// its results in the engine, and patternWidth, textHeight and symbology are read after it. The
// recorder collects across draws, so a test that counts the calls of a second draw clears it
// first.
class BarcodeEngineTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    // One unit is a hundredth of a millimetre, so a 10-mil module appears as 25.4 in the expected
    // values.
    canvas_.SetUnit(gdi::kUnitHundredthMm);
    canvas_.SetRecorder(&recorder_);
  }

  // Draws the barcode as the redraw does.
  void DrawBarcode(const BarcodeSettings& s, float left, float top, float right, float bottom) {
    engine_.Draw(target_, s, s.data, left, top, right, bottom);
  }

  // Keeps the order of drawing, so the last element is the text written last.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const gdi::DcRecord& r : test::Records_Of(recorder_.records(), "TextOut")) out.push_back(r.text);
    return out;
  }

  static BarcodeSettings Settings(int code, const std::string& data) { return test::LinearSettings(code, data); }

  gdi::Canvas canvas_{800, 400};
  gdi::DcRecorder recorder_;
  CanvasBarcodeTarget target_{canvas_};
  BarcodeEngine engine_;
};

TEST_F(BarcodeEngineTest, DrawsOneFillPerBar) {
  BarcodeSettings s = Settings(33, "ABC123");
  // The right edge goes in as 0 because the length along the bars comes from the pattern. The
  // first bar is two modules wide: 100 + 50.8, truncated to 150.
  DrawBarcode(s, 100, 200, 0, 1800);
  std::string pattern;
  Barcode_Encode("ABC123", 33, false, pattern, false);
  std::size_t bars = 0;
  // Each bar element adds one and a space adds none, which must equal the number of fills when
  // neither text nor background is drawn.
  for (char c : pattern) bars += Pattern_IsBar(c);
  const auto fills = test::Records_Of(recorder_.records(), "FillRect");
  ASSERT_EQ(fills.size(), bars);
  EXPECT_EQ(fills[0].args, (std::vector<std::int64_t>{100, 200, std::int64_t(100 + 2 * 25.4), 1800}));
  EXPECT_TRUE(test::Records_Of(recorder_.records(), "TextOut").empty());
  // Ratio 2 and 10 mil repeat what the fixture's settings hold; changing them there breaks this
  // width.
  EXPECT_FLOAT_EQ(engine_.patternWidth(), Pattern_ElementsWidth(pattern, ElementWidths_Make(33, 2, 10)));
}

TEST_F(BarcodeEngineTest, BackgroundFilledOnlyWhenSet) {
  BarcodeSettings s = Settings(33, "A");
  s.backgroundColour = 0x00FFEE;
  DrawBarcode(s, 0, 0, 0, 1000);
  const auto fills = test::Records_Of(recorder_.records(), "FillRect");
  ASSERT_FALSE(fills.empty());
  // The background has to be the first fill, as a later one would cover the bars. It spans the
  // whole pattern and the full height.
  EXPECT_EQ(fills[0].args[3], 1000);
  EXPECT_EQ(fills[0].args[2], std::int64_t(engine_.patternWidth()));
  int filled = 0;
  // The colour is stored with red in the low byte while the image's pixel has it in the high one,
  // so 0x00FFEE reads back as 0xEEFF00. The mask drops the alpha byte.
  for (int x = 0; x < 40; ++x) filled += (canvas_.Image().pixel(x, 5) & 0xFFFFFF) == 0xEEFF00u;
  EXPECT_GT(filled, 0);
  recorder_.Clear();
  s.backgroundColour = kNoColour;
  DrawBarcode(s, 0, 0, 0, 1000);
  EXPECT_EQ(test::Records_Of(recorder_.records(), "FillRect").size(), fills.size() - 1);
}

// The written text is the prepared one, not the data. For 12345 the check sum is 3 x (5 + 3 + 1) +
// 4 + 2 = 33, so 7 is appended and the six digits pair up; 123 without a check digit is odd and
// gets a leading 0.
TEST_F(BarcodeEngineTest, HumanReadableTextDecorations) {
  struct Case {
    int code;
    std::string data;
    bool check;
    bool startStop;
    std::string written;
  } cases[] = {
      {10, "12345", true, false, "123457"},
      {10, "123", false, false, "0123"},
      {13, "ABC", false, true, "*ABC*"},
  };
  for (const Case& c : cases) {
    recorder_.Clear();
    BarcodeSettings s = Settings(c.code, c.data);
    s.showText = true;
    s.options.checkDigit = c.check;
    s.options.startStop = c.startStop;
    DrawBarcode(s, 0, 0, 0, 1500);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.written}) << c.data;
  }
}

TEST_F(BarcodeEngineTest, CentredTextAtRotation90) {
  BarcodeSettings s = Settings(33, "AB");
  s.showText = true;
  s.rotation = 90;
  // At 90 degrees the pattern runs down from the top edge, so bottom is the open one, and 2500 -
  // 1000 = 1500 is the bar height.
  DrawBarcode(s, 1000, 100, 2500, 0);
  const auto texts = test::Records_Of(recorder_.records(), "TextOut");
  ASSERT_EQ(texts.size(), 1u);
  BarcodeEngine& e = engine_;
  // Measured after the draw, while the barcode's font is still selected on the canvas.
  const int tw = target_.Width("AB");
  // Below: H - th in from the right edge, centred along the pattern from the top.
  EXPECT_EQ(texts[0].args[0], std::int64_t(2500 - (1500 - e.textHeight())));
  EXPECT_EQ(texts[0].args[1], std::int64_t(100 + (e.patternWidth() - tw) / 2));
  // Escapement counts tenths of a degree counter-clockwise, so 2700 is a quarter turn clockwise.
  EXPECT_EQ(canvas_.Font().escapement, 2700);
}

TEST_F(BarcodeEngineTest, Ean13WithTwoDigitAddOnOfThirteenDigits) {
  // The thirteen digits are used up by the main symbol and leave none for the add-on, which must
  // then be padded rather than read past the end.
  BarcodeSettings s = Settings(24, "6901234567892");
  s.showText = true;
  s.options.sizeOptions.addOn = true;
  s.options.sizeOptions.addOnGap = 2;
  s.options.sizeOptions.addOnTextStyle = 2;
  DrawBarcode(s, 0, 0, 0, 2000);
  const auto texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "00");  // the add-on's text, padded
  // The add-on is drawn last, so the engine's state now describes it: code 28 and a width of 20
  // modules.
  EXPECT_EQ(engine_.symbology(), 28);
  EXPECT_FLOAT_EQ(engine_.patternWidth(), 20 * 25.4f);
}

TEST_F(BarcodeEngineTest, StaleAddOnFlagDrawsNoAddOn) {
  BarcodeSettings s = Settings(33, "12");
  // Code 33 takes no add-on, so Draw has to drop the flag from the options it works with.
  s.options.sizeOptions.addOn = true;
  DrawBarcode(s, 0, 0, 0, 1000);
  EXPECT_EQ(engine_.symbology(), 33);
  EXPECT_FALSE(engine_.sizeOptions().addOn);
}

TEST_F(BarcodeEngineTest, ComputeSizeOfANewBoxAt90) {
  BarcodeEngine& e = engine_;
  float right = 0, bottom = 0, narrow = 10;
  BarcodeSettings s = Settings(33, "ABC");
  s.rotation = 90;
  e.ComputeSize(s, 100, 200, right, bottom, narrow, false, PrintResolution{});
  std::string pattern;
  Barcode_Encode("ABC", 33, false, pattern, false);
  // A quarter turn swaps the axes: the default bar height goes to the right edge and the pattern's
  // length to the bottom.
  EXPECT_FLOAT_EQ(right, 100 + 1607);
  EXPECT_FLOAT_EQ(bottom, 200 + Pattern_ElementsWidth(pattern, ElementWidths_Make(33, 2, 10)));

  // A resized box keeps its height and fits the module to its width.
  right = 100 + 2.54f * 12 * Pattern_ElementsWidth(pattern, ElementWidths_Modules(2));
  bottom = 900;
  s.rotation = 0;
  // With the resize argument true, narrow is an output: the width is divided by the module count
  // and by 2.54 hundredths per mil, which gives back 12.
  e.ComputeSize(s, 100, 200, right, bottom, narrow, true, PrintResolution{});
  EXPECT_FLOAT_EQ(narrow, 12);
  EXPECT_FLOAT_EQ(bottom, 900);

  // EAN-13 gets its standard bar height.
  right = bottom = 0;
  s = Settings(24, "690123456789");
  s.options.sizeOptions.magnificationStep = 3;
  e.ComputeSize(s, 0, 0, right, bottom, narrow, false, PrintResolution{});
  EXPECT_FLOAT_EQ(bottom, 2334);
}

LabelObject BarcodeObject(const BarcodeSettings& s) { return test::LinearObject(s); }

TEST_F(BarcodeEngineTest, RefitSetsTheExtentAlongTheBars) {
  BarcodeSettings s = Settings(10, "123");
  s.options.checkDigit = true;
  TestDoc().labelObjects.Append(BarcodeObject(s));
  // Objects are counted from 1. Refit keeps the first point, here at 500, 600, and moves the
  // second along the bars.
  engine_.Refit(Objects_At(TestDoc(), 1)->body);
  std::string pattern;
  // The check digit is part of the text before encoding: 3 x (3 + 1) + 2 = 14, which lacks 6 to
  // 20. The four digits need no leading 0.
  Barcode_Encode("1236", 10, true, pattern, false);
  const LabelObjectBody& body = Objects_At(TestDoc(), 1)->body;
  EXPECT_FLOAT_EQ(body.points.At(2)->x, 500 + Pattern_ElementsWidth(pattern, ElementWidths_Make(10, 2, 10)));
  EXPECT_FLOAT_EQ(body.points.At(2)->y, 2600);

  // At 90 degrees the y changes, the x stays.
  s.options.checkDigit = false;
  s.rotation = 90;
  TestDoc().labelObjects.Append(BarcodeObject(s));
  engine_.Refit(Objects_At(TestDoc(), 2)->body);
  Barcode_Encode("0123", 10, false, pattern, false);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 2)->body.points.At(2)->x, 1500);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 2)->body.points.At(2)->y,
                  600 + Pattern_ElementsWidth(pattern, ElementWidths_Make(10, 2, 10)));
}

TEST_F(BarcodeEngineTest, RefitOfCode39WithCheckCharacter) {
  BarcodeSettings s = Settings(13, "ABC");
  s.options.checkDigit = true;
  TestDoc().labelObjects.Append(BarcodeObject(s));
  engine_.Refit(Objects_At(TestDoc(), 1)->body);
  std::string pattern;
  // The box must have room for the appended check character; the width of ABC alone would be too
  // short.
  Barcode_Encode(Barcode_PrepareText("ABC", 13, true), 13, true, pattern, false);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.points.At(2)->x,
                  500 + Pattern_ElementsWidth(pattern, ElementWidths_Make(13, 2, 10)));
}

TEST_F(BarcodeEngineTest, RefitMeasuresWithTheObjectsOwnAiLayout) {
  // AI 10 is of variable length: a separator follows it in the layout's groups.
  const std::string text = "10ABC" "17250101";
  std::string own, unsplit;
  Barcode_Encode(text, 43, false, own, false, {"2-3,2-6", true});
  Barcode_Encode(text, 43, false, unsplit, false, {});
  // Were both widths equal, the last check would pass even with the wrong layout.
  ASSERT_NE(Pattern_ElementsWidth(own, ElementWidths_Make(43, 2, 10)),
            Pattern_ElementsWidth(unsplit, ElementWidths_Make(43, 2, 10)));
  // An object drawn before with another layout leaves nothing behind.
  BarcodeSettings other = Settings(43, text);
  DrawBarcode(other, 0, 0, 0, 1000);
  BarcodeSettings s = Settings(43, text);
  s.gs1Layout = "2-3,2-6";
  s.hideAiBrackets = true;
  TestDoc().labelObjects.Append(BarcodeObject(s));
  engine_.Refit(Objects_At(TestDoc(), 1)->body);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.points.At(2)->x,
                  500 + Pattern_Width(own, {43, {}, {}, text}, ElementWidths_Make(43, 2, 10)));
}

TEST_F(BarcodeEngineTest, ThinBarsStillCoverOnePixel) {
  canvas_.SetFillColour(0);
  canvas_.FillRect(10, 10, 12, 400);  // 2 hundredths of a millimetre wide
  int dark = 0;
  // Two hundredths are about 0.08 pixel at 96 dpi. The bar must neither vanish nor spread over a
  // second pixel.
  for (int x = 0; x < 5; ++x) dark += (canvas_.Image().pixel(x, 5) & 0xFFFFFF) == 0;
  EXPECT_EQ(dark, 1);
}

}  // namespace
}  // namespace kv
