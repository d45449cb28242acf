// Preview pages against printed pages (the same walk), page numbers and
// page headers at their places on a recorded canvas and printer, and the
// page range of a print.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <set>

#include "headers/header_merge.h"
#include "job_recorder.h"
#include "model/label_object.h"
#include "output/output_target.h"
#include "output/label_engine.h"
#include "printjob/page_decorations.h"
#include "printjob/page_range.h"
#include "printjob/preview_page.h"
#include "printjob/job_engine.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;

// Both sides of the comparison cut their coordinates to int before filling this, and the defaulted
// equality lets EXPECT_EQ compare whole vectors of cells, order included.
struct Cell {
  int x, y;
  bool operator==(const Cell&) const = default;
};

// Origins of the labels a recorded canvas got: each label sets its cell as
// the origin and clips to its shape.
std::vector<Cell> LabelOrigins(const std::vector<OutputRecord>& records) {
  // An origin counts as a label only when the very next record is the clip; an origin set for
  // anything else is passed over. Testing i + 1 against the size keeps the look-ahead inside the
  // vector, and an empty recording gives no cells.
  std::vector<Cell> cells;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    if (records[i].op == "Origin" && records[i + 1].op == "ClipToShape")
      cells.push_back({int(records[i].args[0]), int(records[i].args[1])});
  }
  return cells;
}

// Keeps the drawing order and any repeats, so a test can compare the whole sequence of texts.
std::vector<Text> Texts(const std::vector<OutputRecord>& records) {
  std::vector<Text> texts;
  for (const OutputRecord& r : records)
    if (r.op == "TextOut") texts.push_back(r.text);
  return texts;
}

// Finds the first text that matches exactly, trailing spaces included. The result points into the
// caller's records and is good only while that vector stays alive and unchanged.
const OutputRecord* FindText(const std::vector<OutputRecord>& records, const Text& text) {
  for (const OutputRecord& r : records)
    if (r.op == "TextOut" && r.text == text) return &r;
  return nullptr;
}

// Pages of 2 x 2 fixed cells on A4, so four labels fill a page: a quantity of 10 takes 3 pages.
// Recording is switched on in SetUp because Preview reads its result from the surface's recorder.
class PreviewTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    test::UseFixedCellsWithBox(2, 2);
    surface_.SetRecording(true);
  }
  // Gives the number of pages. The settings are carried into the run here, so a test changes
  // printSettings first and calls this before Preview; a later change would not be in the layout.
  int Layout() {
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    int total = 0;
    return PrintEngine::ComputeLayout(run_, TestDoc(), total, data_);
  }
  // Returns the recorder's own list, not a copy. Drawing another page replaces what it holds, so
  // finish with one page's records before asking for the next.
  const std::vector<OutputRecord>& Preview(int page) {
    PrintEngine::DrawPreviewPage(run_, TestDoc(), surface_, test::LabelJob(data_), page);
    return surface_.Recorder()->Records();
  }

  PreviewSurface surface_;
  PrintJobData data_;  // the reader of the job's data
  PrintRun run_;
};

// Every page of the preview shows the cells, records and page numbers that
// the job prints on that page, whatever the start cell, order, mirror,
// corrections and copies.
TEST_F(PreviewTest, EveryPreviewPageIsItsPrintedPage) {
  struct Case {
    const char* name;
    int start, arrangement;
    bool mirror;
    float correction;
    std::vector<int> copies;  // per record; empty: one each
  };
  // Blank start cells count towards the page. Copies 1,1,1,3,1 make 7 labels, and record 4 takes
  // the last cell of page 1 and the first two of page 2. The mirrored case has 8 labels after one
  // blank cell, 9 cells in all, so it reaches a third page.
  const Case cases[] = {
      {"start 3", 3, 0, false, 0, {1, 1, 1}},
      {"copies over a page end", 1, 0, false, 0, {1, 1, 1, 3, 1}},
      {"a record without copies", 2, 1, false, 0, {1, 0, 2, 1, 1, 1}},
      {"last record without copies", 1, 0, false, 0, {1, 1, 1, 1, 1, 0}},
      {"mirror and corrections", 2, 1, true, 0.5f, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings& p = TestDoc().printSettings;
    p.startPosition = c.start;
    p.arrangement = c.arrangement;
    p.mirror = c.mirror;
    p.horizontalCorrection = p.verticalCorrection = p.horizontalGapCorrection = c.correction;
    p.pageNumbersOn = 1;
    p.pageNumbers.position = 1;
    p.pageNumbers.startNumber = 1;
    p.pageNumbers.prefixText = "P";
    // The document outlives a pass of the loop, so the objects of the previous case have to go
    // before this case's copies source is set up.
    TestDoc().labelObjects.Clear();
    test::UseCopiesSource(Gbk("＠数据源1"), int(c.copies.size()));
    std::set<int> gathered;
    // Answers with the record's copy count as text. Records are numbered from 1, hence the index
    // record - 1.
    test::FieldSource source(data_, [&](int, int record, bool copiesMode) -> Text {
      if (!copiesMode) gathered.insert(record);
      return std::to_string(c.copies[std::size_t(record - 1)]);
    });
    int sum = 0;
    for (int n : c.copies) sum += n;
    // The sum is captured by value because data_ belongs to the fixture and outlives this pass; a
    // reference to the local would dangle.
    data_.sumCopiesField = [sum] { return sum; };
    const int pages = Layout();
    // With a single page the case would prove nothing about where the second page takes up the
    // records.
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      // A new recorder for each page, so job.cells holds only the cells of the one page named in
      // the list.
      test::RecordingJob job(run_);
      List<Text> list;
      list.Append(std::to_string(page));
      PrintEngine::Run(run_, TestDoc(), test::LabelJob(data_), &list, true);
      std::vector<Cell> printed;
      for (const test::LabelCell& cell : job.cells) printed.push_back({int(cell.x), int(cell.y)});
      // Exactly one call that numbers this page; a page numbered twice would not count as
      // numbered.
      const bool numbered = job.Count("numbers " + std::to_string(page)) == 1;

      const std::vector<OutputRecord>& shown = Preview(page);
      EXPECT_EQ(LabelOrigins(shown), printed);
      // Numbering starts at 1, so page 2 must read "P2". The test asks for agreement: the preview
      // shows the number exactly when the job printed it.
      EXPECT_EQ(FindText(shown, "P" + std::to_string(page)) != nullptr, numbered);
    }
  }
}

TEST_F(PreviewTest, RecordValuesAreFetchedOnlyForThePageShown) {
  TestDoc().printSettings.quantity = 10;
  TestDoc().labelObjects.At(1)->body.kind = kKindText;
  TestDoc().labelObjects.At(1)->body.text().sourceMode = kTextField;
  // Filled in the order of the reads, so the comparison below catches extra, missing and reordered
  // fetches alike.
  std::vector<int> fetched;
  test::FieldSource source(data_, [&](int, int record, bool) -> Text {
    fetched.push_back(record);
    return "v";
  });
  // 10 labels in pages of 4 make 3 pages. The list of fetched records is not cleared after this,
  // so a record read by the layout itself would also fail the check that follows.
  ASSERT_EQ(Layout(), 3);
  Preview(2);
  EXPECT_EQ(fetched, (std::vector<int>{5, 6, 7, 8}));
  // A page the job never reaches is the cleared paper.
  EXPECT_TRUE(LabelOrigins(Preview(9)).empty());
  // 210 mm / 25.4 x 96 = 793.7 and 297 mm / 25.4 x 96 = 1122.5, both rounded up. The size is
  // checked after page 9, so a page beyond the job still has its full sheet.
  EXPECT_EQ(surface_.Image().width(), 794);  // A4 at the 96-dpi design pixel
  EXPECT_EQ(surface_.Image().height(), 1123);
}

// The previewed page's production-line mark shows the mark object's values
// on the page's first and last labels; blank start cells give none.
TEST_F(PreviewTest, EachPageNumberShowsItsPagesFirstAndLastMark) {
  PrintSettings& p = TestDoc().printSettings;
  p.pageNumbersOn = 1;
  p.pageNumbers.startNumber = 1;
  p.pageNumbers.markOn = true;
  // With the number hidden and no prefix, the text is the mark alone plus the three spaces that
  // separate it from the number, which is why the expected texts end in spaces.
  p.pageNumbers.hideNumber = true;
  p.pageNumbers.markConnector = "-";
  p.pageNumbers.markObject = 1;
  TestDoc().labelObjects.At(1)->body.kind = kKindText;
  TestDoc().labelObjects.At(1)->body.text().sourceMode = kTextField;
  test::FieldSource source(data_, [](int, int record, bool) { return "v" + std::to_string(record); });
  struct Case {
    int quantity, start, page;
    const char* numbers;
  };
  // From start cell 3 the first page has room for two labels, so it shows v1-v2 and the second
  // page goes on with v3-v6.
  const Case cases[] = {
      {6, 1, 1, "v1-v4   "},
      {6, 1, 2, "v5-v6   "},
      {5, 1, 2, "v5-v5   "},  // a page of one label
      {6, 3, 1, "v1-v2   "},  // blank start cells take no mark
      {6, 3, 2, "v3-v6   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " from " + std::to_string(c.start) + " page " +
                 std::to_string(c.page));
    p.quantity = c.quantity;
    p.startPosition = c.start;
    // Lays out again for the new quantity and start, and makes sure the page asked for exists
    // before it is drawn.
    ASSERT_GE(Layout(), c.page);
    EXPECT_NE(FindText(Preview(c.page), c.numbers), nullptr);
  }
}

TEST_F(PreviewTest, AnAbortValueStopsThePageBeforeItsDecorations) {
  PrintSettings& p = TestDoc().printSettings;
  // Four labels fill the one page, so records 3 and 4 would still be drawn if the abort at record
  // 2 did not stop the walk.
  p.quantity = 4;
  p.pageNumbersOn = 1;
  TestDoc().labelObjects.At(1)->body.kind = kKindText;
  TestDoc().labelObjects.At(1)->body.text().sourceMode = kTextField;
  const test::FieldValueSource abort(
      data_, [](int, int record, bool) { return record == 2 ? PrintValue::AbortMarker() : PrintValue::Of("v"); });
  ASSERT_EQ(Layout(), 1);
  const std::vector<OutputRecord>& shown = Preview(1);
  // The second label is begun and stops at its value; no later label follows.
  EXPECT_EQ(LabelOrigins(shown).size(), 2u);
  EXPECT_EQ(FindText(shown, "1"), nullptr);
}

// ------------------------------------------------------------ page numbers

class DecorationTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    TestDoc().printSettings.quantity = 30;
    // The recorder refers to the canvas and the canvas to the image. The members are declared in
    // that order, so they are destroyed in reverse and neither outlives what it draws on.
    canvas_ = DeviceTarget::Canvas(image_, 96);
    recorder_ = std::make_unique<RecordingTarget>(*canvas_);
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
  }
  // The job as its pass draws the decorations.
  PrintJob Job() { return PrintJob_Bound(run_, TestDoc(), test::LabelJob(data_)); }
  // Besides handing out the settings, this switches page numbers on and sets the first number to
  // 1. The reference is to the live document, so changes through it apply to the next draw.
  PageNumberSettings& Numbers() {
    PrintSettings& p = TestDoc().printSettings;
    p.pageNumbersOn = 1;
    p.pageNumbers.startNumber = 1;
    return p.pageNumbers;
  }
  // Returns the texts only, but the recorder keeps the page's other records until the next call;
  // the edge test reads the font from there afterwards.
  std::vector<OutputRecord> NumbersOn(int page, const PageMarks& marks = {}) {
    recorder_->Clear();
    PrintEngine::DrawPageNumbersOnCanvas(run_, TestDoc(), *recorder_, Job(), page, marks);
    return test::Records_Of(recorder_->Records(), "TextOut");
  }
  QImage image_{800, 1200, QImage::Format_RGB32};
  std::unique_ptr<DeviceTarget> canvas_;
  std::unique_ptr<RecordingTarget> recorder_;
  PrintRun run_;
  PrintJobData data_;  // the reader of the job's data
};

TEST_F(DecorationTest, NumberTextsInEveryStyle) {
  PageNumberSettings& n = Numbers();
  struct Case {
    int style, start, page;
    const char* text;
  };
  // The number is start + page - 1, so start 5 on page 1 gives 5. Letters count in base 26 with A
  // as zero: 27 becomes 26 = 1 x 26 + 0, "BA", and 28 becomes "bb" in small letters. Styles 6 and
  // -1 give an empty text.
  const Case cases[] = {{0, 1, 3, "3"},    {1, 5, 1, " - 5 - "}, {3, 1, 1, "A"},   {3, 1, 26, "Z"},
                        {3, 1, 27, "BA"},  {2, 1, 28, "bb"},     {4, 1, 12, "十二"}, {5, 1, 10, "拾"},
                        {4, 1, 21, "二十一"}, {0, 0, 1, "0"},     {6, 1, 3, ""},    {-1, 1, 3, ""}};
  for (const Case& c : cases) {
    n.numberStyle = c.style;
    n.startNumber = c.start;
    EXPECT_EQ(PageNumber_Format(TestDoc(), c.page), Gbk(c.text)) << c.style << " " << c.page;
  }
  n.numberStyle = 0;
  n.prefixText = "No.";
  // Hiding the number drops only the digits; the prefix stays. Switching page numbers off, below,
  // empties the text altogether.
  n.markOn = n.hideNumber = true;
  EXPECT_EQ(PageNumber_Format(TestDoc(), 4), "No.");
  TestDoc().printSettings.pageNumbersOn = 0;
  EXPECT_EQ(PageNumber_Format(TestDoc(), 4), "");
}

// A4 portrait is 21000 x 29700; edge margin 5 mm, side margin 6 mm.
TEST_F(DecorationTest, NumbersStandAtTheirEdgeAndAlignment) {
  PageNumberSettings& n = Numbers();
  n.edgeMargin = 5;
  n.sideMargin = 6;
  // Page 7 with start 1 prints "7", so its measured size can be used to work out the expected
  // places.
  const int tw = recorder_->TextWidth("7"), th = recorder_->TextHeight("7");
  struct Case {
    int position, alignment, x, y, angle;
  };
  // Positions 0 and 1 are the bottom and top edge, 2 and 3 the left and right edge with turned
  // text. On the left the text runs upwards, so its origin at alignment 0 lies a text width below
  // the margin: y = 600 + tw. On the right it runs down from x = 21000 - 500 = 20500.
  const Case cases[] = {
      {0, 0, 600, 29700 - 500 - th, 0},       {0, 1, (21000 - tw) / 2, 29700 - 500 - th, 0},
      {0, 2, 21000 - 600 - tw, 29700 - 500 - th, 0}, {0, 3, 600, 29700 - 500 - th, 0},
      {1, 1, (21000 - tw) / 2, 500, 0},       {2, 0, 500, 600 + tw, 900},
      {2, 1, 500, (29700 + tw) / 2 - 600, 900}, {2, 2, 500, 29700 - 600, 900},
      {3, 0, 20500, 600, 2700},               {3, 2, 20500, 29700 - tw - 600, 2700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << "/" << c.alignment);
    n.position = c.position;
    n.alignment = c.alignment;
    const auto texts = NumbersOn(7);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<std::int64_t>{c.x, c.y}));
    const auto fonts = test::Records_Of(recorder_->Records(), "Font");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().args[2], c.angle);
  }
  // An alignment other than those above draws no number at all; there is no fallback place.
  n.alignment = 7;
  EXPECT_TRUE(NumbersOn(7).empty());
}

TEST_F(DecorationTest, LabelPrinterColumnsAndFiltersJudgedColumnByColumn) {
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.labelPrinterColumns = 3;
  p.horizontalGap = 2;
  Numbers().position = 1;
  struct Case {
    int start, filter, page;
    std::vector<const char*> texts;
    std::vector<int> xs;  // left edges of the numbered columns
  };
  // Columns lie 5200 apart, 200 of it the gap. Start 2 leaves the first column blank, so row 1
  // carries 1 and 2 and row 2 carries 3 to 5. Filter -1 keeps the odd numbers and -2 the even
  // ones; filter 3 keeps just 4 out of 4, 5 and 6.
  const Case cases[] = {
      {2, 0, 1, {"1", "2"}, {5200, 10400}},
      {2, 0, 2, {"3", "4", "5"}, {0, 5200, 10400}},
      {1, -1, 1, {"1", "3"}, {0, 10400}},  // the rejected middle column skips only itself
      {1, -2, 1, {"2"}, {5200}},
      {1, 3, 2, {"4"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.filter << " " << c.page);
    p.startPosition = c.start;
    p.pageNumbers.pageFilter = c.filter;
    // The start position changed, so the run has to take over the settings again before the
    // numbers are drawn.
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    std::vector<Text> texts;
    std::vector<int> xs;
    for (const OutputRecord& r : NumbersOn(c.page)) {
      texts.push_back(r.text);
      xs.push_back(int(r.args[0]));
    }
    EXPECT_EQ(texts, std::vector<Text>(c.texts.begin(), c.texts.end()));
    EXPECT_EQ(xs, c.xs);
  }
}

TEST_F(DecorationTest, TheMarkShowsTheFirstAndLastValues) {
  PageNumberSettings& n = Numbers();
  n.markOn = true;
  n.hideNumber = true;
  n.markConnector = "~";
  n.prefixText = "p";
  // The order is first value, connector, last value, three spaces, then the prefix with the number
  // left out. An empty last value is replaced by the first, so a lone label still shows a full
  // range.
  EXPECT_EQ(Texts(NumbersOn(1, {"A01", "A09"})), std::vector<Text>{"A01~A09   p"});
  // One label on the page.
  EXPECT_EQ(Texts(NumbersOn(1, {"A01", ""})), std::vector<Text>{"A01~A01   p"});
}

// ------------------------------------------------------------ page header

TEST_F(DecorationTest, TextHeaderAtTopAndBottom) {
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeaderOn = 1;
  PageHeaderSettings& h = p.pageHeader;
  h.headerText = "Header";
  const int tw = recorder_->TextWidth("Header"), th = recorder_->TextHeight("Header");
  struct Case {
    int position, alignment;
    float vertical, horizontal;
    int x, y;
  };
  // Margins are in millimetres and places in hundredths: 10 mm down from the top is y = 1000,
  // while position 1 measures up from the bottom and also takes off the text height. Alignment 3
  // puts the text at the horizontal margin itself, x = 300.
  const Case cases[] = {{0, 1, 10, 0, (21000 - tw) / 2, 1000},
                        {1, 2, 5, 6, 21000 - 600 - tw, 29700 - 500 - th},
                        {0, 3, 2, 3, 300, 200}};
  for (const Case& c : cases) {
    h.position = c.position;
    h.alignment = c.alignment;
    h.verticalMargin = c.vertical;
    h.horizontalMargin = c.horizontal;
    recorder_->Clear();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 1);
    const auto texts = test::Records_Of(recorder_->Records(), "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<std::int64_t>{c.x, c.y})) << c.position << "/" << c.alignment;
  }
  p.pageHeaderOn = 0;
  recorder_->Clear();
  // A header that is switched off still returns 1, so the job goes on as it does after a drawn
  // header. The other results in these tests are 0, a header that ended without being completed,
  // and -1, stop the job.
  EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 1);
  EXPECT_TRUE(recorder_->Records().empty());
}

TEST_F(DecorationTest, ObjectHeaderShowsOneRecordPerLabelPrinterColumn) {
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.labelPrinterColumns = 4;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromObject;
  p.pageHeader.objectName = Gbk("Ｔ文字1");
  p.pageHeader.alignment = 0;
  LabelObject text;
  // The header finds its object by caption, so this must equal objectName above.
  text.caption = Gbk("Ｔ文字1");
  text.body.kind = kKindText;
  text.body.text().sourceMode = kTextField;
  *text.body.points.At(2) = {1000, 500};
  TestDoc().labelObjects.Append(text);
  std::vector<int> records;
  test::FieldSource source(data_, [&](int, int record, bool) {
    records.push_back(record);
    return Text("r") + std::to_string(record);
  });
  struct Case {
    int start, page;
    std::vector<int> records;
  };
  // Each page is a row of four columns. Page 2 from start 1 shows records 5 to 8; with start 3 the
  // first two columns are blank and only records 1 and 2 are read.
  const Case cases[] = {{1, 1, {1, 2, 3, 4}}, {1, 2, {5, 6, 7, 8}}, {3, 1, {1, 2}}};
  for (const Case& c : cases) {
    p.startPosition = c.start;
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    // Empties the log so that the comparison sees the reads of this one draw.
    records.clear();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), c.page), 1);
    EXPECT_EQ(records, c.records) << c.start << " " << c.page;
  }
  // A header object that is gone draws nothing and says so.
  p.pageHeader.objectName = Gbk("Ｔ文字9");
  EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 0);

  // Its abort value stops the job; a record without a value only ends the header.
  p.pageHeader.objectName = Gbk("Ｔ文字1");
  {
    // The source captures this variable by reference, so assigning a new marker changes what the
    // next draw receives. It is declared first and therefore outlives the source.
    PrintValue value;
    const test::FieldValueSource values(data_, [&](int, int, bool) { return value; });
    value = PrintValue::AbortMarker();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), -1);
    value = PrintValue::NoRecordMarker();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 0);
  }
}

TEST_F(DecorationTest, ObjectHeaderWidthMayBeNegative) {
  LabelObject box;
  box.body.kind = kKindRectangle;
  *box.body.points.At(1) = {900, 100};
  *box.body.points.At(2) = {400, 300};
  TestDoc().labelObjects.Append(box);
  // The size is second point minus first, sign kept: 400 - 900 = -500 across and 300 - 100 = 200
  // down. Callers must not take the width as positive when a box was drawn from right to left.
  EXPECT_EQ(PrintEngine::GetObjectWidth(TestDoc(), 1), -500);
  EXPECT_EQ(PrintEngine::GetObjectHeight(TestDoc(), 1), 200);
}

// The merged header label: drawn at the header's place; a hidden object is
// left out, an abort value stops the job.
TEST_F(DecorationTest, HeaderLabelLeavesOutHiddenObjectsAndStopsOnAbort) {
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromLabelFile;
  p.pageHeader.alignment = 2;
  p.pageHeader.verticalMargin = 5;
  List<LabelObject>& h = TestDoc().mergedHeader.objects;
  // Three lines, each 100 further right than the last. Together they span x 1000 to 3200 and y
  // 2000 to 2500, the box of 2200 x 500 used below.
  for (int i = 0; i < 3; ++i) {
    LabelObject o;
    o.caption = Gbk("＼直线1");
    o.body.kind = kKindLine;
    *o.body.points.At(1) = {float(1000 + i * 100), 2000};
    *o.body.points.At(2) = {float(3000 + i * 100), 2500};
    h.Append(o);
  }
  PageHeader_NormaliseObjects(TestDoc());
  PageHeader_RenumberObjects(TestDoc());
  // After the merge the header's lines are the last entries of labelObjects, and the rest of the
  // test reaches them from the end of that list.
  PageHeader_MergeObjects(TestDoc());
  recorder_->Clear();
  EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 1);
  // A copy of the records, so the first line can still be compared with the printer's output after
  // the recorder has been cleared.
  const auto lines = test::Records_Of(recorder_->Records(), "Line");
  ASSERT_EQ(lines.size(), 3u);
  // Right-aligned: the box of 2200 x 500 ends at the paper's right edge.
  EXPECT_EQ(lines[0].args, (std::vector<std::int64_t>{21000 - 2200, 500, 21000 - 2200 + 2000, 1000}));

  // The second entry from the end is the middle line. It is hidden after the merge and without
  // laying out again, so the flag must be read at drawing time.
  TestDoc().labelObjects.At(TestDoc().labelObjects.Count() - 1)->hidden = true;
  recorder_->Clear();
  EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 1);
  EXPECT_EQ(test::Records_Of(recorder_->Records(), "Line").size(), 2u);

  // A bound header object whose value is the abort marker stops the job;
  // one without a record for the page only ends that page's header.
  LabelObject& bound = *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
  bound.body.kind = kKindText;
  bound.body.text().sourceMode = kTextField;
  {
    PrintValue value;
    const test::FieldValueSource values(data_, [&](int, int, bool) { return value; });
    value = PrintValue::NoRecordMarker();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), 0);
    value = PrintValue::AbortMarker();
    EXPECT_EQ(PrintEngine::DrawPageHeaderOnCanvas(run_, TestDoc(), *recorder_, Job(), 1), -1);
  }
  // Back to a plain line, as the values that fed the bound text are gone with the block above and
  // the printer pass must draw this object again.
  bound.body.kind = kKindLine;

  // The printer twin draws the same places under the standard driver.
  TestDoc().labelObjects.At(TestDoc().labelObjects.Count() - 1)->hidden = false;
  QImage paper(800, 1200, QImage::Format_RGB32);
  DeviceTarget printer(paper, 96, false, true);
  RecordingTarget printed(printer);
  EXPECT_EQ(PrintEngine::PrintPageHeader(run_, TestDoc(), printed, Job(), 1), 1);
  EXPECT_EQ(test::Records_Of(printed.Records(), "Line")[0].args, lines[0].args);
}

TEST_F(PreviewTest, AnAbortInThePageHeaderStopsTheJob) {
  // Two pages of four labels, so that there is a second page whose labels can be seen to be
  // missing.
  TestDoc().printSettings.quantity = 8;
  test::RecordingJob job(run_);
  job.abortHeaderOnPage = 1;
  ASSERT_EQ(Layout(), 2);
  // No page list, so the whole job runs. The header of page 1 aborts it: the last recorded call is
  // the cancel, and label 5, the first of page 2, is not printed.
  EXPECT_EQ(PrintEngine::Run(run_, TestDoc(), test::LabelJob(data_), nullptr, false), PrintJobOutcome::kAborted);
  EXPECT_EQ(job.calls.back(), "cancel");
  EXPECT_EQ(job.Count("label 5"), 0);  // nothing after the page whose header aborted
}

// ------------------------------------------------------------ page range

TEST(PageRange, TypedRangesExpandIntoPages) {
  struct Case {
    const char* typed;
    int pages;
    const char* expanded;  // nullptr: invalid
  };
  // Commas, slashes, dots and full-width characters are accepted, and spaces are ignored. A chain
  // such as 1-3-5 goes on from 3 without repeating it. A falling range gives its two ends only, so
  // 5-3 is 5,3. Repeats are kept. Page 0, a page past the last, or a missing number refuses the
  // whole text.
  const Case cases[] = {
      {"1,3,5-8", 10, "1,3,5,6,7,8"}, {"1-3-5", 10, "1,2,3,4,5"},  {"5-3", 10, "5,3"},
      {"2/4.6", 10, "2,4,6"},         {" 1 , 2 ", 10, "1,2"},       {"1，２", 10, "1,2"},
      {"3-5", 4, nullptr},            {"1,,2", 10, nullptr},        {"1-", 10, nullptr},
      {"0", 10, nullptr},             {"1-2000000000", 4, nullptr}, {"2,2", 3, "2,2"},
  };
  for (const Case& c : cases) {
    // A recognisable start value shows that a refused text leaves the output untouched instead of
    // half filled.
    Text out = "unchanged";
    const bool ok = PrintPageRange_ExpandRanges(Gbk(c.typed), c.pages, out);
    EXPECT_EQ(ok, c.expanded != nullptr) << c.typed;
    EXPECT_EQ(out, c.expanded ? Text(c.expanded) : Text("unchanged")) << c.typed;
  }
}

TEST(PageRange, ChoicesBuildTheJobsList) {
  List<Text> pages;
  // Starts as true so that the choice of all pages has to clear it.
  bool useList = true;
  EXPECT_TRUE(PrintPageRange_BuildList(PageRangeChoice::kAll, "", 2, 5, pages, useList));
  EXPECT_FALSE(useList);
  // The current page is given as 0 and the list names page 1: a page below the first counts as the
  // first.
  EXPECT_TRUE(PrintPageRange_BuildList(PageRangeChoice::kCurrent, "", 0, 5, pages, useList));
  EXPECT_TRUE(useList);
  EXPECT_EQ(pages.Items(), std::vector<Text>{"1"});
  // Texts that would match no page of the job are refused, not printed as nothing.
  for (const char* bad : {"", "a1", "0,1", "   ", "1x", "1e3", "2,01", "1-3x", "+2"})
    EXPECT_FALSE(PrintPageRange_BuildList(PageRangeChoice::kTyped, bad, 1, 5, pages, useList)) << bad;
  ASSERT_TRUE(PrintPageRange_BuildList(PageRangeChoice::kTyped, "2-4", 1, 5, pages, useList));
  // The list still held "1" from the current-page choice, so this also shows that building
  // replaces the old entries and does not append to them.
  EXPECT_EQ(pages.Items(), (std::vector<Text>{"2", "3", "4"}));
}

class PageRangePrintTest : public test::StateTest {
 protected:
  PrintRun run_;
};

TEST_F(PageRangePrintTest, AHugeRangeIsRefusedWithoutPrinting) {
  test::UseA4Sheet();
  TestDoc().printSettings.autoRowsColumns = 0;
  // One cell per page turns 4 labels into 4 pages, and label n is then the proof that page n was
  // printed.
  TestDoc().printSettings.columns = TestDoc().printSettings.rows = 1;
  TestDoc().printSettings.quantity = 4;
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
  test::RecordingJob job(run_);
  // Takes the message that would otherwise be shown in a window, so the test can read it.
  test::ScriptedUi ui;
  EXPECT_EQ(PrintPageRange_Print(run_, TestDoc(), test::LabelJob(), PageRangeChoice::kTyped, "1-2000000000", 1), PrintJobOutcome::kRefused);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"页码范围无效！"});
  // The refusal comes before the job makes its first call, so there is nothing to cancel.
  EXPECT_TRUE(job.calls.empty());
  // The same run and recorder serve a valid range right after the refusal, which shows that a
  // refused range leaves nothing behind that blocks the next print.
  EXPECT_EQ(PrintPageRange_Print(run_, TestDoc(), test::LabelJob(), PageRangeChoice::kTyped, "2,4", 1), PrintJobOutcome::kCompleted);
  EXPECT_EQ(job.Count("label 2") + job.Count("label 4"), 2);
  EXPECT_EQ(job.Count("label 1") + job.Count("label 3"), 0);
}

}  // namespace
}  // namespace kv
