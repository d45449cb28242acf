// The help pages, the calculator, the update box of the settings window and
// the words and looks of a few windows, through the main window as the
// program's start-up makes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "data/binding/source_panel.h"
#include "designer/main_window.h"
#include "designer_core/login.h"
#include "model/data_source_settings.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "qt_ui/qt_ui_service.h"
#include "find_control.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

// The command of a menu entry or toolbar button, found where a user finds it.
QAction* FindCommand(MainWindow* window, const char* name) {
  const QString wanted = QString::fromUtf8(name);
  for (QAction* top : window->menuBar()->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->objectName() == wanted) return a;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->objectName() == wanted) return a;
  ADD_FAILURE() << "no command " << name;
  return nullptr;
}

// One modal window on the way: its name, what is done in it first (may be
// empty) and the buttons clicked in it, in order; the last click of a window
// before the final one opens the next window.
struct WindowStep {
  const char* window;
  std::vector<const char*> clicks;
  std::function<void(QWidget*)> prepare = {};
};

void ThroughWindows(const std::vector<WindowStep>& steps, std::size_t i, const std::function<void()>& open) {
  bool handled = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (handled || !modal) return;
    handled = true;
    poll.stop();
    const WindowStep& step = steps[i];
    EXPECT_EQ(modal->objectName(), QString::fromUtf8(step.window));
    if (step.prepare) step.prepare(modal);
    for (std::size_t c = 0; c < step.clicks.size(); ++c) {
      auto* button = test::FindControl<QAbstractButton>(modal, step.clicks[c]);
      if (c + 1 == step.clicks.size() && i + 1 < steps.size()) {
        ThroughWindows(steps, i + 1, [button] { button->click(); });
      } else {
        button->click();
      }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
  });
  poll.start();
  open();
  poll.stop();
  EXPECT_TRUE(handled) << steps[i].window << " did not open";
}

// The pages the desktop is asked to open: Qt's handler of file addresses is
// a text browser here, which also shows that the page reads as HTML.
class OpenedPages {
 public:
  OpenedPages() {
    QObject::connect(&browser_, &QTextBrowser::sourceChanged, &browser_, [this](const QUrl& url) { urls_.push_back(url); });
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser_, "setSource");
  }
  ~OpenedPages() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<QUrl> Take() { return std::exchange(urls_, {}); }
  QString Title() const { return browser_.documentTitle(); }

 private:
  QTextBrowser browser_;
  std::vector<QUrl> urls_;
};

// Every address a page names (links, pictures, its style sheet), as files
// relative to the page; missing ones are returned.
std::vector<std::string> MissingTargets(const QString& page) {
  QFile file(page);
  if (!file.open(QIODevice::ReadOnly)) return {page.toStdString()};
  const QString text = QString::fromUtf8(file.readAll());
  std::vector<std::string> missing;
  static const QRegularExpression kTarget(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
  for (auto m = kTarget.globalMatch(text); m.hasNext();) {
    const QString target = QFileInfo(page).dir().filePath(m.next().captured(1));
    if (!QFileInfo(target).isFile()) missing.push_back(target.toStdString());
  }
  return missing;
}

class HelpToolsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // The resources the build puts beside korvant, where its own lookup finds them.
    Paths_SetOverrides(Paths_Directory(test::KorvantProgram()), dir_.path());
  }
  void TearDown() override {
    Paths_SetOverrides(dir_.path(), dir_.path());
    test::WindowTest::TearDown();
  }
  QAction* Command(const char* name) { return FindCommand(window_.get(), name); }
};

struct HelpRow {
  const char* way;
  std::function<void(MainWindow*)> open;  // the gesture that starts it
  std::vector<WindowStep> windows;        // the windows on the way to 帮助, none for a command
  const char* page;
};

TEST_F(HelpToolsTest, EveryHelpCommandAndButtonOpensItsPage) {
  OpenedPages pages;
  const auto command = [](const char* name) { return [name](MainWindow* w) { FindCommand(w, name)->trigger(); }; };
  // A data source object, current, and the window of a kind as its property page opens it.
  const auto source = [](int kind) {
    return [kind](MainWindow*) {
      LabelObject o;
      o.body.kind = kKindDataSource;
      o.body.points = List<LabelPoint>{LabelPoint{100, 100}, LabelPoint{900, 900}};
      TestDoc().labelObjects.Append(o);
      TestDoc().currentObjectIndex = TestDoc().labelObjects.Count();
      SourcePanel_OnSettings(TestDoc(), kind);
    };
  };
  const std::vector<HelpRow> rows = {
      {"帮助 › 帮助教程", command("帮助教程"), {}, "index.htm"},
      {"toolbar 帮助教程", command("工具条_帮助教程"), {}, "index.htm"},
      {"F1", [](MainWindow* w) { QTest::keyClick(w, Qt::Key_F1); }, {}, "index.htm"},
      {"系统设置", command("系统设置..."), {{"设置窗口", {"帮助"}}}, "jqcz/6.htm"},
      {"登录密码设置", command("登录密码设置"), {{"密码设置窗口", {"帮助"}}}, "menu/6.htm"},
      {"标签属性", command("标签属性"), {{"标签属性", {"帮助"}}}, "jqcz/1.htm"},
      {"新建标签", command("新建(&N)"), {{"新建标签", {"帮助"}}}, "gnjs/1.htm"},
      {"从模板打开", command("新建(&N)"),
       {{"新建标签", {"帮助"}, [](QWidget* d) { test::FindControl<QTabWidget>(d, "高级选择夹")->setCurrentIndex(0); }}},
       "gnjs/2.htm"},
      {"打印设置", command("打印设置(&U)"), {{"打印设置", {"帮助"}}}, "code/1.htm"},
      {"打印页码", command("打印设置(&U)"),
       {{"打印设置", {"打印页码", "页码设置按钮"}}, {"页码设置", {"帮助"}}}, "code/13.htm"},
      {"页眉设置", command("打印设置(&U)"),
       {{"打印设置", {"打印页眉", "页眉设置按钮"}}, {"页眉设置", {"帮助"}}}, "code/12.htm"},
      {"条码批量编制", command("条码批量编制"), {{"条码批量编制:", {"超级按钮1"}}}, "code/9.htm"},
      {"设置接口变量", command("设置接口变量"), {{"设置接口变量", {"超级按钮2"}}}, "jqcz/comd.html"},
      {"文本文件", source(kSourceText), {{"数据源窗口_文本文件(*.txt;*.csv)", {"帮助"}}}, "code/4.htm"},
      {"Excel", source(kSourceExcel), {{"数据源窗口_Excel 文件(*.xls;*.xlsx)", {"帮助"}}}, "code/5.htm"},
      {"Access", source(kSourceAccess), {{"数据源窗口_Access 数据库(*.mdb;*.accdb)", {"帮助"}}}, "code/6.htm"},
      {"EDB", source(kSourceEdb), {{"数据源窗口_EDB数据库(*.edb)", {"帮助"}}}, "code/6-1.htm"},
      {"DBF", source(kSourceDbf), {{"数据源窗口_DBF数据库(*.dbf)", {"帮助"}}}, "code/6-2.htm"},
      {"MySQL", source(kSourceMySql), {{"数据源窗口_MySQL 数据库", {"帮助"}}}, "code/7.htm"},
      {"SQLite", source(kSourceSqlite), {{"数据源窗口_Sqlite 数据库", {"帮助"}}}, "code/8.htm"},
      {"SQL Server", source(kSourceSqlServer), {{"数据源窗口_SQL Server 数据库", {"帮助"}}}, "code/8.htm"},
  };
  for (const HelpRow& row : rows) {
    SCOPED_TRACE(row.way);
    pages.Take();
    if (row.windows.empty()) {
      row.open(window_.get());
    } else {
      ThroughWindows(row.windows, 0, [&] { row.open(window_.get()); });
    }
    const std::vector<QUrl> opened = pages.Take();
    ASSERT_EQ(opened.size(), 1u);
    const QString path = opened[0].toLocalFile();
    EXPECT_EQ(path.toStdString(), Paths_Resource(std::string("help/") + row.page));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(pages.Title().isEmpty());
    EXPECT_EQ(MissingTargets(path), std::vector<std::string>());
  }
}

// The start page reaches every page, and no page names a file that is not there.
TEST_F(HelpToolsTest, TheHelpPagesLinkOnlyToFilesThatShip) {
  const QString help = QString::fromStdString(Paths_Resource("help"));
  QStringList all;
  std::function<void(const QDir&)> walk = [&](const QDir& dir) {
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (f.isDir()) walk(QDir(f.filePath()));
      else if (f.suffix().startsWith(QStringLiteral("htm"))) all << f.filePath();
    }
  };
  walk(QDir(help));
  ASSERT_GE(all.size(), 2);
  QFile index(help + QStringLiteral("/index.htm"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QString start = QString::fromUtf8(index.readAll());
  for (const QString& page : all) {
    SCOPED_TRACE(page.toStdString());
    EXPECT_EQ(MissingTargets(page), std::vector<std::string>());
    const QString relative = QDir(help).relativeFilePath(page);
    if (relative != QStringLiteral("index.htm")) { EXPECT_TRUE(start.contains(QStringLiteral("\"") + relative + "\"")); }
  }
}

// A calculator: a script that writes its name and arguments into a file.
void FakeCalculator(const test::TempDir& bin, const std::string& name, const std::string& record) {
  // Its name, then each argument, a line each; the file appears whole (it
  // is written beside and renamed), so that its first sight is its end.
  const std::string path = bin.Write(name, "#!/bin/sh\n{ echo " + name + "; printf '%s\\n' \"$@\"; } > '" + record +
                                               ".part' && /bin/mv '" + record + ".part' '" + record + "'\n");
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

TEST_F(HelpToolsTest, TheCalculatorIsTheSettingElseTheFirstInstalledElseNamesItsPackage) {
  struct Case {
    const char* name;
    std::vector<std::string> installed;  // on PATH
    std::string setting;                 // [Tools] calculator
    std::string started;                 // what the record file holds, "" none
    const char* message;                 // part of the message, or nullptr
  };
  const Case cases[] = {
      {"the desktop's first", {"xcalc", "kcalc", "galculator"}, "", "kcalc", nullptr},
      {"the only one", {"mate-calc"}, "", "mate-calc", nullptr},
      {"GNOME's before any other", {"xcalc", "gnome-calculator"}, "", "gnome-calculator", nullptr},
      {"the setting with its arguments", {"kcalc", "mycalc"}, "mycalc --mode \"two words\"", "mycalc\n--mode\ntwo words",
       nullptr},
      {"none installed", {}, "", "", "apt install gnome-calculator"},
      {"a setting that cannot start", {"kcalc"}, "no-such-calculator", "", "无法启动计算器"},
  };
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir bin;
    const std::string record = bin.File("started");
    for (const std::string& program : c.installed)
      FakeCalculator(bin, program, record);
    ::setenv("PATH", bin.path().c_str(), 1);
    Ini_WriteString(Paths_SettingsFile(), "Tools", "calculator", c.setting);
    test::ScriptedUi ui;
    Command("计算器")->trigger();
    if (!c.started.empty()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return File_IsRegular(record); }, 60000));
      QFile f(QString::fromStdString(record));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll().trimmed().toStdString(), c.started);
      EXPECT_TRUE(ui.MessagesUtf8().empty());
    } else {
      QTest::qWait(200);
      EXPECT_FALSE(File_IsRegular(record));
      ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
      EXPECT_NE(ui.MessagesUtf8()[0].find(c.message), std::string::npos) << ui.MessagesUtf8()[0];
    }
  }
  ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(HelpToolsTest, TheStartUpVersionCheckIsOffAndSaysWhyWithoutAnAddress) {
  struct Case {
    const char* url;
    const char* stored;  // [verchk] new: "0" check, "1" do not
    bool enabled, checked;
    const char* storedAfterOk;
  };
  const Case cases[] = {
      {"", "0", false, false, "0"},  // the stored choice is kept for when an address is set
      {"", "1", false, false, "1"},
      {"http://127.0.0.1:9/version.txt", "0", true, true, "0"},
      {"http://127.0.0.1:9/version.txt", "1", true, false, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.stored);
    Ini_WriteString(Paths_SettingsFile(), "Update", "url", c.url);
    Ini_WriteString(Paths_SettingsFile(), "verchk", "new", c.stored);
    const auto look = [&](QWidget* d) {
      auto* box = test::FindControl<QCheckBox>(d, "启动时新版检查");
      EXPECT_EQ(box->isEnabled(), c.enabled);
      EXPECT_EQ(box->isChecked(), c.checked);
      EXPECT_EQ(box->toolTip().isEmpty(), c.enabled);
      if (!c.enabled) { EXPECT_TRUE(box->toolTip().contains(QStringLiteral("[Update] url"))); }
    };
    ThroughWindows({{"设置窗口", {"确认"}, look}}, 0, [&] { Command("系统设置...")->trigger(); });
    EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "verchk", "new", ""), c.storedAfterOk);
  }
}

// The real dialogs, as the program installs them on a screen.
class QtDialogs {
 public:
  explicit QtDialogs(QWidget* owner) : ui_(owner) { Ui_SetService(&ui_); }
  ~QtDialogs() { Ui_SetService(nullptr); }

 private:
  QtUiService ui_;
};

// The login question names what it asks for.
TEST_F(HelpToolsTest, TheLoginBoxIsLabelled) {
  QtDialogs dialogs(window_.get());
  std::string password = "pw";
  ASSERT_TRUE(Login_SetPassword(password));
  window_->Login_CheckAtStart();
  ASSERT_TRUE(window_->Locked());
  bool seen = false;
  test::WithWindow(
      "InputBoxWindow",
      [](QWidget* box) {
        auto* prompt = test::FindControl<QLabel>(box, "prompt");
        auto* input = test::FindControl<QLineEdit>(box, "input");
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_TRUE(prompt->text().contains(QStringLiteral("密码")));
        EXPECT_EQ(prompt->buddy(), input);
        input->setText(QStringLiteral("pw"));
        static_cast<QDialog*>(box)->accept();
      },
      [&] { Command("登录...")->trigger(); }, &seen);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(window_->Locked());
}

// The ruler markers the unlock shows are only where the pointer placed
// them on the rulers, never a block over the toolbars.
TEST_F(HelpToolsTest, AfterTheLoginNoRulerMarkerCoversTheWindow) {
  std::string password = "pw";
  ASSERT_TRUE(Login_SetPassword(password));
  window_->Login_CheckAtStart();
  ASSERT_TRUE(window_->Locked());
  test::ScriptedUi ui;
  ui.AnswerInput("pw");
  Command("登录...")->trigger();
  ASSERT_FALSE(window_->Locked());
  QWidget* horizontal = window_->findChild<QWidget*>(QStringLiteral("横尺子画板"));
  QWidget* vertical = window_->findChild<QWidget*>(QStringLiteral("纵尺子画板"));
  ASSERT_TRUE(horizontal && vertical);
  for (const char* name : {"光标上", "光标左"}) {
    SCOPED_TRACE(name);
    QWidget* marker = window_->findChild<QWidget*>(QString::fromUtf8(name));
    ASSERT_NE(marker, nullptr);
    if (!marker->isVisible() || marker->geometry().isEmpty()) continue;
    const QRect on = QRect(marker->parentWidget()->mapTo(window_.get(), marker->geometry().topLeft()), marker->size());
    const QRect rulers = QRect(horizontal->mapTo(window_.get(), QPoint()), horizontal->size())
                             .united(QRect(vertical->mapTo(window_.get(), QPoint()), vertical->size()));
    EXPECT_TRUE(rulers.contains(on)) << on.x() << "," << on.y() << " " << on.width() << "x" << on.height();
  }
}

// Qt's own file dialog writes its dates as the program's Chinese windows do.
TEST_F(HelpToolsTest, TheFileDialogWritesChineseDates) {
  QtDialogs dialogs(window_.get());
  test::TempDir folder;
  const std::string file = folder.Write("dated.kvz", "x");
  const QDateTime modified = QFileInfo(QString::fromStdString(file)).lastModified();
  QString shown;
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || seen) return;
    seen = true;
    poll.stop();
    dialog->setDirectory(QString::fromStdString(folder.path()));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        const QModelIndex name = view->model()->index(r, 0, view->rootIndex());
        if (name.data().toString() == QStringLiteral("dated.kvz")) {
          shown = view->model()->index(r, 3, view->rootIndex()).data().toString();
          return true;
        }
      }
      return false;
    }, 5000)) << "the dialog never listed dated.kvz";
    dialog->reject();
  });
  poll.start();
  Command("打开(&O)")->trigger();
  poll.stop();
  ASSERT_TRUE(seen);
  EXPECT_EQ(shown, QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
}

}  // namespace
}  // namespace kv
