/*
 * Lays out a fixed-size dialog by coordinates and turns its fields into ImeiRules when the button
 * is pressed. Editing the start field refreshes the check digit through a signal, while Generate()
 * reads the fields once, after a target path is chosen. The whole text is built in memory under a
 * GenerationProgress and then written in one atomic step, so a stopped run never touches the
 * target. A single message box at the end reports the result.
 */
#include "batch/widgets/imei_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <new>

#include "batch/batch_transfer.h"
#include "batch/imei.h"
#include "batch/widgets/generation_progress.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "qt_ui/ui_text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

std::int64_t Integer(const QLineEdit* box) { return Number_ReadLeadingInteger(ToGbk(box->text())); }

}  // namespace

ImeiWindow::ImeiWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("手机IMEI批量生成工具"));
  setWindowTitle(QStringLiteral("手机IMEI批量生成工具"));
  setFixedSize(427, 305);
  auto label = [this](const char* name, const char* text, int x, int y, int w, int h) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(x, y, w, h);
  };
  auto box = [this](const char* name, const char* text, int x, int y, int w, int h) {
    auto* e = new QLineEdit(QString::fromUtf8(text), this);
    e->setObjectName(QString::fromUtf8(name));
    e->setGeometry(x, y, w, h);
    return e;
  };
  auto* banner = new QLabel(QStringLiteral("IMEI"), this);
  banner->setObjectName(QStringLiteral("图片框1"));
  banner->setGeometry(8, 8, 404, 72);
  banner->setAlignment(Qt::AlignCenter);
  banner->setStyleSheet(QStringLiteral("background-color: rgb(47, 93, 138); color: white; font-size: 28px;"));
  label("标签4", "流水起始数据(14位)：", 16, 95, 120, 24);
  start_ = box("起始数据编辑框", "", 136, 95, 168, 24);
  check_ = box("编辑框2", "", 312, 96, 30, 24);
  label("标签1", "(校验码)", 349, 96, 48, 24);
  label("标签2", "增减数量：", 16, 125, 120, 24);
  step_ = box("递增数量编辑框", "1", 136, 125, 60, 20);
  up_ = new QRadioButton(QStringLiteral("递增"), this);
  up_->setObjectName(QStringLiteral("递增单选框"));
  up_->setGeometry(221, 125, 56, 24);
  // Both radio buttons have this window as parent, so Qt makes them exclusive. One is checked from
  // the start, and Generate() needs to look at up_ only.
  up_->setChecked(true);
  auto* down = new QRadioButton(QStringLiteral("递减"), this);
  down->setObjectName(QStringLiteral("递减单选框"));
  down->setGeometry(272, 125, 56, 24);
  label("标签3", "单条复制：", 16, 149, 120, 24);
  copies_ = box("单条复制编辑框", "1", 136, 151, 60, 20);
  label("标签6", "分成几列：", 16, 176, 120, 24);
  columns_ = box("分成几列编辑框", "1", 136, 178, 60, 20);
  label("标签5", "生成数量：", 72, 219, 72, 24);
  quantity_ = box("数量编辑框", "1", 136, 220, 60, 20);
  auto* generate = new QPushButton(QStringLiteral("生成输出TXT文件"), this);
  generate->setObjectName(QStringLiteral("TMEI按钮"));
  generate->setGeometry(220, 218, 123, 21);
  connect(start_, &QLineEdit::textChanged, this,
          [this] { check_->setText(QString::fromStdString(Imei_CheckDigit(ToGbk(start_->text())))); });
  connect(generate, &QPushButton::clicked, this, [this] { Generate(); });
}

void ImeiWindow::Generate() {
  const std::string path = Ui_Service().ChooseSaveFile(Text(), Text_Utf8ToGbk("文本文件(*.txt)|*.txt"), "");
  // An empty path means no target was chosen: nothing is generated and no message appears.
  if (path.empty()) return;
  ImeiRules rules;
  rules.start = ToGbk(start_->text());
  rules.step = Integer(step_);
  rules.up = up_->isChecked();
  rules.copies = Integer(copies_);
  rules.columns = Integer(columns_);
  rules.quantity = Integer(quantity_);
  std::string text;
  BatchOutcome outcome = BatchOutcome::kComplete;
  bool written = false;
  try {
    {
      // The inner block destroys the progress window before the file is written and a message box
      // opens. The clamp serves the window only: a quantity of -5 becomes 0, which is below
      // kProgressFrom, so no dialog is made, while the generator still gets -5 in the rules.
      GenerationProgress progress(this, std::clamp<std::int64_t>(rules.quantity, 0, INT32_MAX));
      outcome = ImeiGen_FileText(rules, text, progress.Report());
    }
    // A stopped list is not written.
    if (outcome != BatchOutcome::kStopped) written = File_WriteAtomically(path, text);
  } catch (const std::bad_alloc&) {
    text = std::string();
    outcome = BatchOutcome::kCannotGenerate;
  }
  // Stopped is tested first because written is false then too and would be reported as a failed
  // write.
  if (outcome == BatchOutcome::kStopped) {
    Ui_MessageBox(Tr("生成已停止！"), kMbOk | kMbIconInformation);
  } else if (!written) {
    Ui_MessageBox(BatchGen_WrittenMessage(path, false), kMbOk | kMbIconError);
  } else if (outcome == BatchOutcome::kCannotGenerate) {
    Ui_MessageBox(Tr("不能生成指定数目！"), kMbOk | kMbIconWarning);
  } else {
    Ui_MessageBox(Tr("数据生成完毕！"), kMbOk | kMbIconInformation);
  }
}

void ImeiWindow_Open(QWidget* owner) {
  // The window lives on the stack: exec() runs its own event loop and returns when the dialog
  // closes, so no deletion is needed.
  ImeiWindow window(owner);
  window.exec();
}

}  // namespace kv
