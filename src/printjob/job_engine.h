// The print engine's job side: the job parameters, the page layout, the job
// loop over records, copies, cells and pages, the page list, the copy count
// and print-time values per record, and the progress updates. The job's own
// state is its PrintRun (printjob/print_run.h); the label it prints and the
// reader of the label's data (PrintJob) are handed to it by its owner beside
// the run. Each label is handed, with its context (cell, record, values), to
// the run's PrintJobOutput, which draws it with the label output engine
// (output/) on its target; the printer component is the run's
// PrintJobDevice, and the job's windows (typed values, progress) are its
// PrintJobWindows, so the loop runs and is tested headless.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "model/common_records.h"
#include "model/list.h"
#include "model/print_settings.h"
#include "output/label_context.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"
#include "printjob/job_values.h"
#include "printjob/print_run.h"

namespace kv {

// Paper type codes handed to the printer component.
enum PaperType : int { kPaperCustom = -1, kPaperA3 = 1, kPaperA4 = 2, kPaperA5 = 3 };

// The printer component of a job. Pages follow the component's rules: a page
// starts at the first drawing on it (BeginDrawing), NewPage ends the open
// page (with nothing drawn since the last one it ejects an empty sheet), End
// ends an open page and the document, Cancel keeps what was drawn and
// discards a job with nothing drawn.
class PrintJobDevice {
 public:
  struct StartArgs {
    bool showDialog = true;
    int paperType = kPaperCustom;
    int orientation = 0;   // 1 landscape
    int paperWidth = 0;    // 0.1 mm
    int paperHeight = 0;   // 0.1 mm
  };
  virtual ~PrintJobDevice() = default;
  // false when the job could not start (dialog cancelled, printer failed).
  virtual bool Start(const StartArgs& args) = 0;
  // Called before anything is drawn on the current page.
  virtual void BeginDrawing() = 0;
  virtual void NewPage() = 0;
  virtual bool End() = 0;
  virtual void Cancel() = 0;
  // Name of the job's printer; measured resolution in dots per inch.
  virtual std::string DeviceName() const = 0;
  virtual int MeasuredDpi() const = 0;
  // The pages the print dialog chose (first, last), {0, 0} for all of them.
  virtual std::pair<int, int> PageRange() const { return {0, 0}; }
};

// The label output of a job: each label with its context, which the output
// completes with its target, and the page decorations. PrintLabel returns
// false when a value it read was the abort marker (the job must stop).
class PrintJobOutput {
 public:
  virtual ~PrintJobOutput() = default;
  virtual bool PrintLabel(const LabelContext& label) = 0;
  virtual void PrintPageNumbers(const PrintRun& /*run*/, const PrintJob& /*job*/, int /*page*/,
                                const PageMarks& /*marks*/) {}
  // false when a header value was the abort marker (the job must stop).
  virtual bool PrintPageHeader(const PrintRun& /*run*/, const PrintJob& /*job*/, int /*page*/) { return true; }
  virtual void DeleteClipRegion() {}
};

// The job's windows. The headless default shows nothing and answers the
// typed-value window with Cancel.
class PrintJobWindows {
 public:
  virtual ~PrintJobWindows() = default;
  // Shows 输入打印 modally; it sets the run's inputCancelled, inputShowAgain
  // and inputCopies and the objects' values.
  virtual void ShowInput(PrintRun& run, LabelDocument& doc) = 0;
  // The progress window's stop button asks the run to stop.
  virtual void OpenProgress(PrintRun& run) = 0;
  // Page being printed and labels printed so far.
  virtual void ShowProgress(int page, int labelsPrinted) = 0;
  virtual void CloseProgress() = 0;
  // Lets pending window events run (the stop button) between labels.
  virtual void ProcessEvents() = 0;
};

enum class PrintJobOutcome;

struct PrintJobHooks {
  // The data layer's reader of a label's data (PrintTime_JobData), which
  // the silent run launches its job with; empty: the silent run is refused.
  std::function<PrintJobData(LabelDocument& doc)> jobData;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(jobData)}; }
};
PrintJobHooks& PrintJob_Hooks();

// How a job ended.
enum class PrintJobOutcome {
  kCompleted,   // every label drawn and the job ended
  kRefused,     // layout or copies refused, or a job already running: nothing started
  kNotStarted,  // print dialog or input window cancelled, resolution question answered No
  kStopped,     // the stop button: the job ended with what was drawn
  kAborted,     // a label drawer met the abort marker: the job was cancelled
};

namespace PrintEngine {

// Stores the job parameters on the run: paper sizes in 0.1 mm, gaps and margins in mm,
// the four corrections in mm (kept in 0.01 mm). cutPoint is taken from the
// print settings. A start position below 1 is the first cell.
void SetParams(PrintRun& run, LabelDocument& doc, bool border, bool cutMarks, int orientation, int quantity, float paperWidth, float paperHeight,
               float horizontalGap, float verticalGap, float topMargin, float leftMargin, int startPosition,
               int arrangement, bool mirror, float corr1, float corr2, float corr3, float corr4);
// The one way print settings become the run's job: print, preview,
// printing from the preview and the print settings window all call it, so
// the previewed job is the printed one. quantity is the job's (see
// PrintJob_Quantity). An ordinary printer's paper is the settings' paper; a
// label printer's is the strip of its label columns (1 when the stored
// count is below 1 or implausibly large). The cut lines give way to the
// border.
void SetParamsFromSettings(PrintRun& run, LabelDocument& doc, int quantity);

// Columns, rows, total labels and pages. Returns -1 for a quantity below 1,
// 0 when not one label fits (columns or rows not above 0, or a label pitch
// of 0), -2 when copies come from a field whose sum (data's) is not
// positive; otherwise the page count (columns, rows and pages set, total
// written). A start position beyond the first page is brought to the first
// cell.
int ComputeLayout(PrintRun& run, LabelDocument& doc, int& total, const PrintJobData& data);

int GetColumns(const PrintRun& run);
int GetRows(const PrintRun& run);
// "210.00 mm × 297.00 mm" (UTF-8 literal turned to GBK).
Text PaperSizeText(const PrintRun& run);
Text LabelSizeText(LabelDocument& doc);
// Removes the first entry equal to the page number in decimal digits.
bool TakePageFromRange(List<Text>& pages, int page);

// Runs one job (and its repeats while "show again after printing" is set)
// on the run's device and output. With useList the pages not in the list
// are stepped through undrawn. One job runs at a time in the process.
PrintJobOutcome Run(PrintRun& run, LabelDocument& doc, const PrintJob& job, List<Text>* pages, bool useList);

void ShowProgress(const PrintRun& run, int page);

// A launched job on its run, before its preview or print: an implausible
// stored label-printer column count (and an ordinary printer's) stored
// back as 1, the parameters from the print settings for the quantity that
// the label's data give (records, as PrintJobData's countRecords tells it),
// the layout, and the job state of an earlier job reset. Returns the
// layout: the page count, or ComputeLayout's refusal (-2 to 0), which it
// says (PrintJob_SayRefusal).
int Prepare(PrintRun& run, LabelDocument& doc, int records, const PrintJobData& data);

// Resets what the output keeps for one job: the run's missing-picture flag
// and the page-header objects merged from another label file (the job
// closes its data connections itself, PrintJob_ResetJob).
void ResetJobState(PrintRun& run, LabelDocument& doc);

}  // namespace PrintEngine

// Asks the running job, and any job started later in this process, to stop
// as the stop button does (the drawn pages kept). Safe in a signal handler.
void PrintJob_RequestStop();
bool PrintJob_StopRequested();
// A job loop is on the stack (PrintEngine::Run).
bool PrintJob_Running();

// The job's quantity for what the label's data give (PrintJobData's
// countRecords): the print settings' quantity when no object takes data,
// else the records; 0 (an invalid quantity) when the data give none.
int PrintJob_Quantity(LabelDocument& doc, int records);
// The quantity of a job, its label's sources counted by data.
int PrintJob_CountQuantity(LabelDocument& doc, const PrintJobData& data);

// A refused layout (ComputeLayout's -2 to 0) told to the user; one table
// for every caller. Returns layout.
int PrintJob_SayRefusal(int layout);

// Paper type code of a paper size in 0.1 mm (portrait orders only).
int PrintJob_PaperType(float paperWidth, float paperHeight);

// Everything one job leaves behind, before the next one: the output's job
// state (PrintEngine::ResetJobState) and the data connections its reader
// opened.
void PrintJob_ResetJob(PrintRun& run, LabelDocument& doc, const PrintJobData& data);
// A job made ready to run again on its run (from the preview, or the print
// settings window): what an earlier job left reset (PrintJob_ResetJob), a
// page header taken from a label file merged, and the job's connections
// readied anew by its data reader.
void PrintJob_Ready(PrintRun& run, LabelDocument& doc, const PrintJobData& data);

}  // namespace kv
