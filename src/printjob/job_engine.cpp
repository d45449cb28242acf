/*
 * Turns print settings into a run's parameters, works out the label grid and page count, and
 * drives the printer through a job and its repeats. PrintEngine::Prepare sets the parameters and
 * checks the layout; PrintEngine::Run computes the layout again for each pass and builds a
 * JobPass. The pass starts the device, gets typed values, then hands itself to the shared job walk
 * as the sink for labels and pages. The PrintRun carries state between these steps, and a
 * process-wide flag keeps a second job from starting inside the first.
 */
#include "printjob/job_engine.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "model/data_links.h"
#include "model/label_object.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/label_engine.h"
#include "output/print_data.h"
#include "platform/hook_tables.h"
#include "platform/number_read.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "headers/header_merge.h"
#include "headers/header_reader.h"
#include "printjob/job_walk.h"
#include "printjob/print_input.h"
#include "printjob/printer_services.h"

namespace kv {

namespace {

// A stored label-printer column count from this value up is read as 1.
constexpr int kImplausibleColumns = 1586898;

Text TwoDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Takes millimetres. The multiplication sign is not ASCII, so that literal goes through the GBK
// conversion; digits and " mm" are the same bytes in both encodings.
Text SizeText(double width, double height) {
  return TwoDecimals(width) + Text_Utf8ToGbk(" mm × ") + TwoDecimals(height) + " mm";
}

class HeadlessWindows : public PrintJobWindows {
 public:
  void ShowInput(PrintRun& run, LabelDocument& doc) override {
    // Makes JobPass::Run give up with kNotStarted, so a label that needs typed values is not
    // printed when nobody can type them.
    run.inputCancelled = true;
    InputPrint_ClearValues(doc);
  }
  void OpenProgress(PrintRun&) override {}
  void ShowProgress(int, int) override {}
  void CloseProgress() override {}
  void ProcessEvents() override {}
};

PrintJobWindows& Windows(const PrintRun& run) {
  static HeadlessWindows headless;
  return run.windows ? *run.windows : headless;
}

// A job loop is on the stack: one job at a time in the process.
bool g_jobRunning = false;

// One pass of the job: one printer job, walked by the shared job walk.
class JobPass : public JobWalkSink {
 public:
  // useList_ stays false without a list, so the later uses of pages_ behind it never meet a null
  // pointer.
  JobPass(PrintRun& run, LabelDocument& doc, const PrintJob& job, List<Text>* pages, bool useList)
      : run_(run), job_(job), device_(*run.device), output_(*run.output), pages_(pages), useList_(useList && pages),
        doc_(doc) {}

  PrintJobOutcome Run();

  // The first flag belongs to this run and is cleared when a pass completes or is stopped. The
  // second is the process's request, which this class never clears.
  bool Cancelled() override { return run_.printCancelRequested || PrintJob_StopRequested(); }
  bool BeginPage(int page) override {
    // Taking a page also removes it from the list, so the list shrinks as pages are met and
    // EndPage can tell from an empty one that no wanted page is left.
    const bool drawn = useList_ ? PrintEngine::TakePageFromRange(*pages_, page) : true;
    if (drawn) PrintEngine::ShowProgress(run_, page);
    page_ = page;
    return drawn;
  }
  bool Label(const LabelContext& label) override {
    // A record whose values hold the abort marker stops the job before its
    // label can begin a page: a job that draws nothing leaves nothing.
    if (label.values && label.values->HoldsAbort()) return false;
    // The device opens a page at its first drawing, so this has to come before the label is drawn.
    device_.BeginDrawing();
    if (!output_.PrintLabel(label)) return false;
    ++labels_;
    // Jobs with typed values open no progress window, so they neither report here nor let events
    // run between labels.
    if (progressOpen_) {
      Windows(run_).ShowProgress(page_, labels_);
      Windows(run_).ProcessEvents();
    }
    return true;
  }
  bool Decorations(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) override {
    // Only decorations that draw begin a page.
    const PrintSettings& p = job.label.settings;
    if (p.pageNumbersOn == 1 || p.pageHeaderOn == 1) device_.BeginDrawing();
    output_.PrintPageNumbers(run, job, page, marks);
    const bool goOn = output_.PrintPageHeader(run, job, page);
    // The header's answer is kept in goOn first, so the clip region is removed even when the job
    // has to stop.
    output_.DeleteClipRegion();
    return goOn;
  }
  PageEnd EndPage(int, bool drawn) override {
    if (!drawn) return PageEnd::kGoOn;
    // With a page list that is used up, the rest lies on pages not asked for.
    if (useList_ && pages_->Empty()) return PageEnd::kNextRecord;
    // Reached only for a drawn page. For a skipped one NewPage would eject an empty sheet, which
    // is why that case returns earlier.
    device_.NewPage();
    return PageEnd::kGoOn;
  }

 private:
  PrintRun& run_;
  const PrintJob& job_;
  PrintJobDevice& device_;
  PrintJobOutput& output_;
  List<Text>* pages_;
  // Holds the pages picked in the print dialog. pages_ may point at it, so it has to live as long
  // as the pass.
  List<Text> dialogPages_;
  bool useList_;
  bool progressOpen_ = false;
  int page_ = 0;
  int labels_ = 0;
  LabelDocument& doc_;
};

// The order matters: typed values and device start, then the dialog's page range, then the
// printer's resolution, then the walk. Each early return before the walk leaves the device either
// not started or cancelled.
PrintJobOutcome JobPass::Run() {
  const PrintSettings& settings = job_.label.settings;
  const bool typed = PrintInput_CollectObjects(run_, doc_);

  PrintJobDevice::StartArgs start;
  start.paperType = PrintJob_PaperType(run_.paperWidth, run_.paperHeight);
  start.orientation = run_.orientation;
  start.paperWidth = PrintJob_TruncCount(run_.paperWidth);
  start.paperHeight = PrintJob_TruncCount(run_.paperHeight);

  if (typed) {
    // The first pass shows the print dialog before the input window. A repeat asks for the values
    // first and then starts the device without a dialog.
    if (!run_.inputShowAgain) {
      start.showDialog = true;
      if (!device_.Start(start)) return PrintJobOutcome::kNotStarted;
      Windows(run_).ShowInput(run_, doc_);
      if (run_.inputCancelled) {
        run_.inputCancelled = false;
        // Left set, this would send the next job on the same run down the repeat branch, which
        // skips the print dialog.
        run_.inputShowAgain = false;
        device_.Cancel();
        return PrintJobOutcome::kNotStarted;
      }
    } else {
      Windows(run_).ShowInput(run_, doc_);
      if (run_.inputCancelled) {
        run_.inputCancelled = false;
        run_.inputShowAgain = false;
        // The device has not been started on this branch, so there is nothing to cancel.
        return PrintJobOutcome::kNotStarted;
      }
      start.showDialog = false;
      if (!device_.Start(start)) return PrintJobOutcome::kNotStarted;
    }
  } else {
    start.showDialog = true;
    if (!device_.Start(start)) return PrintJobOutcome::kNotStarted;
  }

  // Pages chosen in the print dialog are the job's page list.
  if (const auto [first, last] = device_.PageRange(); !useList_ && first > 0) {
    // A list given by the caller wins over the dialog's range. The range is cut at the run's page
    // count: 3 to 8 on a 5-page run gives the entries 3, 4 and 5.
    dialogPages_.Clear();
    for (int page = first; page <= last && page <= run_.pages; ++page) dialogPages_.Append(std::to_string(page));
    pages_ = &dialogPages_;
    useList_ = true;
  }

  if (settings.pixelDriver) {
    // Read after Start, when the print dialog has been answered. A printer whose nominal
    // resolution equals the design resolution needs no adjustment.
    run_.printerNominalDpi = Printer_NominalDpi(device_.MeasuredDpi());
    if (run_.printerNominalDpi != settings.designResolution) {
      doc_.printerDpi = run_.printerNominalDpi;
      if (!PrintRes_ApplyPrinter(doc_, 2, run_.printerNominalDpi)) {
        device_.Cancel();
        run_.inputShowAgain = false;
        return PrintJobOutcome::kNotStarted;
      }
    }
  }

  if (!typed) {
    Windows(run_).OpenProgress(run_);
    progressOpen_ = true;
  }

  switch (JobWalk_Run(run_, doc_, *this, job_)) {
    case JobWalkEnd::kCancelled:
      Windows(run_).CloseProgress();
      // A stop ends the document normally, so pages already drawn are kept; an abort below cancels
      // it instead.
      device_.End();
      // Cleared so that the next job on this run does not stop at its first check.
      run_.printCancelRequested = false;
      return PrintJobOutcome::kStopped;
    case JobWalkEnd::kAborted:
      // An abort can end the walk before Decorations removes the clip region, so it is removed
      // here.
      output_.DeleteClipRegion();
      device_.Cancel();
      Windows(run_).CloseProgress();
      return PrintJobOutcome::kAborted;
    default: break;
  }
  // The progress window is left open on this path; PrintEngine::Run closes it after the last pass.
  run_.printCancelRequested = false;
  device_.End();
  return PrintJobOutcome::kCompleted;
}

}  // namespace

PrintJobHooks& PrintJob_Hooks() { return HookTable<PrintJobHooks>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintJobHooksListed = (PrintJob_Hooks(), true);

// The tolerance absorbs float rounding. Width and height are not swapped: 2100 by 2970 is A4, but
// 2970 by 2100 matches no entry and is custom.
int PrintJob_PaperType(float paperWidth, float paperHeight) {
  auto is = [&](double w, double h) {
    return std::fabs(paperWidth - w) <= kJobTolerance && std::fabs(paperHeight - h) <= kJobTolerance;
  };
  if (is(2100, 2970)) return kPaperA4;
  if (is(2970, 4200)) return kPaperA3;
  if (is(1480, 2100)) return kPaperA5;
  return kPaperCustom;
}

void PrintJob_ResetJob(PrintRun& run, LabelDocument& doc, const PrintJobData& data) {
  PrintEngine::ResetJobState(run, doc);
  if (data.closeAll) data.closeAll();
}

void PrintJob_Ready(PrintRun& run, LabelDocument& doc, const PrintJobData& data) {
  // Has to come before the header is loaded: the reset removes merged header objects and would
  // otherwise take away the ones just merged.
  PrintJob_ResetJob(run, doc, data);
  PageHeader_LoadFromFile(doc);
  if (data.resetConnections) data.resetConnections(false);
}

void PrintJob_RequestStop() { StopRequest_Set(); }
bool PrintJob_StopRequested() { return StopRequest_Pending(); }
bool PrintJob_Running() { return g_jobRunning; }

// Zero records means the settings decide, 12 records give 12, and a negative count gives 0, which
// ComputeLayout refuses with -1.
int PrintJob_Quantity(LabelDocument& doc, int records) {
  if (records == 0) return doc.printSettings.quantity;
  return records > 0 ? records : 0;
}

int PrintJob_CountQuantity(LabelDocument& doc, const PrintJobData& data) {
  // Without a counting function the label is treated as one that takes no data.
  return PrintJob_Quantity(doc, data.countRecords ? data.countRecords() : 0);
}

int PrintJob_SayRefusal(int layout) {
  struct Refusal {
    int layout;
    const char* text;
    std::int32_t icon;
  };
  static constexpr Refusal kRefusals[] = {
      {-1, "打印数量无效！", kMbIconError},
      {0, "纸张页面尺寸小于标签尺寸！", kMbIconError},
      {-2, "份数字段的合计不是正数，没有可打印的标签！", kMbIconWarning},
  };
  // A value with no entry, such as a page count, shows nothing and is returned as it came, so a
  // caller can pass its layout straight through.
  for (const Refusal& r : kRefusals) {
    if (r.layout == layout)
      Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk(r.text)), kMbOk | r.icon);
  }
  return layout;
}

namespace PrintEngine {

void SetParams(PrintRun& run, LabelDocument& doc, bool border, bool cutMarks, int orientation, int quantity, float paperWidth, float paperHeight,
               float horizontalGap, float verticalGap, float topMargin, float leftMargin, int startPosition,
               int arrangement, bool mirror, float corr1, float corr2, float corr3, float corr4) {
  run.pass.printBorder = border;
  run.pass.printCutLines = cutMarks;
  run.pass.printCutPoints = doc.printSettings.printCutPoints;
  run.orientation = orientation;
  run.quantity = quantity;
  run.paperWidth = paperWidth;
  run.paperHeight = paperHeight;
  run.horizontalGap = horizontalGap;
  run.verticalGap = verticalGap;
  run.topMargin = topMargin;
  run.leftMargin = leftMargin;
  // Cells before the first one do not exist: labels there would be lost.
  run.startPosition = startPosition < 1 ? 1 : startPosition;
  run.arrangement = arrangement;
  run.mirror = mirror;
  // Corrections arrive in mm and are kept in hundredths: 0.5 becomes 50.
  run.horizontalCorrection = corr1 * 100;
  run.verticalCorrection = corr2 * 100;
  run.horizontalGapCorrection = corr3 * 100;
  run.verticalGapCorrection = corr4 * 100;
}

void SetParamsFromSettings(PrintRun& run, LabelDocument& doc, int quantity) {
  const PrintSettings& p = doc.printSettings;
  const LabelPage& label = doc.labelPage;
  float width = p.paperWidth * 10;
  float height = p.paperHeight * 10;
  if (p.printerKind != 0) {
    const int stored = p.labelPrinterColumns;
    const double n = stored < 1 || stored >= kImplausibleColumns ? 1 : stored;
    // Gaps lie only between columns, hence n - 1. Three labels 40 mm wide with a 2 mm gap give
    // (120 + 4) * 10 = 1240, in 0.1 mm.
    width = float((double(label.width) * n + double(p.horizontalGap) * (n - 1)) * 10);
    height = label.height * 10;
  }
  const bool border = p.printBorder;
  SetParams(run, doc, border, p.printCutLines && !border, p.orientation, quantity, width, height, p.horizontalGap,
            p.verticalGap, p.topMargin, p.leftMargin, p.startPosition, p.arrangement, p.mirror,
            p.horizontalCorrection, p.verticalCorrection, p.horizontalGapCorrection, p.verticalGapCorrection);
}

// Besides the run, this can change the document's settings: automatic counts and the fallback for
// a lost copies source are written back. Refusals are tested in order: quantity, grid, then label
// total.
int ComputeLayout(PrintRun& run, LabelDocument& doc, int& total, const PrintJobData& data) {
  PrintSettings& p = doc.printSettings;
  const LabelPage& label = doc.labelPage;
  if (run.quantity < 1) return -1;
  const bool labelPrinter = p.printerKind == 1;
  const double left = labelPrinter ? 0 : run.leftMargin;
  const double top = labelPrinter ? 0 : run.topMargin;
  int columns = 0;
  int rows = 0;
  if (p.autoRowsColumns == 1) {
    // Landscape swaps the paper's sides; the label's own width and height stay as they are.
    const double across = run.orientation == 1 ? run.paperHeight : run.paperWidth;
    const double down = run.orientation == 1 ? run.paperWidth : run.paperHeight;
    // Everything is brought to 0.01 mm, so margins in mm are multiplied by 200 to cover both
    // sides. One gap is added to the space because the last column needs none after it. Paper 2100
    // wide, margin 10, label 60 and gap 2 give (21000 - 2000 + 200) / 6200, about 3.1, so 3
    // columns.
    const double pitchX = double(label.width) * 100 + double(run.horizontalGap) * 100;
    const double pitchY = double(label.height) * 100 + double(run.verticalGap) * 100;
    // A zero pitch would divide by zero; skipping it leaves the count at 0, which is refused
    // below.
    if (std::fabs(pitchX) > kJobTolerance)
      columns = PrintJob_TruncCount((across * 10 - left * 200 + double(run.horizontalGap) * 100) / pitchX);
    if (std::fabs(pitchY) > kJobTolerance)
      rows = PrintJob_TruncCount((down * 10 - top * 200 + double(run.verticalGap) * 100) / pitchY);
    if (labelPrinter) {
      p.labelPrinterColumns = columns;
      // A label printer's paper is a strip one label high.
      rows = 1;
    } else {
      p.columns = columns;
      p.rows = rows;
    }
  } else if (labelPrinter) {
    columns = p.labelPrinterColumns;
    rows = 1;
  } else {
    columns = p.columns;
    rows = p.rows;
  }
  // A negative count (margins wider than the paper) fits no label either.
  if (columns <= 0 || rows <= 0) return 0;

  long long labels = 0;
  if (!p.copies.fromField) {
    labels = (long long)run.quantity * p.copies.copiesPerRecord;
  } else if (run.settingsWindowOpen) {
    // While the settings window is open its own total is used, and the data is not asked for a
    // sum.
    labels = run.settingsWindowTotal;
  } else {
    // With no function to sum the field, -2 falls through to the test for a positive total and the
    // layout is refused.
    int s = data.sumCopiesField ? data.sumCopiesField() : -2;
    if (s == -1) {
      // The copies source is gone: fall back to one copy per record.
      p.copies.fromField = 0;
      p.copies.copiesPerRecord = 1;
      s = run.quantity;
    }
    labels = s;
  }
  if (labels < 1) return -2;
  // Capped so that the total still fits an int; the sums here use long long for the same reason.
  if (labels > 2000000000LL) labels = 2000000000LL;
  const long long cells = (long long)columns * rows;
  // A start beyond the page would leave whole pages blank: the first cell.
  if (run.startPosition > cells) run.startPosition = 1;
  // Cells before the start position count as used. With 8 cells a page and a start at 5, 20 labels
  // take 24 cells and 3 pages; 21 labels need a fourth.
  const long long n = labels + run.startPosition - 1;
  long long pages = n / cells + (n % cells != 0 ? 1 : 0);
  if (pages < 1) pages = 1;
  // Refusals return before this point, so the run then keeps the counts of its last accepted
  // layout.
  run.columns = columns;
  run.rows = rows;
  run.pages = int(pages > 2000000000LL ? 2000000000LL : pages);
  total = int(labels);
  return run.pages;
}

int GetColumns(const PrintRun& run) { return run.columns; }
int GetRows(const PrintRun& run) { return run.rows; }

Text PaperSizeText(const PrintRun& run) { return SizeText(run.paperWidth / 10.0, run.paperHeight / 10.0); }

Text LabelSizeText(LabelDocument& doc) { return SizeText(doc.labelPage.width, doc.labelPage.height); }

bool TakePageFromRange(List<Text>& pages, int page) {
  // Entries are compared as text, so "03" does not match page 3.
  const Text wanted = std::to_string(page);
  for (int i = 1; i <= pages.Count(); ++i) {
    if (*pages.At(i) == wanted) {
      pages.Remove(i);
      return true;
    }
  }
  return false;
}

PrintJobOutcome Run(PrintRun& run, LabelDocument& doc, const PrintJob& job, List<Text>* pages, bool useList) {
  // One job at a time: a click that arrives while events run between labels
  // must not start a second job inside the first.
  if (g_jobRunning || !run.device || !run.output) return PrintJobOutcome::kRefused;
  g_jobRunning = true;
  PrintJobOutcome outcome = PrintJobOutcome::kRefused;
  bool first = true;
  try {
    // "Show again after printing" repeats the job as a loop of passes.
    while (first || run.inputShowAgain) {
      int total = 0;
      // Each pass gets a fresh layout, so its counts follow the run and settings as they stand by
      // then.
      if (PrintEngine::ComputeLayout(run, doc, total, job.data) <= 0) {
        outcome = PrintJobOutcome::kRefused;
        break;
      }
      // The first pass takes entries out of the caller's list, so a repeat runs without it.
      JobPass pass(run, doc, job, first ? pages : nullptr, first && useList);
      outcome = pass.Run();
      first = false;
      // Only a completed pass can be repeated; any other outcome ends the loop even with
      // inputShowAgain set.
      if (outcome != PrintJobOutcome::kCompleted) break;
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out somewhere in a label (a value, a picture, a page): the
    // job ends as a stopped one would, with what was drawn, and says why.
    run.device->Cancel();
    run.inputShowAgain = false;
    run.printCancelRequested = false;
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("内存不足，打印任务没有完成！")), kMbOk | kMbIconError);
    outcome = PrintJobOutcome::kAborted;
  }
  // Covers completed passes and the memory failure above, neither of which has closed the window.
  Windows(run).CloseProgress();
  g_jobRunning = false;
  return outcome;
}

// A refused layout returns before the job state is reset, but the parameters and the corrected
// column count are already stored by then.
int Prepare(PrintRun& run, LabelDocument& doc, int records, const PrintJobData& data) {
  PrintSettings& p = doc.printSettings;
  // An ordinary printer always prints one column; an implausible stored
  // count is stored back as 1.
  if (p.labelPrinterColumns >= 1586898 || p.printerKind == 0) p.labelPrinterColumns = 1;
  // No label to print is refused, whatever the quantity came from.
  SetParamsFromSettings(run, doc, PrintJob_Quantity(doc, records));
  int total = 0;
  const int layout = ComputeLayout(run, doc, total, data);
  if (layout <= 0) return PrintJob_SayRefusal(layout);
  ResetJobState(run, doc);
  return layout;
}

// No label count is known at the start of a page, so -1 is passed in its place; JobPass::Label
// reports the real count after each label.
void ShowProgress(const PrintRun& run, int page) { Windows(run).ShowProgress(page, -1); }

void ResetJobState(PrintRun& run, LabelDocument& doc) {
  // The flag is kept per job, so clearing it lets the next job report a picture error again.
  run.pass.pictureErrorShown = false;
  // Merged header objects never outlive a job, so they cannot be saved.
  Header_RemoveMergedObjects(doc);
}

}  // namespace PrintEngine

}  // namespace kv
