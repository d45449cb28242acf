#include "printjob/printer_job.h"

#include "printjob/page_decorations.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cstdio>

#include "model/global_state.h"
#include "output/print_engine.h"
#include "printjob/page_decorations.h"
#include "printjob/printer_services.h"

namespace kv {

QtPrintJobDevice::QtPrintJobDevice(const std::string& printerName, const std::string& pdfPath)
    : name_(printerName), pdfPath_(pdfPath) {}

QtPrintJobDevice::~QtPrintJobDevice() {
  if (started_) Cancel();
}

int QtPrintJobDevice::MeasuredDpi() const {
  if (printer_) return printer_->resolution();
  return Printer_QueryProperties(name_);
}

bool QtPrintJobDevice::Start(const StartArgs& args) {
  painter_.reset();
  const PrintSettings& settings = state().printSettings;
  if (name_ == kPdfFilePrinterName) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    // Written beside the target and renamed over it when the job ends.
    printer_->setOutputFileName(QString::fromStdString(TempPath()));
    // The PDF-file printer draws at the label's resolution under the pixel driver.
    if (settings.pixelDriver && settings.designResolution > 0) printer_->setResolution(settings.designResolution);
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
    if (info.isNull()) return false;
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  switch (args.paperType) {
    case kPaperA4: printer_->setPageSize(QPageSize(QPageSize::A4)); break;
    case kPaperA3: printer_->setPageSize(QPageSize(QPageSize::A3)); break;
    case kPaperA5: printer_->setPageSize(QPageSize(QPageSize::A5)); break;
    default:
      if (args.paperWidth > 0 && args.paperHeight > 0)
        printer_->setPageSize(QPageSize(QSizeF(args.paperWidth / 10.0, args.paperHeight / 10.0),
                                        QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      break;
  }
  printer_->setPageOrientation(args.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer_->setFullPage(true);
  printer_->setDocName(QStringLiteral("Korvant"));
  if (args.showDialog && printDialog && !printDialog(*printer_)) {
    printer_.reset();
    return false;
  }
  started_ = true;
  pageOpen_ = false;
  sheetUsed_ = false;
  drawn_ = false;
  sheets_ = 0;
  failed_ = false;
  return true;
}

void QtPrintJobDevice::OpenPainter() {
  painter_ = std::make_unique<DeviceTarget>(*printer_, state().printSettings.pixelDriver);
  if (!painter_->IsOpen()) failed_ = true;
}

// Puts out the printer's next sheet: the first one when the painter begins,
// later ones with newPage.
void QtPrintJobDevice::PutSheet() {
  if (!painter_) {
    OpenPainter();
  } else if (sheetUsed_) {
    if (!printer_->newPage()) failed_ = true;
  }
  sheetUsed_ = true;
  ++sheets_;
}

void QtPrintJobDevice::BeginDrawing() {
  if (!started_ || failed_) return;
  if (!pageOpen_) {
    PutSheet();
    pageOpen_ = true;
  }
  drawn_ = true;
}

void QtPrintJobDevice::NewPage() {
  if (!started_) return;
  if (pageOpen_) {
    pageOpen_ = false;
  } else {
    PutSheet();  // nothing drawn since the last page: an empty sheet
  }
}

bool QtPrintJobDevice::End() {
  if (!started_) return false;
  started_ = false;
  bool ok = !failed_;
  const bool opened = painter_ != nullptr;
  if (painter_) ok = painter_->End() && ok;
  painter_.reset();
  printer_.reset();
  if (name_ == kPdfFilePrinterName && opened) {
    if (ok) ok = std::rename(TempPath().c_str(), pdfPath_.c_str()) == 0;
    if (!ok) std::remove(TempPath().c_str());
  }
  failed_ = failed_ || !ok;
  return ok;
}

void QtPrintJobDevice::Cancel() {
  if (!started_) return;
  if (drawn_) {
    End();  // what was drawn still comes out
    return;
  }
  started_ = false;
  if (painter_) {
    if (name_ == kPdfFilePrinterName) {
      painter_.reset();  // the file is closed, then removed: nothing was drawn
      printer_.reset();
      std::remove(TempPath().c_str());
      return;
    }
    printer_->abort();
  }
  painter_.reset();
  printer_.reset();
}

bool LabelOutput::PrintLabel() {
  DeviceTarget* target = device_.Painter();
  if (!target || device_.Failed()) return false;
  PrintEngineState& e = state().printEngine;
  e.printer = target;
  const bool drawn = PrintEngine::PrintLabel(*target) == 1;
  e.printer = nullptr;
  return drawn;
}

void LabelOutput::PrintPageNumbers(int page) {
  if (DeviceTarget* target = device_.Painter(); target && !device_.Failed()) PrintEngine::PrintPageNumbers(*target, page);
}

bool LabelOutput::PrintPageHeader(int page) {
  DeviceTarget* target = device_.Painter();
  return !target || device_.Failed() || PrintEngine::PrintPageHeader(*target, page) >= 0;
}

}  // namespace kv
