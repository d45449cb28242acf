// The job's windows on a desktop: 输入打印 shown modally over its owner, the
// progress window, and the event pump that lets the stop button act between
// labels.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "printjob/job_engine.h"
#include "model/label_document.h"

namespace kv {

class PrintProgressWindow;

class QtPrintJobWindows : public PrintJobWindows {
 public:
  // owner: the main window (disabled while the progress window is open);
  // a preview window open at the time owns the input window instead.
  explicit QtPrintJobWindows(QWidget* owner);
  ~QtPrintJobWindows() override;

  void SetInputOwner(QWidget* owner) { inputOwner_ = owner; }
  PrintProgressWindow* Progress() const { return progress_.get(); }

  void ShowInput(PrintRun& run, LabelDocument& doc) override;
  void OpenProgress(PrintRun& run) override;
  void ShowProgress(int page, int labelsPrinted) override;
  void CloseProgress() override;
  void ProcessEvents() override;

 private:
  QPointer<QWidget> owner_;
  QPointer<QWidget> inputOwner_;
  std::unique_ptr<PrintProgressWindow> progress_;
};

// Printing from the designer and the preview starts with Qt's print dialog
// (printer, copies, page range) over owner: fills PrintJob_DialogHooks().
void PrintDialog_Install(QWidget* owner);

}  // namespace kv
