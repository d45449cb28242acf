// The login lock and password window, the settings window and file, the
// update check and the check-digit verification, through the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <sodium.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>

#include "designer/about_window.h"
#include "designer_core/check_digits.h"
#include "interaction/selection.h"
#include "designer/design_canvas.h"
#include "designer_core/document_commands.h"
#include "designer_core/login.h"
#include "platform/edb/edb.h"
#include "designer_core/settings.h"
#include "designer/tooltip.h"
#include "designer/update_check.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

using test::WithWindow;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename T>
T* In(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class DesignerWindowTest : public test::WindowTest {
 protected:
  QAction* Entry(const char* name) {
    for (QAction* top : window_->menuBar()->actions()) {
      for (QAction* a : top->menu()->actions()) {
        if (a->objectName() == QString::fromUtf8(name)) return a;
      }
    }
    for (QToolBar* bar : window_->findChildren<QToolBar*>()) {
      for (QAction* a : bar->actions()) {
        if (a->objectName() == QString::fromUtf8(name)) return a;
      }
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  // The window made again as a new start makes it.
  void Restart() {
    window_.reset();
    GlobalState_ReleaseAll();
    GlobalState_InitialiseAll();
    MakeWindow();
  }
  void Select(int index) {
    LabelEditor::ClearSelection(TestDoc());
    TestDoc().currentObjectIndex = index;
  }
  void AddRectangle() {
    LabelObject rect;
    rect.body.kind = kKindRectangle;
    rect.caption = "rect";
    rect.body.points = {LabelPoint{300, 300}, LabelPoint{2500, 1500}};
    TestDoc().labelObjects.Append(rect);
    LabelEditor::RebuildLayerCombo(TestDoc());
  }
  // Fills the password window and presses OK.
  void SetPasswordThroughTheWindow(const char* old, const char* first, const char* second, bool prompt,
                                   bool* stayedOpen = nullptr) {
    bool seen = false;
    WithWindow("密码设置窗口", [&](QWidget* w) {
      if (old) In<QLineEdit>(w, "密码编辑框0")->setText(QString::fromUtf8(old));
      In<QLineEdit>(w, "密码编辑框1")->setText(QString::fromUtf8(first));
      In<QLineEdit>(w, "密码编辑框2")->setText(QString::fromUtf8(second));
      In<QCheckBox>(w, "选择框1")->setChecked(prompt);
      In<QPushButton>(w, "确认")->click();
      if (stayedOpen) *stayedOpen = w->isVisible();
      if (w->isVisible()) static_cast<QDialog*>(w)->reject();
    }, [&] { Entry("登录密码设置")->trigger(); }, &seen);
    EXPECT_TRUE(seen);
  }
};

TEST_F(DesignerWindowTest, PasswordWindowSetsChangesAndClearsTheLoginPassword) {
  test::ScriptedUi ui;
  // No store yet: the old password box is off, 登录... too.
  EXPECT_FALSE(Entry("登录...")->isEnabled());
  bool oldEnabled = true;
  WithWindow("密码设置窗口", [&](QWidget* w) {
    oldEnabled = In<QLineEdit>(w, "密码编辑框0")->isEnabled();
    static_cast<QDialog*>(w)->reject();
  }, [&] { Entry("登录密码设置")->trigger(); });
  EXPECT_FALSE(oldEnabled);

  SetPasswordThroughTheWindow(nullptr, "Secret-1", "Secret-1", true);
  EXPECT_EQ(ui.MessagesUtf8().back(), "密码设置成功！");
  EXPECT_EQ(Login_ReadStore(), LoginStore::kPassword);
  EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Password", "P", ""), "1");
  // Only a salted hash is stored.
  const std::string stored = ReadAll(Login_StorePath());
  EXPECT_EQ(stored.find("Secret-1"), std::string::npos);
  EXPECT_NE(stored.find("$argon2"), std::string::npos);

  struct Case {
    const char* old;
    const char* first;
    const char* second;
    const char* message;
    bool stays;
  };
  const Case cases[] = {
      {"secret-1", "New", "New", "原密码输入错误！", true},  // case counts
      {"Secret-1", "New", "Nwe", "密码校验错误，请重新输入！", true},
      {"Secret-1", "New pass", "New pass", "密码设置成功！", false},
  };
  for (const Case& c : cases) {
    bool stays = false;
    SetPasswordThroughTheWindow(c.old, c.first, c.second, true, &stays);
    EXPECT_EQ(ui.MessagesUtf8().back(), c.message) << c.first;
    EXPECT_EQ(stays, c.stays) << c.first;
  }
  std::string right = "New pass", wrong = "Secret-1", tooLong(kLoginPasswordMax + 1, 'x');
  EXPECT_TRUE(Login_Verify(right));
  EXPECT_TRUE(right.empty());  // the typed text is wiped
  EXPECT_FALSE(Login_Verify(wrong));
  EXPECT_FALSE(Login_Verify(tooLong));

  // An empty password with the prompt ticked removes the login.
  SetPasswordThroughTheWindow("New pass", "", "", true);
  EXPECT_EQ(Login_ReadStore(), LoginStore::kNoPassword);
  EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Password", "P", ""), "0");
}

// With a password stored, 登录密码设置 opens without checking the store's
// slow password hash each time: the quickest of ten openings is quicker
// than the quickest of three checks of such a hash made here (an opening
// that checked the hash could not be). The fastest of each is compared, so
// that the load of the machine at one moment decides nothing. The store is
// still read afresh when its file changes: a store replaced on disk is the
// one used.
TEST_F(DesignerWindowTest, PasswordWindowOpensQuicklyWithAPasswordStored) {
  std::string password = "Secret-1";
  ASSERT_TRUE(Login_SetPassword(password));
  ASSERT_EQ(sodium_init() >= 0, true);
  char hash[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(hash, "pomrut", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
  qint64 oneCheck = std::numeric_limits<qint64>::max();
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer check;
    check.start();
    ASSERT_EQ(crypto_pwhash_str_verify(hash, "pomrut", 6), 0);
    oneCheck = std::min(oneCheck, check.nsecsElapsed());
  }

  qint64 quickestOpening = std::numeric_limits<qint64>::max();
  for (int i = 0; i < 10; ++i) {
    bool oldEnabled = false;
    QElapsedTimer opening;
    opening.start();
    WithWindow("密码设置窗口", [&](QWidget* w) {
      oldEnabled = In<QLineEdit>(w, "密码编辑框0")->isEnabled();
      static_cast<QDialog*>(w)->reject();
    }, [&] { Entry("登录密码设置")->trigger(); });
    quickestOpening = std::min(quickestOpening, opening.nsecsElapsed());
    EXPECT_TRUE(oldEnabled);
  }
  EXPECT_LT(quickestOpening, oneCheck) << "one hash check: " << oneCheck / 1000000 << " ms";

  // Another store without a password put in its place is read as it is.
  const std::string other = Login_StorePath() + ".other";
  ASSERT_TRUE(Edb_Create(other, {EdbField{"mima", false}}, "pomrut"));
  ASSERT_EQ(std::rename(other.c_str(), Login_StorePath().c_str()), 0);
  EXPECT_EQ(Login_ReadStore(), LoginStore::kNoPassword);
}

// Started with a stored password, the designer refuses every editing, saving
// and settings path until 登录... is answered with the right password.
TEST_F(DesignerWindowTest, LockedDesignerRefusesEditingUntilTheLogin) {
  std::string password = "open sesame";
  ASSERT_TRUE(Login_SetPassword(password));
  AddRectangle();
  const std::string path = dir_.File("locked.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  Restart();
  Document_OpenFromCommandLine(TestDoc(), path);
  ASSERT_TRUE(TestDoc().labelOpen);
  window_->Login_CheckAtStart();
  ASSERT_TRUE(window_->Locked());
  test::ScriptedUi ui;
  const std::string before = ReadAll(path);
  Select(1);

  // Menus: the editing entries and menus are hidden and refuse to run.
  const char* hidden[] = {"新建(&N)", "保存(&S)", "另存为...", "标签属性", "条码批量编制", "校对条码的正确性",
                          "刷新所有连接", "导出选中条码图片", "设置接口变量", "计算器", "系统设置...", "登录密码设置"};
  for (const char* name : hidden) {
    QAction* a = Entry(name);
    EXPECT_FALSE(a->isVisible()) << name;
    a->trigger();
  }
  for (const char* menu : {" 编辑(&E) ", " 图层(&L) "}) {
    for (QAction* top : window_->menuBar()->actions()) {
      if (top->text() != QString::fromUtf8(menu)) continue;
      EXPECT_FALSE(top->isVisible()) << menu;
      for (QAction* a : top->menu()->actions()) a->trigger();
    }
  }
  // Still there: opening, viewing, printing, the login and help.
  for (const char* name : {"打开(&O)", "关闭(&C)", "打印设置(&U)", "打印预览(&V)", "放大", "登录...", "关于 Korvant"})
    EXPECT_TRUE(Entry(name)->isVisible() && Entry(name)->isEnabled()) << name;
  // Toolbars: the standard toolbar's editing buttons, the alignment and
  // drawing toolbars, the layer list.
  for (const char* name : {"工具条_新建", "工具条_保存", "工具条_剪切", "工具条_复制", "工具条_粘贴", "工具条_再制",
                           "工具条_撤消", "工具条_重做", "工具条_条码批量编制", "IMEI按钮", "工具条_系统设置"}) {
    EXPECT_FALSE(Entry(name)->isEnabled()) << name;
    Entry(name)->trigger();
  }
  for (const char* bar : {"对齐工具条组件", "画图工具条组件"})
    EXPECT_FALSE(window_->findChild<QWidget*>(QString::fromUtf8(bar))->isEnabled()) << bar;
  auto* layers = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  QMetaObject::invokeMethod(layers, "activated", Q_ARG(int, 0));
  EXPECT_EQ(layers->currentIndex(), -1);
  EXPECT_FALSE(window_->findChild<QWidget*>(QStringLiteral("总选择夹"))->isEnabled());
  // Shortcuts, the key filter's arrows and Delete, and a drag on the canvas.
  DesignCanvas* canvas = window_->canvas();
  EXPECT_FALSE(canvas->isEnabled());
  const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_X),
                               QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_A),
                               QKeySequence(Qt::Key_Delete),        QKeySequence(Qt::Key_F7),
                               QKeySequence(Qt::Key_F8),            QKeySequence(Qt::CTRL | Qt::Key_K),
                               QKeySequence(Qt::CTRL | Qt::Key_N),  QKeySequence(Qt::Key_Right),
                               QKeySequence(Qt::CTRL | Qt::Key_T)};
  window_->activateWindow();
  for (const QKeySequence& k : keys) QTest::keySequence(window_.get(), k);
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(canvas, QPoint(200, 160));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 160));
  // The context menu and the status bar's palette.
  QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(30, 30));
  const LabelObject untouched = *Objects_At(TestDoc(), 1);
  if (QWidget* strip = window_->findChild<QWidget*>(QStringLiteral("颜色画板2"))) {
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10 * 15 + 5, 5));
    QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(13 * 15 + 5, 5));
  }
  EXPECT_TRUE(*Objects_At(TestDoc(), 1) == untouched);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 1);
  const LabelObject& rect = *Objects_At(TestDoc(), 1);
  EXPECT_FALSE(rect.hidden || rect.locked);
  EXPECT_FLOAT_EQ(rect.body.points.At(1)->x, 300);
  EXPECT_FALSE(TestDoc().labelModified);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // A wrong password, then the right one.
  ui.AnswerInput(test::Gbk("Open sesame"));
  ui.AnswerInput(test::Gbk("open sesame"));
  Entry("登录...")->trigger();
  EXPECT_EQ(ui.MessagesUtf8().back(), "密码输入错误！");
  EXPECT_FALSE(window_->Locked());
  EXPECT_TRUE(canvas->isEnabled());
  EXPECT_FALSE(Entry("登录...")->isEnabled());
  for (const char* name : hidden) EXPECT_TRUE(Entry(name)->isVisible() && Entry(name)->isEnabled()) << name;
  EXPECT_TRUE(Entry("工具条_保存")->isEnabled());
  // And the designer edits again: the same palette click colours the object.
  Select(1);
  if (QWidget* strip = window_->findChild<QWidget*>(QStringLiteral("颜色画板2")))
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10 * 15 + 5, 5));
  EXPECT_FALSE(*Objects_At(TestDoc(), 1) == untouched);
  Entry("隐藏")->trigger();
  EXPECT_TRUE(Objects_At(TestDoc(), 1)->hidden);
}

TEST_F(DesignerWindowTest, CancelledLoginAndAnUnreadableStoreStayLocked) {
  std::string password = "pw";
  ASSERT_TRUE(Login_SetPassword(password));
  test::ScriptedUi ui;
  window_->Login_CheckAtStart();
  ui.CancelInput();
  Entry("登录...")->trigger();
  EXPECT_TRUE(window_->Locked());
  EXPECT_TRUE(Entry("登录...")->isEnabled());
  // A store that is no record file keeps the lock and says so.
  Restart();
  { std::ofstream(Login_StorePath(), std::ios::trunc) << "not a store"; }
  EXPECT_EQ(Login_ReadStore(), LoginStore::kUnreadable);
  window_->Login_CheckAtStart();
  EXPECT_TRUE(window_->Locked());
  EXPECT_NE(ui.MessagesUtf8().back().find("无法读取"), std::string::npos);
}

// Each control of the settings window: the key OK writes, and the value a
// new start applies.
TEST_F(DesignerWindowTest, SettingsWindowWritesEveryKeyAndANewStartAppliesIt) {
  test::ScriptedUi ui;
  const std::string settings = Paths_SettingsFile();
  Ini_WriteString(settings, "Other", "kept", "yes");
  // An address to ask, so the start-up version check can be changed.
  Ini_WriteString(settings, "Update", "url", "http://127.0.0.1:9/version.txt");
  // Cancel writes nothing.
  const std::string untouched = ReadAll(settings);
  WithWindow("设置窗口", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
             [&] { Entry("系统设置...")->trigger(); });
  EXPECT_EQ(ReadAll(settings), untouched);

  bool seen = false;
  WithWindow("设置窗口", [](QWidget* w) {
    // Every control but the colour pickers (they open the colour dialog; their keys are checked below).
    In<QRadioButton>(w, "厘米单选框")->setChecked(true);
    In<QCheckBox>(w, "页面线选择框")->setChecked(true);
    In<QRadioButton>(w, "辅助线单选框4")->setChecked(true);
    In<QComboBox>(w, "辅助线类型组合框")->setCurrentIndex(4);
    In<QRadioButton>(w, "假编辑单选框")->setChecked(true);
    In<QLineEdit>(w, "撤消次数编辑框")->setText(QStringLiteral("2.7"));
    In<QCheckBox>(w, "启动时不再显示")->setChecked(true);
    In<QCheckBox>(w, "启动时不显示启动画面")->setChecked(true);
    In<QRadioButton>(w, "图链接单选框")->setChecked(true);
    In<QCheckBox>(w, "自动备份")->setChecked(false);
    In<QCheckBox>(w, "启动时新版检查")->setChecked(false);
    In<QCheckBox>(w, "显示连接字段名")->setChecked(true);
    In<QCheckBox>(w, "清空剪切板选择框")->setChecked(true);
    In<QPushButton>(w, "确认")->click();
  }, [&] { Entry("系统设置...")->trigger(); }, &seen);
  ASSERT_TRUE(seen);
  struct Key {
    const char* section;
    const char* key;
    const char* value;
  };
  const Key written[] = {
      {"unit", "show", "2"},        {"Edit", "PageLine", "1"},   {"Ssistance", "yangshi", "0"},
      {"f_xx", "Default", "5"},     {"Edit", "Always", "2"},     {"Undo", "once", "2"},
      {"Open", "newfiles", "1"},    {"Open", "Start screen", "1"}, {"Pic", "read", "1"},
      {"Save", "Auto", "0"},        {"verchk", "new", "1"},      {"dbshow", "Default", "1"},
      {"Clipboard", "Default", "1"}, {"Color", "ruler", "15133397"}, {"Color", "rulerline", "16711680"},
      {"Color", "shadow", "8421504"}, {"Color", "background", "15790320"},
      {"Color", "assistance_line", "16776960"}, {"f_xs", "Default", "8388736"},
      {"Other", "kept", "yes"},
  };
  for (const Key& k : written) EXPECT_EQ(Ini_ReadString(settings, k.section, k.key, "?"), k.value) << k.key;
  // Applied at once to the running designer.
  EXPECT_EQ(state().pageView.rulerUnit, 2);
  EXPECT_FALSE(state().pointerAfterDrawing);

  // Colours typed into the file (as another start of the window would keep
  // them), then a new start.
  Ini_WriteString(settings, "Color", "ruler", "255");
  Ini_WriteString(settings, "Color", "shadow", "65280");
  Ini_WriteString(settings, "Color", "background", "not a colour");
  Ini_WriteString(settings, "Color", "assistance_line", "16711935");
  Ini_WriteString(settings, "f_xs", "Default", "128");
  Restart();
  GlobalState& s = state();
  EXPECT_EQ(s.pageView.rulerUnit, 2);
  EXPECT_EQ(s.pageView.rulerColour, 255u);
  EXPECT_EQ(s.pageView.shadowColour, 65280u);
  EXPECT_EQ(s.pageView.canvasBackground, DesignerSettings().backgroundColour);
  EXPECT_EQ(s.canvas.assistanceLineColour, 16711935u);
  EXPECT_EQ(s.canvas.assistanceLineStyle, 0);
  EXPECT_EQ(s.pageGuideStyle, 5);
  EXPECT_EQ(s.pageGuideColour, 128u);
  EXPECT_FALSE(s.pointerAfterDrawing);
  EXPECT_TRUE(s.showBoundFieldNames);
  EXPECT_TRUE(s.clearClipboardOnNew);
  // Two undo steps: the third undo has nothing left.
  AddRectangle();
  for (int i = 0; i < 3; ++i) {
    Objects_At(TestDoc(), 1)->caption = "step" + std::to_string(i);
    UndoHistory::RecordSnapshot(TestDoc());
  }
  UndoHistory::Undo(TestDoc());
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Objects_At(TestDoc(), 1)->caption, "step0");
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Objects_At(TestDoc(), 1)->caption, "step0");

  // The window shows what the file holds; 置默认值 writes the defaults at once.
  WithWindow("设置窗口", [](QWidget* w) {
    EXPECT_TRUE(In<QRadioButton>(w, "厘米单选框")->isChecked());
    EXPECT_TRUE(In<QRadioButton>(w, "辅助线单选框4")->isChecked());
    EXPECT_EQ(In<QLineEdit>(w, "撤消次数编辑框")->text(), QStringLiteral("2"));
    EXPECT_TRUE(In<QRadioButton>(w, "图链接单选框")->isChecked());
    In<QPushButton>(w, "置默认值")->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(In<QRadioButton>(w, "毫米单选框")->isChecked());
    static_cast<QDialog*>(w)->reject();
  }, [&] { Entry("系统设置...")->trigger(); });
  EXPECT_EQ(Ini_ReadString(settings, "Clipboard", "Default", "?"), "1");
  EXPECT_EQ(Ini_ReadString(settings, "Undo", "once", "?"), "10");
  EXPECT_EQ(Ini_ReadString(settings, "unit", "show", "?"), "1");
  EXPECT_EQ(Ini_ReadString(settings, "Color", "ruler", "?"), "15133397");
  // The ruler colour on screen waits for OK or the next start.
  EXPECT_EQ(s.pageView.rulerColour, 255u);
}

TEST_F(DesignerWindowTest, SettingsThatCannotBeWrittenHoldForTheRunAndSaySoOnce) {
  test::ScriptedUi ui;
  // A folder where the settings file should be: nothing can be written.
  std::filesystem::create_directory(Paths_SettingsFile());
  // OK in the settings window twice: both take effect, one message says the
  // file cannot be written.
  for (const char* steps : {"3", "4"}) {
    bool closed = false;
    WithWindow("设置窗口", [&](QWidget* w) {
      In<QLineEdit>(w, "撤消次数编辑框")->setText(QString::fromUtf8(steps));
      In<QRadioButton>(w, "厘米单选框")->setChecked(true);
      In<QPushButton>(w, "确认")->click();
      closed = !w->isVisible();
    }, [&] { Entry("系统设置...")->trigger(); });
    EXPECT_TRUE(closed) << steps;
  }
  EXPECT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(state().pageView.rulerUnit, 2);
  // The values hold for the run: the window shows them again.
  QString shownSteps;
  bool centimetres = false;
  WithWindow("设置窗口", [&](QWidget* w) {
    shownSteps = In<QLineEdit>(w, "撤消次数编辑框")->text();
    centimetres = In<QRadioButton>(w, "厘米单选框")->isChecked();
    static_cast<QDialog*>(w)->reject();
  }, [&] { Entry("系统设置...")->trigger(); });
  EXPECT_EQ(shownSteps, QStringLiteral("4"));
  EXPECT_TRUE(centimetres);
  EXPECT_EQ(Settings_Read().undoSteps, 4);
}

// The next start opens the window at the size it had when it closed.
TEST_F(DesignerWindowTest, WindowOpensAtItsLastSize) {
  window_->resize(900, 650);
  QTest::qWait(1);
  ASSERT_TRUE(window_->close());
  EXPECT_FALSE(Ini_ReadString(Paths_SettingsFile(), "MainWindow", "Geometry", "").empty());
  Restart();
  window_->ShowAtLastPlace();
  EXPECT_EQ(window_->size(), QSize(900, 650));
}

TEST(AboutText, VersionHasAtLeastOneDecimal) {
  EXPECT_EQ(About_VersionText(6.5), "版本号: 6.5");
  EXPECT_EQ(About_VersionText(7), "版本号: 7.0");
}

TEST(SettingsValues, BadTextsTakeTheDefaults) {
  struct Case {
    const char* text;
    int undo;
  };
  for (const Case& c : {Case{"10", 10}, Case{"2.7", 2}, Case{"-5", 0}, Case{"x", 0}, Case{"100000", 999},
                        Case{"inf", 0}, Case{"nan", 0}})
    EXPECT_EQ(Settings_ParseUndoSteps(c.text), c.undo) << c.text;
  EXPECT_EQ(Settings_ParseColour("255", 7), 255u);
  for (const char* bad : {"", "red", "12a", "-1", "16777216", "0x10"}) EXPECT_EQ(Settings_ParseColour(bad, 7), 7u) << bad;
}

// A version file served by a server on 127.0.0.1 that the test runs.
class VersionServer {
 public:
  explicit VersionServer(QByteArray answer) : answer_(std::move(answer)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        socket->readAll();
        socket->write(answer_);
        socket->disconnectFromHost();
      });
    });
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/version.txt"; }

 private:
  QByteArray answer_;
  QTcpServer server_;
};

QByteArray Http(const QByteArray& body, const char* status = "200 OK") {
  return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(DesignerWindowTest, UpdateCheckAgainstALocalServer) {
  struct Case {
    const char* what;
    QByteArray answer;
    bool notice;
  };
  const QByteArray huge(64 * 1024, '9');
  const Case cases[] = {
      {"newer", Http("6.51 released with more text"), true},
      {"same", Http("6.5\n"), false},
      {"older", Http("6.4"), false},
      {"empty", Http(""), false},
      {"binary", Http(QByteArray("\x00\x01\xff\x37", 4)), false},
      {"inf", Http("inf"), false},
      {"nan", Http("nan"), false},
      {"huge", Http(huge), false},
      {"not found", Http("9.9", "404 Not Found"), false},
      {"broken", QByteArray("garbage, no HTTP at all"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedUi ui;
    VersionServer server(c.answer);
    Ini_WriteString(Paths_SettingsFile(), "Update", "url", server.Url());
    QString notice;
    bool seen = false;
    WithWindow("NewVersionWindow", [&](QWidget* w) {
      notice = In<QLabel>(w, "标签1")->text();
      static_cast<QDialog*>(w)->reject();
    }, [&] { Entry(c.notice ? "检查新版本" : "工具条_在线升级")->trigger(); }, &seen);
    EXPECT_EQ(seen, c.notice);
    if (c.notice) {
      // The first ten bytes of the file, as they are.
      EXPECT_TRUE(notice.contains(QStringLiteral("6.51 relea"))) << notice.toStdString();
      EXPECT_FALSE(notice.contains(QStringLiteral("6.51 releas")));
      EXPECT_TRUE(ui.MessagesUtf8().empty());
    } else {
      ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
      EXPECT_EQ(ui.MessagesUtf8().back(), "您使用的已经是最新版本！");
    }
  }
  // A port nobody listens on: the network message.
  test::ScriptedUi ui;
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  Ini_WriteString(Paths_SettingsFile(), "Update", "url", "http://127.0.0.1:" + std::to_string(closedPort) + "/v");
  Entry("检查新版本")->trigger();
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui.MessagesUtf8().back(), "无法连接网络，请检查网络是否正常连接！");
}

TEST(UpdateCheck, ServerThatNeverAnswersEndsWithinTheTimeLimit) {
  QTcpServer silent;
  silent.listen(QHostAddress::LocalHost, 0);
  std::string text;
  QElapsedTimer clock;
  clock.start();
  const VersionFetch result = UpdateCheck_FetchVersionText(
      "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/v", text, 300);
  EXPECT_EQ(result, VersionFetch::kUnreachable);
  EXPECT_LT(clock.elapsed(), 10000);  // its limit of 300 ms, on a busy machine; the server never answers
  EXPECT_EQ(UpdateCheck_FetchVersionText("", text), VersionFetch::kOff);
  EXPECT_EQ(UpdateCheck_FetchVersionText("file:///etc/passwd", text), VersionFetch::kFailed);
}

// 工具 > 校对条码的正确性 on a label with barcodes of every kind it checks.
TEST_F(DesignerWindowTest, CheckDigitsAreCorrectedWithOneQuestionEachAndOneUndoStep) {
  struct Bar {
    int symbology;
    const char* data;
    const char* prefix;  // nullptr: no added characters
    const char* suffix;
    const char* fixed;   // nullptr: no question
  };
  const Bar bars[] = {
      {24, "6901234567892", nullptr, nullptr, nullptr},        // right
      {24, "6901234567891", nullptr, nullptr, "6901234567892"},  // wrong 13th digit
      {24, "690123456789", nullptr, nullptr, "6901234567892"},   // 12 digits: appended
      {24, "69012345678A", nullptr, nullptr, nullptr},         // not digits: never offered
      {24, "69012", nullptr, nullptr, nullptr},                // too short: never offered
      {23, "1234567", nullptr, nullptr, "12345670"},
      {25, "03600029145", nullptr, nullptr, "036000291452"},
      {26, "042526", nullptr, nullptr, "0425261"},
      {45, "RR12345678XCN", nullptr, nullptr, "RR123456785CN"},
      {20, "690123456789", nullptr, nullptr, nullptr},        // Code 128 has no row
      {24, "0123456789", "69", "1", "6901234567892"},          // the check digit in the suffix
  };
  for (const Bar& b : bars) {
    LabelObject o;
    o.body.kind = kKindBarcode;
    o.body.points = {LabelPoint{100, 100}, LabelPoint{3000, 1500}};
    o.body.barcode().symbology = b.symbology;
    o.body.barcode().data = b.data;
    if (b.prefix) {
      o.body.barcode().addCharacters = true;
      o.body.barcode().prefix = b.prefix;
      o.body.barcode().suffix = b.suffix;
    }
    TestDoc().labelObjects.Append(o);
  }
  UndoHistory::ResetHistoryClean(TestDoc());
  test::ScriptedUi ui;
  int questions = 0;
  for (const Bar& b : bars) questions += b.fixed != nullptr;
  for (int i = 0; i < questions; ++i) ui.AnswerMessage(kIdYes);
  Entry("校对条码的正确性")->trigger();
  EXPECT_EQ(int(ui.MessagesUtf8().size()), questions);
  EXPECT_NE(ui.MessagesUtf8().front().find("校验码不正确，应该等于2，请问是否修正？"), std::string::npos);
  for (int i = 0; i < int(std::size(bars)); ++i) {
    const BarcodeSettings& s = Objects_At(TestDoc(), i + 1)->body.barcode();
    const std::string full = s.addCharacters ? s.prefix + s.data + s.suffix : s.data;
    EXPECT_EQ(full, bars[i].fixed ? bars[i].fixed : bars[i].data) << i;
  }
  // The split keeps the prefix and suffix lengths.
  EXPECT_EQ(Objects_At(TestDoc(), 11)->body.barcode().suffix, "2");
  EXPECT_EQ(Objects_At(TestDoc(), 11)->body.barcode().prefix, "69");
  // One undo step takes every correction back.
  UndoHistory::Undo(TestDoc());
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.barcode().data, "6901234567891");
  EXPECT_EQ(Objects_At(TestDoc(), 6)->body.barcode().data, "1234567");
  // No at the first question stops the run without a further message or an undo step.
  const int step = TestDoc().undo.snapshotPosition;
  test::ScriptedUi no;
  no.AnswerMessage(kIdNo);
  Entry("校对条码的正确性")->trigger();
  EXPECT_EQ(no.MessagesUtf8().size(), 1u);
  EXPECT_EQ(Objects_At(TestDoc(), 3)->body.barcode().data, "690123456789");
  EXPECT_EQ(TestDoc().undo.snapshotPosition, step);
}

// A password-locked or a hidden barcode is neither asked about nor corrected;
// the one the operator may edit is, as one undo step.
TEST_F(DesignerWindowTest, CheckDigitsLeaveGuardedBarcodesAlone) {
  const auto bar = [](bool locked, bool hidden) {
    LabelObject o;
    o.body.kind = kKindBarcode;
    o.body.points = {LabelPoint{100, 100}, LabelPoint{3000, 1500}};
    o.body.barcode().symbology = 24;
    o.body.barcode().data = "6901234567891";  // the 13th digit should be 2
    o.locked = locked;
    if (locked) o.lockPassword = "hash";
    o.hidden = hidden;
    return o;
  };
  TestDoc().labelObjects.Append(bar(true, false));
  TestDoc().labelObjects.Append(bar(false, true));
  TestDoc().labelObjects.Append(bar(false, false));
  UndoHistory::ResetHistoryClean(TestDoc());
  const int step = TestDoc().undo.snapshotPosition;
  test::ScriptedUi ui;
  ui.AnswerMessage(kIdYes);
  Entry("校对条码的正确性")->trigger();
  EXPECT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.barcode().data, "6901234567891");
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.barcode().data, "6901234567891");
  EXPECT_EQ(Objects_At(TestDoc(), 3)->body.barcode().data, "6901234567892");
  EXPECT_EQ(TestDoc().undo.snapshotPosition, step + 1);
}

// The tip a tool's help event shows: its text where the mouse rests inside
// the area the tool had when it was added, nothing outside it or for an
// empty text; a balloon tip wraps its lines at its width.
TEST(TooltipWrapper, ShowsTheToolsTextInsideItsArea) {
  QWidget tool;
  tool.resize(40, 20);
  tool.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  auto rest = [&](QPoint at) {
    QToolTip::hideText();  // a tip goes after a short fade
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 60000));
    QHelpEvent help(QEvent::ToolTip, at, tool.mapToGlobal(at));
    QApplication::sendEvent(&tool, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  {
    Tooltip plain;
    ASSERT_TRUE(plain.Create(false, false));
    ASSERT_TRUE(plain.AddTool(&tool, QStringLiteral("红色")));
    EXPECT_EQ(rest(QPoint(10, 10)), QStringLiteral("红色"));
    tool.resize(80, 20);  // the area stays the one the tool had when added
    EXPECT_EQ(rest(QPoint(60, 10)), QString());
  }
  Tooltip balloon;
  ASSERT_TRUE(balloon.Create(true, true));
  ASSERT_TRUE(balloon.AddTool(&tool, QStringLiteral("第一行\n第二行")));
  const QString shown = rest(QPoint(10, 10));
  EXPECT_TRUE(shown.contains(QStringLiteral("width=\"1024\""))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("第一行<br>第二行"))) << shown.toStdString();
  QToolTip::hideText();
}

}  // namespace
}  // namespace kv
