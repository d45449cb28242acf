// The main window's commands through its menus, toolbars and shortcuts:
// every entry once against a loaded label, the login lock over every editing
// path, the settings window written and applied after a restart, the update
// check against a local server, and the check-digit verification.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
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
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "designer_core/check_digits.h"
#include "designer/design_canvas.h"
#include "designer_core/document_commands.h"
#include "designer_core/login.h"
#include "designer_core/settings.h"
#include "designer/tooltip.h"
#include "designer/update_check.h"
#include "editing/clipboard.h"
#include "editing/edit_commands.h"
#include "interaction/selection.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "qt_ui/qt_ui_service.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

// Closes every modal window that opens (Escape, as a user would), after
// handing it to the test's handler; records the first one's name.
class ModalWatcher {
 public:
  ModalWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == handled_) return;
      handled_ = modal;
      if (opened_.isEmpty()) opened_ = modal->objectName();
      if (handler_ && handler_(modal)) return;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    timer_.start(5);
  }
  // Return true when the handler closed (or will close) the window itself.
  void Handle(std::function<bool(QWidget*)> handler) { handler_ = std::move(handler); }
  QString Take() {
    QString name = opened_;
    opened_.clear();
    handled_ = nullptr;
    return name;
  }

 private:
  QTimer timer_;
  QString opened_;
  QPointer<QWidget> handled_;
  std::function<bool(QWidget*)> handler_;
};

class CommandsTest : public test::WindowTest {
 protected:
  // A label of a rectangle and an EAN-13 barcode without its check digit, saved and opened.
  void LoadLabel() {
    Label_NewFromIniDefaults(TestDoc());
    LabelObject rect;
    rect.body.kind = kKindRectangle;
    rect.caption = "rect";
    rect.body.points = {LabelPoint{300, 300}, LabelPoint{2500, 1500}};
    TestDoc().labelObjects.Append(rect);
    LabelObject bar;
    bar.body.kind = kKindBarcode;
    bar.caption = "bar";
    bar.body.points = {LabelPoint{300, 2000}, LabelPoint{4000, 3500}};
    bar.body.barcode().symbology = 24;
    bar.body.barcode().data = "690123456789";
    bar.body.barcode().options.narrowModule = 8;
    bar.body.barcode().options.ratio = 2;
    TestDoc().labelObjects.Append(bar);
    labelPath_ = dir_.File("commands.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), labelPath_), 1);
    Document_OpenFromCommandLine(TestDoc(), labelPath_);
    ASSERT_TRUE(TestDoc().labelOpen);
    ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  }

  // The command of a menu entry or toolbar button, found where a user finds it.
  QAction* Command(const QString& name) {
    for (QAction* top : window_->menuBar()->actions()) {
      if (!top->menu()) continue;
      for (QAction* a : top->menu()->actions()) {
        if (a->objectName() == name) return a;
      }
    }
    for (QToolBar* bar : window_->findChildren<QToolBar*>()) {
      for (QAction* a : bar->actions()) {
        if (a->objectName() == name) return a;
      }
    }
    return nullptr;
  }
  QAction* Menu(const char* text) {
    for (QAction* top : window_->menuBar()->actions()) {
      if (top->text() == QString::fromUtf8(text)) return top;
    }
    return nullptr;
  }
  void Select(int index) {
    LabelEditor::ClearSelection(TestDoc());
    TestDoc().currentObjectIndex = index;
  }
  LabelObject& Object(int index) { return *Objects_At(TestDoc(), index); }
  std::string LastMessage(const test::ScriptedUi& ui) {
    const auto messages = ui.MessagesUtf8();
    return messages.empty() ? std::string() : messages.back();
  }

  std::string labelPath_;
};

// One row per command: what it needs first and what shows that it ran.
struct CommandRow {
  const char* name;
  std::function<void()> before;  // may be empty
  const char* window;            // the modal window it opens, or nullptr
  const char* message;           // a text of its last message, or nullptr
  std::function<bool()> check;   // may be empty
};

TEST_F(CommandsTest, EveryMenuAndToolbarCommandRunsOnALoadedLabel) {
  LoadLabel();
  test::ScriptedUi ui;
  ModalWatcher modals;
  bool exited = false;
  Document_Hooks().exitProgram = [&] { exited = true; };
  Ini_WriteString(Paths_SettingsFile(), "Tools", "calculator", dir_.File("no-such-calculator"));
  double zoom = 0;
  const auto count = [] { return TestDoc().labelObjects.Count(); };
  const auto selectAll = [] { Edit_SelectAll(TestDoc()); };
  const auto undoAll = [this] {
    Edit_Undo(TestDoc());
    Select(0);
  };
  const auto current = [this](int i) { return [this, i] { Select(i); }; };
  const auto zoomNow = [&] { zoom = TestDoc().viewZoom; };
  // Zoomed in well past the fit first, so that the fit has something to do.
  const auto zoomInFar = [&] {
    for (int i = 0; i < 4; ++i) Command(QStringLiteral("放大"))->trigger();
    zoom = TestDoc().viewZoom;
  };
  // The zoom came down and the whole label is in the canvas's view.
  const auto fitsWindow = [&] {
    const QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    const double pxPerMm = TestDoc().viewZoom * 96 / 25.4;
    return TestDoc().viewZoom < zoom && TestDoc().labelPage.width * pxPerMm <= canvas->width() &&
           TestDoc().labelPage.height * pxPerMm <= canvas->height();
  };
  // A copy of the label elsewhere, for the open commands to open.
  const std::string other = dir_.File("other.kvz");
  std::filesystem::copy_file(labelPath_, other);
  const auto hiddenThenShown = [this](const char* part, const char* entry) {
    return [this, part, entry] {
      QWidget* w = window_->findChild<QWidget*>(QString::fromUtf8(part));
      const bool hidden = !w->isVisible() || w->width() == 0 || w->height() == 0;
      Command(QString::fromUtf8(entry))->trigger();
      return hidden && w->isVisible();
    };
  };
  const std::vector<CommandRow> rows = {
      // 编辑
      {"全选(&A)", {}, nullptr, nullptr, [&] { return TestDoc().selectedObjects.Count() == 2; }},
      {"复制(&C)", selectAll, nullptr, nullptr, [&] { return LabelEditor::ClipboardHasContent() && count() == 2; }},
      {"粘贴(&V)", {}, nullptr, nullptr, [&] { return count() == 4; }},
      {"撤消(&U)", {}, nullptr, nullptr, [&] { return count() == 2; }},
      {"重做(&R)", {}, nullptr, nullptr, [&] { return count() == 4; }},
      {"再制(&D)", [&] { undoAll(); Edit_SelectAll(TestDoc()); }, nullptr, nullptr, [&] { return count() == 4; }},
      {"剪切(&X)", [&] { undoAll(); Edit_SelectAll(TestDoc()); }, nullptr, nullptr, [&] { return count() == 0; }},
      {"删除...", [&] { undoAll(); Select(1); }, nullptr, nullptr,
       [&] { return count() == 1 && Object(1).body.kind == kKindBarcode; }},
      {"反选(&E)", [&] { undoAll(); Select(1); }, nullptr, nullptr,
       [&] { return TestDoc().selectedObjects.Count() == 1 && *TestDoc().selectedObjects.At(1) == 2; }},
      {"清空剪贴板(&M)", {}, nullptr, "清空剪贴板完毕！", [&] { return !LabelEditor::ClipboardHasContent(); }},
      // 查看
      {"画图工具条", {}, nullptr, nullptr, hiddenThenShown("画图工具条组件", "画图工具条")},
      {"对齐工具条", {}, nullptr, nullptr, hiddenThenShown("对齐工具条组件", "对齐工具条")},
      {"状态条", {}, nullptr, nullptr, hiddenThenShown("状态条组件", "状态条")},
      {"属性栏", {}, nullptr, nullptr, [&] {
         Command("属性栏")->trigger();
         return Command("属性栏")->isChecked();
       }},
      {"放大", zoomNow, nullptr, nullptr, [&] { return TestDoc().viewZoom > zoom; }},
      {"缩小", zoomNow, nullptr, nullptr, [&] { return TestDoc().viewZoom < zoom; }},
      {"页面适合窗口", zoomInFar, nullptr, nullptr, fitsWindow},
      {"实际大小...", {}, nullptr, nullptr, [&] { return TestDoc().viewZoom == 1.0; }},
      // 图层
      {"设置图层别名", current(2), "设置图层别名", nullptr, {}},
      {"移到最上层", current(1), nullptr, nullptr, [&] { return Object(2).caption == "rect"; }},
      {"移到最下层", current(2), nullptr, nullptr, [&] { return Object(1).caption == "rect"; }},
      {"下移一层", current(2), nullptr, nullptr, [&] { return Object(2).caption == "rect"; }},
      {"上移一层", current(1), nullptr, nullptr, [&] { return Object(1).caption == "rect"; }},
      {"隐藏", current(2), nullptr, nullptr, [&] { return Object(2).hidden; }},
      {"可见", current(2), nullptr, nullptr, [&] { return !Object(2).hidden; }},
      {"锁定", current(2), nullptr, nullptr, [&] { return Object(2).locked; }},
      {"解除锁定", current(2), nullptr, nullptr, [&] { return !Object(2).locked; }},
      {"密码锁定", current(2), nullptr, nullptr, [&] { return !Object(2).locked; }},  // the password was cancelled
      {"不打印", current(2), nullptr, nullptr, [&] { return Object(2).noPrint == 1; }},
      {"可打印", current(2), nullptr, nullptr, [&] { return Object(2).noPrint == 0; }},
      // 打印
      {"标签走纸", {}, nullptr, "没有找到打印机！", {}},
      {"打印设置(&U)", {}, "打印设置", nullptr, {}},
      {"打印预览(&V)", {}, "打印预览", nullptr, {}},
      {"打印", {}, "打印页码设置", nullptr, {}},
      {"打印到图片", {}, "打印标签图片设置", nullptr, {}},
      // 工具
      {"条码批量编制", {}, "条码批量编制:", nullptr, {}},
      {"校对条码的正确性", [&] { ui.AnswerMessage(kIdYes); }, nullptr, "校验码不正确，应该等于",
       [&] { return Object(2).body.barcode().data.size() == 13; }},
      {"刷新所有连接", {}, nullptr, "刷新完毕！", {}},
      {"导出选中条码图片", [&] { Select(2); ui.AnswerFile(dir_.File("bar.bmp")); }, nullptr, "条码图片导出成功！",
       [&] { return File_IsRegular(dir_.File("bar.bmp")); }},
      {"设置接口变量", {}, "设置接口变量", nullptr, {}},
      {"计算器", {}, nullptr, "无法启动计算器", {}},
      {"系统设置...", {}, "设置窗口", nullptr, {}},
      {"登录密码设置", {}, "密码设置窗口", nullptr, {}},
      // With a login password stored the designer starts locked; 登录... with
      // the right password unlocks it and is then not offered again.
      {"登录...",
       [&] {
         std::string password = "pw";
         ASSERT_TRUE(Login_SetPassword(password));
         window_->Login_CheckAtStart();
         ASSERT_TRUE(window_->Locked());
         ASSERT_TRUE(Command("登录...")->isEnabled());
         ui.AnswerInput("pw");
       },
       nullptr, nullptr, [&] { return !window_->Locked() && !Command("登录...")->isEnabled(); }},
      // 帮助
      {"帮助教程", {}, nullptr, "帮助文件不存在", {}},
      {"关于 Korvant", {}, "AboutWindow", nullptr, {}},
      {"检查新版本", {}, nullptr, "检查新版本未开启", {}},
      // The standard toolbar.
      {"工具条_新建", {}, "新建标签", nullptr, {}},
      {"工具条_打开", [&] { ui.AnswerFile(other); }, nullptr, nullptr, [&] { return TestDoc().labelFilePath == other; }},
      {"工具条_保存", [&] { TestDoc().labelModified = true; }, nullptr, nullptr, [&] { return !TestDoc().labelModified; }},
      {"工具条_剪切", [&] { Edit_SelectAll(TestDoc()); }, nullptr, nullptr, [&] { return count() == 0; }},
      {"工具条_撤消", {}, nullptr, nullptr, [&] { return count() == 2; }},
      {"工具条_重做", {}, nullptr, nullptr, [&] { return count() == 0; }},
      {"工具条_粘贴", {}, nullptr, nullptr, [&] { return count() == 2; }},
      {"工具条_复制", selectAll, nullptr, nullptr, [&] { return LabelEditor::ClipboardHasContent() != 0; }},
      {"工具条_再制", selectAll, nullptr, nullptr, [&] { return count() == 4; }},
      {"工具条_放大", zoomNow, nullptr, nullptr, [&] { return TestDoc().viewZoom > zoom; }},
      {"工具条_缩小", zoomNow, nullptr, nullptr, [&] { return TestDoc().viewZoom < zoom; }},
      {"工具条_页面适合窗口", zoomInFar, nullptr, nullptr, fitsWindow},
      {"工具条_实际大小", {}, nullptr, nullptr, [&] { return TestDoc().viewZoom == 1.0; }},
      {"工具条_区域放大", {}, nullptr, nullptr, [&] { return state().canvas.zoomBoxMode; }},
      {"工具条_打印设置", {}, "打印设置", nullptr, {}},
      {"工具条_打印预览", {}, "打印预览", nullptr, {}},
      {"工具条_条码批量编制", {}, "条码批量编制:", nullptr, {}},
      {"IMEI按钮", {}, "手机IMEI批量生成工具", nullptr, {}},
      {"工具条_系统设置", {}, "设置窗口", nullptr, {}},
      {"工具条_帮助教程", {}, nullptr, "帮助文件不存在", {}},
      {"工具条_在线升级", {}, nullptr, "检查新版本未开启", {}},
      // Last: the document's own end.
      {"另存为...", [&] { ui.AnswerFile(dir_.File("saved-as.kvz")); }, nullptr, nullptr,
       [&] { return File_IsRegular(dir_.File("saved-as.kvz")); }},
      {"保存(&S)", [&] { TestDoc().labelModified = true; }, nullptr, nullptr, [&] { return !TestDoc().labelModified; }},
      {"标签属性", {}, "标签属性", nullptr, {}},
      {"新建(&N)", {}, "新建标签", nullptr, {}},
      {"打开(&O)", [&] { ui.AnswerFile(labelPath_); }, nullptr, nullptr,
       [&] { return TestDoc().labelOpen && TestDoc().labelFilePath == labelPath_; }},
      {"关闭(&C)", {}, nullptr, nullptr, [&] { return !TestDoc().labelOpen; }},
      {"退出(&Q)", {}, nullptr, nullptr, [&] { return exited; }},
  };
  // Every visible entry of the menus and every button of the standard toolbar has a row.
  QStringList names;
  for (const CommandRow& r : rows) names << QString::fromUtf8(r.name);
  for (QAction* top : window_->menuBar()->actions()) {
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator() || a->menu() || !a->isVisible() || a->objectName().startsWith(QStringLiteral("Recent")))
        continue;
      EXPECT_TRUE(names.contains(a->objectName())) << a->objectName().toStdString();
    }
  }
  for (QToolBar* bar : window_->findChild<QWidget*>(QStringLiteral("标准工具条组件"))->findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      if (a->objectName() != QStringLiteral("工具条_打印")) {
        EXPECT_TRUE(names.contains(a->objectName())) << a->objectName().toStdString();
      }
    }
  }
  for (const CommandRow& r : rows) {
    SCOPED_TRACE(r.name);
    QAction* a = Command(QString::fromUtf8(r.name));
    ASSERT_NE(a, nullptr);
    if (r.before) r.before();
    const std::size_t asked = ui.asked().size();
    modals.Take();
    a->trigger();
    QTest::qWait(1);
    EXPECT_EQ(modals.Take(), r.window ? QString::fromUtf8(r.window) : QString());
    if (r.message) {
      ASSERT_GT(ui.asked().size(), asked);
      EXPECT_NE(LastMessage(ui).find(r.message), std::string::npos) << LastMessage(ui);
    }
    if (r.check) { EXPECT_TRUE(r.check()); }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The toolbar's 打印 prints at once, without the page-range window; the
// layer list picks an object and then the label page.
TEST_F(CommandsTest, ToolbarPrintAndTheLayerList) {
  LoadLabel();
  test::ScriptedUi ui;
  ModalWatcher modals;
  Command(QStringLiteral("工具条_打印"))->trigger();
  EXPECT_NE(modals.Take(), QStringLiteral("打印页码设置"));
  auto* layers = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  ASSERT_EQ(layers->count(), 3);
  // The top entry is the last object in drawing order.
  QMetaObject::invokeMethod(layers, "activated", Q_ARG(int, 0));
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  QMetaObject::invokeMethod(layers, "activated", Q_ARG(int, 2));
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
}

// The menu bar holds what a new user expects, with its keys.
TEST_F(CommandsTest, MenusHoldTheirEntriesAndKeys) {
  struct Key {
    const char* entry;
    QKeySequence key;
  };
  const Key keys[] = {
      {"新建(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},      {"标签属性", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"退出(&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q)},      {"放大", QKeySequence(Qt::Key_F2)},
      {"缩小", QKeySequence(Qt::Key_F3)},                    {"页面适合窗口", QKeySequence(Qt::Key_F4)},
      {"实际大小...", QKeySequence(Qt::Key_F5)},             {"标签走纸", QKeySequence(Qt::Key_F6)},
      {"打印设置(&U)", QKeySequence(Qt::CTRL | Qt::Key_U)},  {"打印", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"设置图层别名", QKeySequence(Qt::Key_F10)},           {"隐藏", QKeySequence(Qt::Key_F7)},
      {"可见", QKeySequence(Qt::CTRL | Qt::Key_F7)},         {"密码锁定", QKeySequence(Qt::SHIFT | Qt::Key_F8)},
      {"导出选中条码图片", QKeySequence(Qt::CTRL | Qt::Key_E)}, {"设置接口变量", QKeySequence(Qt::Key_F9)},
      {"系统设置...", QKeySequence(Qt::CTRL | Qt::Key_K)},   {"帮助教程", QKeySequence(Qt::Key_F1)},
  };
  for (const Key& k : keys) {
    QAction* a = Command(QString::fromUtf8(k.entry));
    ASSERT_NE(a, nullptr) << k.entry;
    EXPECT_EQ(a->shortcut(), k.key) << k.entry;
  }
  QStringList tops;
  for (QAction* top : window_->menuBar()->actions()) tops << top->text();
  EXPECT_EQ(tops, (QStringList{" 标签(&F) ", " 编辑(&E) ", " 查看(&V) ", " 图层(&L) ", " 打印(&P) ", " 工具(&T) ",
                               " 帮助(&H) "}));
  // One group of fifteen drawing buttons (the table hidden), one down.
  auto* draw = window_->findChild<QToolBar*>(QStringLiteral("画图工具条组件"));
  int buttons = 0, down = 0;
  for (QAction* a : draw->actions()) {
    if (!a->isCheckable()) continue;
    ++buttons;
    down += a->isChecked();
  }
  EXPECT_EQ(buttons, 15);
  EXPECT_EQ(down, 1);
}

// File filters that already name their patterns keep them once.
TEST(QtUiFilters, PatternsNamedInTheDescriptionAreNotRepeated) {
  EXPECT_EQ(QtUi_FilterToQt(test::Gbk("标签文件(*.kvz)|*.kvz")), QStringLiteral("标签文件(*.kvz)"));
  EXPECT_EQ(QtUi_FilterToQt(test::Gbk("BMP位图|*.bmp|全部|*.a;*.b")), QStringLiteral("BMP位图 (*.bmp);;全部 (*.a *.b)"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// At 1280 x 800 every toolbar button shows whole: nothing behind an
// overflow arrow, no label narrower than its text.
TEST_F(CommandsTest, EveryToolbarButtonShowsWholeAt1280By800) {
  window_->resize(1280, 800);
  window_->Relayout();
  QTest::qWait(1);
  int seen = 0;
  QList<QToolBar*> bars = window_->findChild<QWidget*>(QStringLiteral("标准工具条组件"))->findChildren<QToolBar*>();
  bars += window_->findChild<QWidget*>(QStringLiteral("对齐工具条组件"))->findChildren<QToolBar*>();
  bars << window_->findChild<QToolBar*>(QStringLiteral("画图工具条组件"));
  for (QToolBar* bar : bars) {
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      QWidget* button = bar->widgetForAction(a);
      if (!qobject_cast<QToolButton*>(button)) continue;  // the boxes and lists have their own widths
      ASSERT_NE(button, nullptr) << a->objectName().toStdString();
      SCOPED_TRACE(a->objectName().toStdString());
      EXPECT_TRUE(button->isVisible());
      const QRect inWindow(button->mapTo(window_.get(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(window_->rect().contains(inWindow));
      EXPECT_GE(button->width(), button->sizeHint().width());
      ++seen;
    }
  }
  EXPECT_GE(seen, 55);
}

}  // namespace
}  // namespace kv
