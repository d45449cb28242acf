// 打印设置: the open label's print settings on five tabs (driver, paper,
// position, advanced, copies), the fit line and a picture of one page, and
// Print, Preview and OK. Every control is written into the label's current
// print settings at each refit and on Print, Preview and OK; a few store
// their field at once. Cancel only closes: what was stored stays.
#pragma once

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QString>

#include <functional>

#include "printjob/page_layout.h"
#include "printjob/job_engine.h"
#include "printjob/widgets/widget_layout_form.h"
#include "model/label_document.h"

class QComboBox;
class QLineEdit;

namespace kv {

class PrintSettingsWindow : public QDialog, public WidgetLayoutForm {
 public:
  // Opened over the print preview, the window offers only OK, Cancel and
  // Help; OK stores only a layout the engine accepts, and the preview lays
  // itself out again once the window closed (PreviewWindow::OpenSettings).
  // job is the open label's, kept by the caller while the window is open.
  // run is the job's, kept by the caller too.
  explicit PrintSettingsWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, QWidget* owner = nullptr,
                               bool overPreview = false);
  ~PrintSettingsWindow() override;

  // Fills everything; false when the window must not open (a bound data
  // source has no printable record; the message was shown).
  bool OnCreated();
  bool LoadControls();
  void FillCopiesSources();
  void ChooseCopiesField();
  // 1 Print, 0 Preview.
  void StartPrint(int mode);
  void OnOk();

  // What the window closed for: the job to run once it is gone.
  enum class Next { kNothing, kPrint, kPreview };
  Next NextStep() const { return next_; }

  void ProcessEvents() override;

  void done(int result) override;

 private:
  void BuildControls();
  void Connect();
  QWidget* SpinEdit(const char* name, const char* initial, QLineEdit** edit);

  void Refit() { PageLayout_ComputeFit(run_, doc_, *this, job_.data); }
  int SumCopiesField() const;
  int CountRecords() const;
  bool ShowRecordCount(bool storeQuantity);
  void OnSmallNumber(const char* name, bool guarded);
  void OnTwoDecimals(const char* name);
  void OnSpin(const char* name, int step, bool refit);
  void OnStartSpin(int step);
  void OnMirror();
  void OnBorder();
  void OnAuto();
  void ShowRowsColumnsByKind();
  void OnPaperChosen(int index);
  void OnLabelPrinter();
  void OnOrdinaryPrinter();
  void OnPageNumbers();
  void OnPageHeader();
  void OnSingleCopy();
  void OnFieldCopies();
  void OnSourceChosen();
  void OrientationCaption(bool enabled);
  void SetMarginCaption();
  bool SetUpJob(bool messageOnRefusal);

  PrintRun& run_;
  const PrintJob& job_;
  Next next_ = Next::kNothing;
  bool overPreview_ = false;
  LabelDocument& doc_;
};

// Shows 打印设置 modally over the owner (the main window, or the print
// preview with overPreview) for the open label, then runs what it closed
// for: the job on the chosen printer or the preview. Returns the window's
// result code (QDialog::Accepted after Print, Preview or OK).
int PrintSettingsWindow_Show(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job,
                             bool overPreview = false);

// The job set up on the run, as every print command runs it: on the default
// printer through the print dialog (printer, copies, a PDF file), with the
// job's windows over the owner, given to the run for the call.
PrintJobOutcome PrintSettingsWindow_RunJob(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job);

}  // namespace kv
