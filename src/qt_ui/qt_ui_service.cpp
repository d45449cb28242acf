/*
 * Answers the program's requests for messages, typed input and file names with modal Qt dialogs
 * over parent_. Texts arrive in the program's own encoding, pass through Show on the way to a
 * widget and through FromWidget on the way back. Message boxes turn a flags word into buttons and
 * the clicked button into an answer code; the input box returns its text by reference and its
 * outcome as a bool. Titles pass through QtUi_WindowTitle, except the application's name, which
 * stands in for an empty message title.
 */
#include "qt_ui/qt_ui_service.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "model/translation.h"
#include "qt_ui/file_dialogs.h"
#include "platform/text.h"

namespace kv {

namespace {

QString Show(const Text& text) { return QString::fromStdString(Lang_ToUtf8(text)); }

// Typed text goes back to GBK whatever the interface language is, while Show decodes through the
// translation's own conversion.
Text FromWidget(const QString& text) { return Text_Utf8ToGbk(text.toStdString()); }

QString ApplicationTitle(const Text& title) {
  return title.empty() ? QApplication::applicationName() : QtUi_WindowTitle(Show(title));
}

}  // namespace

// Must run after the window title is set, since it measures that text. A title 200 pixels wide in
// bold asks for 200 + 140 = 340 pixels.
void QtUi_WidenForTitle(QMessageBox& box) {
  // A title bar sets its text in a bold font, beside the window's icon and
  // three buttons.
  QFont bold = box.font();
  bold.setBold(true);
  const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
  // A message box takes its size from its layout, so the width is forced by an empty spacer in a
  // new last row spanning every column. The layout owns the spacer.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QString QtUi_WindowTitle(QString title) {
  // Takes off one colon at most, ASCII or full-width (0xFF1A): "Name::" becomes "Name:".
  if (title.endsWith(QLatin1Char(':')) || title.endsWith(QChar(0xFF1A))) title.chop(1);
  return title;
}

QString QtUi_InputBoxTitle(const Text& title) {
  return QtUi_WindowTitle(title.empty() ? Show(Lang_Translate(Text_Utf8ToGbk("请输入："))) : Show(title));
}

int QtUiService::MessageBox(const Text& text, const Text& title, std::int32_t flags) {
  QMessageBox box(parent_);
  box.setObjectName("MessageWindow");
  box.setWindowTitle(ApplicationTitle(title));
  box.setText(Show(text));
  // The flags word packs two choices: bits 4 to 7 pick the icon here, and kMbButtonMask picks the
  // button set below. An unknown icon value leaves the box without one.
  switch (flags & 0xF0) {
    case kMbIconError: box.setIcon(QMessageBox::Critical); break;
    case kMbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kMbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kMbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  // One table serves three uses: which buttons to show, how a click maps to an answer, and which
  // answers a box closed otherwise may give. An unknown button set becomes a lone OK.
  std::vector<Choice> choices;
  switch (flags & kMbButtonMask) {
    case kMbOkCancel: choices = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}}; break;
    case kMbAbortRetryIgnore:
      choices = {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
      break;
    case kMbYesNoCancel:
      choices = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
      break;
    case kMbYesNo: choices = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}}; break;
    case kMbRetryCancel: choices = {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}}; break;
    default: choices = {{QMessageBox::Ok, kIdOk}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  QtUi_WidenForTitle(box);
  const int clicked = box.exec();
  for (const Choice& c : choices) {
    if (clicked == c.button) return c.answer;
  }
  // Closed without a button: the answer of Escape (Cancel, or No, or OK).
  for (int fallback : {kIdCancel, kIdNo, kIdOk}) {
    // Only an answer the box really offered is returned: a Yes/No box has no Cancel, so it falls
    // through to No.
    for (const Choice& c : choices) {
      if (c.answer == fallback) return fallback;
    }
  }
  // Reached when the set holds none of the three, as with Abort, Retry and Ignore.
  return kIdCancel;
}

bool QtUiService::InputBox(const Text& prompt, const Text& title, const Text& defaultText, std::int32_t inputType,
                           Text& result) {
  // Cleared before anything else, so a cancelled box leaves the caller an empty text, not its old
  // one.
  result.clear();
  QDialog dialog(parent_);
  dialog.setObjectName("InputBoxWindow");
  dialog.setWindowTitle(QtUi_InputBoxTitle(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(Show(prompt), &dialog);
  label->setObjectName("prompt");
  label->setWordWrap(true);
  // An empty prompt, or one of blanks only, hides the prompt line.
  label->setVisible(prompt.find_first_not_of(' ') != Text::npos);
  layout->addWidget(label);
  auto* edit = new QLineEdit(Show(defaultText), &dialog);
  edit->setObjectName("input");
  label->setBuddy(edit);
  switch (inputType) {
    case kInputPassword: edit->setEchoMode(QLineEdit::Password); break;
    case kInputInteger:
      // The pattern also matches an empty text and a lone "-", so a caller must still be ready for
      // input that is no number.
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d*)"), edit));
      break;
    case kInputDecimal:
      // Both sides of the point may be empty: "3.", ".5" and "-" match, "1.2.3" does not.
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d*(\.\d*)?)"), edit));
      break;
    default: break;
  }
  // With the default text selected, the first key typed replaces it.
  edit->selectAll();
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  result = FromWidget(edit->text());
  return true;
}

std::string QtUiService::ChooseOpenFile(const Text& title, const Text& filter, const std::string& startDir) {
  // The start folder is read as UTF-8 and the chosen path returned as UTF-8, while the title and
  // filter are program texts.
  return QtUi_ChooseFile(parent_, FileChoice::kOpen, QtUi_WindowTitle(Show(title)), filter,
                         QString::fromStdString(startDir))
      .toStdString();
}

std::string QtUiService::ChooseSaveFile(const Text& title, const Text& filter, const std::string& startPath) {
  return QtUi_ChooseFile(parent_, FileChoice::kSave, QtUi_WindowTitle(Show(title)), filter,
                         QString::fromStdString(startPath))
      .toStdString();
}

// Handlers of waiting events run before this returns, so a caller in a long job must expect its
// windows and data to have been touched.
void QtUiService::ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace kv
