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
#include "printjob/print_run.h"

namespace kv {

// Lengths and counts of the job within this of each other compare equal.
inline constexpr double kJobTolerance = 1e-7;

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

struct PrintJob;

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

// What the job asks the data layer: made by the data layer
// (PrintTime_JobData) and handed to the job by its owner. Empty functions
// mean a label without data sources.
struct PrintJobData {
  // The value of object index's bound field of the job's label for a record
  // number (1-based); copies is the copies record when the copies field is
  // asked for.
  std::function<PrintValue(const JobLabel& job, int objectIndex, int record, const CopiesSettings* copies)>
      readField;
  // Finds, once for a job, where each bound field of its label comes from.
  std::function<void(JobLabel& job)> bindFields;
  // Closes the connections the reads of the last job opened.
  std::function<void()> closeAll;
  // Sum of the copies field over the printable records; -1 the source is
  // gone, -2 the sum is not positive or cannot be made.
  std::function<int()> sumCopiesField;
  // Counts the label's sources and gives what they hold for the job: 0 when
  // no object takes data (the print settings' quantity counts), -1 when
  // every source that takes part is empty, -2 when objects take data but no
  // source takes part, else the largest source's record count.
  std::function<int()> countRecords;
};

// A job as its owner hands it on: the label it prints (the records it was
// made from outlive the job, its preview and its windows) and the reader of
// the label's data. The engine sets the rest of the label for each pass
// (PrintJob_Bound).
struct PrintJob {
  JobLabel label;
  PrintJobData data;
};

enum class PrintJobOutcome;

struct PrintJobHooks {
  // What the silent run prints its label with (the data layer's print
  // launch), on the run it made; empty: the silent run is refused.
  std::function<PrintJobOutcome(PrintRun& run, const JobLabel& label)> launch;

  std::vector<HookSeam> Seams() const { return {KV_SEAM(launch)}; }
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

// Copy count of a record (fixed, or from the copies field).
int PrintCopies_ForRecord(LabelDocument& doc, const PrintJob& job, int record);
// The data layer's value of an object's field for a record (PrintJobData's
// readField); the no-record marker when the job has no reader.
PrintValue PrintJob_ReadField(const PrintJob& job, int objectIndex, int record,
                              const CopiesSettings* copies = nullptr);
// The job as one pass draws it: its label with what the run set for the
// pass and its fields bound by its data reader.
PrintJob PrintJob_Bound(PrintRun& run, const LabelDocument& doc, const PrintJob& job);
// Reads the record's values: one entry per object, read for the visible,
// printing, bound ones, empty for the rest.
void PrintValues_GatherForRecord(const PrintJob& job, int record, GatheredValues& values);

// The values of the bound objects of the job's label for one record, read
// from the data layer when a drawer asks for them (the page header's).
class JobFieldValues : public RecordValues {
 public:
  explicit JobFieldValues(const PrintJob& job) : job_(job) {}
  PrintValue Value(int objectIndex) const override { return PrintJob_ReadField(job_, objectIndex, record); }
  int record = 0;

 private:
  const PrintJob& job_;
};

// Everything one job leaves behind, before the next one: the output's job
// state (PrintEngine::ResetJobState) and the data connections its reader
// opened.
void PrintJob_ResetJob(PrintRun& run, LabelDocument& doc, const PrintJobData& data);

// Clamped truncation of a count or length worked out in floating point, so
// a huge or odd value cannot overflow: 0 for a value that is not finite.
int PrintJob_TruncCount(double value);

}  // namespace kv
