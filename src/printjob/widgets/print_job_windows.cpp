/*
 * Gives the print job its desktop windows: the job calls the PrintJobWindows methods, and the
 * progress window exists from OpenProgress to CloseProgress. Calls to show or close it outside
 * that time do nothing.
 */
#include "printjob/widgets/print_job_windows.h"

#include <QPrintDialog>

#include "printjob/printer_job.h"

#include <QCoreApplication>

#include "printjob/widgets/input_print_window.h"
#include "printjob/widgets/print_progress_window.h"

namespace kv {

QtPrintJobWindows::QtPrintJobWindows(QWidget* owner) : owner_(owner) {}

QtPrintJobWindows::~QtPrintJobWindows() { CloseProgress(); }

void QtPrintJobWindows::ShowInput(PrintRun& run, LabelDocument& doc) {
  // A QPointer turns null when its widget is destroyed, so a closed preview falls back to the main
  // window.
  InputPrintWindow window(run, doc, inputOwner_ ? inputOwner_.data() : owner_.data());
  window.exec();
}

void QtPrintJobWindows::OpenProgress(PrintRun& run) {
  if (progress_) return;
  progress_ = std::make_unique<PrintProgressWindow>(run, owner_.data());
  progress_->show();
}

void QtPrintJobWindows::ShowProgress(int page, int labelsPrinted) {
  if (!progress_) return;
  progress_->SetPage(page);
  // A negative count means the number shown stays.
  if (labelsPrinted >= 0) progress_->SetCount(labelsPrinted);
}

void QtPrintJobWindows::CloseProgress() {
  if (!progress_) return;
  progress_->CloseForJob();
  progress_.reset();
}

void QtPrintJobWindows::ProcessEvents() { QCoreApplication::processEvents(); }

void PrintDialog_Install(QWidget* owner) {
  // The hook outlives this call, so it holds a QPointer: once the owner is gone, the dialog opens
  // without a parent.
  QPointer<QWidget> parent(owner);
  PrintJob_DialogHooks().printDialog = [parent](QPrinter& printer) {
    QPrintDialog dialog(&printer, parent.data());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
  };
}

}  // namespace kv
