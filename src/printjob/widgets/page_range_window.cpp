/*
 * A modal dialog that asks which pages to print and then starts the printing itself. The three
 * radio buttons decide whether the range box can be edited, and OnPrint turns them into a
 * PageRangeChoice. It passes that on with the typed text and the preview page given to the
 * constructor; the text is not checked here.
 */
#include "printjob/widgets/page_range_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/translation.h"
#include "platform/text.h"
#include "printjob/page_range.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// The colour does not follow the enabled state by itself, so SelectAll and SelectRange change the
// two together.
void SetBoxColour(QLineEdit* edit, const char* colour) {
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(QLatin1String(colour)));
}

}  // namespace

PageRangeWindow::PageRangeWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, int previewPage, QWidget* owner)
    : QDialog(owner), run_(run), job_(job), previewPage_(previewPage), doc_(doc) {
  setObjectName(QStringLiteral("打印页码设置"));
  setWindowTitle(Ui("打印"));
  setModal(true);
  setFixedSize(418, 234);
  auto* group = new QGroupBox(Ui("页码范围:"), this);
  group->setObjectName(QStringLiteral("分组框1"));
  group->setGeometry(10, 8, 398, 150);
  all_ = new QRadioButton(Ui("全部(&A)"), group);
  all_->setObjectName(QStringLiteral("单选框1"));
  all_->setGeometry(14, 22, 200, 22);
  current_ = new QRadioButton(Ui("当前页(&U)"), group);
  current_->setObjectName(QStringLiteral("单选框2"));
  current_->setGeometry(14, 50, 200, 22);
  range_ = new QRadioButton(Ui("页码范围(&G):"), group);
  range_->setObjectName(QStringLiteral("单选框3"));
  range_->setGeometry(14, 78, 120, 22);
  edit_ = new QLineEdit(group);
  edit_->setObjectName(QStringLiteral("编辑框1"));
  edit_->setGeometry(136, 78, 246, 22);
  auto* hint = new QLabel(Ui("请输入页码和/或逗号分割的页码范围(例如:1,3,5-12)"), group);
  hint->setObjectName(QStringLiteral("标签1"));
  hint->setGeometry(14, 108, 376, 34);
  hint->setWordWrap(true);
  // The decoration: the information picture and the product name in grey,
  // not a "!" typed as text.
  auto* mark = new QLabel(this);
  mark->setObjectName(QStringLiteral("图片框1"));
  mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  mark->setGeometry(14, 179, 24, 24);
  auto* brand = new QLabel(QStringLiteral("Korvant"), this);
  brand->setObjectName(QStringLiteral("标签5"));
  brand->setGeometry(44, 182, 100, 20);
  brand->setStyleSheet(QStringLiteral("color: #808080;"));
  auto* ok = new QPushButton(Ui("确定(&O)"), this);
  ok->setObjectName(QStringLiteral("确认"));
  ok->setGeometry(226, 176, 84, 30);
  ok->setDefault(true);
  auto* cancel = new QPushButton(Ui("取消(&C)"), this);
  cancel->setObjectName(QStringLiteral("取消"));
  cancel->setGeometry(318, 176, 84, 30);

  // clicked comes from the user and not from setChecked, which is why the constructor calls
  // SelectAll itself after checking the first button.
  connect(all_, &QRadioButton::clicked, this, [this] { SelectAll(); });
  connect(current_, &QRadioButton::clicked, this, [this] { SelectCurrent(); });
  connect(range_, &QRadioButton::clicked, this, [this] { SelectRange(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  all_->setChecked(true);
  SelectAll();
}

// Keeps the typed range in the box, so it is there again when the user goes back to the range
// button.
void PageRangeWindow::SelectAll() {
  edit_->setEnabled(false);
  SetBoxColour(edit_, "#ECECEC");
}

void PageRangeWindow::SelectCurrent() { SelectAll(); }

// Focus is set last because a disabled widget cannot take it.
void PageRangeWindow::SelectRange() {
  edit_->setEnabled(true);
  SetBoxColour(edit_, "#FFFFFF");
  edit_->setFocus();
}

// The window is hidden first, so it is off the screen while the pages are printed; accept then
// sets the dialog's result.
void PageRangeWindow::OnPrint() {
  hide();
  // The typed range is the remaining case, taken when neither of the first two buttons is checked.
  const PageRangeChoice choice = all_->isChecked()       ? PageRangeChoice::kAll
                                 : current_->isChecked() ? PageRangeChoice::kCurrent
                                                         : PageRangeChoice::kTyped;
  // The box text goes along for every choice, even when the box is disabled. toStdString gives
  // UTF-8, hence the conversion to GBK.
  PrintPageRange_Print(run_, doc_, job_, choice, Text_Utf8ToGbk(edit_->text().toStdString()), previewPage_);
  accept();
}

}  // namespace kv
