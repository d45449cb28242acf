/*
 * Redraws a small test label and checks how texts, paragraphs and a hatched rectangle come out,
 * and separately checks the font measures of GdiTextMeasure. The redraw cases put objects in the
 * test document, run LabelEditor::Redraw and then read what it leaves behind: the objects' own box
 * points, the calls caught by recorders on the work and paragraph canvases, or finished pixels.
 * Expected widths are measured at run time instead of being written as constants, so the cases do
 * not depend on the exact advances of a font.
 */
#include <gtest/gtest.h>

#include "label_draw/label_redraw.h"
#include "model/app_services.h"
#include "render/canvas_style.h"
#include "render/gdi_text_measure.h"
#include "render_test_objects.h"
#include "test_support.h"
#include "variable/text_layout.h"
#include "model/design_view.h"
#include "model/global_state.h"

namespace kv {
namespace {

// The width the redraw gives a spaced text of the design font.
std::int32_t RedrawnWidth(const FontSpec& font, const Text& text) {
  // Only the total width is wanted from the call below. Its 400 is the charHeight that AddText
  // gives its objects, so a case that changes the height cannot compare with this helper.
  std::int32_t width = 0;
  Text_SpacedOffsets(font, text, 0, 400, 0, FontDetails{}, 0, &width);
  return width;
}

// Answers what the redraw asks of the application. The outline is left out, and the scroll origin
// stays at 0, 0 so that recorded arguments can be compared directly with label positions such as
// 1000.
struct Services : RedrawServices {
  void DrawLabelOutline(gdi::Canvas&, const DesignView&) override {}
  std::array<float, 2> GetScrollOrigin() override { return {0, 0}; }
  bool ParagraphEditorVisible() override { return editorVisible; }
  // Set by a test to act as if the paragraph editor were open over the label.
  bool editorVisible = false;
};

class TextDrawerTest : public test::StateTest {
 protected:
  // The base set-up comes first, because the lines after it change the document and the shared
  // canvases. The recorders go on last and stay on for the whole test, so records of several
  // redraws add up.
  void SetUp() override {
    StateTest::SetUp();
    TestDoc().viewZoom = 1.0;
    Design_Canvases().Resize(400, 300);
    Redraw_SetServices(&services_);
    Design_Canvases().Work().SetRecorder(&work_);
    Design_Canvases().paragraph.SetRecorder(&para_);
  }
  // The canvases and the redraw outlive the fixture but hold pointers to its members, so these are
  // taken back before the members are destroyed.
  void TearDown() override {
    Design_Canvases().Work().SetRecorder(nullptr);
    Design_Canvases().paragraph.SetRecorder(nullptr);
    Redraw_SetServices(nullptr);
    StateTest::TearDown();
  }
  static LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
    return test::AddObject(kind, x1, y1, x2, y2);
  }
  // The box starts only 1 unit wide, so any real width found after a redraw was fitted to the
  // text. The reference is valid until the next object is appended.
  static LabelObject& AddText(const Text& content, int rotation) {
    LabelObject& o = Add(kKindText, 1000, 1000, 1001, 1500);
    o.body.text().content = content;
    o.body.text().rotation = rotation;
    o.body.text().charHeight = 400;
    o.body.text().backColour = kNoColour;
    return o;
  }
  Services services_;
  gdi::DcRecorder work_;
  gdi::DcRecorder para_;
};

TEST_F(TextDrawerTest, TextBoxFollowsItsTextAlongItsDirection) {
  AddText("ABC", 0);
  AddText("ABC", 90);
  // Both objects are looked up after the second append, since that append may invalidate a
  // reference returned by the first.
  const LabelObject& flat = *Objects_At(TestDoc(), 1);
  const LabelObject& upright = *Objects_At(TestDoc(), 2);
  const std::int32_t tw = RedrawnWidth(flat.body.text().font, "ABC");
  ASSERT_GT(tw, 0);
  // Box points are in label units, so a zoom of 2 must not change the widths expected below.
  TestDoc().viewZoom = 2;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_FLOAT_EQ(flat.body.points.At(2)->x, 1000 + float(tw));
  EXPECT_FLOAT_EQ(flat.body.points.At(2)->y, 1500);
  // A turned text's box is as wide as its characters are high.
  const std::int32_t th = Text_SpacedHeight(flat.body.text().font, 0, 400, FontDetails{});
  EXPECT_NEAR(th, 400, 30);
  // At 90 degrees the two measures change places: the character height extends x and the text
  // width extends y.
  EXPECT_FLOAT_EQ(upright.body.points.At(2)->x, 1000 + float(th));
  EXPECT_FLOAT_EQ(upright.body.points.At(2)->y, 1000 + float(tw));
  EXPECT_TRUE(test::Records_Of(work_.records(), "Rectangle").empty());  // fixed texts get no frame
}

TEST_F(TextDrawerTest, BoundTextShowsFieldNameWithFrame) {
  LabelObject& o = AddText("stored", 0);
  o.body.text().sourceMode = kTextField;
  o.body.text().link.fieldName = "name";
  o.body.text().head = "[";
  o.body.text().tail = "]";
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  // This redraw still shows the stored text. Its fitted width is kept to prove that the switch to
  // the field name changes the box.
  const float shownStored = o.body.points.At(2)->x;
  state().showBoundFieldNames = true;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::int32_t tw = RedrawnWidth(o.body.text().font, "[name]");
  EXPECT_FLOAT_EQ(o.body.points.At(2)->x, 1000 + float(tw));
  EXPECT_NE(shownStored, o.body.points.At(2)->x);
  // The recorder was not cleared between the redraws, so it holds one frame from each, and
  // frames[1] belongs to the field name.
  const std::vector<gdi::DcRecord> frames = test::Records_Of(work_.records(), "Rectangle");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].args, (std::vector<std::int64_t>{1000, 1000, 1000 + tw, 1500}));
}

TEST_F(TextDrawerTest, SegmentedSerialShowsItsGroups) {
  LabelObject& o = AddText("12345678", 0);
  o.body.text().sourceMode = kTextSerial;
  // Rule "4" cuts the eight digits after the fourth and the separator goes between the groups, so
  // the box must fit the nine characters of "1234-5678".
  o.body.text().serial.segmented = true;
  o.body.text().serial.rule = "4";
  o.body.text().serial.separator = "-";
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::int32_t tw = RedrawnWidth(o.body.text().font, "1234-5678");
  EXPECT_FLOAT_EQ(o.body.points.At(2)->x, 1000 + float(tw));
  EXPECT_EQ(test::Records_Of(work_.records(), "Rectangle").size(), 1u);  // a serial is not fixed: framed
}

TEST_F(TextDrawerTest, TextWithBackgroundColourIsOpaque) {
  LabelObject& o = AddText("", 0);
  o.body.points = {{1000, 1000}, {1001, 1500}};
  o.body.text().content = "WWWW";
  o.body.text().backColour = 0x00FF00;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const gdi::Canvas& main = Design_Canvases().main;
  // A pixel in the box's last row, below the glyphs, is the background colour.
  EXPECT_EQ(main.Image().pixel(main.ToPixels(1010), main.ToPixels(1490)), qRgb(0, 255, 0));
}

TEST_F(TextDrawerTest, ParagraphLinesAndAlignment) {
  LabelObject& o = Add(kKindParagraph, 1000, 1000, 2000, 2000);
  ParagraphSettings& p = o.body.paragraph();
  p.lines = {"a", "a very long line that is wider than the box"};
  p.alignment = 2;
  p.backColour = kNoColour;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const std::vector<gdi::DcRecord> texts = test::Records_Of(para_.records(), "TextOut");
  ASSERT_EQ(texts.size(), 2u);
  const std::int32_t lh = Redraw_State().paragraphLineHeight;
  EXPECT_GT(lh, 0);
  const std::int32_t w = Design_Canvases().paragraph.TextWidth("a");
  EXPECT_EQ(texts[0].args, (std::vector<std::int64_t>{1000 - w + 10, 0}));
  // Right alignment would start this line left of the box, so it begins at 30 instead, one line
  // height down.
  EXPECT_EQ(texts[1].args, (std::vector<std::int64_t>{30, lh}));
  // The composition canvas has the box's pixel size.
  EXPECT_EQ(Design_Canvases().paragraph.PixelWidth(), Units_Convert(2000, 1) - Units_Convert(1000, 1));
  // The data mode was left at its default, and such a paragraph gets no frame, unlike the
  // print-input one below.
  EXPECT_TRUE(test::Records_Of(work_.records(), "Rectangle").empty());
}

TEST_F(TextDrawerTest, ParagraphTypedInPlaceKeepsOnlyItsFrame) {
  LabelObject& o = Add(kKindParagraph, 1000, 1000, 2000, 2000);
  o.body.paragraph().lines = {"x"};
  o.body.paragraph().dataMode = kParagraphPrintInput;
  // Object indices count from 1. The paragraph must be the current object as well as the editor
  // being visible, so that this is the one being typed in.
  TestDoc().currentObjectIndex = 1;
  services_.editorVisible = true;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_TRUE(test::Records_Of(para_.records(), "TextOut").empty());
  EXPECT_EQ(test::Records_Of(work_.records(), "Rectangle").size(), 1u);
}

// The name reads as it is, also in a paragraph that reads right to left.
TEST_F(TextDrawerTest, BoundParagraphShowsFieldNameCentred) {
  LabelObject& o = Add(kKindParagraph, 1000, 1000, 3000, 2000);
  o.body.paragraph().dataMode = kParagraphField;
  o.body.paragraph().link.fieldName = "city";
  o.body.paragraph().alignment = 1;
  o.body.paragraph().rightToLeft = true;
  state().showBoundFieldNames = true;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  // The field name is recorded on the work canvas, not on the paragraph canvas where the lines of
  // an ordinary paragraph are found.
  const std::vector<gdi::DcRecord> texts = test::Records_Of(work_.records(), "TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "city");
  const std::int32_t w = Design_Canvases().Work().TextWidth("city");
  // The box is 2000 wide, so a name 400 wide would start at 1000 + (2000 - 400) / 2 = 1800.
  EXPECT_EQ(texts[0].args, (std::vector<std::int64_t>{1000 + (2000 - w) / 2, 1000}));
}

TEST_F(TextDrawerTest, CrossHatchWithoutFillShowsTheLabelThrough) {
  LabelObject& r = Add(kKindRectangle, 0, 0, 2540, 2540);
  r.body.rectangle().hatchStyle = 3;
  // Colours keep red in the low byte, so 0x0000FF is the qRgb(255, 0, 0) counted below.
  r.body.rectangle().hatchColour = 0x0000FF;
  r.body.rectangle().fillColour = kNoColour;
  r.body.rectangle().penType = 0;
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  const QImage& image = Design_Canvases().Work().Image();
  int red = 0, white = 0;
  // The 2540 unit square is 96 pixels wide at zoom 1, so 10 to 79 stays clear of its edges. Every
  // pixel that is not pure red counts as white.
  for (int y = 10; y < 80; ++y)
    for (int x = 10; x < 80; ++x) (image.pixel(x, y) == qRgb(255, 0, 0) ? red : white) += 1;
  EXPECT_GT(red, 100);
  EXPECT_GT(white, red);
}

TEST(GdiTextMeasure, MeasuresInHundredthsOfAMillimetre) {
  GdiTextMeasure measure;
  MeasureFont font;
  font.height = 423;  // 12 points
  font.face = test::Gbk("宋体");
  const FontMetrics m = measure.Metrics(font);
  EXPECT_NEAR(m.height, 423, 60);
  EXPECT_GT(m.averageWidth, 0);
  EXPECT_GT(measure.Extent(font, "AAAA"), measure.Extent(font, "AA"));
  // 96 pixels at 96 to the inch are one inch, which is 2540 hundredths of a millimetre.
  EXPECT_EQ(measure.PixelsToUnits(96), 2540);
  EXPECT_EQ(measure.ScreenPixelsPerInchY(), 96);
}

// A text or paragraph drawn straight onto the picture gives the pixels and
// the ink of one composed on its canvas and copied back; a recorder on the
// picture (texts) or on the paragraph canvas (paragraphs) takes the
// composition, so both are drawn from the same label.
TEST_F(TextDrawerTest, TextsDrawnInPlaceMatchTheirComposition) {
  struct Case {
    const char* name;
    int kind;
    float x1, y1, x2, y2;
    Colour back;
    int rotation;
  };
  const Case cases[] = {
      {"text", kKindText, 1000, 1000, 1001, 1500, kNoColour, 0},
      {"text on its back colour", kKindText, 1000, 1000, 1001, 1500, 0x00FF00, 0},
      {"text turned", kKindText, 1000, 1000, 1001, 1500, 0x00FF00, 90},
      {"text off the left and top", kKindText, -300, -200, 1, 300, 0x00FF00, 0},
      {"paragraph", kKindParagraph, 1000, 1000, 2000, 1700, kNoColour, 0},
      {"paragraph on its back colour", kKindParagraph, 1000, 1000, 2000, 1700, 0xFF8000, 0},
      {"paragraph off the left and top", kKindParagraph, -400, -300, 900, 600, 0xFF8000, 0},
  };
  for (const Case& c : cases) {
    TestDoc().labelObjects.Clear();
    // Something under the box, so a composition that lost the picture shows.
    LabelObject& under = Add(kKindRectangle, 0, 0, 2540, 2540);
    under.body.rectangle().hatchStyle = 1;
    under.body.rectangle().fillColour = 0x0000FF;
    // This append ends the validity of the reference to the rectangle, so its style has to be set
    // before.
    LabelObject& o = Add(c.kind, c.x1, c.y1, c.x2, c.y2);
    if (c.kind == kKindText) {
      o.body.text().content = "Wij 12";
      o.body.text().charHeight = 400;
      o.body.text().spacing = 2;
      o.body.text().rotation = c.rotation;
      o.body.text().backColour = c.back;
    } else {
      o.body.paragraph().lines = {"Wij one", "two"};
      o.body.paragraph().backColour = c.back;
    }
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    // The picture and the ink list are copied, because the second redraw replaces both.
    const QImage composed = Design_Canvases().main.Image().copy();
    const std::vector<QRect> composedInk = Redraw_State().objectInk;
    // Without recorders the same label is now drawn in place.
    Design_Canvases().Work().SetRecorder(nullptr);
    Design_Canvases().paragraph.SetRecorder(nullptr);
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    EXPECT_TRUE(Design_Canvases().main.Image() == composed) << c.name;
    EXPECT_EQ(Redraw_State().objectInk, composedInk) << c.name;
    // The recorders go back on so that the next case starts with a composition again. Otherwise
    // both of its redraws would be drawn in place and the comparison would prove nothing.
    Design_Canvases().Work().SetRecorder(&work_);
    Design_Canvases().paragraph.SetRecorder(&para_);
  }
}

}  // namespace
}  // namespace kv
