/*
 * Builds the small information windows of the designer and starts the calculator. Each window is a
 * dialog on the stack that owns its child widgets and runs modally, so the functions return only
 * after it closes. The home and mail addresses come from the settings at the moment a window is
 * shown; a home address becomes a link, or is opened, only with the scheme http or https. The
 * calculator is the command from the settings if there is one, otherwise the first known program
 * found on the system.
 */
#include "designer/about_window.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "designer_core/settings.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "qt_ui/qt_ui_service.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

void Message(const Text& text, std::int32_t icon) { Ui_MessageBox(text, kMbOk | icon); }

// A link label for an address of the settings; nothing when it is empty.
QLabel* Link(const char* name, const std::string& address, bool mail, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  // The address goes into rich text below, where a bare "&" or "<" would be read as markup. The
  // scheme is tested on the unescaped address.
  const QString a = QString::fromStdString(address).toHtmlEscaped();
  const QUrl url(QString::fromStdString(address));
  const bool web = url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https");
  if (address.empty()) {
    // An empty setting shows a dash, so the row beside its caption is not blank.
    l->setText(QStringLiteral("-"));
  } else if (!mail && !web) {
    l->setText(a);
  } else {
    // Both values go into one arg call, which replaces the markers in a single pass; a "%1" or
    // "%20" inside the address is therefore left as it is.
    l->setText(QStringLiteral("<a href=\"%1%2\">%2</a>").arg(mail ? QStringLiteral("mailto:") : QString(), a));
    l->setOpenExternalLinks(true);
  }
  return l;
}

void ShowThanks(QWidget* owner) {
  QDialog thanks(owner);
  thanks.setObjectName(QStringLiteral("ThanksWindow"));
  thanks.setWindowTitle(QtUi_WindowTitle(Ui("鸣谢:")));
  thanks.setFixedSize(370, 283);
  auto* text = new QLabel(Ui("感谢以下自由软件:\n\nQt、SQLite、libsodium、zlib、libjpeg、libtiff、\n"
                             "libdmtx、OpenCC、Boost、libxlsxwriter、FreeXL、\n"
                             "minizip、pugixml、mdbtools、MariaDB Connector/C、\nunixODBC、CUPS、fontconfig。"),
                          &thanks);
  text->setGeometry(20, 20, 330, 200);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The button has no action; the window closes with its close box.
  auto* ok = new QPushButton(Ui("确定(&O)"), &thanks);
  ok->setGeometry(150, 235, 72, 25);
  thanks.exec();
}

}  // namespace

std::string About_VersionText(double version) {
  char number[32];
  // "%g" drops trailing zeros, so 2.5 gives "2.5" but 3 gives "3". The second format then restores
  // one decimal, and 3 is shown as "3.0".
  std::snprintf(number, sizeof number, "%g", version);
  std::string text = number;
  if (text.find('.') == std::string::npos) {
    std::snprintf(number, sizeof number, "%.1f", version);
    text = number;
  }
  return Lang_ToUtf8(Tr("版本号: ")) + text;
}

// The order of kDesktopCalculators is the order of preference, and the first program on the search
// path wins. An empty result means none is installed.
std::string Tools_FindCalculator() {
  for (const CalculatorProgram& c : kDesktopCalculators) {
    const QString found = QStandardPaths::findExecutable(QString::fromUtf8(c.program));
    if (!found.isEmpty()) return found.toStdString();
  }
  return {};
}

void Tools_RunCalculator() {
  // The setting is a command line: a program and its arguments, split at
  // blanks, double quotes holding words together (no shell runs it).
  const std::string setting = Settings_Get("Tools", "calculator", "");
  // A setting of "my calc" -s, with the quotes, gives the program my calc and the argument -s. An
  // empty or blank setting gives an empty list, which leads to the search below.
  QStringList command = QProcess::splitCommand(QString::fromStdString(setting));
  if (command.isEmpty()) {
    const std::string found = Tools_FindCalculator();
    if (found.empty()) {
      // The hint names the package of the table's first entry, so the preferred program has to
      // stay first and the table must not be empty.
      Message(Tr("没有找到计算器程序。请安装一个计算器软件包，如：sudo apt install ") +
                  Text_Utf8ToGbk(kDesktopCalculators[0].package),
              kMbIconWarning);
      return;
    }
    command = {QString::fromStdString(found)};
  }
  // Removes the program from the list, so what remains is exactly its arguments. The list cannot
  // be empty here, as the search above has filled it or returned.
  const QString program = command.takeFirst();
  // Detached, so the calculator keeps running when the designer closes; a false result means it
  // could not be started.
  if (!QProcess::startDetached(program, command)) {
    Message(Tr("无法启动计算器：") + Text_Utf8ToGbk(program.toStdString()), kMbIconWarning);
  }
}

void AboutWindow_Show(QWidget* owner) {
  QDialog about(owner);
  about.setObjectName(QStringLiteral("AboutWindow"));
  about.setWindowTitle(Ui("关于 Korvant"));
  about.setFixedSize(558, 368);
  about.setStyleSheet(QStringLiteral("QDialog { background-color: #2F5D8A; } QLabel { color: white; }"
                                     "QLabel a { color: white; }"));
  auto* title = new QLabel(QStringLiteral("Korvant"), &about);
  QFont big = title->font();
  big.setPixelSize(40);
  big.setBold(true);
  title->setFont(big);
  title->setGeometry(0, 60, 558, 60);
  title->setAlignment(Qt::AlignCenter);
  auto* subtitle = new QLabel(Ui("条码标签设计与打印系统"), &about);
  subtitle->setGeometry(0, 120, 558, 24);
  subtitle->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QString::fromStdString(About_VersionText(kProgramVersion)), &about);
  version->setObjectName(QStringLiteral("版本标签"));
  version->setGeometry(40, 190, 300, 20);
  auto* homeLabel = new QLabel(Ui("主页:"), &about);
  homeLabel->setObjectName(QStringLiteral("版本标签2"));
  homeLabel->setGeometry(40, 218, 40, 20);
  Link("超级链接框2", Settings_Get("Update", "home", ""), false, &about)->setGeometry(84, 218, 320, 20);
  auto* mailLabel = new QLabel(Ui("邮箱:"), &about);
  mailLabel->setObjectName(QStringLiteral("版本标签1"));
  mailLabel->setGeometry(40, 246, 40, 20);
  Link("超级链接框4", Settings_Get("Update", "mail", ""), true, &about)->setGeometry(84, 246, 320, 20);
  auto* thanks = new QPushButton(Ui("鸣谢(&T)"), &about);
  thanks->setObjectName(QStringLiteral("超级按钮1"));
  thanks->setGeometry(340, 320, 90, 28);
  auto* ok = new QPushButton(Ui("确定(&O)"), &about);
  ok->setObjectName(QStringLiteral("超级按钮4"));
  ok->setGeometry(440, 320, 90, 28);
  // Makes Enter close the window; without it the key could go to the thanks button, which is
  // created first.
  ok->setDefault(true);
  // The dialog can be captured by reference because exec returns before it is destroyed.
  QObject::connect(thanks, &QPushButton::clicked, &about, [&about] { ShowThanks(&about); });
  QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  about.exec();
}

void NewVersionWindow_Show(QWidget* owner, const std::string& versionText) {
  QDialog notice(owner);
  notice.setObjectName(QStringLiteral("NewVersionWindow"));
  notice.setWindowTitle(QString::fromStdString(Lang_ToUtf8(Ui_AppTitle())));
  notice.setMinimumSize(537, 121);
  const std::string home = Settings_Get("Update", "home", "");
  // The version file's bytes are shown as they are, but for what no line can show.
  QString shown;
  // Works byte by byte and keeps 0x20 to 0x7E: "2.1" with a line break after it shows as "2.1?",
  // and a character of three UTF-8 bytes becomes three question marks.
  for (unsigned char c : versionText) shown += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar('?');
  auto* text = new QLabel(Ui("您好！Korvant 推出了 ") + shown + Ui(" 新版本，请到主页(") +
                              QString::fromStdString(home) + Ui(")下载升级！"),
                          &notice);
  text->setObjectName(QStringLiteral("标签1"));
  text->setWordWrap(true);
  auto* ok = new QPushButton(Ui("确定(&O)"), &notice);
  ok->setObjectName(QStringLiteral("按钮1"));
  auto* layout = new QVBoxLayout(&notice);
  layout->addWidget(text);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The address is copied into the handler, so the page opened is the one named in the text. Only
  // this button opens it; the close box just ends the window.
  QObject::connect(ok, &QPushButton::clicked, &notice, [&notice, home] {
    const QUrl url(QString::fromStdString(home));
    // With an empty home setting or another scheme nothing is opened, and the button only closes
    // the notice.
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) QDesktopServices::openUrl(url);
    notice.accept();
  });
  notice.exec();
}

}  // namespace kv
