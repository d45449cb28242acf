// The printer component of a real job: a QPrinter on a CUPS queue or on the
// PDF-file printer, with the page rules of PrintJobDevice. The output target
// the label output draws on begins at the first drawing, so a job cancelled
// before anything was drawn leaves nothing behind. LabelOutput draws the
// current label on it with the label output engine.
#pragma once

#include <QPrinter>

#include <functional>
#include <memory>
#include <string>

#include "output/output_target.h"
#include "printjob/print_engine.h"

namespace kv {

class QtPrintJobDevice : public PrintJobDevice {
 public:
  // printerName: a CUPS queue or kPdfFilePrinterName; pdfPath: the file the
  // PDF-file printer writes.
  QtPrintJobDevice(const std::string& printerName, const std::string& pdfPath);
  ~QtPrintJobDevice() override;

  // Shows the print dialog when a job asks for it; false cancels the job.
  // Empty: no dialog (silent printing).
  std::function<bool(QPrinter&)> printDialog;

  bool Start(const StartArgs& args) override;
  void BeginDrawing() override;
  void NewPage() override;
  bool End() override;
  void Cancel() override;
  std::string DeviceName() const override { return name_; }
  int MeasuredDpi() const override;

  // The target of the open page; nullptr before the first drawing.
  DeviceTarget* Painter() { return painter_.get(); }
  QPrinter& Printer() { return *printer_; }
  // Sheets the job has put out so far (drawn and empty ones).
  int Sheets() const { return sheets_; }
  bool Failed() const { return failed_; }

 private:
  void OpenPainter();
  std::string TempPath() const { return pdfPath_ + ".part"; }
  void PutSheet();

  std::string name_;
  std::string pdfPath_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<DeviceTarget> painter_;
  bool started_ = false;
  bool pageOpen_ = false;     // something was drawn on the current sheet
  bool sheetUsed_ = false;    // the printer's current sheet has been put out
  bool drawn_ = false;        // anything drawn in this job
  int sheets_ = 0;
  bool failed_ = false;
};

// The label output of a job on a QtPrintJobDevice.
class LabelOutput : public PrintJobOutput {
 public:
  explicit LabelOutput(QtPrintJobDevice& device) : device_(device) {}
  bool PrintLabel() override;
  void PrintPageNumbers(int page) override;
  bool PrintPageHeader(int page) override;

 private:
  QtPrintJobDevice& device_;
};

}  // namespace kv
