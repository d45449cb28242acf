// The geometry core of linear barcodes: measures, symbol layout and text
// placement, checked against exact vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "barcode/encode/linear_encode.h"
#include "barcode/render/linear_layout.h"
#include "test_support.h"

namespace kv {
namespace {

// Checks the geometry of linear barcodes without a canvas: module widths, prepared texts, box
// sizes, bar rectangles and the places of digits are compared with worked-out numbers. A pattern
// from this helper is measured with ElementWidths, in modules or in hundredths of a millimetre, or
// laid out from a LinearSymbolInput. Text placement works through a measure object, replaced here
// by ones with simple widths so that gaps can be calculated by hand. Two tests ask for kept
// layouts and patterns in changing order and compare them with fresh ones, since a result kept
// under too few inputs would be returned for the wrong symbol.
std::string Encode(const std::string& text, int code) {
  std::string pattern;
  Barcode_Encode(text, code, false, pattern, false);
  return pattern;
}

// Every character 100 wide; the height is 300 at 9 points and shrinks by 10
// a point below that, so the outer-digit shift is visible.
class FixedMeasure : public BarcodeTextMeasure {
 public:
  int Width(const std::string& text) override { return 100 * int(text.size()); }
  // At 6 points the height is 270, 30 less than at 9, and the outer digits of UPC are moved by
  // this difference.
  int Height(const std::string&) override { return 300 - 10 * (9 - size_); }
  int FontSize() override { return size_; }
  // Placement may change the size to measure smaller digits and must set it back, which the tests
  // check through FontSize.
  void SetFontSize(int points) override { size_ = points; }
  int size_ = 9;
};

TEST(LinearLayoutTest, RatioIsLimitedBySymbology) {
  struct Case {
    int code;
    double ratio;
    float expected;
  } cases[] = {
      {13, 1.5, 2.0f}, {13, 3.5, 3.0f}, {13, 2.5, 2.5f}, {12, 2.1, 2.25f}, {12, 2.8, 2.8f},
      {33, 3.0, 2.0f},  // Code 128 is module based
      {24, 2.5, 2.0f}, {23, 3.0, 2.0f}, {28, 2.5, 2.0f}, {29, 2.5, 2.0f}, {47, 2.7, 2.0f},
      {10, 2.6, 2.6f}, {46, 1.0, 2.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Barcode_LimitRatio(c.code, c.ratio), c.expected) << c.code << " " << c.ratio;
}

TEST(LinearLayoutTest, TenMilClassWidths) {
  const ElementWidths w = ElementWidths_Make(13, 2.0, 10.0f);
  EXPECT_FLOAT_EQ(w.width[0], 25.4f);
  EXPECT_FLOAT_EQ(w.width[1], 50.8f);
  EXPECT_FLOAT_EQ(w.width[2], 76.2f);
  EXPECT_FLOAT_EQ(w.width[3], 101.6f);
  // A pattern character names one of four width classes: '2' is the third and 'D' the fourth. An
  // unknown character measures 0 and so takes no room in a pattern.
  EXPECT_FLOAT_EQ(w.Of('2'), 76.2f);
  EXPECT_FLOAT_EQ(w.Of('D'), 101.6f);
  EXPECT_FLOAT_EQ(w.Of('x'), 0.0f);
}

// Check digits come before the padding. For 1234 the sum is 3 x (4 + 2) + 3 + 1 = 22, so 8 is
// appended, and the five digits then get a leading 0 to make pairs. Padding without a check digit
// applies to 123 but not to 1234.
TEST(LinearLayoutTest, TextPreparation) {
  struct Case {
    std::string text;
    int code;
    bool check;
    std::string expected;
  } cases[] = {
      {"12345", 10, true, "123457"}, {"1234", 10, true, "012348"}, {"1234", 10, false, "1234"},
      {"123", 10, false, "0123"},    {"123", 36, true, "1236"},    {"ABC", 13, false, "ABC"},
      {"ABC", 33, true, "ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(Barcode_PrepareText(c.text, c.code, c.check), c.expected) << c.text;
  const std::string withCheck = Barcode_PrepareText("ABC", 13, true);
  EXPECT_EQ(withCheck.size(), 4u);
  // The last argument set to false leaves the check character out although one is asked for.
  EXPECT_EQ(Barcode_PrepareText("ABC", 13, true, false), "ABC");
}

TEST(LinearLayoutTest, EanQuietZonesAndAddOnWidth) {
  const ElementWidths modules = ElementWidths_Modules(2.0);
  const std::string pattern = Encode("6901234567892", 24);
  const float elements = Pattern_ElementsWidth(pattern, modules);
  LinearExtras extras{24, {}, {}, "690123456789212"};
  // The 18 modules are the quiet zones, 11 on the left and 7 on the right. The extra digits in the
  // text add nothing until the add-on is switched on.
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), elements + 18);

  extras.sizeOptions.addOn = true;
  extras.sizeOptions.addOnGap = 2;
  extras.sizeOptions.quietZoneMarks = true;
  EXPECT_FLOAT_EQ(AddOn_Width(extras, modules, false), 20);
  // On top of the quiet zones come the add-on's 20 modules, its gap of 2, and 7 more because the
  // marks are on.
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), elements + 18 + 20 + 2 + 7);
  extras.sizeOptions.addOnLength = 1;
  extras.text = "1";  // padded by the add-on encoder, measures as five digits
  // The length option alone decides the width: a five-digit add-on measures 47 modules even when
  // the text holds a single digit.
  EXPECT_FLOAT_EQ(AddOn_Width(extras, modules, false), 47);

  // Quiet zones of the other EAN/UPC codes; UPC-E variant gets none.
  struct Case {
    int code;
    std::string text;
    float quiet;
  } cases[] = {{23, "1234567", 14}, {25, "01234567890", 18}, {26, "123456", 16}, {27, "123456", 0}};
  for (const Case& c : cases) {
    const std::string p = Encode(c.text, c.code);
    LinearExtras e{c.code, {}, {}, c.text};
    EXPECT_FLOAT_EQ(Pattern_Width(p, e, modules), Pattern_ElementsWidth(p, modules) + c.quiet) << c.code;
  }
}

TEST(LinearLayoutTest, StaleAddOnFlagIsIgnoredOutsideEanUpc) {
  const ElementWidths modules = ElementWidths_Modules(2.0);
  const std::string pattern = Encode("ABC", 33);
  LinearExtras extras{33, {}, {}, "ABC12"};
  extras.sizeOptions.addOn = true;
  extras.sizeOptions.quietZoneMarks = true;
  // The flag must be ignored both here and in the total width below, or the box would be measured
  // wider than the symbol that is drawn.
  EXPECT_FLOAT_EQ(AddOn_Width(extras, modules, true), 0);
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), Pattern_ElementsWidth(pattern, modules));
}

TEST(LinearLayoutTest, BearerBarsCountStoredIndexPlusOne) {
  const ElementWidths modules = ElementWidths_Modules(2.0);
  const std::string pattern = Encode("00012345678905", 36);
  const float elements = Pattern_ElementsWidth(pattern, modules);
  LinearExtras extras{36, {}, {}, ""};
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), elements);  // not shown
  extras.bearerBar = {true, 0, 8, 1};  // "9 X" and "2 X"
  // The quiet zone of 9 and the bar of 2 stand on both sides, so 2 x (9 + 2) = 22 modules are
  // added.
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), elements + 22);
  extras.bearerBar = {true, 0, 0, 0};  // "1 X" and "1 X": one module each, not zero
  EXPECT_FLOAT_EQ(Pattern_Width(pattern, extras, modules), elements + 4);
}

TEST(LinearLayoutTest, FitModuleWidth) {
  const std::string pattern = Encode("ABC", 33);
  const LinearExtras extras{33, {}, {}, ""};
  // With widths counted in modules, u is the symbol's length in modules, and the fit is the box's
  // length divided by 2.54 x u.
  const float u = Pattern_Width(pattern, extras, ElementWidths_Modules(2.0));
  EXPECT_EQ(Barcode_FitModuleWidth(pattern, extras, 0, 0, 0, 500, 2.0, 0, false), 10);
  // A length of 5 x u would give 5 / 2.54 = 1.97 mil. With the last argument false this is raised
  // to 5; the next case passes true and keeps its 2.
  EXPECT_EQ(Barcode_FitModuleWidth(pattern, extras, 0, 0, 5 * u, 500, 2.0, 0, false), 5);
  EXPECT_EQ(Barcode_FitModuleWidth(pattern, extras, 0, 0, 2.54f * u * 2, 500, 2.0, 0, true), 2);
  // The left edge is subtracted first, and the exact fit of 12.5 is rounded up to 13.
  EXPECT_EQ(Barcode_FitModuleWidth(pattern, extras, 100, 0, 100 + 2.54f * u * 12.5f, 500, 2.0, 0, false), 13);
  // At 90 degrees the extent is the height.
  EXPECT_EQ(Barcode_FitModuleWidth(pattern, extras, 0, 0, 300, 2.54f * u * 20, 2.0, 90, false), 20);
  // Nothing to measure: the default module, no division by zero.
  EXPECT_EQ(Barcode_FitModuleWidth("", extras, 0, 0, 3000, 500, 2.0, 0, true), 10);
}

TEST(LinearLayoutTest, StandardBarHeightAndMagnification) {
  // Step 0 stands for no standard height, and 15 is past the end of the table; both give 0 instead
  // of reading outside it.
  EXPECT_EQ(Barcode_StandardBarHeight(0, 24), 0);
  EXPECT_EQ(Barcode_StandardBarHeight(1, 23), 1705);
  EXPECT_EQ(Barcode_StandardBarHeight(14, 23), 4262);
  EXPECT_EQ(Barcode_StandardBarHeight(3, 24), 2334);
  EXPECT_EQ(Barcode_StandardBarHeight(15, 24), 0);
  EXPECT_EQ(Barcode_MagnificationStep(12.992f), 4);
  // A module width that belongs to no magnification gives step 0, for which the bar height above
  // is 0 too.
  EXPECT_EQ(Barcode_MagnificationStep(11.811f), 0);
}

// An EAN-13 at 13 mil in a box that fits it exactly: 11 + 95 + 7 = 113 modules. The widths have to
// be set before the right edge, which is calculated from them. Other tests copy this input and
// change one field, so a change here moves their numbers as well.
LinearSymbolInput EanInput() {
  LinearSymbolInput in;
  in.left = 1000;
  in.top = 2000;
  in.code = 24;
  in.pattern = Encode("6901234567892", 24);
  in.widths = ElementWidths_Make(24, 2.0, 13.0f);
  in.right = in.left + 113 * in.widths.Narrow();
  in.bottom = in.top + 2000;
  in.barHeight = 2000;
  in.showText = true;
  in.textHeight = 300;
  in.textGap = 20;
  in.guardExtension = 150;
  return in;
}

TEST(LinearLayoutTest, EanGuardsReachIntoTheText) {
  LinearSymbolInput in = EanInput();
  const LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
  // The band taken from the bars is the text height plus the gap, 300 + 20.
  EXPECT_FLOAT_EQ(layout.textBand, 320);
  ASSERT_EQ(layout.bars.size(), 30u);  // 3 + 12 x 2 + 3 bars... minus spaces: EAN-13 has 30 bars
  const float n = in.widths.Narrow();
  // First guard bar: 11 modules in, runs H - u + e.
  EXPECT_FLOAT_EQ(layout.bars[0].x1, 1000 + 11 * n);
  EXPECT_FLOAT_EQ(layout.bars[0].y1, 2000);
  EXPECT_FLOAT_EQ(layout.bars[0].y2, 2000 + 1680 + 150);
  // Data bars stop at 2000 - 320 = 1680 below the top, while the guards go on for the extension of
  // 150.
  EXPECT_FLOAT_EQ(layout.bars[2].y2, 2000 + 1680);  // a data bar
  // Text below: the line lies H - th from the top.
  EXPECT_FLOAT_EQ(layout.textX, 1000);
  // The text starts 2000 - 300 = 1700 below the top, which leaves the gap of 20 between the data
  // bars and the digits.
  EXPECT_FLOAT_EQ(layout.textY, 2000 + 1700);

  in.truncatedBars = true;
  // Truncated bars take the extension away, so the guards end level with the data bars.
  for (const FloatRect& r : LinearSymbol_Layout(in, {}).bars) EXPECT_FLOAT_EQ(r.y2, 2000 + 1680);
  in.truncatedBars = false;
  in.showText = false;
  // Without text there is no band and nothing to reach into, so every bar runs to the bottom at
  // 2000 + 2000.
  for (const FloatRect& r : LinearSymbol_Layout(in, {}).bars) EXPECT_FLOAT_EQ(r.y2, 4000);
}

// The kept layout of a symbol is that of its own inputs: a symbol laid out
// after another that differs in one input alone gets the layout of its own.
TEST(LinearLayoutTest, KeptLayoutsFollowEachInput) {
  LinearSymbolInput bearers;  // Interleaved 2 of 5 in a bearer frame
  bearers.left = 1000;
  bearers.top = 2000;
  bearers.code = 36;
  bearers.pattern = Encode("123456", 36);
  bearers.widths = ElementWidths_Make(36, 2.5, 13.0f);
  bearers.right = bearers.left + 3000;
  bearers.bottom = bearers.top + 2000;
  bearers.barHeight = 2000;
  bearers.showText = true;
  bearers.textHeight = 300;
  bearers.bearerBar = {true, kBearerRectangle, 0, 2};
  const LinearSymbolInput ean = EanInput();
  // Each case changes one input between before and after. The right and bottom edges matter only
  // when the pattern starts from them, so those cases are turned by 180 and 270 degrees on both
  // sides. The last case keeps the input and changes the rules.
  const struct {
    const char* input;
    LinearSymbolInput before, after;
    LinearRules rules = {};
  } cases[] = {
      {"left", ean, test::Changed(ean, [](auto& in) { in.left += 7; })},
      {"top", ean, test::Changed(ean, [](auto& in) { in.top += 7; })},
      {"right", test::Changed(ean, [](auto& in) { in.rotation = 180; }),
       test::Changed(ean, [](auto& in) { in.rotation = 180, in.right += 7; })},
      {"bottom", test::Changed(ean, [](auto& in) { in.rotation = 270; }),
       test::Changed(ean, [](auto& in) { in.rotation = 270, in.bottom += 7; })},
      {"rotation", ean, test::Changed(ean, [](auto& in) { in.rotation = 90; })},
      {"symbology", ean, test::Changed(ean, [](auto& in) { in.code = 33; })},
      {"pattern", ean, test::Changed(ean, [](auto& in) { in.pattern = Encode("6901234567883", 24); })},
      {"widths", ean, test::Changed(ean, [](auto& in) { in.widths = ElementWidths_Make(24, 2.0, 14.0f); })},
      {"bar height", ean, test::Changed(ean, [](auto& in) { in.barHeight = 1500; })},
      {"text shown", ean, test::Changed(ean, [](auto& in) { in.showText = false; })},
      {"text above", ean, test::Changed(ean, [](auto& in) { in.textAbove = true; })},
      {"text height", ean, test::Changed(ean, [](auto& in) { in.textHeight = 250; })},
      {"text gap", ean, test::Changed(ean, [](auto& in) { in.textGap = 40; })},
      {"guard extension", ean, test::Changed(ean, [](auto& in) { in.guardExtension = 100; })},
      {"truncated bars", ean, test::Changed(ean, [](auto& in) { in.truncatedBars = true; })},
      {"bar width adjustment", ean, test::Changed(ean, [](auto& in) { in.barWidthAdjustment = -2; })},
      {"bearer bars shown", bearers, test::Changed(bearers, [](auto& in) { in.bearerBar.shown = false; })},
      {"bearer bar type", bearers, test::Changed(bearers, [](auto& in) { in.bearerBar.type = kBearerTopBottom; })},
      {"bearer quiet zone", bearers, test::Changed(bearers, [](auto& in) { in.bearerBar.quietZoneWidth = 4; })},
      {"bearer bar width", bearers, test::Changed(bearers, [](auto& in) { in.bearerBar.barWidth = 5; })},
      {"whole units", test::Changed(ean, [](auto& in) { in.widths = ElementWidths_Make(24, 2.0, 13.3f); }),
       test::Changed(ean, [](auto& in) { in.widths = ElementWidths_Make(24, 2.0, 13.3f); }), LinearRules{true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const LinearRules plain{};
    const LinearRules& afterRules = c.rules;
    const LinearSymbolLayout before = LinearSymbol_Layout(c.before, plain);
    const LinearSymbolLayout after = LinearSymbol_Layout(c.after, afterRules);
    // If the two layouts were equal, a stale one returned for the other would go unnoticed.
    ASSERT_NE(before, after);
    for (const auto& [in, rules, layout] :
         {std::tuple{c.before, plain, before}, std::tuple{c.before, plain, before},  // kept from the second on
          std::tuple{c.after, afterRules, after}, std::tuple{c.before, plain, before}}) {  // and back
      const LinearSymbolFill& kept = LinearSymbol_KeptLayout(in, rules);
      EXPECT_EQ(kept.layout, layout);
      // The kept rectangles must be those of the kept layout, as both are handed out together and
      // drawn from one entry.
      EXPECT_EQ(kept.rects, LinearSymbol_FillRects(layout));
    }
    // A kept layout's rectangles have a name of their own, the same at
    // every request.
    const KeptIdentity beforeName = LinearSymbol_KeptLayout(c.before, plain).identity;
    EXPECT_NE(beforeName, 0u);
    EXPECT_EQ(LinearSymbol_KeptLayout(c.before, plain).identity, beforeName);
    const KeptIdentity afterName = LinearSymbol_KeptLayout(c.after, afterRules).identity;
    EXPECT_NE(afterName, 0u);
    // Different layouts need different names, or a user that recognises rectangles by name would
    // take one symbol's for the other's.
    EXPECT_NE(afterName, beforeName);
  }
}

// The kept pattern of a text is the encoding of its own inputs: one encoded
// after another that differs in one input alone gets the pattern of its own.
TEST(LinearLayoutTest, KeptPatternsFollowEachInput) {
  // Holds the arguments of one encoding, with defaults so that a case states only what it changes.
  // A new argument that affects the pattern belongs here and needs a case of its own.
  struct Encoding {
    std::string text;
    int code = 33;
    bool addCheck = false;
    bool autoA = false;
    Gs1Text gs1{};
  };
  const Encoding code128{"KV100000"};
  // The rules give the digits of each identifier and the length of its data. The changed ones take
  // five characters after 10 instead of three, so the group ends after ABC21 and the separator
  // moves.
  const Encoding gs1{"0195012345678903" "10ABC" "2112", 43, false, false, {"2-14,2-3,2-4"}};
  const struct {
    const char* input;
    Encoding before, after;
  } cases[] = {
      {"text", code128, test::Changed(code128, [](auto& e) { e.text = "KV100001"; })},
      {"symbology", code128, test::Changed(code128, [](auto& e) { e.code = 15; })},
      {"check digit", test::Changed(code128, [](auto& e) { e.code = 34, e.text = "0109501101530003"; }),
       test::Changed(code128, [](auto& e) { e.code = 34, e.text = "0109501101530003", e.addCheck = true; })},
      {"set A preferred", code128, test::Changed(code128, [](auto& e) { e.autoA = true; })},
      {"AI rules", gs1, test::Changed(gs1, [](auto& e) { e.gs1.aiRules = "2-14,2-5,2-2"; })},
  };
  // Encodes afresh on every call and so serves as the reference for the kept patterns.
  const auto encode = [](const Encoding& e) {
    std::string pattern;
    Barcode_Encode(e.text, e.code, e.addCheck, pattern, e.autoA, e.gs1);
    return pattern;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string before = encode(c.before), after = encode(c.after);
    ASSERT_FALSE(before.empty());
    // As with the layouts, equal patterns would hide a wrong one being returned.
    ASSERT_NE(before, after);
    for (const auto& [e, pattern] :
         {std::tuple{c.before, before}, std::tuple{c.before, before},  // kept from the second on
          std::tuple{c.after, after}, std::tuple{c.before, before}}) {  // and back
      EXPECT_EQ(Barcode_KeptPattern(e.text, e.code, e.addCheck, e.autoA, e.gs1), pattern);
    }
  }
  // An unknown symbology gives no pattern, first asked or kept, whatever came before.
  EXPECT_FALSE(Barcode_KeptPattern("KV7", 33, false, false, {}).empty());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Barcode_KeptPattern("KV7", 99, false, false, {}), "");
}

TEST(LinearLayoutTest, TextBandAsTallAsTheBars) {
  LinearSymbolInput in = EanInput();
  in.barHeight = 300;
  const LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
  // The band would be 320 but is limited to the bar height of 300. Without the limit the data bars
  // would get a negative length of -20.
  EXPECT_FLOAT_EQ(layout.textBand, 300);
  EXPECT_FLOAT_EQ(layout.bars[0].y2 - layout.bars[0].y1, 150);  // guard: the extension alone
  EXPECT_FLOAT_EQ(layout.bars[2].y2 - layout.bars[2].y1, 0);
}

TEST(LinearLayoutTest, RotatedBarsRunFromTheStartEdge) {
  LinearSymbolInput in;
  in.left = 100;
  in.top = 200;
  in.right = 700;
  in.bottom = 900;
  in.pattern = "5160";  // bar 1, space 2, bar 2, space 1
  in.code = 33;
  in.widths = ElementWidths_Make(33, 2.0, 10.0f);
  // The second bar starts after one module of bar and two of space, 3 x 25.4 = 76.2, and ends two
  // modules later at 127. The bars are 500 long, less than the box, so the cases also show which
  // edge they grow from.
  in.barHeight = 500;
  struct Case {
    int rotation;
    FloatRect second;
  } cases[] = {
      {0, {100 + 76.2f, 200, 100 + 127, 700}},
      {90, {700, 200 + 76.2f, 200, 200 + 127}},
      {180, {700 - 76.2f, 900, 700 - 127, 400}},
      {270, {100, 900 - 76.2f, 600, 900 - 127}},
  };
  for (const Case& c : cases) {
    in.rotation = c.rotation;
    const LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
    ASSERT_EQ(layout.bars.size(), 2u);
    // The corners are compared unsorted: at 180 degrees both coordinates run backwards from the
    // right and bottom edges, so x2 is less than x1. Code that uses these rectangles cannot take
    // the first corner for the top left.
    EXPECT_FLOAT_EQ(layout.bars[1].x1, c.second.x1) << c.rotation;
    EXPECT_FLOAT_EQ(layout.bars[1].y1, c.second.y1) << c.rotation;
    EXPECT_FLOAT_EQ(layout.bars[1].x2, c.second.x2) << c.rotation;
    EXPECT_FLOAT_EQ(layout.bars[1].y2, c.second.y2) << c.rotation;
  }
}

TEST(LinearLayoutTest, ShortBarsAndWholeUnits) {
  LinearSymbolInput in;
  in.right = 1000;
  in.bottom = 1001;
  in.pattern = "5A5";
  in.code = 21;
  in.widths = ElementWidths_Make(21, 2.0, 13.0f);  // 33.02
  in.barHeight = 1001;
  LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
  EXPECT_FLOAT_EQ(layout.bars[1].x1, 33.02f);
  // The middle element 'A' is a short bar of 0.4 of the height: 1001 x 0.4 = 400.4.
  EXPECT_FLOAT_EQ(layout.bars[1].y2, 400.4f);
  layout = LinearSymbol_Layout(in, LinearRules{true});
  EXPECT_FLOAT_EQ(layout.bars[1].x1, 33);
  // Under the whole-unit rule the module is truncated to 33 before positions are added up, so the
  // third bar starts at 2 x 33 and no fraction builds up along the symbol.
  EXPECT_FLOAT_EQ(layout.bars[2].x1, 66);
  EXPECT_FLOAT_EQ(layout.bars[2].x2, 99);
  EXPECT_FLOAT_EQ(layout.bars[1].y2, 400);
}

TEST(LinearLayoutTest, WholeUnitsGiveThe13MilMetafileWidth) {
  LinearSymbolInput in;
  in.pattern = std::string(95, '5');
  in.code = 21;
  in.widths = ElementWidths_Make(21, 2.0, 13.0f);
  in.right = 4000;
  in.bottom = 1000;
  in.barHeight = 1000;
  // 95 modules of 33 end at 3135. Adding the exact 33.02 gives 3136.9, so truncating only the
  // final sum would be off by one.
  EXPECT_FLOAT_EQ(LinearSymbol_Layout(in, LinearRules{true}).bars.back().x2, 3135);
  EXPECT_NEAR(LinearSymbol_Layout(in, {}).bars.back().x2, 3136.9, 0.01);
}

TEST(LinearLayoutTest, BearerStrips) {
  LinearSymbolInput in;
  in.code = 36;
  in.pattern = Encode("00012345678905", 36);
  in.widths = ElementWidths_Make(36, 2.5, 10.0f);
  const float n = in.widths.Narrow();
  in.right = 4000;
  in.bottom = 1500;
  in.barHeight = 1500;
  in.bearerBar = {true, 0, 8, 1};  // 9 and 2 modules
  LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
  ASSERT_EQ(layout.bearerStrips.size(), 4u);
  // The strips come in a fixed order: top, bottom, left, right. They lie inside the box and are
  // two modules thick.
  EXPECT_EQ(layout.bearerStrips[0], (FloatRect{0, 0, 4000, 2 * n}));
  EXPECT_EQ(layout.bearerStrips[1], (FloatRect{0, 1500 - 2 * n, 4000, 1500}));
  EXPECT_EQ(layout.bearerStrips[2], (FloatRect{0, 0, 2 * n, 1500}));
  EXPECT_EQ(layout.bearerStrips[3], (FloatRect{4000 - 2 * n, 0, 4000, 1500}));
  // The first bar starts after the left strip of 2 modules and the quiet zone of 9.
  EXPECT_FLOAT_EQ(layout.bars[0].x1, 11 * n);

  // Text below outside the frame: the frame's bottom moves up by the band.
  in.showText = true;
  in.textHeight = 280;
  in.textGap = 20;
  layout = LinearSymbol_Layout(in, {});
  // The band is 280 + 20 = 300, so the lower strip ends at 1500 - 300.
  EXPECT_FLOAT_EQ(layout.bearerStrips[1].y2, 1200);
  // Type 1 holds the text: the bars lose the thickness.
  in.bearerBar.type = 1;
  layout = LinearSymbol_Layout(in, {});
  // The result is a whole number: 1500 - 50.8 = 1449.2 becomes 1449.
  EXPECT_FLOAT_EQ(layout.barHeight, std::trunc(1500 - 2 * n));

  // Top/bottom type at 90 degrees: the strips along the left and right edges.
  in.bearerBar.type = 2;
  in.showText = false;
  in.rotation = 90;
  in.right = 1500;
  in.bottom = 4000;
  layout = LinearSymbol_Layout(in, {});
  ASSERT_EQ(layout.bearerStrips.size(), 2u);
  EXPECT_EQ(layout.bearerStrips[0], (FloatRect{0, 0, 2 * n, 4000}));
  EXPECT_EQ(layout.bearerStrips[1], (FloatRect{1500 - 2 * n, 0, 1500, 4000}));
  // The pattern starts 11 modules from the top although this type has no strip across its start,
  // so the room for the thickness stays.
  EXPECT_FLOAT_EQ(layout.bars[0].y1, 11 * n);
}

TEST(LinearLayoutTest, TextAnchorsByRotation) {
  LinearSymbolInput in;
  in.code = 33;
  in.pattern = "5";
  in.widths = ElementWidths_Make(33, 2.0, 10.0f);
  in.left = 100;
  in.top = 200;
  in.right = 900;
  in.bottom = 1000;
  in.barHeight = 800;
  in.showText = true;
  in.textHeight = 300;
  struct Case {
    int rotation;
    bool above;
    float x, y;
    int angle;
  } cases[] = {
      {0, false, 100, 700, 0},  {0, true, 100, 200, 0},    {90, true, 900, 200, 2700}, {90, false, 400, 200, 2700},
      {180, true, 900, 1000, 1800}, {270, false, 600, 1000, 900},
  };
  // The anchor is the corner where the turned text begins. At 90 degrees its height extends to the
  // left: above the bars it starts at the right edge, 900, and below them at 100 + 300 = 400, so
  // that it ends on the left edge. At 270 degrees it extends to the right, from 900 - 300 = 600.
  for (const Case& c : cases) {
    in.rotation = c.rotation;
    in.textAbove = c.above;
    const LinearSymbolLayout layout = LinearSymbol_Layout(in, {});
    EXPECT_FLOAT_EQ(layout.textX, c.x) << c.rotation << c.above;
    EXPECT_FLOAT_EQ(layout.textY, c.y) << c.rotation << c.above;
    EXPECT_EQ(layout.textAngle, c.angle);
  }
}

TEST(LinearLayoutTest, SpreadPlacements) {
  FixedMeasure m;
  auto placed = Text_SpreadPlacements(m, "0123456789", 1500, 1000, 0, 50, 0);
  ASSERT_EQ(placed.size(), 10u);
  // The free 500 are shared among ten characters, less one unit each: a gap of 49. Half of it,
  // 24.5, goes before the first character and is truncated.
  EXPECT_EQ(placed[0], (TextPlacement{24, 50, "0", 0}));
  EXPECT_EQ(placed[1].x, 24 + 100 + 49);
  placed = Text_SpreadPlacements(m, "7", 1500, 100, 10, 20, 0);
  ASSERT_EQ(placed.size(), 1u);
  // A single character is not spread and stays at the start, whatever room there is.
  EXPECT_EQ(placed[0], (TextPlacement{10, 20, "7", 0}));
  // Downwards at 2700, upwards at 900; a double-byte character stays whole.
  placed = Text_SpreadPlacements(m, "1\xB0\xA1", 700, 300, 5, 100, 2700);
  ASSERT_EQ(placed.size(), 2u);
  // The three bytes are two characters, so the gap is (700 - 300) / 2 - 1 = 199, with 99.5 of it
  // before the first. Counting bytes would give three placements and split the pair.
  EXPECT_EQ(placed[0], (TextPlacement{5, 100 + 99, "1", 0}));
  EXPECT_EQ(placed[1], (TextPlacement{5, 100 + 99 + 100 + 199, "\xB0\xA1", 0}));
  // 0x80 and 0xFF lead no GBK character: each is a character of its own.
  for (const char* text : {"\x80" "1", "\xFF" "1"}) EXPECT_EQ(Text_SpreadPlacements(m, text, 700, 200, 5, 100, 0).size(), 2u);
  placed = Text_SpreadPlacements(m, "12", 400, 200, 5, 1000, 900);
  EXPECT_EQ(placed[0].y, 950);  // 1000 - 49.5, truncated
  // The fraction is kept along the way and truncated once per character: 1000 - 49.5 - 199 = 751.5
  // becomes 751.
  EXPECT_EQ(placed[1].y, 950 - 100 - 99);
  // With no characters there is nothing to divide the free room by, so the result is empty.
  EXPECT_TRUE(Text_SpreadPlacements(m, "", 400, 0, 0, 0, 0).empty());
  // Widths and positions from a hostile label saturate instead of wrapping.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  for (const TextPlacement& t : Text_SpreadPlacements(m, "123", kMax, 300, 2e9f, 0, 0)) EXPECT_EQ(t.x, kMax);
  for (const TextPlacement& t : Text_SpreadPlacements(m, "123", kMin, 1879, -2e9f, 0, 0)) EXPECT_EQ(t.x, kMin);
  for (const TextPlacement& t : Text_SpreadPlacements(m, "123", kMin, 1879, 0, -2e9f, 2700)) EXPECT_EQ(t.y, kMin);
}

TEST(LinearLayoutTest, DecoratedText) {
  EXPECT_EQ(Barcode_DecorateText("ABC", 13, true, false, "", ""), "*ABC*");
  // Code 35 writes its text without the first two digits.
  EXPECT_EQ(Barcode_DecorateText("8912345", 35, false, false, "", ""), "12345");
  // Characters left over after the listed groups form a last group of their own, here 901.
  EXPECT_EQ(Barcode_DecorateText("12345678901", 33, false, true, "4,4", ""), "1234 5678 901");
}

TEST(LinearLayoutTest, Ean13DigitGroups) {
  FixedMeasure m;
  EanUpcTextInput in;
  in.code = 24;
  in.text = "6901234567892";
  in.narrow = 33;
  in.y = 500;
  const auto placed = EanUpc_TextPlacements(m, in);
  ASSERT_EQ(placed.size(), 13u);
  // The first digit stands in the left quiet zone and is not part of either spread group.
  EXPECT_EQ(placed[0], (TextPlacement{0, 500, "6", 0}));
  // "901234" spread over 1419 from 462: gap (1419 - 600) / 6 - 1 = 135.
  EXPECT_EQ(placed[1], (TextPlacement{462 + 67, 500, "9", 0}));
  EXPECT_EQ(placed[2].x, 462 + 67 + 100 + 135);
  // The second half starts at 60 modules, 60 x 33 = 1980, and has the same gap of 135, half of
  // which goes before its first digit.
  EXPECT_EQ(placed[7], (TextPlacement{1980 + 67, 500, "5", 0}));
}

// Digits 0.6 of the font size wide, as a real face's are.
class ScaledMeasure : public FixedMeasure {
 public:
  // Here the width follows the font size, so a smaller font really gains room. The product is
  // taken before the division, which keeps one digit at 9 points 5 wide instead of 0.
  int Width(const std::string& text) override { return int(text.size()) * size_ * 6 / 10; }
};

// Small modules under a large font: each group's digits keep a unit apart
// and stay inside their half, clear of the guard bars; where they fit, the
// font is kept.
TEST(LinearLayoutTest, Ean13DigitsNeverTouchEachOtherOrTheGuards) {
  struct Case {
    float narrow;
    int font;
    bool smaller;
  } cases[] = {{1, 12, true}, {1.2f, 12, true}, {1, 9, true}, {1, 8, true}, {1.5f, 9, false}, {2, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.narrow);
    ScaledMeasure m;
    m.size_ = c.font;
    EanUpcTextInput in;
    in.code = 24;
    in.text = "6901234567892";
    in.narrow = c.narrow;  // a pixel a module: 8 mil at 100 % on a screen
    const auto placed = EanUpc_TextPlacements(m, in);
    ASSERT_EQ(placed.size(), 13u);
    EXPECT_EQ(m.size_, c.font);  // the measure is left as it was
    const float n = in.narrow;
    for (int half = 0; half < 2; ++half) {
      // The halves between the guards' bars: 14..57 and 60..103 modules.
      const float from = (half == 0 ? 14 : 60) * n, to = (half == 0 ? 57 : 103) * n;
      // Index 0 is the digit outside the guards, so the halves are 1 to 6 and 7 to 12.
      for (int i = 1 + 6 * half; i < 7 + 6 * half; ++i) {
        SCOPED_TRACE(i);
        // A font size of 0 in a placement means the measure's own font; any other value is the
        // reduced size to write with.
        const int size = placed[std::size_t(i)].fontSize ? placed[std::size_t(i)].fontSize : c.font;
        EXPECT_EQ(size < c.font, c.smaller);
        const int left = placed[std::size_t(i)].x, right = left + size * 6 / 10;
        EXPECT_GT(left, from);
        EXPECT_LT(right, to);
        // The last digit of a half has no neighbour in its group; its limit is the guard, checked
        // above.
        if (i + 1 < 7 + 6 * half) { EXPECT_LT(right, placed[std::size_t(i) + 1].x); }
      }
    }
  }
}

TEST(LinearLayoutTest, EanQuietZoneMarks) {
  FixedMeasure m;
  EanUpcTextInput in;
  in.code = 24;
  in.text = "6901234567892";
  in.narrow = 10;
  in.y = 500;
  in.quietZoneMarks = true;
  auto placed = EanUpc_TextPlacements(m, in);
  // The whole symbol is 113 x 10 = 1130 wide, and the mark, 100 wide, ends at that edge.
  EXPECT_EQ(placed.back(), (TextPlacement{1130 - 100, 500, ">", 0}));
  // With an add-on of style 0 the mark moves beyond it and up by H - th.
  in.addOn = true;
  in.addOnWidth = 300;
  in.textHeight = 300;
  in.barHeight = 2000;
  placed = EanUpc_TextPlacements(m, in);
  // The text line is moved up by 2000 - 300 = 1700, level with the top of the bars, and the mark
  // goes past the add-on's 300.
  EXPECT_EQ(placed.back(), (TextPlacement{1130 - 100 + 300, 500 - 1700, ">", 0}));
  in.addOnTextStyle = 2;
  // With style 2 the mark stays on the main text's line.
  EXPECT_EQ(EanUpc_TextPlacements(m, in).back().y, 500);

  in = {};
  in.code = 23;
  in.text = "12345670";
  in.narrow = 10;
  in.quietZoneMarks = true;
  placed = EanUpc_TextPlacements(m, in);
  EXPECT_EQ(placed.front(), (TextPlacement{0, 0, "<", 0}));
  // This code is 81 modules wide, 67 of pattern and 7 on each side, so the right mark starts at
  // 810 - 100.
  EXPECT_EQ(placed.back(), (TextPlacement{810 - 100, 0, ">", 0}));
  in.quietZoneMarks = false;
  for (const TextPlacement& t : EanUpc_TextPlacements(m, in)) EXPECT_TRUE(t.text != "<" && t.text != ">");
}

TEST(LinearLayoutTest, UpcOuterDigits) {
  FixedMeasure m;
  EanUpcTextInput in;
  in.code = 25;
  in.text = "012345678905";
  in.narrow = 10;
  in.y = 500;
  auto placed = EanUpc_TextPlacements(m, in);
  // Three points smaller, moved down by the height difference (30).
  EXPECT_EQ(placed.front(), (TextPlacement{0, 530, "0", 6}));
  EXPECT_EQ(placed.back(), (TextPlacement{1130 - 100, 530, "5", 6}));
  // The size was lowered to place the outer digits and has to be back at 9, or the next text would
  // be measured too small.
  EXPECT_EQ(m.FontSize(), 9);
  in.quietZoneMarks = true;
  // With the marks shown the outer digits keep the full size, unless the option below switches
  // that off.
  EXPECT_EQ(EanUpc_TextPlacements(m, in).front().fontSize, 9);
  in.fullOuterWithMarks = false;  // the metafile rule
  EXPECT_EQ(EanUpc_TextPlacements(m, in).front().fontSize, 6);

  // UPC-E: "0" leads whatever the text holds; at 2700 the shift goes to smaller x.
  in = {};
  in.code = 26;
  in.text = "1234565";
  in.narrow = 10;
  in.x = 800;
  in.angle = 2700;
  placed = EanUpc_TextPlacements(m, in);
  // Turned by 2700, down the text is towards smaller x, so the shift of 30 is subtracted: 800 - 30
  // = 770.
  EXPECT_EQ(placed.front(), (TextPlacement{770, 0, "0", 6}));
  // The symbol is 67 modules long, so the last digit starts at 670 - 100 along y.
  EXPECT_EQ(placed.back(), (TextPlacement{770, 670 - 100, "5", 6}));

  // A tiny font still gets outer digits of one point.
  m.SetFontSize(2);
  in.angle = 0;
  // Three points less than 2 would be -1, so the size is held at 1.
  EXPECT_EQ(EanUpc_TextPlacements(m, in).front().fontSize, 1);
}

}  // namespace
}  // namespace kv
