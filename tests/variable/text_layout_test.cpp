#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixed_clock.h"
#include "platform/text.h"
#include "test_support.h"
#include "variable/text_layout.h"
#include "model/global_state.h"

namespace kv {
namespace {

using test::Gbk;

// Fixed metrics: with width 0 a single-byte character is half the height wide
// and a double-byte one the full height; with a width set, single-byte
// characters are that wide and double-byte ones twice. 96 dpi screen, 100
// canvas units per pixel to keep the numbers readable.
class FakeMeasure : public TextMeasure {
 public:
  FontMetrics Metrics(const MeasureFont& font) override {
    fonts.push_back(font);
    return {font.width == 0 ? font.height / 2 : font.width, font.height};
  }
  std::int32_t Extent(const MeasureFont& font, std::string_view text) override {
    fonts.push_back(font);
    measured.emplace_back(text);
    const std::int32_t narrow = font.width == 0 ? font.height / 2 : font.width;
    std::int32_t total = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t len = Gbk_CharLength(text, pos);
      total += len == 2 ? 2 * narrow : narrow;
      pos += len;
    }
    return total;
  }
  std::int32_t ScreenPixelsPerInchY() override { return 96; }
  std::int32_t PixelsToUnits(std::int32_t pixels) override { return pixels * 100; }

  std::vector<MeasureFont> fonts;
  std::vector<Text> measured;
};

class TextLayout : public test::StateTest {
 protected:
  // A text object with its box from (x1, y1) to (x2, y2); returns its index.
  int AddText(const Text& content, float x1, float y1, float x2, float y2) {
    LabelObject object;
    object.body.kind = kKindText;
    object.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
    object.body.text().content = content;
    TestDoc().labelObjects.Append(object);
    return TestDoc().labelObjects.Count();
  }
  TextSettings& T(int index) { return Objects_At(TestDoc(), index)->body.text(); }
  LabelPoint P(int index, int point) { return *Objects_At(TestDoc(), index)->body.points.At(point); }

  FakeMeasure measure;
};

TEST_F(TextLayout, IndexZeroAndOtherKindsChangeNothing) {
  AddText("ABC", 0, 0, 1000, 300);
  LabelObject line;
  line.body.kind = kKindLine;
  TestDoc().labelObjects.Append(line);
  const List<LabelObject> before = TestDoc().labelObjects;
  TextObject_Layout(TestDoc(), 0, false, measure);
  TextObject_Layout(TestDoc(), 2, false, measure);
  TextObject_Layout(TestDoc(), 3, true, measure);
  EXPECT_EQ(TestDoc().labelObjects, before);
  EXPECT_TRUE(measure.measured.empty());
}

TEST_F(TextLayout, FitToBoxKeepsTheBoxAndStretchesTheCharacters) {
  struct Case {
    const char* text;
    std::int32_t spacing;  // pixels
    bool italic;
    std::int32_t width, gap;
  } cases[] = {
      // 5 characters, natural 1250 at height 500, average 250: w = 250 / (1250 / 2000) = 400.
      {"ABCDE", 0, false, 400, 0},
      // Spacing 1 px = 100 units, total 400: w = 250 / (1250 / 1600) = 320, gap 0.
      {"ABCDE", 1, false, 320, 0},
      // w = 250 / (1000 / 2000) = 500 would give 2000 exactly; 3 characters of 333 leave a gap of 0.5 -> 1.
      {"ABCD", 0, false, 500, 0},
      {"ABC", 0, false, 666, 1},
      // Italic: a third of "A" stays free at the end: gap (2000 - 1000/3 - 2000) / 1 = -333.
      {"AB", 0, true, 1000, -333},
      // One character: no gap.
      {"A", 0, false, 2000, 0},
      // Double-byte characters count once but measure twice.
      {"中文", 0, false, 500, 0},
  };
  for (const auto& c : cases) {
    const int index = AddText(Gbk(c.text), 100.4f, 200.7f, 2100.9f, 700.9f);
    T(index).spacing = c.spacing;
    T(index).font.italic = c.italic;
    TextObject_Layout(TestDoc(), index, false, measure);
    EXPECT_EQ(T(index).charWidth, c.width) << c.text;
    EXPECT_EQ(T(index).charHeight, 500) << c.text;
    EXPECT_EQ(T(index).remainder, c.gap) << c.text;
    // Length and thickness cut to whole units, the first point kept.
    EXPECT_FLOAT_EQ(P(index, 1).x, 100.4f);
    EXPECT_FLOAT_EQ(P(index, 2).x, static_cast<float>(100.4f + 2000.0));
    EXPECT_FLOAT_EQ(P(index, 2).y, static_cast<float>(200.7f + 500.0));
    EXPECT_EQ(T(index).font.escapement, 0);
  }
}

TEST_F(TextLayout, WidthsOutsideTheUsableRangeLetTheBoxFollowTheText) {
  struct Case {
    const char* text;
    float length;
    std::int32_t spacing;
    std::int32_t newLength;
  } cases[] = {
      {"ABCDE", 30, 0, 50},        // w would be 6: width 10, length 5 x 10
      {"ABCDE", 30, 1, 450},       // spacing total 400 leaves no room at all
      {"AB", 12000000, 0, 20},     // w would be 6000000
      {"", 2000, 3, 0},            // an empty text: width 10, gap 0, length 0
  };
  for (const auto& c : cases) {
    const int index = AddText(c.text, 0, 0, c.length, 500);
    T(index).spacing = c.spacing;
    T(index).remainder = 77;
    TextObject_Layout(TestDoc(), index, false, measure);
    EXPECT_EQ(T(index).charWidth, 10) << c.text;
    EXPECT_EQ(T(index).remainder, 0) << c.text;
    EXPECT_FLOAT_EQ(P(index, 2).x, static_cast<float>(c.newLength)) << c.text;
    EXPECT_FLOAT_EQ(P(index, 2).y, 500.0f) << c.text;
  }
}

TEST_F(TextLayout, TurnedTextMeasuresAlongTheVerticalAxis) {
  for (std::int32_t rotation : {90, 270}) {
    const int index = AddText("ABCDE", 100, 200, 600, 2200);
    T(index).rotation = rotation;
    TextObject_Layout(TestDoc(), index, false, measure);
    EXPECT_EQ(T(index).charWidth, 400);
    EXPECT_EQ(T(index).charHeight, 500);
    EXPECT_FLOAT_EQ(P(index, 2).x, 600.0f);
    EXPECT_FLOAT_EQ(P(index, 2).y, 2200.0f);
    EXPECT_EQ(T(index).font.escapement, rotation * 10);
    EXPECT_EQ(measure.fonts.back().escapement, rotation * 10);
  }
  // Turned by 180 the length stays horizontal.
  const int index = AddText("ABCDE", 0, 0, 2000, 500);
  T(index).rotation = 180;
  TextObject_Layout(TestDoc(), index, false, measure);
  EXPECT_EQ(T(index).charWidth, 400);
  EXPECT_EQ(T(index).font.escapement, 1800);
}

TEST_F(TextLayout, FitToFontSizesTheBoxAndKeepsTheGap) {
  const int index = AddText("ABC", 50, 60, 9999, 9999);
  T(index).size = 9.7f;  // whole points: 9 pt = 12 px = 1200 units
  T(index).remainder = 5;
  T(index).rotation = 90;
  TextObject_Layout(TestDoc(), index, true, measure);
  EXPECT_EQ(T(index).charWidth, 600);
  EXPECT_EQ(T(index).charHeight, 1200);
  EXPECT_EQ(T(index).remainder, 5);
  EXPECT_EQ(T(index).font.escapement, 0);
  // Length 600 + 5 + 600 + 5 + 600 along y, thickness 1200 along x.
  EXPECT_FLOAT_EQ(P(index, 2).y, 60.0f + 1810.0f);
  EXPECT_FLOAT_EQ(P(index, 2).x, 50.0f + 1200.0f);
}

TEST_F(TextLayout, SpacedWidthAddsSpacingGapAndItalicOverhang) {
  FontSpec font;
  FontDetails identity;
  EXPECT_EQ(Text_SpacedWidth(font, Gbk("中A"), 100, 300, 7, 3, identity, measure), 200 + 10 + 100);
  font.italic = true;
  EXPECT_EQ(Text_SpacedWidth(font, "AB", 100, 300, 0, 0, identity, measure), 200 + 33);
  EXPECT_EQ(Text_SpacedWidth(font, "", 100, 300, 9, 9, identity, measure), 33);
}

TEST_F(TextLayout, FontIdentityComesFromTheInstalledFamily) {
  MatchedFont song;
  song.values[kLfCharSet] = 134;
  song.values[kLfPitchAndFamily] = 2;
  song.values[kLfQuality] = 1;
  song.face.replace(0, 4, Gbk("宋体"));
  MatchedFont arial;
  arial.face.replace(0, 5, "Arial");
  state().installedFonts.Append(arial);
  state().installedFonts.Append(song);

  const int index = AddText("AB", 0, 0, 1000, 300);
  TextObject_Layout(TestDoc(), index, false, measure);
  const FontDetails& found = T(index).fontDetails;
  EXPECT_EQ(found.charSet, 134);
  EXPECT_EQ(found.pitchAndFamily, 2);
  EXPECT_EQ(found.quality, 1);
  EXPECT_EQ(found.faceBytes, song.face);
  EXPECT_EQ(measure.fonts.back().face, Gbk("宋体"));

  // Face names match exactly, case included; a missing face leaves an empty identity.
  const int other = AddText("AB", 0, 0, 1000, 300);
  T(other).font.face = "arial";
  T(other).fontDetails.charSet = 99;
  TextObject_Layout(TestDoc(), other, false, measure);
  EXPECT_EQ(T(other).fontDetails, FontDetails{});
  EXPECT_EQ(measure.fonts.back().face, "");

  MatchedFont record;
  record.values[kLfWeight] = 123;
  EXPECT_FALSE(Font_FindInstalled("arial", record));
  EXPECT_EQ(record.values[kLfWeight], 123);
  EXPECT_TRUE(Font_FindInstalled("Arial", record));
  EXPECT_EQ(record, arial);
}

TEST_F(TextLayout, MeasuringFontCarriesTheStyle) {
  const int index = AddText("AB", 0, 0, 1000, 300);
  T(index).font.bold = true;
  T(index).font.underline = true;
  T(index).font.strikeout = true;
  TextObject_Layout(TestDoc(), index, false, measure);
  const MeasureFont& used = measure.fonts.back();
  EXPECT_EQ(used.weight, 700);
  EXPECT_TRUE(used.underline);
  EXPECT_TRUE(used.strikeout);
  EXPECT_FALSE(used.italic);
  EXPECT_EQ(used.height, 300);
}

TEST_F(TextLayout, ShownTextByDataMode) {
  test::FixedClock clock(test::Moment(2009, 3, 5, 21, 5, 7));
  const int index = AddText("content", 0, 0, 1000, 300);
  TextSettings& t = T(index);
  t.head = "<";
  t.tail = ">";
  t.link.fieldName = "field";
  t.date = {1, 1};
  t.time = {3, 0};
  struct Case {
    std::int32_t mode;
    bool showNames;
    const char* expected;
  } cases[] = {
      {kTextFixed, false, "<content>"},    {kTextField, false, "<content>"},  {kTextField, true, "<field>"},
      {kTextSerial, false, "<content>"},   {kTextDate, false, "<2009.03.06>"}, {kTextTime, false, "<PM 9:05>"},
      {kTextPrintInput, false, "<content>"}, {99, false, "<content>"},
  };
  for (const auto& c : cases) {
    T(index).sourceMode = c.mode;
    state().showBoundFieldNames = c.showNames;
    EXPECT_EQ(TextObject_ShownText(TestDoc(), index), c.expected) << c.mode;
  }
  EXPECT_EQ(TextObject_ShownText(TestDoc(), 0), "");
  EXPECT_EQ(TextObject_ShownText(TestDoc(), 5), "");
}

TEST_F(TextLayout, FieldNamesAreMeasuredWithPrefixSuffixAndFormat) {
  const int index = AddText("content", 0, 0, 1000, 300);
  T(index).sourceMode = kTextField;
  T(index).link.fieldName = "name";
  T(index).head = "a";
  T(index).format.code = 3;
  state().showBoundFieldNames = true;
  TextObject_Layout(TestDoc(), index, false, measure);
  EXPECT_EQ(measure.measured.front(), "ANAME");
}

TEST_F(TextLayout, SegmentedSerialGetsBlanksAndKeepsTheBlankSeparator) {
  const int index = AddText("20090305", 0, 0, 1000, 300);
  T(index).sourceMode = kTextSerial;
  T(index).serial.segmented = true;
  T(index).serial.rule = "4,2";
  TextObject_Layout(TestDoc(), index, false, measure);
  EXPECT_EQ(measure.measured.front(), "2009 03 05");
  EXPECT_EQ(T(index).serial.separator, " ");
  EXPECT_EQ(T(index).content, "20090305");
}

}  // namespace
}  // namespace kv
