// The job loop: cells, pages, blank start cells, corrections, mirror, page
// lists, copies, cancel and abort, values typed at print time and the
// resolution question, recorded on a fake printer component.
#include <gtest/gtest.h>

#include <new>

#include <utility>

#include "job_recorder.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "output/print_data.h"
#include "printjob/print_input.h"
#include "printjob/print_launch.h"
#include "test_support.h"

namespace kv {
namespace {

using test::LabelCell;

// Runs the print engine against a recorder in place of a printer. A test changes the settings of
// TestDoc, hooks callbacks onto job_ or data_, then calls Print and compares what the recorder
// noted: the cells, the printer starts and the sequence of calls.
class PrintJobTest : public test::StateTest {
 protected:
  // Fixed 3 x 2 cells of 50 x 30 mm on A4, no margins or gaps.
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    PrintSettings& p = TestDoc().printSettings;
    p.autoRowsColumns = 0;
    p.columns = 3;
    p.rows = 2;
  }
  // Takes the settings into the run, lays the job out and runs it, in that order, because the run
  // works on what the two earlier steps left in job_.run. A layout of no pages gives kRefused
  // before the printer is reached. A page list also switches the job to printing by list, and the
  // job uses the list up.
  PrintJobOutcome Print(List<Text>* pages = nullptr) {
    PrintEngine::SetParamsFromSettings(job_.run, TestDoc(), TestDoc().printSettings.quantity);
    int total = 0;
    if (PrintEngine::ComputeLayout(job_.run, TestDoc(), total, data_) <= 0) return PrintJobOutcome::kRefused;
    return PrintEngine::Run(job_.run, TestDoc(), test::LabelJob(data_), pages, pages != nullptr);
  }
  // (row, column) of a cell from its origin with no margins, gaps or corrections.
  static std::pair<int, int> RowCol(const LabelCell& c) { return {int(c.y) / 3000, int(c.x) / 5000}; }

  // Owns the run as well as the recording. Cells, calls and starts pile up over several prints, so
  // tests that print in a loop clear the ones they compare.
  test::RecordingJob job_;
  // Goes into the job that Print builds, so hooks and field sources have to be attached before
  // Print is called.
  PrintJobData data_;  // the reader of the job's data
};

// Position 5 counts from 1 along rows of three, so it is index 4: row 4 / 3 = 1, column 4 % 3 = 1,
// both from zero. The next two labels take (1, 2) and, after the row wraps, (2, 0).
TEST_F(PrintJobTest, BlankStartCellsCountTowardsThePage) {
  PrintSettings& p = TestDoc().printSettings;
  p.columns = 3;
  p.rows = 9;
  p.startPosition = 5;
  p.quantity = 3;
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  ASSERT_EQ(job_.cells.size(), 3u);
  EXPECT_EQ(RowCol(job_.cells[0]), std::make_pair(1, 1));  // the fifth cell
  EXPECT_EQ(RowCol(job_.cells[1]), std::make_pair(1, 2));
  EXPECT_EQ(RowCol(job_.cells[2]), std::make_pair(2, 0));
  // The four blank cells use up no records, so the first cell printed still holds record 1.
  EXPECT_EQ(job_.cells[0].record, 1);
  // The page's numbers come once, after its last label and before the job ends.
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "label 1", "label 2", "label 3", "numbers 1", "end"}));
}

// Arrangement 0 fills a row before going down and arrangement 1 fills a column before going right.
// Six labels fill the 3 x 2 page, so the whole order shows.
TEST_F(PrintJobTest, CellOrderAcrossAndDown) {
  struct Case {
    int arrangement;
    std::vector<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {0, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrangement);
    // Without this the second case would also see the six cells of the first.
    job_.cells.clear();
    TestDoc().printSettings.arrangement = c.arrangement;
    TestDoc().printSettings.quantity = 6;
    ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
    std::vector<std::pair<int, int>> got;
    for (const LabelCell& cell : job_.cells) got.push_back(RowCol(cell));
    EXPECT_EQ(got, c.cells);
  }
}

// Settings are in millimetres and recorded origins in hundredths of a millimetre, so a 50 x 30 mm
// cell steps by 5000 and 3000.
TEST_F(PrintJobTest, CellOrigins) {
  struct Case {
    const char* name;
    float hCorr, vCorr, hGapCorr, vGapCorr;
    bool mirror;
    float left, gap;
    // Expected (x, y) of the first six cells, across 3 x 2.
    std::vector<std::pair<float, float>> xy;
  };
  // Sixth cell, row 1 and column 2 from zero. Corrections of 0.5 give x = 10000 + 50 * (1 + 1) =
  // 10100 and y = 3000 + 50 * (2 + 1) = 3150, so even the first cell is moved by one step. Gap
  // corrections of 0.1 give x = 10000 + 10 * (1 + 2) = 10030. Mirrored, the first x is 21000 - 500
  // - 5000 = 15500, and each further column takes off 5000 plus the 200 gap.
  const Case cases[] = {
      {"horizontal correction grows with the row, vertical with the column", 0.5f, 0.5f, 0, 0, false, 0, 0,
       {{50, 50}, {5050, 100}, {10050, 150}, {100, 3050}, {5100, 3100}, {10100, 3150}}},
      {"gap corrections add up over the gaps passed", 0, 0, 0.1f, 0.1f, false, 0, 0,
       {{0, 0}, {5010, 0}, {10030, 0}, {0, 3010}, {5010, 3010}, {10030, 3010}}},
      {"mirror from the right paper edge", 0, 0, 0, 0, true, 5, 2,
       {{15500, 0}, {10300, 0}, {5100, 0}, {15500, 3000}, {10300, 3000}, {5100, 3000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings& p = TestDoc().printSettings;
    // The document lives through all the cases, so each one sets every field it varies, zeros
    // included; otherwise a correction would carry over into the next case.
    p.horizontalCorrection = c.hCorr;
    p.verticalCorrection = c.vCorr;
    p.horizontalGapCorrection = c.hGapCorr;
    p.verticalGapCorrection = c.vGapCorr;
    p.mirror = c.mirror;
    p.leftMargin = c.left;
    p.horizontalGap = c.gap;
    p.quantity = 6;
    job_.cells.clear();
    ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
    // Stops the test on a wrong count, since the loop below indexes the recorded cells by the
    // expected ones.
    ASSERT_EQ(job_.cells.size(), c.xy.size());
    for (std::size_t i = 0; i < c.xy.size(); ++i) {
      EXPECT_NEAR(job_.cells[i].x, c.xy[i].first, 0.01) << "cell " << i;
      EXPECT_NEAR(job_.cells[i].y, c.xy[i].second, 0.01) << "cell " << i;
    }
  }
}

// Turned to landscape, the paper's 297 mm height runs across the page, so the mirrored first cell
// starts at 29700 - 5000 = 24700 rather than being measured from the 210 mm width.
TEST_F(PrintJobTest, MirrorInLandscapeUsesThePaperHeight) {
  PrintSettings& p = TestDoc().printSettings;
  p.mirror = true;
  p.orientation = 1;
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  ASSERT_EQ(job_.cells.size(), 1u);
  EXPECT_NEAR(job_.cells[0].x, 29700 - 5000, 0.01);
}

TEST_F(PrintJobTest, PagesAndSheets) {
  struct Case {
    const char* name;
    int quantity, start, copies;
    std::vector<std::string> calls;
  };
  // The number after "label" is the record, so copies repeat it. With 4 records of 2 copies there
  // are 8 labels: records 1 to 3 fill the six cells of page 1, and both copies of record 4 go to
  // page 2. A start of 8 lies past the six cells and counts as 1.
  const Case cases[] = {
      {"an exactly full last page ends without an empty sheet", 6, 1, 1,
       {"start", "label 1", "label 2", "label 3", "label 4", "label 5", "label 6", "numbers 1", "page", "end"}},
      {"two pages", 4, 1, 2,
       {"start", "label 1", "label 1", "label 2", "label 2", "label 3", "label 3", "numbers 1", "page", "label 4",
        "label 4", "numbers 2", "end"}},
      {"a start beyond the first page is its first cell, not a blank sheet", 1, 8, 1,
       {"start", "label 1", "numbers 1", "end"}},
      {"a start before the first cell loses no label", 2, -3, 1, {"start", "label 1", "label 2", "numbers 1", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings& p = TestDoc().printSettings;
    p.quantity = c.quantity;
    p.startPosition = c.start;
    p.copies.copiesPerRecord = c.copies;
    job_.calls.clear();
    ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
    EXPECT_EQ(job_.calls, c.calls);
  }
}

// With six cells a page, page 2 holds records 7 to 12. Page 1 must still be stepped through to
// reach them, and the job ends without going on to page 3.
TEST_F(PrintJobTest, PageListPrintsOnlyItsPages) {
  TestDoc().printSettings.quantity = 18;  // three pages of six
  int gathered = 0;
  LabelObject bound;
  bound.body.kind = kKindText;
  bound.body.text().sourceMode = kTextField;
  TestDoc().labelObjects.Append(bound);
  // Counts the fetches and answers with the record number, so the test can tell both how many
  // values were read and which record each belonged to.
  test::FieldSource source(data_, [&](int, int record, bool) {
    ++gathered;
    return "v" + std::to_string(record);
  });
  List<Text> pages{"2"};
  Text lastValue;
  // Reads the value of object 1 while the label is being drawn. Each label overwrites the last, so
  // record 12's value remains.
  job_.onLabel = [&](int) { lastValue = job_.Value(1).text; };
  ASSERT_EQ(Print(&pages), PrintJobOutcome::kCompleted);
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "label 7", "label 8", "label 9", "label 10", "label 11",
                                                  "label 12", "numbers 2", "end"}));
  EXPECT_EQ(gathered, 6);  // page 1's records were stepped through without fetching
  // A page is taken off the list when it is printed, so the caller's list is empty afterwards and
  // cannot be used for a second job.
  EXPECT_TRUE(pages.Empty());
  EXPECT_EQ(lastValue, "v12");
}

// Page numbers are compared as text: "01" is not page 1 and stays in the list. A page that is
// found is removed, and one that is not found leaves the list as it was.
TEST_F(PrintJobTest, PageListMatchesByText) {
  List<Text> pages{"01", "1", "3"};
  EXPECT_FALSE(PrintEngine::TakePageFromRange(pages, 2));
  EXPECT_TRUE(PrintEngine::TakePageFromRange(pages, 1));
  EXPECT_EQ(pages, (List<Text>{"01", "3"}));
}

// The field's text becomes a whole number of copies: "2.9" is cut to 2, " 3" gives 3 despite the
// space, and "-1", "abc" and the empty text give none. Records 1 and 5 are therefore the ones
// printed.
TEST_F(PrintJobTest, CopiesFromAField) {
  test::UseCopiesSource("源", 5);
  const std::vector<Text> field = {"2.9", "-1", "abc", "", " 3"};
  test::FieldSource reader(data_, [&](int object, int record, bool copiesMode) -> Text {
    EXPECT_EQ(object, 1);
    EXPECT_TRUE(copiesMode);
    // Records count from 1, the vector from 0.
    return field[std::size_t(record - 1)];
  });
  // Agrees with the field values above, 2 + 3 copies; the five records happen to give the same
  // number.
  data_.sumCopiesField = [] { return 5; };
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  std::vector<int> records;
  for (const LabelCell& c : job_.cells) records.push_back(c.record);
  EXPECT_EQ(records, (std::vector<int>{1, 1, 5, 5, 5}));
  // A record without copies uses no cell: record 5 follows record 1 directly.
  EXPECT_EQ(RowCol(job_.cells[2]), std::make_pair(0, 2));
}

// The last record prints nothing, so closing the page cannot hang on drawing a label for it. The
// page numbers and the end of the job must come all the same.
TEST_F(PrintJobTest, RecordsWithoutCopiesStillCloseTheLastPage) {
  test::UseCopiesSource("源", 2);
  test::FieldSource reader(data_, [](int, int record, bool) -> Text { return record == 1 ? "1" : "0"; });
  data_.sumCopiesField = [] { return 1; };
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "label 1", "numbers 1", "end"}));
}

// A stop ends the job normally: the label being drawn is finished, no ninth one follows, and the
// printer gets "end" instead of "cancel".
TEST_F(PrintJobTest, StopButtonEndsWithWhatWasDrawn) {
  TestDoc().printSettings.quantity = 12;
  job_.onLabel = [this](int label) {
    if (label == 8) job_.run.printCancelRequested = true;  // on page 2
  };
  ASSERT_EQ(Print(), PrintJobOutcome::kStopped);
  EXPECT_EQ(job_.cells.size(), 8u);
  EXPECT_EQ(job_.calls.back(), "end");
  EXPECT_EQ(job_.Count("cancel"), 0);
  // The job clears the request itself, so it is not carried into another job on the same run.
  EXPECT_FALSE(job_.run.printCancelRequested);
}

// Unlike a stop, an abort cancels the printer's job. The third label is already recorded when the
// abort is noticed, which is why three cells are counted.
TEST_F(PrintJobTest, AbortMarkerCancelsTheJob) {
  TestDoc().printSettings.quantity = 5;
  job_.abortAtLabel = 3;
  ASSERT_EQ(Print(), PrintJobOutcome::kAborted);
  EXPECT_EQ(job_.cells.size(), 3u);
  EXPECT_EQ(job_.calls.back(), "cancel");
  EXPECT_EQ(job_.Count("end"), 0);
}

// The job prints the label its owner handed it: its objects are read and
// drawn, whatever the shared records hold.
TEST_F(PrintJobTest, TheJobPrintsTheLabelItWasHanded) {
  TestDoc().printSettings.quantity = 2;
  // Kept apart from the document's own objects, which stay empty, so a value or an object count of
  // 1 can come from nowhere but the job.
  List<LabelObject> objects;
  LabelObject bound;
  bound.body.kind = kKindText;
  bound.body.text().sourceMode = kTextField;
  objects.Append(bound);
  test::FieldSource reader(data_, [](int object, int record, bool) {
    return "o" + std::to_string(object) + "r" + std::to_string(record);
  });
  std::vector<std::pair<Text, std::size_t>> handed;
  job_.onLabel = [&](int) { handed.push_back({job_.Value(1).text, job_.Objects()}); };
  // The steps of Print are written out here because Print builds its job with test::LabelJob,
  // while this test hands over its own list.
  PrintEngine::SetParamsFromSettings(job_.run, TestDoc(), TestDoc().printSettings.quantity);
  int total = 0;
  ASSERT_GT(PrintEngine::ComputeLayout(job_.run, TestDoc(), total, data_), 0);
  const PrintSettings& settings = TestDoc().printSettings;
  // The objects come from the local list; the page and the settings are still the document's.
  const PrintJob handedJob{JobLabel_Of(objects, TestDoc().labelPage, settings, ""), data_};
  ASSERT_EQ(PrintEngine::Run(job_.run, TestDoc(), handedJob, nullptr, false), PrintJobOutcome::kCompleted);
  EXPECT_EQ(handed, (std::vector<std::pair<Text, std::size_t>>{{"o1r1", 1}, {"o1r2", 1}}));
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
}

TEST_F(PrintJobTest, ValuesOfHiddenObjectsAreNotFetched) {
  LabelObject hidden;
  hidden.body.kind = kKindText;
  hidden.body.text().sourceMode = kTextField;
  hidden.hidden = true;
  // Both further objects are copied from the first, so the three differ in nothing but the hidden
  // and noPrint flags.
  LabelObject notPrinted = hidden;
  notPrinted.hidden = false;
  notPrinted.noPrint = true;
  LabelObject bound = hidden;
  bound.hidden = false;
  TestDoc().labelObjects.Append(hidden);
  TestDoc().labelObjects.Append(notPrinted);
  TestDoc().labelObjects.Append(bound);
  std::vector<int> asked;
  test::FieldSource reader(data_, [&](int object, int, bool) -> Text {
    asked.push_back(object);
    return "own " + std::to_string(object);
  });
  std::vector<PrintValue> handed;
  // Objects 1 and 3 are the hidden and the printed one. Object 9 does not exist and reads as an
  // empty value, just as the hidden one does.
  job_.onLabel = [&](int) { handed = {job_.Value(1), job_.Value(3), job_.Value(9)}; };
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  // Skipped objects keep their place in the numbering, so the printed one is asked for as 3, once
  // for the single label.
  EXPECT_EQ(asked, std::vector<int>{3});
  EXPECT_EQ(handed, (std::vector<PrintValue>{PrintValue{}, PrintValue::Of("own 3"), PrintValue{}}));
}

// When the printer does not start there is nothing to undo, so no "cancel" follows "start".
TEST_F(PrintJobTest, DialogCancelledStartsNothing) {
  job_.startOk = false;
  EXPECT_EQ(Print(), PrintJobOutcome::kNotStarted);
  EXPECT_EQ(job_.calls, std::vector<std::string>{"start"});
}

TEST_F(PrintJobTest, PaperHandedToThePrinter) {
  ASSERT_EQ(Print(), PrintJobOutcome::kCompleted);
  ASSERT_EQ(job_.starts.size(), 1u);
  EXPECT_EQ(job_.starts[0].paperType, kPaperA4);
  // The printer is given the paper in tenths of a millimetre, 210 x 297 mm here, whereas cell
  // origins are in hundredths.
  EXPECT_EQ(job_.starts[0].paperWidth, 2100);
  EXPECT_EQ(job_.starts[0].paperHeight, 2970);
  EXPECT_TRUE(job_.starts[0].showDialog);
}

TEST_F(PrintJobTest, OneJobAtATime) {
  TestDoc().printSettings.quantity = 3;
  // A second job on the same run, and one its own owner made (a command
  // clicked while events run between labels), are both refused.
  test::RecordingJob other;
  // This run does not go through Print, so its quantity and cells are filled in by hand; it has
  // labels to print when it is refused.
  other.run.quantity = 3;
  other.run.columns = other.run.rows = 1;
  std::vector<PrintJobOutcome> inner;
  job_.onLabel = [&](int label) {
    // Three labels are drawn, and trying at each would give six outcomes instead of two.
    if (label != 1) return;
    inner.push_back(PrintEngine::Run(job_.run, TestDoc(), test::LabelJob(), nullptr, false));
    inner.push_back(PrintEngine::Run(other.run, TestDoc(), test::LabelJob(), nullptr, false));
  };
  EXPECT_EQ(Print(), PrintJobOutcome::kCompleted);
  EXPECT_EQ(inner, (std::vector<PrintJobOutcome>{PrintJobOutcome::kRefused, PrintJobOutcome::kRefused}));
  EXPECT_EQ(job_.Count("start"), 1);
  // The refusal comes before the second printer is started, and the first job goes on undisturbed
  // to its end.
  EXPECT_TRUE(other.calls.empty());
  EXPECT_FALSE(PrintJob_Running());
}

TEST_F(PrintJobTest, ResolutionQuestion) {
  struct Case {
    int measured, design, answer;
    PrintJobOutcome outcome;
    int questions;
  };
  const Case cases[] = {
      {300, 300, kIdNo, PrintJobOutcome::kCompleted, 0},
      {305, 300, kIdNo, PrintJobOutcome::kCompleted, 0},  // 305 rounds to 300
      {203, 300, kIdNo, PrintJobOutcome::kNotStarted, 1},
      {203, 300, kIdYes, PrintJobOutcome::kCompleted, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    // A new one for each case, so the questions are counted from zero.
    test::ScriptedUi ui;
    ui.AnswerMessage(c.answer);
    TestDoc().printSettings.pixelDriver = true;
    TestDoc().printSettings.designResolution = c.design;
    job_.dpi = c.measured;
    job_.calls.clear();
    EXPECT_EQ(Print(), c.outcome);
    EXPECT_EQ(int(ui.asked().size()), c.questions);
    if (c.outcome == PrintJobOutcome::kNotStarted) {
      // The question is asked after the printer has started, so answering No has to cancel a job
      // that is already open.
      EXPECT_EQ(job_.calls.back(), "cancel");
    }
    if (c.questions) {
      // Both cases that ask measure 203, so the literal fits either answer. The measured value is
      // stored without rounding.
      EXPECT_EQ(TestDoc().printerDpi, 203);
    }
  }
}

// Answers 输入打印 from a script of (values, show again) passes; a pass
// past the script cancels.
class ScriptedInput : public PrintJobWindows {
 public:
  // The texts go to the typed objects in order; the flag asks for the window to be shown again
  // after that pass has printed.
  std::vector<std::pair<std::vector<Text>, bool>> passes;
  int shown = 0;
  void ShowInput(PrintRun& run, LabelDocument& /*doc*/) override {
    // Cancelling here also ends a script whose last pass asked to be shown again, which would
    // otherwise leave the job without an end.
    if (shown >= int(passes.size())) {
      run.inputCancelled = true;
      InputPrint_ClearValues(TestDoc());
    } else {
      InputPrint_ApplyValues(TestDoc(), passes[std::size_t(shown)].first);
      run.inputShowAgain = passes[std::size_t(shown)].second;
    }
    // Cancelled showings count too, so a script of two passes that both ask for more ends at 3.
    ++shown;
  }
  void OpenProgress(PrintRun&) override { ++progressOpened; }
  void ShowProgress(int, int) override {}
  void CloseProgress() override {}
  void ProcessEvents() override {}
  int progressOpened = 0;
};

TEST_F(PrintJobTest, TypedValuesAndShowAgain) {
  LabelObject typed;
  typed.body.kind = kKindBarcode;
  typed.body.barcode().dataKind = kBarcodePrintInput;
  TestDoc().labelObjects.Append(typed);
  std::vector<Text> printed;
  // Reads the value from the document's object during the print, because the job clears it before
  // Print returns.
  job_.onLabel = [&](int) { printed.push_back(TestDoc().labelObjects.At(1)->body.barcode().printInput.value); };
  ScriptedInput input;
  input.passes = {{{"A1"}, true}, {{"B2"}, true}};
  // The run keeps just a pointer, so the input has to live until Print has returned.
  job_.run.windows = &input;
  EXPECT_EQ(Print(), PrintJobOutcome::kNotStarted);  // the third showing was cancelled
  EXPECT_EQ(printed, (std::vector<Text>{"A1", "B2"}));
  EXPECT_EQ(input.shown, 3);
  EXPECT_EQ(input.progressOpened, 0);
  // First pass: printer first (with the dialog), then the window; repeats:
  // the window first, the printer without the dialog.
  ASSERT_EQ(job_.starts.size(), 2u);
  EXPECT_TRUE(job_.starts[0].showDialog);
  EXPECT_FALSE(job_.starts[1].showDialog);
  // The cancelled third round leaves no trace here: on a repeat the window comes before the
  // printer, so there is no third "start".
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "label 1", "numbers 1", "end", "start", "label 1",
                                                  "numbers 1", "end"}));
  EXPECT_FALSE(job_.run.inputShowAgain);
  EXPECT_FALSE(job_.run.inputCancelled);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.barcode().printInput.value, "");
}

// The run has no windows, so the value cannot be asked for. On a first pass the printer is started
// before that is found out, and its job has to be cancelled.
TEST_F(PrintJobTest, TypedValuesWithoutAWindowCancelTheJob) {
  LabelObject typed;
  typed.body.kind = kKindText;
  typed.body.text().sourceMode = kTextPrintInput;
  typed.body.text().printInput.value = "old";
  TestDoc().labelObjects.Append(typed);
  EXPECT_EQ(Print(), PrintJobOutcome::kNotStarted);
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "cancel"}));
  EXPECT_TRUE(job_.cells.empty());
  // The earlier text is cleared as well, so "old" cannot turn up as if it had been typed for this
  // job.
  EXPECT_EQ(TestDoc().labelObjects.At(1)->body.text().printInput.value, "");
}

TEST_F(PrintJobTest, TypedObjectsOfEveryKind) {
  // Each kind typed at print time, giving the record of its own that holds
  // the prompt and the length.
  using B = LabelObjectBody;
  struct Case {
    int kind;
    // Switches the body to typed input and returns the record inside that same body, so what is
    // written through the pointer lands in the object.
    PrintInputSpec* (*typed)(B&);
  };
  const Case cases[] = {
      {kKindText, [](B& b) { b.text().sourceMode = kTextPrintInput; return &b.text().printInput; }},
      {kKindParagraph, [](B& b) { b.paragraph().dataMode = kParagraphPrintInput; return &b.paragraph().printInput; }},
      {kKindBarcode, [](B& b) { b.barcode().dataKind = kBarcodePrintInput; return &b.barcode().printInput; }},
      {kKindBarcode2D, [](B& b) { b.barcode2D().dataKind = kBarcodePrintInput; return &b.barcode2D().printInput; }},
  };
  for (const Case& c : cases) {
    LabelObject typed;
    typed.body.kind = c.kind;
    PrintInputSpec& field = *c.typed(typed.body);
    // The prompt and length carry the kind's number, so each collected entry shows which object it
    // came from. They are written before the object is appended.
    field.prompt = "p" + std::to_string(c.kind);
    field.maxLength = c.kind;
    typed.hidden = c.kind == kKindParagraph;  // hidden ones are asked too
    TestDoc().labelObjects.Append(typed);
    // A twin of the same kind without typed input. It must add no prompt: eight objects give four.
    LabelObject fixed;
    fixed.body.kind = c.kind;
    TestDoc().labelObjects.Append(fixed);
  }
  ASSERT_TRUE(PrintInput_CollectObjects(job_.run, TestDoc()));
  EXPECT_EQ(job_.run.inputPrompts, (List<Text>{"p10", "p6", "p8", "p14"}));
  EXPECT_EQ(job_.run.inputMaxLengths, (List<std::int32_t>{10, 6, 8, 14}));
  // Two values for four typed objects: they are given out in list order and the remaining two
  // become empty.
  InputPrint_ApplyValues(TestDoc(), {"a", "b"});
  EXPECT_EQ(InputPrint_CurrentValues(TestDoc()), (std::vector<Text>{"a", "b", "", ""}));
  TestDoc().labelObjects.Clear();
  // With no typed object left there is nothing to ask, and the result says so.
  EXPECT_FALSE(PrintInput_CollectObjects(job_.run, TestDoc()));
}

// Memory that runs out while a label is drawn ends the job with what was
// drawn and a message; nothing escapes the job loop, and the next job runs.
TEST_F(PrintJobTest, RunningOutOfMemoryEndsTheJobWithAMessage) {
  TestDoc().printSettings.quantity = 5;
  // The recorder notes a label before calling this, so "label 3" still appears in the calls,
  // followed by "cancel".
  job_.onLabel = [](int label) {
    if (label == 3) throw std::bad_alloc();
  };
  test::ScriptedUi ui;
  EXPECT_EQ(Print(), PrintJobOutcome::kAborted);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"内存不足，打印任务没有完成！"});
  EXPECT_EQ(job_.calls, (std::vector<std::string>{"start", "label 1", "label 2", "label 3", "cancel"}));
  // Left in place, the callback would throw again at the third label of the next job.
  job_.onLabel = nullptr;
  job_.calls.clear();
  // Completing here shows that the failed job also gave up its claim as the running one; otherwise
  // this would be refused.
  EXPECT_EQ(Print(), PrintJobOutcome::kCompleted);
  EXPECT_EQ(job_.Count("end"), 1);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The launch reaches the label's data only through the job's reader, in
// one order: the sources' refusal, the connections readied, the count into
// the job, the counted connections kept; whatever ends it before a job, and
// the printed job, closes them once; a preview keeps them for its pages.
TEST_F(PrintJobTest, TheLaunchAsksTheJobsReaderInOneOrder) {
  struct Case {
    const char* name;
    PrintMode mode;
    const char* sourcesRefusal;
    const char* countRefusal;
    bool stopped;
    PrintJobOutcome outcome;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    int labels;
  };
  // Closing follows from readying: refused sources end the launch before "reset", so there is
  // nothing to close, while a refused or stopped count closes what was readied. A stop gives no
  // message, a refusal shows its text.
  const Case cases[] = {
      {"sources refused", PrintMode::kPrint, "页眉", "", false, PrintJobOutcome::kRefused, {"sources"}, {"页眉"}, 0},
      {"count refused", PrintMode::kPrint, "", "无记录", false, PrintJobOutcome::kRefused,
       {"sources", "reset", "count", "close"}, {"无记录"}, 0},
      {"count stopped", PrintMode::kPrint, "", "", true, PrintJobOutcome::kStopped,
       {"sources", "reset", "count", "close"}, {}, 0},
      {"preview", PrintMode::kPreview, "", "", false, PrintJobOutcome::kCompleted,
       {"sources", "reset", "count", "reset kept", "preview"}, {}, 0},
      {"print", PrintMode::kPrint, "", "", false, PrintJobOutcome::kCompleted,
       {"sources", "reset", "count", "reset kept", "close"}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    PrintJobData data;
    data.sourcesRefusal = [&] {
      asked.push_back("sources");
      // The hooks answer in GBK, as the program's texts are kept, and the messages are turned back
      // to UTF-8 for the comparison.
      return Text_Utf8ToGbk(c.sourcesRefusal);
    };
    data.resetConnections = [&](bool keepCounted) { asked.push_back(keepCounted ? "reset kept" : "reset"); };
    // An empty refusal lets the launch go on. The count is 2 in each case, so a refusal or a stop
    // has to win over a usable count.
    data.countRecordsForJob = [&](Text& refusal, std::int32_t& icon, bool& stopped) {
      asked.push_back("count");
      refusal = Text_Utf8ToGbk(c.countRefusal);
      icon = kMbIconWarning;
      stopped = c.stopped;
      return 2;
    };
    data.closeAll = [&] { asked.push_back("close"); };
    // Stands in for the preview window and just notes the call, so the preview case draws no
    // labels and its connections stay open.
    PrintLaunch_Windows().preview = [&](PrintRun&, const PrintJob&) { asked.push_back("preview"); };
    job_.cells.clear();
    test::ScriptedUi ui;
    EXPECT_EQ(Print_Launch(job_.run, TestDoc(), test::LabelJob(data), c.mode), c.outcome);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ui.MessagesUtf8(), c.messages);
    // The two labels of the print case come from the count the reader returned.
    EXPECT_EQ(int(job_.cells.size()), c.labels);
  }
}

}  // namespace
}  // namespace kv
