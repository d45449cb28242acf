/*
 * Shows how far a job has got and lets the user stop it, with the main window disabled from
 * construction to destruction. The stop button only sets a flag in the run, so the job has to pump
 * events for the click to arrive and then look at the flag itself.
 */
#include "printjob/widgets/print_progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "printjob/print_run.h"
#include "model/translation.h"
#include "platform/text.h"
#include "qt_ui/ui_text.h"

namespace kv {

PrintProgressWindow::PrintProgressWindow(PrintRun& run, QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("打印进度"));
  setWindowTitle(Ui("正在进行打印,请稍后......"));
  setFixedSize(339, 168);
  auto* countCaption = new QLabel(Ui("已打印份数："), this);
  countCaption->setObjectName(QStringLiteral("标签2"));
  countCaption->setGeometry(40, 24, 110, 24);
  count_ = new QLabel(QStringLiteral("1"), this);
  count_->setObjectName(QStringLiteral("份数标签"));
  count_->setGeometry(160, 24, 140, 24);
  auto* pageCaption = new QLabel(Ui("当前页号："), this);
  pageCaption->setObjectName(QStringLiteral("标签4"));
  pageCaption->setGeometry(40, 58, 110, 24);
  page_ = new QLabel(QStringLiteral("1"), this);
  page_->setObjectName(QStringLiteral("页号标签"));
  page_->setGeometry(160, 58, 140, 24);
  stop_ = new QPushButton(Ui("终止打印(&P)"), this);
  stop_->setObjectName(QStringLiteral("终止打印按钮"));
  stop_->setGeometry(110, 104, 120, 32);
  // Holds the run by reference, so the run must outlive this window.
  connect(stop_, &QPushButton::clicked, this, [&run] { run.printCancelRequested = true; });
  if (mainWindow_) mainWindow_->setEnabled(false);
}

PrintProgressWindow::~PrintProgressWindow() {
  // The QPointer is null if no main window was given or if it was destroyed meanwhile.
  if (mainWindow_) mainWindow_->setEnabled(true);
}

void PrintProgressWindow::SetPage(int page) { page_->setText(QString::number(page)); }

void PrintProgressWindow::SetCount(int count) { count_->setText(QString::number(count)); }

void PrintProgressWindow::CloseForJob() {
  // Must be set before close(), which calls closeEvent at once and would otherwise be refused.
  closing_ = true;
  close();
}

void PrintProgressWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kv
