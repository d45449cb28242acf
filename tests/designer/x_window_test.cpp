// The main window under a real X server and window manager, driven with
// real X events (xdotool's XTEST clicks and keys) as a user drives it:
// what the offscreen platform cannot show (the window system's own focus,
// keys typed as keysyms, the picture on the screen). Run by
// x_window_test.sh, which starts the server at each screen size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/main_window.h"
#include "designer/program.h"
#include "designer_core/page_view.h"
#include "designer_core/start_up.h"
#include "model/global_state.h"
#include "model/label_document.h"
#include "model/label_object.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "qt_ui/qt_ui_service.h"
#include "platform/text.h"
#include "test_support.h"

namespace kv {
namespace {

// Long enough for the busiest machine; a condition met ends the wait at once.
constexpr int kWaitMs = 60000;

// Counts the key presses that reach the application from the X server,
// each once, whichever widget, shortcut or closed window Qt then hands it
// to; and the button releases Qt hands to a window (the pointer's events
// come through the X input extension, one window event each).
class EventCounter : public QObject, public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    // An X event's first byte is its type (the top bit: sent by a client).
    constexpr std::uint8_t kKeyPress = 2;
    if ((*static_cast<const std::uint8_t*>(message) & 0x7f) == kKeyPress) ++keyPresses;
    return false;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow*>(watched)) ++releases;
    return false;
  }
  int releases = 0;
  int keyPresses = 0;
};

// Until the X events counted have been handled too: Qt reads an event and
// hands it on in later turns of the loop.
bool CountReached(const std::function<bool()>& reached) {
  if (!QTest::qWaitFor(reached, kWaitMs)) return false;
  QTest::qWait(20);
  return true;
}

class XWindowTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not on an X server";
    qApp->installNativeEventFilter(&counter_);
    qApp->installEventFilter(&counter_);
    // As the program's start-up makes and shows it.
    window_ = Program_MakeDesigner();
    test::TestDoc_Use(&window_->Document());
    // Real dialogs on a real screen, as the program's start-up has there.
    ui_ = std::make_unique<QtUiService>();
    ui_->SetParent(window_.get());
    Ui_SetService(ui_.get());
    MainWindow_LoadViewSettings(TestDoc());
    window_->ShowAtLastPlace();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), kWaitMs));
    Label_NewFromIniDefaults(TestDoc());
    PageView_Window().Redraw();
    canvas_ = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    ASSERT_NE(canvas_, nullptr);
    // The window manager has placed and sized it: the layout is settled.
    QTest::qWait(200);
  }
  void TearDown() override {
    qApp->removeNativeEventFilter(&counter_);
    qApp->removeEventFilter(&counter_);
    Ui_SetService(nullptr);
    test::TestDoc_Use(nullptr);
    window_.reset();
    ui_.reset();
    StateTest::TearDown();
  }

  // Runs xdotool with args while the application goes on taking its events.
  static void Xdo(const QStringList& args) {
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdo.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdo.state() == QProcess::NotRunning; }, kWaitMs));
    ASSERT_EQ(xdo.exitCode(), 0) << xdo.readAllStandardError().toStdString();
  }
  // A real click at a point of widget w, returned once the application has
  // taken the release.
  void ClickAt(QWidget* w, QPoint local) {
    const QPoint p = w->mapToGlobal(local);
    const int before = counter_.releases;
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(CountReached([&] { return counter_.releases > before; })) << "the click never came";
  }
  void Click(QWidget* w) { ClickAt(w, w->rect().center()); }
  // Text typed as X keysyms (a character the keyboard has no key for is
  // given a spare keycode for the time it is typed), returned once the
  // application has taken each key's press.
  void Type(const QString& text) {
    const int before = counter_.keyPresses;
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    ASSERT_TRUE(CountReached([&] { return counter_.keyPresses >= before + int(text.size()); }))
        << "the keys never came";
  }
  void Keys(const QString& keys) {
    const int before = counter_.keyPresses;
    Xdo({QStringLiteral("key"), keys});
    ASSERT_TRUE(CountReached([&] { return counter_.keyPresses > before; })) << "the key never came";
  }
  // The tool button of the drawing tool bar for tool number n, clicked.
  void Tool(int n) {
    QAction* a = window_->findChild<QAction*>(QStringLiteral("画图工具条_%1").arg(n));
    ASSERT_NE(a, nullptr);
    QWidget* button = nullptr;
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
      if (QWidget* w = bar->widgetForAction(a)) button = w;
    ASSERT_NE(button, nullptr);
    Click(button);
  }
  template <class W>
  W* Find(const char* name) {
    W* w = window_->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The tool bar button of the action named name.
  QWidget* ToolbarButton(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    EXPECT_NE(a, nullptr) << name;
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
      if (QWidget* w = a ? bar->widgetForAction(a) : nullptr) return w;
    ADD_FAILURE() << "no tool bar button for " << name;
    return nullptr;
  }
  // The menu of the menu bar named menuName opened with a click, and its
  // entry named itemName clicked.
  void MenuEntry(const char* menuName, const char* itemName) {
    auto* menu = Find<QMenu>(menuName);
    QAction* item = window_->findChild<QAction*>(QString::fromUtf8(itemName));
    ASSERT_TRUE(menu && item) << itemName;
    QMenuBar* bar = window_->menuBar();
    ClickAt(bar, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && !menu->actionGeometry(item).isEmpty(); }, kWaitMs));
    QTest::qWait(100);  // the menu's own opening
    ClickAt(menu, menu->actionGeometry(item).center());
  }
  // Runs handler in the first file dialog that start opens; a message box
  // is answered and kept in messages.
  void InFileDialog(const std::function<void(QFileDialog*)>& handler, const std::function<void()>& start,
                    std::vector<QString>& messages) {
    bool handled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal); files && !handled) {
        handled = true;
        ASSERT_TRUE(QTest::qWaitForWindowActive(files, kWaitMs));
        handler(files);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text());
        box->accept();
      }
    });
    poll.start(20);
    start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled && !QApplication::activeModalWidget(); }, kWaitMs))
        << "no file dialog, or one left open";
    poll.stop();
  }
  // What the screen shows of widget w, read back from the X server.
  static QImage OnScreen(QWidget* w) {
    const QPoint at = w->mapToGlobal(QPoint());
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
  }
  // The whole screen into the folder KV_SCREENSHOT_DIR names.
  static void Screenshot(const QString& name) {
    const char* dir = std::getenv("KV_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png"))});
  }

  std::unique_ptr<QtUiService> ui_;
  std::unique_ptr<MainWindow> window_;
  QWidget* canvas_ = nullptr;
  EventCounter counter_;
};

// The dark pixels and the selection handles' green of a picture.
struct MarksAndInk {
  QRect marks, ink;
};
MarksAndInk FindMarksAndInk(const QImage& shown) {
  MarksAndInk found;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() < 40 && c.blue() < 40 && c.green() > 100) found.marks |= QRect(x, y, 1, 1);
      else if (c.red() < 70 && c.green() < 70 && c.blue() < 70) found.ink |= QRect(x, y, 1, 1);
    }
  return found;
}

// The selection handles enclose the symbol the screen shows after each
// step a user takes with real clicks: an EAN-13 placed, its add-on ticked,
// reselected; a PDF417 placed.
TEST_F(XWindowTest, HandlesEncloseTheSymbolOnTheScreen) {
  auto* symbology = Find<QComboBox>("条码类型组合框");
  auto* addOn = Find<QAbstractButton>("条码附加码选择框");
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const QPoint place = canvas_->rect().center();
  const Step steps[] = {
      {"linear_placed", [&] { Tool(1); ClickAt(canvas_, place); }},
      {"ean13_chosen", [&] {
         Click(symbology);
         Keys(QStringLiteral("Home"));
         Keys(QStringLiteral("Return"));
         ASSERT_TRUE(QTest::qWaitFor([&] { return symbology->currentIndex() == 0; }, kWaitMs));
       }},
      {"addon_ticked", [&] { Click(addOn); }},
      {"reselected", [&] { ClickAt(canvas_, QPoint(5, 5)); ClickAt(canvas_, place); }},
      {"pdf417_placed", [&] {
         Keys(QStringLiteral("Delete"));  // the EAN-13 goes: one symbol on the canvas at a time
         ASSERT_TRUE(QTest::qWaitFor([&] { return TestDoc().labelObjects.Count() == 0; }, kWaitMs));
         Tool(2);
         ClickAt(canvas_, place);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    if (HasFatalFailure()) return;
    // The canvas repaints within the turns of the loop that follow.
    QTest::qWait(300);
    Screenshot(QStringLiteral("handles_%1").arg(QString::fromUtf8(step.name)));
    const LabelObject* o = TestDoc().currentObjectIndex > 0 ? Objects_At(TestDoc(), TestDoc().currentObjectIndex) : nullptr;
    ASSERT_NE(o, nullptr);
    QImage shown = OnScreen(canvas_);
    const MarksAndInk found = FindMarksAndInk(shown);
    ASSERT_FALSE(found.ink.isEmpty());
    ASSERT_FALSE(found.marks.isEmpty());
    EXPECT_TRUE(found.marks.contains(found.ink)) << "handles " << found.marks.x() << "," << found.marks.y() << " "
                                                 << found.marks.width() << "x" << found.marks.height() << ", ink "
                                                 << found.ink.x() << "," << found.ink.y() << " " << found.ink.width() << "x"
                                                 << found.ink.height();
  }
}

// A name typed without ".kvz" in the save dialog, reached by the tool bar,
// the menu and the key, saves a label file with the extension; the name
// typed again without it in the open dialog opens that label.
TEST_F(XWindowTest, ANameTypedWithoutItsExtensionSavesALabelThatOpensAgain) {
  test::TempDir out;
  std::vector<QString> messages;
  // The name typed as X keys, checked in the dialog's name box before
  // Return: a busy machine's X server can lose a key (a path's leading
  // slash was seen lost), which is the tool's fault, not the dialog's.
  const auto typeName = [&](const std::string& path) {
    return [this, path](QFileDialog* dialog) {
      const QString name = QString::fromStdString(path);
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      for (int tries = 0; tries < 3; ++tries) {
        edit->clear();
        Type(name);
        if (QTest::qWaitFor([&] { return edit->text() == name; }, 5000)) break;
      }
      ASSERT_EQ(edit->text().toStdString(), path);
      Keys(QStringLiteral("Return"));
    };
  };
  struct Route {
    const char* name;
    std::function<void()> start;
  };
  const Route routes[] = {
      {"toolbar", [&] { Click(ToolbarButton("工具条_保存")); }},
      {"menu", [&] { MenuEntry("标签菜单", "另存为..."); }},
      {"key", [&] { Keys(QStringLiteral("ctrl+s")); }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    Label_NewFromIniDefaults(TestDoc());
    const std::string bare = out.File(std::string("bare_") + route.name);
    InFileDialog(typeName(bare), route.start, messages);
    if (std::string(route.name) == "toolbar") Screenshot(QStringLiteral("saved_bare"));
    EXPECT_TRUE(File_IsRegular(bare + ".kvz"));
    EXPECT_FALSE(File_IsRegular(bare));
    EXPECT_EQ(TestDoc().labelFilePath, bare + ".kvz");
  }
  Label_NewFromIniDefaults(TestDoc());
  // In the open dialog the user is in the label's folder and types its bare name.
  const auto openBare = [&](QFileDialog* dialog) {
    dialog->setDirectory(QFileInfo(QString::fromStdString(out.File("bare_key"))).absolutePath());
    typeName("bare_key")(dialog);
  };
  InFileDialog(openBare, [&] { Keys(QStringLiteral("ctrl+o")); }, messages);
  EXPECT_EQ(TestDoc().labelFilePath, out.File("bare_key.kvz"));
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

// Chinese typed into the 2-D data box as X keysyms, then a click on a
// box of the position bar and keys typed a moment later, as a user types
// on: the keys go to the box clicked, and the data box keeps the Chinese.
TEST_F(XWindowTest, AfterChineseKeysymsAClickTakesTheNextKeysElsewhere) {
  Tool(2);
  ClickAt(canvas_, canvas_->rect().center());
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  auto* data = Find<QPlainTextEdit>("二维_条码数字编辑框");
  ASSERT_NE(data, nullptr);
  const char* boxes[] = {"状左边框", "状顶边框", "状左边框", "状顶边框"};
  int round = 0;
  for (const char* name : boxes) {
    SCOPED_TRACE(name);
    auto* box = Find<QLineEdit>(name);
    ASSERT_NE(box, nullptr);
    ClickAt(data->viewport(), QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == data; }, kWaitMs));
    Keys(QStringLiteral("ctrl+a"));
    Type(QStringLiteral("中文"));
    ASSERT_EQ(data->toPlainText(), QStringLiteral("中文"));
    if (round == 0) Screenshot(QStringLiteral("ime_typed"));
    QTest::qWait(500);
    ClickAt(box, QPoint(box->width() - 8, box->height() / 2));
    QTest::qWait(200);
    Type(QStringLiteral("12"));
    if (round++ == 0) Screenshot(QStringLiteral("ime_after_click"));
    EXPECT_EQ(data->toPlainText(), QStringLiteral("中文"));
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("12"))) << box->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The position typed is applied (Return) before the next round.
    Keys(QStringLiteral("Return"));
  }
}

}  // namespace
}  // namespace kv
