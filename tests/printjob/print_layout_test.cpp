// Job parameters and the page layout: columns, rows, totals and pages.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "job_recorder.h"
#include "printjob/job_engine.h"
#include "test_support.h"

namespace kv {
namespace {

// Checks how the print settings of a label document become page counts, column and row counts, and
// sizes in engine units. A test edits the document's shared settings, then Layout copies them into
// run_ and asks the engine for the layout. The page count, or the refusal code, comes back as the
// result, while the counts are read from run_ and the label total from an out parameter. Figures
// in the tests rest on the sheet prepared in SetUp.
class PrintLayoutTest : public test::StateTest {
 protected:
  PrintRun run_;
  // A4 portrait, margins 5 and 4 mm, gaps 2 mm, label 50 x 30 mm, automatic.
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    PrintSettings& p = TestDoc().printSettings;
    p.leftMargin = 5;
    p.topMargin = 4;
    p.horizontalGap = 2;
    p.verticalGap = 2;
    p.autoRowsColumns = 1;
  }
  // Returns the number of pages, or 0 or a negative code when the layout is refused. The settings
  // are copied into run_ on each call, so a test can change them between two calls and needs no
  // other step.
  int Layout(int& total) {
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    return PrintEngine::ComputeLayout(run_, TestDoc(), total, data_);
  }
  PrintJobData data_;  // the reader of the job's data
};

TEST_F(PrintLayoutTest, ColumnsRowsAndPages) {
  struct Case {
    const char* name;
    int printerKind, orientation, autoRows, quantity, copies, start;
    float labelWidth;
    int fixedColumns, fixedRows, labelPrinterColumns;
    int result, columns, rows, total;
  };
  // On portrait A4, three labels take 3 x 50 + 2 x 2 = 154 mm; a fourth makes 206, which with the
  // 5 mm margin passes 210. Nine rows end at 4 + 286 = 290 of 297 mm. That gives 27 cells a page.
  // Starting at cell 5 leaves 4 cells empty, so 100 labels need 104 cells and 4 pages. A result of
  // 0 means the layout does not fit, -1 that there is nothing to print.
  const Case cases[] = {
      {"A4 portrait automatic", 0, 0, 1, 1, 1, 1, 50, 0, 0, 0, 1, 3, 9, 1},
      {"A4 landscape automatic", 0, 1, 1, 1, 1, 1, 50, 0, 0, 0, 1, 5, 6, 1},
      {"start 5, 100 records: 104 cells on 27-cell pages", 0, 0, 1, 100, 1, 5, 50, 0, 0, 0, 4, 3, 9, 100},
      {"81 labels fill exactly 3 pages", 0, 0, 1, 81, 1, 1, 50, 0, 0, 0, 3, 3, 9, 81},
      {"10 records with 3 copies each", 0, 0, 1, 10, 3, 1, 50, 0, 0, 0, 2, 3, 9, 30},
      {"fixed columns and rows", 0, 0, 0, 10, 1, 1, 50, 2, 4, 0, 2, 2, 4, 10},
      {"label printer: margins ignored, one row", 1, 0, 1, 5, 1, 1, 50, 0, 0, 4, 2, 4, 1, 5},
      {"label printer, fixed: one row", 1, 0, 0, 5, 1, 1, 50, 7, 7, 3, 2, 3, 1, 5},
      {"label wider than the paper", 0, 0, 1, 1, 1, 1, 300, 0, 0, 0, 0, -1, -1, -1},
      {"fixed columns 0", 0, 0, 0, 1, 1, 1, 50, 0, 3, 0, 0, -1, -1, -1},
      {"fixed rows negative", 0, 0, 0, 1, 1, 1, 50, 3, -2, 0, 0, -1, -1, -1},
      {"quantity 0", 0, 0, 1, 0, 1, 1, 50, 0, 0, 0, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings& p = TestDoc().printSettings;
    p.printerKind = c.printerKind;
    p.orientation = c.orientation;
    p.autoRowsColumns = c.autoRows;
    p.quantity = c.quantity;
    p.copies.copiesPerRecord = c.copies;
    p.startPosition = c.start;
    p.columns = c.fixedColumns;
    p.rows = c.fixedRows;
    p.labelPrinterColumns = c.labelPrinterColumns;
    TestDoc().labelPage.width = c.labelWidth;
    // The -1 marks show that a refused layout leaves the run's counts and the total untouched.
    // Without the reset, the counts of the case before would still stand in run_.
    run_.columns = -1;
    run_.rows = -1;
    int total = -1;
    EXPECT_EQ(Layout(total), c.result);
    EXPECT_EQ(PrintEngine::GetColumns(run_), c.columns);
    EXPECT_EQ(PrintEngine::GetRows(run_), c.rows);
    EXPECT_EQ(total, c.total);
  }
}

// The settings record and the run differ on refusal: a 400 mm high label stores 0 rows in the
// settings, although the call returns 0 pages.
TEST_F(PrintLayoutTest, AutomaticCountsAreWrittenBackEvenWhenRefused) {
  int total = 0;
  ASSERT_EQ(Layout(total), 1);
  EXPECT_EQ(TestDoc().printSettings.columns, 3);
  EXPECT_EQ(TestDoc().printSettings.rows, 9);
  TestDoc().labelPage.height = 400;
  EXPECT_EQ(Layout(total), 0);
  EXPECT_EQ(TestDoc().printSettings.rows, 0);
}

TEST_F(PrintLayoutTest, MarginsWiderThanThePaperRefuse) {
  TestDoc().printSettings.leftMargin = 200;  // the formula gives a negative column count
  int total = 0;
  EXPECT_EQ(Layout(total), 0);
}

// With width and gap both 0 the step from one column to the next is 0 mm, so the column count
// cannot be found by division.
TEST_F(PrintLayoutTest, ZeroLabelPitchRefusesInsteadOfDividing) {
  TestDoc().labelPage.width = 0;
  TestDoc().printSettings.horizontalGap = 0;
  int total = 0;
  EXPECT_EQ(Layout(total), 0);
}

// A sum taken from a field replaces quantity times copies as the total: 40 labels on 27-cell pages
// make 2 pages. A sum of -2 is passed on as the result and leaves the total at 7. A sum of -1
// instead switches the settings back to one copy per record, so quantity 5 prints 5 labels.
TEST_F(PrintLayoutTest, CopiesFromAFieldWithoutAPositiveSumRefuse) {
  test::UseCopiesSource("数据源1", 1);
  PrintSettings& p = TestDoc().printSettings;
  int total = 7;
  data_.sumCopiesField = [] { return -2; };
  EXPECT_EQ(Layout(total), -2);
  EXPECT_EQ(total, 7);
  data_.sumCopiesField = [] { return 40; };
  EXPECT_EQ(Layout(total), 2);
  EXPECT_EQ(total, 40);
  // The named source is gone: one copy per record from then on.
  data_.sumCopiesField = [] { return -1; };
  p.quantity = 5;
  EXPECT_EQ(Layout(total), 1);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(p.copies.fromField, 0);
  EXPECT_EQ(p.copies.copiesPerRecord, 1);
}

// Two scales are in play: corrections become hundredths of a millimetre (0.25 gives 25), paper
// sizes tenths (210 gives 2100). Signs are kept.
TEST_F(PrintLayoutTest, ParamsInEngineUnits) {
  PrintSettings& p = TestDoc().printSettings;
  p.horizontalCorrection = 0.25f;
  p.verticalCorrection = -0.5f;
  p.horizontalGapCorrection = 0.1f;
  p.printCutPoints = true;
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
  EXPECT_FLOAT_EQ(run_.horizontalCorrection, 25.0f);
  EXPECT_FLOAT_EQ(run_.verticalCorrection, -50.0f);
  EXPECT_FLOAT_EQ(run_.horizontalGapCorrection, 10.0f);
  EXPECT_TRUE(run_.pass.printCutPoints);
  EXPECT_FLOAT_EQ(run_.paperWidth, 2100);
  EXPECT_FLOAT_EQ(run_.paperHeight, 2970);
  EXPECT_EQ(Text_GbkToUtf8(PrintEngine::PaperSizeText(run_)), "210.00 mm × 297.00 mm");
  EXPECT_EQ(Text_GbkToUtf8(PrintEngine::LabelSizeText(TestDoc())), "50.00 mm × 30.00 mm");

  // A label printer's paper is the strip: n labels and n - 1 gaps across.
  p.printerKind = 1;
  p.labelPrinterColumns = 3;
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
  // 3 x 50 + 2 x 2 = 154 mm, in tenths 1540; the height is that of one label.
  EXPECT_FLOAT_EQ(run_.paperWidth, 1540);
  EXPECT_FLOAT_EQ(run_.paperHeight, 300);
}

// Sizes are in tenths of a millimetre, and width and height are not interchangeable: 2970 x 2100
// is A4 turned on its side and counts as custom.
TEST(PrintJobPaperType, OnlyPortraitOrdersAreNamed) {
  EXPECT_EQ(PrintJob_PaperType(2100, 2970), kPaperA4);
  EXPECT_EQ(PrintJob_PaperType(2970, 4200), kPaperA3);
  EXPECT_EQ(PrintJob_PaperType(1480, 2100), kPaperA5);
  EXPECT_EQ(PrintJob_PaperType(2970, 2100), kPaperCustom);
  EXPECT_EQ(PrintJob_PaperType(1000, 500), kPaperCustom);
}

}  // namespace
}  // namespace kv
