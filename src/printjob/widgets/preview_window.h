// The print preview window ("打印预览 - 共N页/ 第n页"): pages through the job
// drawn by PrintEngine::DrawPreviewPage, goes to a typed page, shows the
// page centred or at 100, 150 or 200 %, tells printer, paper, label and data
// in its status line, opens the print settings and prints through the page
// range window. The job state (parameters, layout, merged header, data
// connections) is prepared by the opener: PrintPreview_Open.
#pragma once

#include "model/label_document.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace kv {

class PreviewSurface;
struct PrintJob;
struct PrintRun;

// The page picture inside its frame (图片框1).
class PreviewPicture;

class PreviewWindow : public QDialog {
 public:
  // The job it shows and prints and its run, kept by the opener while the
  // window is open.
  explicit PreviewWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, QWidget* owner = nullptr);
  ~PreviewWindow() override;

  int PageCount() const { return pageCount_; }
  // The page it shows (1-based).
  int Page() const { return page_; }
  const PreviewSurface& Surface() const { return *surface_; }

  void PreviousPage();
  void NextPage();
  // Asks for the page; a cancelled, non-numeric or out-of-range answer changes nothing.
  void GoToPage();
  void ApplyZoom();
  void ShowStatus();
  void OpenSettings();
  void Print();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void ChangePage(int page);
  void SetTitle();
  void Layout();
  // ResetJobState, the header merge and the data connections, as before a job.
  void PrepareJob();

  PrintRun& run_;
  const PrintJob& job_;
  std::unique_ptr<PreviewSurface> surface_;
  int pageCount_ = 0;
  int page_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
  bool needsReload_ = false;
  QPushButton* settings_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* goTo_ = nullptr;
  QPushButton* close_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QLabel* wait_ = nullptr;
  QLabel* background_ = nullptr;
  QWidget* frame_ = nullptr;
  PreviewPicture* picture_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* statusParts_[5] = {};
  LabelDocument& doc_;
};

// Lays out the job the opener handed the engine (a refusal gets its
// message and opens nothing), prepares the job, shows the
// preview of job modally and resets the job state when it closes. Returns
// the layout result (the page count, or the refusal code).
int PrintPreview_Open(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job);

}  // namespace kv
