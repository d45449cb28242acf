/*
 * Builds a modal dialog that asks for a run's input values before printing, with one text box for
 * each prompt held in the PrintRun. The constructor lays out the fixed first row, adds a row for
 * each further prompt and may prefill the boxes from the label. Printing writes the options and
 * copy count into the run and the box texts into the label, then accepts. Cancelling marks the run
 * as cancelled and clears the label's values. Both paths set finished_, so the outcome is recorded
 * before the dialog closes.
 */
#include "printjob/widgets/input_print_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <vector>

#include "printjob/print_run.h"
#include "model/translation.h"
#include "platform/text.h"
#include "printjob/print_input.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Vertical pixels between input rows; with 22-pixel boxes, each row starts 32 below the one
// before.
constexpr int kRowGap = 10;

}  // namespace

InputPrintWindow::InputPrintWindow(PrintRun& run, LabelDocument& doc, QWidget* owner)
    : QDialog(owner), run_(run), doc_(doc) {
  setObjectName(QStringLiteral("输入打印"));
  setWindowTitle(Ui("输入打印"));
  setModal(true);
  setFixedSize(519, 179);

  // Created before the prompt and box, which are its siblings rather than its children, so they
  // stack above the frame.
  group_ = new QGroupBox(Ui("打印数据:"), this);
  group_->setObjectName(QStringLiteral("分组框1"));
  group_->setGeometry(8, 6, 503, 54);
  prompt_ = new QLabel(Ui("内容:"), this);
  prompt_->setObjectName(QStringLiteral("提示说明标签"));
  prompt_->setGeometry(20, 28, 130, 22);
  box_ = new QLineEdit(this);
  box_->setObjectName(QStringLiteral("输入内容框"));
  box_->setGeometry(155, 28, 344, 22);

  clearAfter_ = new QCheckBox(Ui("打印后清除输入"), this);
  clearAfter_->setObjectName(QStringLiteral("打印后清除变量选择框"));
  clearAfter_->setGeometry(20, 70, 130, 22);
  showAgain_ = new QCheckBox(Ui("打印后继续显示"), this);
  showAgain_->setObjectName(QStringLiteral("打印后继续显示选择框"));
  showAgain_->setGeometry(160, 70, 130, 22);
  copiesLabel_ = new QLabel(Ui("复制次数:"), this);
  copiesLabel_->setObjectName(QStringLiteral("数量标签"));
  copiesLabel_->setGeometry(330, 70, 70, 22);
  copies_ = new QLineEdit(QStringLiteral("1"), this);
  copies_->setObjectName(QStringLiteral("数量内容框"));
  copies_->setGeometry(400, 70, 99, 22);

  // The picture buttons of the skinned look; the text buttons are the ones shown.
  printPicture_ = new QToolButton(this);
  printPicture_->setObjectName(QStringLiteral("打印按钮"));
  cancelPicture_ = new QToolButton(this);
  cancelPicture_->setObjectName(QStringLiteral("取消按钮"));
  helpPicture_ = new QToolButton(this);
  helpPicture_->setObjectName(QStringLiteral("帮助按钮"));
  for (QToolButton* b : {printPicture_, cancelPicture_, helpPicture_}) {
    b->setGeometry(0, 104, 80, 30);
    b->hide();
  }
  print_ = new QPushButton(Ui("打印(&P)"), this);
  print_->setObjectName(QStringLiteral("打印按钮1"));
  print_->setGeometry(239, 104, 84, 30);
  end_ = new QPushButton(Ui("结束(&C)"), this);
  end_->setObjectName(QStringLiteral("结束按钮1"));
  end_->setGeometry(331, 104, 84, 30);
  help_ = new QPushButton(Ui("帮助(&H)"), this);
  help_->setObjectName(QStringLiteral("帮助按钮1"));
  help_->setGeometry(423, 104, 84, 30);
  // Enter on 打印按钮1 prints; Enter in a box only moves on.
  end_->setAutoDefault(false);
  help_->setAutoDefault(false);
  print_->setAutoDefault(true);

  strip_ = new QLabel(this);
  strip_->setObjectName(QStringLiteral("美化标签"));
  strip_->setGeometry(0, 150, 519, 29);
  strip_->setStyleSheet(QStringLiteral("background-color: #2f5d8a;"));

  connect(print_, &QPushButton::clicked, this, &InputPrintWindow::OnPrint);
  connect(printPicture_, &QToolButton::clicked, this, &InputPrintWindow::OnPrint);
  connect(end_, &QPushButton::clicked, this, &InputPrintWindow::OnCancel);
  connect(cancelPicture_, &QToolButton::clicked, this, &InputPrintWindow::OnCancel);
  box_->installEventFilter(this);

  // Created: the first prompt, the further rows, then the values.
  added_.clear();
  const int n = run_.inputPrompts.Count();
  // The run's lists count from 1. A missing, zero or negative maximum leaves the box's default
  // limit, and the limit is set before any text goes in.
  if (const std::int32_t* max = run_.inputMaxLengths.At(1); max && *max > 0) box_->setMaxLength(*max);
  if (const Text* first = run_.inputPrompts.At(1)) prompt_->setText(FromGbk(*first));
  // The extra rows must exist before the prefill below, because Boxes() returns only what has been
  // added so far.
  if (n > 1) LayoutBoxes(n);
  if (!run_.inputClearAfterPrint) {
    const std::vector<Text> values = InputPrint_CurrentValues(doc_);
    const QList<QLineEdit*> boxes = Boxes();
    for (int k = 0; k < boxes.size() && k < int(values.size()); ++k) boxes[k]->setText(FromGbk(values[std::size_t(k)]));
    clearAfter_->setChecked(false);
  } else {
    clearAfter_->setChecked(true);
  }
}

// Empties the run's prompts, so the run must outlive the window, and a later window on this run
// needs them filled again.
InputPrintWindow::~InputPrintWindow() {
  run_.inputPrompts.Clear();
  added_.clear();
}

// The first box and then the added ones, in prompt order: index k belongs to prompt k + 1. Prefill
// and printing both rely on this order.
QList<QLineEdit*> InputPrintWindow::Boxes() const {
  QList<QLineEdit*> boxes{box_};
  boxes.append(added_);
  return boxes;
}

// Adds rows 2 to prompts and moves everything beneath them down. With 3 prompts the boxes sit at y
// 28, 60 and 92, d is 64, the group grows from 54 to 118 and the window from 179 to 243.
void InputPrintWindow::LayoutBoxes(int prompts) {
  for (int k = 1; k <= prompts - 1; ++k) {
    auto* label = new QLabel(this);
    label->setGeometry(prompt_->x(), prompt_->y() + k * (prompt_->height() + kRowGap), prompt_->width(),
                       prompt_->height());
    if (const Text* p = run_.inputPrompts.At(k + 1)) label->setText(FromGbk(*p));
    label->show();
    auto* box = new QLineEdit(this);
    box->setGeometry(box_->x(), box_->y() + k * (box_->height() + kRowGap), box_->width(), box_->height());
    // A box tagged k is added_[k - 1], so its tag is also the index of the next row's box.
    box->setProperty("tag", k);
    if (const std::int32_t* max = run_.inputMaxLengths.At(k + 1); max && *max > 0) box->setMaxLength(*max);
    box->show();
    box->installEventFilter(this);
    added_.append(box);
  }
  const int d = (prompt_->height() + kRowGap) * (prompts - 1);
  group_->resize(group_->width(), group_->height() + d);
  for (QWidget* w : std::initializer_list<QWidget*>{printPicture_, cancelPicture_, helpPicture_, print_, end_, help_,
                                                    copiesLabel_, copies_, strip_, clearAfter_, showAgain_})
    w->move(w->x(), w->y() + d);
  setFixedSize(width(), height() + d);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->geometry().height() : height();
  // Centres the taller window vertically and keeps its x; without a screen, y becomes 0.
  move(x(), (screenHeight - height()) / 2);
}

// Enter in a box moves on and never reaches the dialog's default button.
bool InputPrintWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnEnterInBox(watched->property("tag").toInt());  // 输入内容框 has none: 0
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// With two added boxes, tags 0 and 1 focus added_[0] and added_[1]; tag 2 is past the end, so
// focus goes to the print button.
void InputPrintWindow::OnEnterInBox(int tag) {
  if (tag < added_.size()) {
    added_[tag]->setFocus();
  } else {
    print_->setFocus();
  }
}

void InputPrintWindow::OnPrint() {
  run_.inputShowAgain = showAgain_->isChecked();
  run_.inputClearAfterPrint = clearAfter_->isChecked();
  // Parsed as a double and truncated: "2.7" gives 2, while empty or non-numeric text gives 0,
  // which is stored unchecked.
  run_.inputCopies = int(copies_->text().trimmed().toDouble());
  std::vector<Text> values;
  for (QLineEdit* box : Boxes()) values.push_back(ToGbk(box->text()));
  InputPrint_ApplyValues(doc_, values);
  finished_ = true;
  accept();
}

// Calls the base reject directly, since this class's own reject() leads back here while finished_
// is false.
void InputPrintWindow::OnCancel() {
  run_.inputCancelled = true;
  InputPrint_ClearValues(doc_);
  finished_ = true;
  QDialog::reject();
}

// Escape and the close box arrive here without passing through OnCancel, so an unfinished window
// is sent there first to record the cancel in the run and label.
void InputPrintWindow::reject() {
  if (finished_) {
    QDialog::reject();
  } else {
    OnCancel();
  }
}

// The close box: a cancel (QDialog's close rejects the window).
void InputPrintWindow::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

}  // namespace kv
