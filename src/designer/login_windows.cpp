/*
 * Asks for the login password and lets the user change it. Login_CheckPassword hands one entry to
 * Login_Verify; PasswordWindow_Show runs the modal window, whose OnOk checks the old password,
 * compares the two new entries and saves them. Text leaves the window's boxes through TakeText as
 * UTF-8.
 */
#include "designer/login_windows.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designer/about_window.h"
#include "designer/dialog_buttons.h"
#include "designer_core/login.h"
#include "designer_core/settings.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

void Stop(const char* utf8) { Ui_MessageBox(Tr(utf8), kMbOk | kMbIconError); }

// The box's text as bytes; the box is emptied.
std::string TakeText(QLineEdit* box) {
  QByteArray bytes = box->text().toUtf8();
  std::string text(bytes.constData(), std::size_t(bytes.size()));
  // Overwrites the temporary copy; the returned string is the caller's to wipe.
  bytes.fill('\0');
  box->clear();
  return text;
}

class PasswordWindow : public QDialog {
 public:
  explicit PasswordWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("密码设置窗口"));
    setWindowTitle(Ui("登录密码设置"));
    auto* grid = new QGridLayout(this);
    auto* note = new QLabel(Ui("如果设置了系统登录密码，只有正确登录后才可以使用全部功能，否则只能对标签文件打印操作，不能编辑修改。"));
    note->setObjectName(QStringLiteral("说明标签"));
    note->setWordWrap(true);
    note->setMinimumWidth(320);
    grid->addWidget(note, 0, 0, 1, 2);
    auto box = [&](const char* name, const char* text, int row) {
      grid->addWidget(new QLabel(Ui(text)), row, 0);
      auto* e = new QLineEdit;
      e->setObjectName(QString::fromUtf8(name));
      e->setEchoMode(QLineEdit::Password);
      e->setMaxLength(int(kLoginPasswordMax));
      grid->addWidget(e, row, 1);
      return e;
    };
    old_ = box("密码编辑框0", "原密码:", 1);
    new_ = box("密码编辑框1", "请输入密码:", 2);
    repeat_ = box("密码编辑框2", "重复输入:", 3);
    prompt_ = new QCheckBox(Ui("启动时显示登录提示"));
    prompt_->setObjectName(QStringLiteral("选择框1"));
    grid->addWidget(prompt_, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    grid->addLayout(buttons, 5, 0, 1, 2);
    DialogButtons_OkCancelHelp(buttons, this, [this] { OnOk(); }, "menu/6.htm");
    // The old password is asked for only when one is stored; OnOk reads the store again and
    // decides the same way.
    if (Login_ReadStore() != LoginStore::kPassword) {
      old_->setEnabled(false);
      old_->setStyleSheet(QStringLiteral("background-color: rgb(236, 236, 236);"));
    }
    prompt_->setChecked(Settings_Get("Password", "P", "0") == "1");
  }
  bool cleared() const { return cleared_; }

 private:
  // TakeText empties each box it reads, so after an error the window stays open and those entries
  // must be typed again.
  void OnOk() {
    if (Login_ReadStore() == LoginStore::kPassword) {
      std::string typed = TakeText(old_);
      if (!Login_Verify(typed)) {
        Stop("原密码输入错误！");
        return;
      }
    }
    std::string first = TakeText(new_);
    std::string second = TakeText(repeat_);
    // Equal texts of equal length; the repeat is only compared with the first.
    const bool same = first == second;
    Login_Wipe(second);
    if (!same) {
      Login_Wipe(first);
      Stop("密码校验错误，请重新输入！");
      return;
    }
    // Taken before Login_SetPassword, which empties first.
    cleared_ = first.empty();
    // The limit counts bytes here but UTF-16 units in setMaxLength, so a text the box accepts can
    // be too long: 中 is one unit and three bytes.
    if (first.size() > kLoginPasswordMax || !Login_SetPassword(first)) {
      Login_Wipe(first);
      Stop("登录密码无法保存！");
      return;
    }
    // The prompt needs a password: a ticked box with an empty password stores "0".
    Settings_Set("Password", "P", prompt_->isChecked() && !cleared_ ? "1" : "0");
    accept();
    Ui_MessageBox(Tr("密码设置成功！"), kMbOk | kMbIconInformation);
  }

  QLineEdit* old_;
  QLineEdit* new_;
  QLineEdit* repeat_;
  QCheckBox* prompt_;
  bool cleared_ = false;
};

}  // namespace

// Returns 0 for the right password, 1 for a wrong one and -1 when the input box is cancelled.
int Login_CheckPassword() {
  Text typed;
  // The box is labelled, the title alone being easy to miss above an empty field.
  if (!Ui_InputBox(Tr("密码："), Text(), typed, Tr("请输入登录密码："), kInputPassword)) return -1;
  // The stored hash was made from UTF-8 bytes, so without this conversion a Chinese password would
  // not match.
  std::string text = Text_GbkToUtf8(typed);
  Login_Wipe(typed);
  if (Login_Verify(text)) return 0;
  Stop("密码输入错误！");
  return 1;
}

bool PasswordWindow_Show(QWidget* owner, bool& cleared) {
  // The window asks for the old password only if one can be read, so an unreadable store stops
  // here; cleared then keeps the caller's value.
  if (Login_ReadStore() == LoginStore::kUnreadable) {
    Stop("登录密码文件无法读取！");
    return false;
  }
  PasswordWindow window(owner);
  const bool done = window.exec() == QDialog::Accepted;
  cleared = window.cleared();
  return done;
}

}  // namespace kv
