// 打印页码设置: print all pages, the page the preview shows, or typed pages
// and ranges ("1,3,5-12").
#pragma once

#include "model/label_document.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

struct PrintJob;
struct PrintRun;

class PageRangeWindow : public QDialog {
 public:
  // The job it prints on its run (both kept by the caller while the window
  // is open); previewPage: the page the preview shows (0: none).
  PageRangeWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, int previewPage, QWidget* owner = nullptr);

  void SelectAll();
  void SelectCurrent();
  void SelectRange();
  // Hides the window, runs the job for the choice (or says the range is
  // invalid) and closes.
  void OnPrint();

 private:
  PrintRun& run_;
  const PrintJob& job_;
  int previewPage_;
  QRadioButton* all_ = nullptr;
  QRadioButton* current_ = nullptr;
  QRadioButton* range_ = nullptr;
  QLineEdit* edit_ = nullptr;
  LabelDocument& doc_;
};

}  // namespace kv
