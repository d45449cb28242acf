// The printer component of a real job, with the page rules of
// PrintJobDevice: the pages are drawn into a PDF file (beside its target for
// the PDF-file printer, in the temporary folder for a CUPS queue), and a
// finished job for a queue is handed to CUPS through libcups, whose answer
// decides whether the job printed. The output target the label output draws
// on begins at the first drawing, so a job cancelled before anything was
// drawn leaves nothing behind. LabelOutput draws the current label on it
// with the label output engine.
#pragma once

#include <cups/cups.h>

#include <QPrinter>

#include <cstdint>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "output/output_target.h"
#include "printjob/job_engine.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

struct SchedulerWatch;

// How long the scheduler may take no bytes of a job and give no answer
// before the job ends as unanswered: 30 s, or KORVANT_PRINTER_ANSWER_SECONDS
// when that holds a positive number.
double Printer_AnswerSeconds();

class QtPrintJobDevice : public PrintJobDevice {
 public:
  // printerName: a CUPS queue or kPdfFilePrinterName; pdfPath: the file the
  // PDF-file printer writes.
  // title: the job's name in the queue (the label's file name).
  QtPrintJobDevice(LabelDocument& doc, const std::string& printerName, const std::string& pdfPath, const std::string& title = "");
  ~QtPrintJobDevice() override;

  // Shows the print dialog when a job asks for it (printer, copies, page
  // range); false cancels the job. Empty: no dialog (silent printing).
  std::function<bool(QPrinter&)> printDialog;

  bool Start(const StartArgs& args) override;
  void BeginDrawing() override;
  void NewPage() override;
  bool End() override;
  void Cancel() override;
  std::string DeviceName() const override { return name_; }
  int MeasuredDpi() const override;
  std::pair<int, int> PageRange() const override { return pageRange_; }

  // The target of the open page; nullptr before the first drawing.
  DeviceTarget* Painter() { return painter_.get(); }
  QPrinter& Printer() { return *printer_; }
  // Sheets the job has put out so far (drawn and empty ones).
  int Sheets() const { return sheets_; }
  // Whether the last job drew anything (its output was written).
  bool Drawn() const { return drawn_; }
  bool Failed() const { return failed_; }
  // Why the job failed: CUPS's own error text or the file that could not
  // be written; empty when nothing failed.
  const std::string& Error() const { return error_; }
  // The same said to the user (GBK), empty when nothing failed.
  Text FailureMessage() const;
  // The job id CUPS gave the finished job; 0 before or without one.
  int CupsJobId() const { return cupsJob_; }

 private:
  void OpenPainter();
  bool ToCups() const;
  std::string TempPath() const { return ToCups() ? cupsFile_ : pdfPath_ + ".part"; }
  void PutSheet();
  bool OpenCupsJob();
  bool SendSpooled();
  void CloseCupsJob();
  void CupsFailed(const char* fallback);
  void WatchConnection();
  bool Finish(bool opened);
  void Discard();
  void NoteWriteCause();
  bool HoldPart();
  void ReleasePart();

  std::string name_;
  std::string pdfPath_;
  std::string title_;
  std::string cupsFile_;  // the job's spool file, on its way to CUPS
  std::string error_;
  bool cupsRefused_ = false;  // error_ is CUPS's answer, not a file
  int copies_ = 1;
  std::string media_;  // the paper, as CUPS's media option
  int cupsJob_ = 0;
  http_t* http_ = nullptr;  // the streamed job's own connection
  std::unique_ptr<SchedulerWatch> watch_;  // its time bound and the stop request
  bool unanswered_ = false;  // error_ is the queue that stopped answering
  bool stopped_ = false;     // error_ is the queue whose send a stop request ended
  Text writeCause_;          // why the file was not written, seen before it was removed (translated)
  int partLock_ = -1;        // the PDF file's temporary, held locked while the job writes it
  bool busy_ = false;        // error_ is a PDF file that another job is writing
  int spoolFd_ = -1;        // the spool file, read as its pages are sent
  std::int64_t sent_ = 0;   // bytes of it sent to CUPS
  std::pair<int, int> pageRange_{0, 0};
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<DeviceTarget> painter_;
  bool started_ = false;
  bool pageOpen_ = false;     // something was drawn on the current sheet
  bool sheetUsed_ = false;    // the printer's current sheet has been put out
  bool drawn_ = false;        // anything drawn in this job
  int sheets_ = 0;
  bool failed_ = false;
  LabelDocument& doc_;
};

// The name a label's jobs carry in the printer queue: its file name.
std::string PrintJob_TitleFor(const std::string& labelPath);

// A job device on the default printer (the PDF-file printer beside the
// label when there is none), titled with the label's file name; with
// dialog it shows the print dialog hook when the job starts. nullptr when a
// CUPS server is there but does not answer: its printers are unknown, and
// a PDF file would pass for the job; failure then says why.
std::unique_ptr<QtPrintJobDevice> PrintJob_DefaultDevice(LabelDocument& doc, const std::string& labelPath, bool dialog,
                                                         Text* failure);

// Runs a job (or the window that starts it) on the printer the run's owner
// gave it; when it has none, on PrintJob_DefaultDevice with the print
// dialog, given to the run for the call, whose failure to print is said
// afterwards (and makes the outcome kAborted).
PrintJobOutcome PrintJob_RunOnDefaultPrinter(PrintRun& run, LabelDocument& doc,
                                             const std::function<PrintJobOutcome()>& job);

// Qt's print dialog, filled by the designer's start-up (the windows library);
// tests answer it. Empty: no dialog. Printing from the designer and the
// preview hands it to its device; the silent run never does.
struct PrintDialogHooks {
  std::function<bool(QPrinter&)> printDialog;

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(printDialog)};
  }
};
PrintDialogHooks& PrintJob_DialogHooks();

// The label output of a job on a QtPrintJobDevice.
class LabelOutput : public PrintJobOutput {
 public:
  LabelOutput(LabelDocument& doc, QtPrintJobDevice& device) : device_(device), doc_(doc) {}
  bool PrintLabel(const LabelContext& label) override;
  void PrintPageNumbers(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) override;
  bool PrintPageHeader(const PrintRun& run, const PrintJob& job, int page) override;
  // The barcodes of the job's labels that could not be drawn.
  const UndrawnBarcodes& Undrawn() const { return undrawn_; }

 private:
  QtPrintJobDevice& device_;
  UndrawnBarcodes undrawn_;
  LabelDocument& doc_;
};

}  // namespace kv
