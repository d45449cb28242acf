/*
 * Shows the open label's properties in a modal window with three tabs and writes them back on OK.
 * The constructor copies the texts and flags into an edit record and fills the widgets from it, so
 * typing changes nothing in the document. OnOk finds the widgets again by object name, builds a
 * fresh edit record and hands it to LabelProperties_Apply. The window closes as accepted when that
 * call reports success. Object names therefore tie the two halves together and must stay equal on
 * both sides.
 */
#include "newlabel/widgets/label_properties_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/app_services.h"
#include "newlabel/label_properties.h"
#include "platform/text.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// One row of the author tab: the box's object name, its caption and the edit member it stands for.
// The constructor and OnOk both walk the same table, so a new row is shown and read back without
// further code.
struct TextField {
  const char* name;
  const char* caption;
  Text LabelPropertiesEdit::*field;
};
constexpr TextField kAuthorFields[] = {
    {"作者编辑框", "作者:", &LabelPropertiesEdit::author},
    {"邮编编辑框", "邮编:", &LabelPropertiesEdit::postalCode},
    {"联系地址编辑框", "联系地址:", &LabelPropertiesEdit::address},
    {"电话编辑框", "电话:", &LabelPropertiesEdit::telephone},
    {"传真编辑框", "传真:", &LabelPropertiesEdit::fax},
    {"邮件编辑框", "邮件:", &LabelPropertiesEdit::email},
    {"主页编辑框", "主页:", &LabelPropertiesEdit::homePage},
};

// The object name is what OnOk later looks the box up by. The text arrives in GBK and is turned
// into Qt's Unicode here; OnOk turns it back.
QLineEdit* Line(QWidget* parent, const char* name, const Text& text) {
  auto* e = new QLineEdit(FromGbk(text), parent);
  e->setObjectName(QString::fromUtf8(name));
  return e;
}

}  // namespace

LabelPropertiesWindow::LabelPropertiesWindow(LabelDocument& doc, QWidget* owner) : QDialog(owner), doc_(doc) {
  setObjectName(QStringLiteral("标签属性"));
  setWindowTitle(QStringLiteral("标签属性"));
  setModal(true);
  const LabelPropertiesEdit edit = LabelProperties_FromLabel(doc_);
  const LabelFileInfo& info = doc_.labelFileInfo;
  auto* main = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("高级选择夹1"));
  main->addWidget(tabs);

  auto* general = new QWidget(tabs);
  auto* g = new QFormLayout(general);
  g->addRow(QStringLiteral("标签名称:"), Line(general, "作品名称编辑框", edit.workName));
  auto* description = new QPlainTextEdit(FromGbk(edit.workDescription), general);
  description->setObjectName(QStringLiteral("作品说明编辑框"));
  description->setFixedSize(240, 90);
  g->addRow(QStringLiteral("说明信息:"), description);
  auto* tip = new QCheckBox(QStringLiteral("标签打开时提示"), general);
  tip->setObjectName(QStringLiteral("标签打开时提示"));
  tip->setChecked(edit.showTipOnOpen);
  g->addRow(QString(), tip);
  auto* line = new QFrame(general);
  line->setObjectName(QStringLiteral("分隔条4"));
  line->setFrameShape(QFrame::HLine);
  g->addRow(line);
  auto* created = new QLabel(FromGbk(info.createdTime), general);
  created->setObjectName(QStringLiteral("创建时间标签"));
  g->addRow(QStringLiteral("创建时间:"), created);
  auto* modified = new QLabel(FromGbk(info.modifiedTime), general);
  modified->setObjectName(QStringLiteral("修改时间标签"));
  g->addRow(QStringLiteral("修改时间:"), modified);
  tabs->addTab(general, QStringLiteral("通常信息 "));

  auto* author = new QWidget(tabs);
  auto* a = new QFormLayout(author);
  // The member pointer picks the text for each row: the row with "邮编:" shows edit.postalCode.
  for (const TextField& f : kAuthorFields) a->addRow(QString::fromUtf8(f.caption), Line(author, f.name, edit.*f.field));
  tabs->addTab(author, QStringLiteral("作者信息 "));

  // The stored password is a hash once saved: it is never shown, only kept,
  // replaced or cleared.
  auto* password = new QWidget(tabs);
  auto* p = new QVBoxLayout(password);
  auto* choices = new QButtonGroup(password);
  // The index is also the button's id in the group: 0 keeps, 1 sets, 2 clears. Names, texts and
  // the click handler below rely on this order.
  const char* choiceNames[] = {"保持密码单选框", "设置密码单选框", "清除密码单选框"};
  // Without a stored password the first choice reads 不设密码 and the clear choice is disabled, as
  // there is nothing to keep or clear.
  const bool hasPassword = !info.password.empty();
  const QString choiceTexts[] = {hasPassword ? QStringLiteral("保持原密码") : QStringLiteral("不设密码"),
                                 QStringLiteral("设置新密码"), QStringLiteral("清除密码")};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(choiceTexts[i], password);
    r->setObjectName(QString::fromUtf8(choiceNames[i]));
    choices->addButton(r, i);
    p->addWidget(r);
    if (i == 2) r->setEnabled(hasPassword);
  }
  choices->button(0)->setChecked(true);
  auto* boxes = new QFormLayout;
  auto* first = Line(password, "密码编辑框1", Text());
  auto* second = Line(password, "密码编辑框2", Text());
  for (QLineEdit* e : {first, second}) {
    e->setEchoMode(QLineEdit::Password);
    // Disabled to match choice 0, checked above: idClicked comes from clicks and not from
    // setChecked, so the starting state has to be set by hand.
    e->setEnabled(false);
  }
  boxes->addRow(QStringLiteral("请输入密码:"), first);
  boxes->addRow(QStringLiteral("重复输入:"), second);
  p->addLayout(boxes);
  p->addStretch(1);
  connect(choices, &QButtonGroup::idClicked, this, [first, second](int id) {
    first->setEnabled(id == 1);
    second->setEnabled(id == 1);
  });
  tabs->addTab(password, QStringLiteral("标签密码 "));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (auto [name, text] : {std::pair{"确认", "确定(&O)"}, std::pair{"取消", "取消(&C)"}, std::pair{"帮助", "帮助(&H)"}}) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);
  connect(findChild<QPushButton*>(QStringLiteral("确认")), &QPushButton::clicked, this, [this] { OnOk(); });
  connect(findChild<QPushButton*>(QStringLiteral("取消")), &QPushButton::clicked, this, [this] { reject(); });
  connect(findChild<QPushButton*>(QStringLiteral("帮助")), &QPushButton::clicked, this,
          [] { Help_Open("jqcz/1.htm"); });
}

// Reads every widget by name without a null check, so a renamed widget must be renamed here too.
void LabelPropertiesWindow::OnOk() {
  LabelPropertiesEdit edit;
  auto text = [this](const char* name) { return ToGbk(findChild<QLineEdit*>(QString::fromUtf8(name))->text()); };
  edit.workName = text("作品名称编辑框");
  edit.workDescription = ToGbk(findChild<QPlainTextEdit*>(QStringLiteral("作品说明编辑框"))->toPlainText());
  for (const TextField& f : kAuthorFields) edit.*f.field = text(f.name);
  edit.showTipOnOpen = findChild<QCheckBox*>(QStringLiteral("标签打开时提示"))->isChecked();
  using Password = LabelPropertiesEdit::Password;
  // With neither of these two checked, edit.password keeps the default of its type.
  if (findChild<QRadioButton*>(QStringLiteral("设置密码单选框"))->isChecked()) edit.password = Password::kSet;
  if (findChild<QRadioButton*>(QStringLiteral("清除密码单选框"))->isChecked()) edit.password = Password::kClear;
  edit.password1 = text("密码编辑框1");
  edit.password2 = text("密码编辑框2");
  // On false the window stays open with the typed texts still in place, so the user can correct
  // them.
  if (LabelProperties_Apply(doc_, edit)) accept();
}

// exec blocks until the window closes, so the window can live on the stack and doc outlives its
// reference.
void LabelPropertiesWindow_Show(LabelDocument& doc, QWidget* owner) {
  if (!doc.labelOpen) return;
  LabelPropertiesWindow window(doc, owner);
  window.exec();
}

}  // namespace kv
