// The object frame of the three drawers: which objects are drawn, the value
// rule, the label background, shape clip and cell marks.
#include <gtest/gtest.h>

#include "model/app_services.h"
#include "model/layer_list.h"
#include "output/label_engine.h"
#include "output/print_units.h"
#include "output_test_support.h"

namespace kv {
namespace {

using test::Add;

// Each test builds a label in the shared test document, has PrintEngine draw it on a recording
// target, then checks the return code and the logged operations with their arguments. Add and
// BoundText append objects to the document, test::Label() holds the cell, record and values, and
// TestPass() holds the flags for border and cut marks. On(target) takes the job from the shared
// state at that moment, so page, flags and values must be set before it. RecordedTarget writes its
// dpi and driver mode into the document, so it too must exist before On is called.
class OutputFrameTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    // The test label is a static that outlives each test, so without this reset the values and
    // cell of the previous test would carry over.
    test::Label() = {};
    test::PlainLabel();
    // A cell away from the origin makes paper and label coordinates differ: the 6000 x 4000 label
    // has its far corner at 7000, 4500 on the paper.
    test::Label().cellX = 1000;
    test::Label().cellY = 500;
  }
  // A text object bound to a field (its value decides whether it is drawn).
  LabelObject& BoundText(float x, float y) {
    LabelObject& o = Add(kKindText, x, y, x + 1000, y + 400);
    o.body.text().sourceMode = kTextField;
    o.body.text().textColour = 0;
    o.body.text().backColour = kNoColour;
    return o;
  }
  // Joins the text of the TextOut records in drawing order into one string, so "A" and "C" give
  // {"AC"}. With nothing written the vector still holds one empty string, which keeps front()
  // valid.
  static std::vector<Text> Written(const RecordingTarget& r) {
    std::string joined;
    std::vector<Text> out;
    for (const OutputRecord& rec : test::Records_Of(r.Records(), "TextOut")) joined += rec.text;
    out.push_back(joined);
    return out;
  }
};

// The engine draws the objects of the label it is handed, whatever the
// shared label holds.
TEST_F(OutputFrameTest, DrawsTheLabelItIsGiven) {
  LabelObject& shared = Add(kKindText, 100, 100, 1100, 500);
  shared.body.text().textColour = 0;
  shared.body.text().backColour = kNoColour;
  shared.body.text().content = "S";
  List<LabelObject> own;
  own.Append(shared);
  own.At(1)->body.text().content = "L";
  const JobLabel job{own, TestDoc().labelPage, TestDoc().printSettings};
  for (bool printed : {true, false}) {
    test::RecordedTarget target(printed, false);
    LabelContext label = test::Label().On(*target);
    // On has just pointed the context at the shared label, so the override must follow it. Only a
    // pointer is stored, hence the job is declared outside the loop.
    label.job = &job;
    ASSERT_EQ(printed ? PrintEngine::PrintLabel(label) : PrintEngine::DrawLabelOnCanvas(label), 1);
    EXPECT_EQ(Written(*target), std::vector<Text>{"L"}) << printed;
  }
}

// A barcode on a canvas is drawn at the canvas's own scale: the designer's
// zoom neither sizes it nor is changed by it.
TEST_F(OutputFrameTest, CanvasBarcodeIgnoresTheDesignerZoom) {
  LabelObject& code = Add(kKindBarcode, 300, 300, 2000, 1300);
  BarcodeSettings& bc = code.body.barcode();
  bc.symbology = 33;  // Code 128
  bc.data = "12345";
  bc.showText = true;
  bc.font.face = "Arial";
  bc.options.narrowModule = 10;
  bc.options.ratio = 2;
  bc.backgroundColour = kNoColour;
  std::vector<std::vector<OutputRecord>> drawn;
  for (double zoom : {1.0, 2.5}) {
    TestDoc().viewZoom = zoom;
    // A new target for each zoom keeps the two logs apart.
    test::RecordedTarget canvas(false, false);
    ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*canvas)), 1);
    EXPECT_EQ(TestDoc().viewZoom, zoom);
    drawn.push_back(test::Records_Of(canvas->Records(), "BarFill"));
    // Two empty logs would compare equal below, so each run must have drawn some bars.
    ASSERT_FALSE(drawn.back().empty());
  }
  ASSERT_EQ(drawn[0].size(), drawn[1].size());
  for (std::size_t i = 0; i < drawn[0].size(); ++i) EXPECT_EQ(drawn[0][i].args, drawn[1][i].args) << i;
}

// Entry n of the value list belongs to object n. A missing record leaves out that one object and
// the label goes on, while an abort ends the label with 0 and keeps what was already written.
TEST_F(OutputFrameTest, ValueRuleOnThePrintedLabel) {
  BoundText(100, 100);  // 1
  BoundText(100, 900);  // 2
  BoundText(100, 1700); // 3
  test::RecordedTarget printer(true, false);
  struct Case {
    std::vector<PrintValue> values;
    int result;
    const char* written;
  };
  // With A, no record, C the second text is left out and "AC" remains; with A, abort, C the third
  // is not reached and "A" remains. A list shorter than the objects is no failure.
  const std::vector<Case> cases = {
      {{PrintValue::Of("A"), PrintValue::Of("B"), PrintValue::Of("C")}, 1, "ABC"},
      {{PrintValue::Of("A"), PrintValue::NoRecordMarker(), PrintValue::Of("C")}, 1, "AC"},
      {{PrintValue::Of("A"), PrintValue::AbortMarker(), PrintValue::Of("C")}, 0, "A"},
      {{PrintValue::Of("A")}, 1, "A"},  // no entries: empty texts
  };
  for (const Case& c : cases) {
    List<PrintValue>& list = test::Label().values.entries;
    list.Clear();
    for (const PrintValue& v : c.values) list.Append(v);
    printer->Clear();
    // The objects are all texts, so the border is the only source of a Rectangle record and shows
    // whether the engine got past the last object.
    test::TestPass().printBorder = true;
    EXPECT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), c.result);
    EXPECT_EQ(Written(*printer).front(), c.written);
    // A stop draws no mark and leaves the clip for the job to delete.
    EXPECT_EQ(test::Records_Of(printer->Records(), "Rectangle").size(), c.result ? 1u : 0u);
    EXPECT_EQ(test::Records_Of(printer->Records(), "ClipToPage").size(), c.result ? 1u : 0u);
  }
}

// Values go by object index, not by a count of the objects drawn. Objects 1 to 3 are left out, yet
// object 4 must still get "four"; a running count would hand it "h".
TEST_F(OutputFrameTest, LeftOutObjectsKeepTheirOwnValueEntries) {
  BoundText(100, 100).hidden = true;     // 1
  BoundText(100, 900).noPrint = true;    // 2
  LabelObject& header = BoundText(100, 1700);  // 3: the page header's object
  header.caption = "Box1";
  header.body.alias = "price";
  BoundText(100, 2500);  // 4
  TestDoc().printSettings.pageHeaderOn = 1;
  TestDoc().printSettings.pageHeader.source = kHeaderFromObject;
  // The header object is named by its caption with the alias in brackets: "Box1" and "price" give
  // "Box1(price)".
  TestDoc().printSettings.pageHeader.objectName = "Box1(price)";
  test::SetRecordValues({PrintValue::Of("h"), PrintValue::Of("n"), PrintValue::Of("p"), PrintValue::Of("four")});
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  EXPECT_EQ(Written(*printer).front(), "four");
  // Its caption alone names it too (the one rule of object names), so it
  // stays out of the label; another name leaves it an ordinary object.
  TestDoc().printSettings.pageHeader.objectName = "Box1";
  printer->Clear();
  ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*printer)), 1);
  EXPECT_EQ(Written(*printer).front(), "four");
  // No object is called Box2, so object 3 is drawn again and its "p" comes before "four". Object 2
  // stays out on the canvas as well, since "n" does not appear.
  TestDoc().printSettings.pageHeader.objectName = "Box2";
  printer->Clear();
  ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*printer)), 1);
  EXPECT_EQ(Written(*printer).front(), "pfour");
}

// From firstObject to the end of the list the objects belong to the header. With 2 as the first,
// only object 1 is left: the single Rectangle shows that object 3 is dropped too, not just the
// ellipse at the boundary.
TEST_F(OutputFrameTest, MergedHeaderObjectsAreNotPartOfTheLabel) {
  Add(kKindRectangle, 0, 0, 100, 100);
  Add(kKindEllipse, 0, 0, 100, 100);  // 2: the first merged header object
  Add(kKindRectangle, 0, 0, 100, 100);
  TestDoc().printSettings.pageHeaderOn = 1;
  TestDoc().printSettings.pageHeader.source = kHeaderFromLabelFile;
  TestDoc().mergedHeader.firstObject = 2;
  test::RecordedTarget printer(true, false);
  ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
  EXPECT_EQ(test::Records_Of(printer->Records(), "Rectangle").size(), 1u);
  EXPECT_TRUE(test::Records_Of(printer->Records(), "Ellipse").empty());
}

TEST_F(OutputFrameTest, OneObjectDrawersReadTheHeaderRecord) {
  BoundText(100, 100);                      // 1
  Add(kKindRectangle, 0, 0, 10, 10).hidden = true;  // 2
  Add(kKindDataSource, 0, 0, 10, 10);       // 3
  LabelObject& code = Add(kKindBarcode, 0, 0, 3000, 1000);  // 4
  code.body.barcode().symbology = 33;
  code.body.barcode().dataKind = kBarcodeField;
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2.5f;
  // Values are looked up by the pair of object index and record, and a pair that is not in the map
  // gives the no-record marker. On copies the record number into the context, so data.record must
  // be changed before On is called.
  test::FakeData data;
  data.record = 4;
  data.values[{1, 4}] = PrintValue::Of("rec4");
  data.values[{4, 4}] = PrintValue::Of("");
  test::RecordedTarget canvas(false, false);
  const double zoom = TestDoc().viewZoom = 1.5;
  // The one-object drawers return 1 when the object was drawn or has nothing to draw, and 0 when
  // it was hidden or had no usable value.
  EXPECT_EQ(PrintEngine::DrawObjectOnCanvas(data.On(*canvas), 1, 2000, 3000), 1);
  EXPECT_EQ(Written(*canvas).front(), "rec4");
  EXPECT_EQ(PrintEngine::DrawObjectOnCanvas(data.On(*canvas), 2, 0, 0), 0);  // hidden
  EXPECT_EQ(PrintEngine::DrawObjectOnCanvas(data.On(*canvas), 3, 0, 0), 1);  // nothing to draw
  EXPECT_EQ(PrintEngine::DrawObjectOnCanvas(data.On(*canvas), 4, 0, 0), 0);  // empty barcode value
  data.record = 5;  // no record: 0, not skipped
  EXPECT_EQ(PrintEngine::DrawObjectOnCanvas(data.On(*canvas), 1, 0, 0), 0);
  data.values[{1, 5}] = PrintValue::AbortMarker();  // the job must stop
  // A stop comes back as -1 here, so the caller can tell it from the 0 of a missing record; the
  // whole-label calls report a stop as 0.
  EXPECT_EQ(PrintEngine::PrintObject(data.On(*canvas), 1, 0, 0), -1);
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, zoom);
}

// The position passed in is used as it is, in the target's own units, and replaces the object's
// own 500, 500. Only the size is converted: the 500 high box stays 500 without the pixel driver
// and becomes round(5 x 203 / 25.4) = 40 dots with it.
TEST_F(OutputFrameTest, OneObjectBoxFollowsTheDriver) {
  Add(kKindRectangle, 500, 500, 1500, 1000);
  for (bool pixel : {false, true}) {
    test::RecordedTarget printer(true, pixel, 203);
    ASSERT_EQ(PrintEngine::PrintObject(test::Label().On(*printer), 1, 40, 50), 1);
    const auto rect = test::Records_Of(printer->Records(), "Rectangle").at(0).args;
    const int w = pixel ? 80 : 1000, h = pixel ? 40 : 500;  // round(1000 / 100 x 203 / 25.4) = 80
    EXPECT_EQ(rect, (std::vector<std::int64_t>{40, 50, 40 + w, 50 + h})) << pixel;
  }
}

TEST_F(OutputFrameTest, BackgroundClipAndMarksOfAnEmptyLabel) {
  struct Case {
    int shape;
    Colour background;
    int hatch;
    bool border, lines, points;
    const char* background_op;  // "" none
    const char* mark_op;
    std::size_t marks;
  };
  // White with hatch 1 paints no background, but white with hatch 3 does. The mark count includes
  // a background drawn with the same operation: the ellipse row has 1 background and 4 cut points,
  // the round and polygon rows 1 background and 1 border. Eight lines are two at each of four
  // corners.
  const std::vector<Case> cases = {
      {0, 0xFFFFFF, 1, true, true, true, "", "Rectangle", 1},
      {0, 0xFFFFFF, 3, false, true, true, "FillRect", "Line", 8},
      {1, 0x00FFFF, 1, false, false, true, "Ellipse", "Ellipse", 5},
      {2, 0x00FFFF, 1, true, false, false, "RoundRect", "RoundRect", 2},
      {3, 0x00FFFF, 1, true, false, false, "Polygon", "Polygon", 2},
  };
  for (const Case& c : cases) {
    LabelPage& page = TestDoc().labelPage;
    page.shape = c.shape;
    page.backgroundColour = c.background;
    page.hatchStyle = c.hatch;
    JobPassSettings& e = test::TestPass();
    e.printBorder = c.border;
    e.printCutLines = c.lines;
    e.printCutPoints = c.points;
    test::RecordedTarget printer(true, false);
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(*printer)), 1);
    const auto clip = test::Records_Of(printer->Records(), "ClipToShape").at(0).args;
    // Half a design pixel of margin round the label box.
    const int hx = Units_Convert(1, 3) / 2;
    EXPECT_EQ(clip[0], c.shape);
    // The printed clip is in paper coordinates, so the left edge starts from the cell's 1000 and
    // the bottom edge from 500 + 4000, each pushed outwards by the margin.
    EXPECT_EQ(clip[1], 1000 - hx);
    EXPECT_EQ(clip[4], 500 + 4000 + hx);
    if (*c.background_op) { EXPECT_FALSE(test::Records_Of(printer->Records(), c.background_op).empty()) << c.shape; }
    else { EXPECT_TRUE(test::Records_Of(printer->Records(), "FillRect").empty()); }
    EXPECT_EQ(test::Records_Of(printer->Records(), c.mark_op).size(), c.marks) << c.shape;
  }
  // Cut lines: 3 mm from each corner, pointing into the label.
  LabelPage& page = TestDoc().labelPage;
  page.shape = 0;
  // The last case left the border on and the cut points off, so only the border has to be cleared
  // for the lines to stand alone.
  test::TestPass().printBorder = false;
  test::TestPass().printCutLines = true;
  test::RecordedTarget printer(true, false);
  PrintEngine::PrintLabel(test::Label().On(*printer));
  EXPECT_EQ(test::Records_Of(printer->Records(), "Line").at(0).args, (std::vector<std::int64_t>{1000, 500, 1000, 800}));
  // The far corner is 1000 + 6000, 500 + 4000; its last line runs 300 units, or 3 mm, back to the
  // left at 6700.
  EXPECT_EQ(test::Records_Of(printer->Records(), "Line").at(7).args, (std::vector<std::int64_t>{7000, 4500, 6700, 4500}));
}

TEST_F(OutputFrameTest, PreviewLabelIsDrawnLabelRelativeAtItsCellInsideItsShape) {
  TestDoc().labelPage.shape = kShapeEllipse;
  Add(kKindRectangle, -500, -500, 7000, 5000);
  test::TestPass().printCutPoints = true;
  test::RecordedTarget canvas(false, false);
  ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*canvas)), 1);
  const auto& records = canvas->Records();
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].op, "Origin");
  EXPECT_EQ(records[0].args, (std::vector<std::int64_t>{1000, 500}));
  // The origin has already moved to the cell, so the clip box starts at 0, 0 and takes the page's
  // 6000 x 4000 without the margin used in print. The last two arguments come from the page's
  // cornerAngle of 20.
  EXPECT_EQ(records[1].args, (std::vector<std::int64_t>{1, 0, 0, 6000, 4000, Units_Convert(20, 3),
                                                         Units_Convert(20, 3)}));
  EXPECT_EQ(test::Records_Of(canvas->Records(), "Rectangle").at(0).args, (std::vector<std::int64_t>{-500, -500, 7000, 5000}));
  // The outside of the ellipse keeps the page's white.
  EXPECT_EQ(canvas.image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  // Cut points at the cell corners, radius one design pixel.
  const int r = Units_Convert(1, 3);
  // The cut points are logged in paper coordinates round 1000, 500, while the rectangle above was
  // logged relative to the label.
  EXPECT_EQ(test::Records_Of(canvas->Records(), "Ellipse").at(0).args, (std::vector<std::int64_t>{1000 - r, 500 - r, 1000 + r, 500 + r}));
}

// The abort makes the engine leave before the end of the label, and that early way out must also
// hand back the designer's zoom of 2.0.
TEST_F(OutputFrameTest, PreviewStopRestoresTheZoom) {
  BoundText(100, 100);
  test::SetRecordValues({PrintValue::AbortMarker()});
  TestDoc().viewZoom = 2.0;
  test::RecordedTarget canvas(false, false);
  EXPECT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*canvas)), 0);
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 2.0);
}

TEST_F(OutputFrameTest, FailedPrinterJobStops) {
  QImage none;  // a device that could not open
  // Built directly, because RecordedTarget makes a usable picture of its own. The label has no
  // objects, so the 0 can only come from the target.
  DeviceTarget closed(none, 300, false, true);
  EXPECT_EQ(PrintEngine::PrintLabel(test::Label().On(closed)), 0);
}

}  // namespace
}  // namespace kv
