// The property panel's boxes in the real main window as a user meets them:
// the mouse wheel passing over boxes while the panel scrolls, typed data
// that a save, close or change of object must not lose, and the boxes that
// tell the current object's position.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "designer_core/document_commands.h"
#include "editing/edit_commands.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "properties/property_form.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"
#include "test_support.h"
#include "panel_fixture.h"
#include "window_fixture.h"

namespace kv {
namespace typed_boxes {

using test::MakeObject;

// Object numbers of the label the tests open: one of each kind the panel has a page for.
enum : int { kLine = 1, kEllipse, kRect, kDiamond, kParagraph, kPicture, kBarcode, kSource, kText, kCurve, kPolygon, kQr };

class TypedBoxesTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    List<LabelObject>& objects = TestDoc().labelObjects;
    objects.Append(MakeObject(kKindLine, 500, 500, 3000, 500));
    objects.Append(MakeObject(kKindEllipse, 500, 1000, 2000, 2000));
    objects.Append(MakeObject(kKindRectangle, 2500, 1000, 4000, 2000));
    objects.Append(MakeObject(kKindDiamond, 4500, 1000, 6000, 2000));
    objects.Append(MakeObject(kKindParagraph, 500, 2200, 3000, 2800));
    LabelObject picture = MakeObject(kKindPicture, 3500, 2200, 4500, 3000);
    picture.body.picture().source = kPictureEmbedded;
    objects.Append(picture);
    LabelObject barcode = MakeObject(kKindBarcode, 500, 3200, 4000, 4000);
    barcode.body.barcode().data = "OLD-128";
    objects.Append(barcode);
    const float side = float(Units_Convert(24, 3));
    LabelObject source = MakeObject(kKindDataSource, 5000, 200, 5000 + side, 200 + side);
    source.body.dataSource().kind = 1;
    objects.Append(source);
    LabelObject text = MakeObject(kKindText, 4500, 3200, 7000, 3800);
    text.body.text().sourceMode = kTextSerial;
    text.body.text().serial.style = 0;
    objects.Append(text);
    LabelObject curve = MakeObject(kKindCurve, 500, 4200, 2500, 4800);
    curve.body.curve().points = List<LabelPoint>{{500, 4800}, {1000, 4200}, {1800, 4800}, {2500, 4200}};
    objects.Append(curve);
    LabelObject polygon = MakeObject(kKindPolygon, 3000, 4200, 4400, 5000);
    polygon.body.polygon().vertices = List<LabelPoint>{{3000, 5000}, {3700, 4200}, {4400, 5000}};
    objects.Append(polygon);
    LabelObject qr = MakeObject(kKindBarcode2D, 5000, 4200, 6500, 5700);
    qr.body.barcode2D().data = "OLD-QR";
    objects.Append(qr);
    UndoHistory::SetUndoSteps(TestDoc(), 99);
    path_ = dir_.File("boxes.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path_), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path_), 1);
    ASSERT_EQ(TestDoc().labelObjects.Count(), kQr);
    // The user works in the window: it has the keyboard focus.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    canvas_ = Find<QWidget>("主画板组件");
    canvas_->setFocus();
  }

  QAction* Action(const char* name) { return Find<QAction>(name); }
  // Selects an object through the layer list, as the operator does (0: the label page).
  void Select(int index) {
    auto* layers = Find<QComboBox>("图层组合框");
    const int item = layers->findData(index);
    ASSERT_GE(item, 0) << index;
    layers->setFocus(Qt::MouseFocusReason);  // as the click that opens the list does
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  // Turns the wheel by notches over the shown part of w, handed to the
  // window as the window system hands it (which finds the widget under the pointer).
  void Wheel(QWidget* w, int notches) {
    const QPoint at = w->visibleRegion().boundingRect().center();
    QWheelEvent wheel(QPointF(w->mapTo(window_.get(), at)), QPointF(w->mapToGlobal(at)), QPoint(),
                      QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window_->windowHandle(), &wheel);  // sendEvent would take it for the program's own
    QApplication::processEvents();
  }
  // Clicks into a box and types into it, as a user does.
  void TypeInto(QWidget* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(box->hasFocus());
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->selectAll();
    QTest::keyClicks(box, text);
  }
  void ClickToolbar(const char* name) {
    QAction* a = Action(name);
    QWidget* button = nullptr;
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
      if (QWidget* b = bar->widgetForAction(a)) button = b;
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The stored label as a later open reads it.
  StoredLabel Stored(const std::string& path) {
    StoredLabel doc;
    std::string p = path;
    std::int32_t locked = 0;
    EXPECT_EQ(LabelStore().ReadDocument(TestDoc(), p, doc, locked, 0), 1);
    return doc;
  }

  std::string path_;
  QWidget* canvas_ = nullptr;
};

// The boxes that turn with the wheel on the page the panel shows now,
// including those on every tab of the page's tab boxes.
std::vector<QWidget*> WheelBoxes(QWidget* page) {
  std::vector<QWidget*> boxes;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)) continue;
    boxes.push_back(w);
  }
  return boxes;
}

TEST_F(TypedBoxesTest, WheelOverBoxesLeftAloneScrollsAndChangesNothing) {
  auto* pages = Find<QStackedWidget>("选择夹2");
  const List<LabelObject> before = TestDoc().labelObjects;
  const int steps = TestDoc().undo.snapshots.Count();
  int turned = 0;
  bool scrolled = false;
  for (int index = 0; index <= kQr; ++index) {
    SCOPED_TRACE(index);
    Select(index);
    canvas_->setFocus();
    QWidget* page = pages->currentWidget();
    const QList<QTabWidget*> tabs = page->findChildren<QTabWidget*>();
    const int rounds = tabs.empty() ? 1 : tabs.front()->count();
    for (int tab = 0; tab < rounds; ++tab) {
      if (!tabs.empty()) tabs.front()->setCurrentIndex(tab);
      QApplication::processEvents();
      for (QWidget* box : WheelBoxes(page)) {
        if (!box->isVisible() || !box->isEnabled() || box->visibleRegion().isEmpty()) continue;
        const QComboBox* combo = qobject_cast<QComboBox*>(box);
        const int item = combo ? combo->currentIndex() : -1;
        auto* area = qobject_cast<QScrollArea*>(page);
        const int scroll = area ? area->verticalScrollBar()->value() : 0;
        for (int notch : {5, -5}) Wheel(box, notch);
        Wheel(box, 1);
        ++turned;
        EXPECT_FALSE(box->hasFocus()) << box->objectName().toStdString();
        if (combo) {
          EXPECT_EQ(combo->currentIndex(), item) << box->objectName().toStdString();
        }
        if (area && area->verticalScrollBar()->value() != scroll) scrolled = true;
      }
    }
  }
  EXPECT_GT(turned, 20);  // the pages' boxes were reached
  EXPECT_TRUE(scrolled);   // and a page taller than the panel scrolled under them
  ASSERT_EQ(TestDoc().labelObjects.Count(), before.Count());
  for (int i = 1; i <= before.Count(); ++i) EXPECT_EQ(*TestDoc().labelObjects.At(i), *before.At(i)) << i;
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), steps);
}

// The wheel over a tab bar of the panel keeps its tab: the panel's own, and
// every page's that has tabs.
TEST_F(TypedBoxesTest, WheelOverATabBarKeepsItsTab) {
  auto* panel = Find<QTabWidget>("总选择夹");
  std::set<QTabBar*> bars;
  for (int index = 0; index <= kQr; ++index) {
    SCOPED_TRACE(index);
    Select(index);
    canvas_->setFocus();
    QApplication::processEvents();
    for (QTabBar* bar : panel->findChildren<QTabBar*>()) {
      if (!bar->isVisible() || bar->visibleRegion().isEmpty() || bar->count() < 2) continue;
      bars.insert(bar);
      for (int notches : {1, -1, 2}) {
        const int before = bar->currentIndex();
        Wheel(bar, notches);
        EXPECT_EQ(bar->currentIndex(), before) << bar->parentWidget()->objectName().toStdString();
      }
    }
  }
  EXPECT_GE(bars.size(), 3u);  // the panel's and the text and barcode pages' tabs were reached
}

// At 1280 x 800 every tab of every page shows its title whole: no scroll
// arrows, no cut title, nothing beyond the panel's width. Each page with its
// data tabs shown (a serial barcode, 2-D barcode and text, a paragraph from a
// data source).
TEST_F(TypedBoxesTest, EveryTabTitleShowsWholeAt1280By800) {
  window_->resize(1280, 800);
  window_->Relayout();
  QTest::qWait(20);
  auto* pages = Find<QStackedWidget>("选择夹2");
  const std::pair<int, const char*> rows[] = {
      {kBarcode, "条码_流水号单选框"}, {kQr, "二维_条码_流水号单选框"}, {kText, "高级_流水号文本单选框2"},
      {kParagraph, "段落_数据库单选框"}, {kBarcode, "条码_数据库单选框"}, {kQr, "二维_条码_打印输入单选框"}};
  int titles = 0;
  for (const auto& [object, radio] : rows) {
    SCOPED_TRACE(radio);
    Select(object);
    Find<QAbstractButton>(radio)->click();
    QTest::qWait(10);
    auto* area = qobject_cast<QScrollArea*>(pages->currentWidget());
    ASSERT_NE(area, nullptr);
    const int room = area->viewport()->width();
    EXPECT_LE(area->widget()->minimumSizeHint().width(), room);
    for (QTabWidget* tabs : area->findChildren<QTabWidget*>()) {
      if (!tabs->isVisible()) continue;
      SCOPED_TRACE(tabs->objectName().toStdString());
      QTabBar* bar = tabs->tabBar();
      if (bar->isVisible()) {
        for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
        for (int i = 0; i < bar->count(); ++i, ++titles) {
          EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
          EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
              << bar->tabText(i).toStdString();
          EXPECT_LE(bar->mapTo(area->viewport(), bar->tabRect(i).topRight()).x(), room) << bar->tabText(i).toStdString();
        }
        continue;
      }
      // A bar that gave way to rows of tab buttons: each of the control's titles on one.
      QWidget* rowsOfTitles = window_->findChild<QWidget*>(tabs->objectName() + QStringLiteral("_标题"));
      ASSERT_NE(rowsOfTitles, nullptr);
      ASSERT_TRUE(rowsOfTitles->isVisible());
      QStringList shown;
      for (QToolButton* title : rowsOfTitles->findChildren<QToolButton*>()) {
        ++titles;
        shown << title->text();
        EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
        EXPECT_LE(title->mapTo(area->viewport(), title->rect().topRight()).x(), room) << title->text().toStdString();
      }
      QStringList tabTexts;
      for (int i = 0; i < tabs->count(); ++i) tabTexts << tabs->tabText(i);
      EXPECT_EQ(shown, tabTexts);
    }
  }
  EXPECT_GE(titles, 15);
}

TEST_F(TypedBoxesTest, WheelTurnsTheBoxBeingTyped) {
  Select(kText);
  auto* style = Find<QComboBox>("高级文字_流水样式组合框");
  Find<QTabWidget>("高级文字选择夹")->setCurrentIndex(0);
  QApplication::processEvents();
  for (QWidget* p = style->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(style);
  style->setFocus();
  ASSERT_TRUE(style->hasFocus());
  Wheel(style, 1);
  EXPECT_EQ(style->currentIndex(), 1);
  EXPECT_EQ(TestDoc().labelObjects.At(kText)->body.text().serial.style, 1);
}

// Typed data reaches the file whichever way the save is started.
TEST_F(TypedBoxesTest, TypedDataIsSavedByEverySave) {
  test::ScriptedUi ui;
  struct Row {
    const char* how;
    std::function<void(QWidget* box)> save;
    std::string file;  // "": the label's own file
  };
  const std::string other = dir_.File("saved-as.kvz");
  const std::vector<Row> rows = {
      {"toolbar", [&](QWidget*) { ClickToolbar("工具条_保存"); }, ""},
      {"Ctrl+S", [&](QWidget* box) { QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier); }, ""},
      {"save as",
       [&](QWidget*) {
         ui.AnswerFile(other);
         Action("另存为...")->trigger();
       },
       other},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    ++n;
    const QString qr = QStringLiteral("QR-%1").arg(n), linear = QStringLiteral("LIN-%1").arg(n);
    Select(kQr);
    TypeInto(Find<QPlainTextEdit>("二维_条码数字编辑框"), qr);
    r.save(Find<QWidget>("二维_条码数字编辑框"));
    Select(kBarcode);
    TypeInto(Find<QLineEdit>("条码数字编辑框"), linear);
    r.save(Find<QWidget>("条码数字编辑框"));
    const StoredLabel doc = Stored(r.file.empty() ? path_ : r.file);
    ASSERT_EQ(doc.objects.Count(), kQr);
    EXPECT_EQ(doc.objects.At(kQr)->body.barcode2D().data, Text_Utf8ToGbk(qr.toStdString()));
    EXPECT_EQ(doc.objects.At(kBarcode)->body.barcode().data, Text_Utf8ToGbk(linear.toStdString()));
    if (r.file.empty()) { EXPECT_FALSE(TestDoc().labelModified); }  // save as leaves the mark as it was
  }
}

// A close asks about what was typed and not yet applied; a change of object
// stores it on the object it was typed for.
TEST_F(TypedBoxesTest, TypedDataIsKeptOnCloseAndOnAnotherObject) {
  test::ScriptedUi ui;
  Select(kBarcode);
  TypeInto(Find<QLineEdit>("条码数字编辑框"), QStringLiteral("TYPED"));
  Select(kText);
  EXPECT_EQ(TestDoc().labelObjects.At(kBarcode)->body.barcode().data, "TYPED");

  // The label's close command, then the window's own close: each asks to
  // save what was typed last, and the answer Yes writes it.
  const std::vector<std::pair<const char*, std::function<void()>>> closes = {
      {"command", [&] { Action("关闭(&C)")->trigger(); }},
      {"window", [&] { window_->close(); }},
  };
  for (const auto& [how, close] : closes) {
    SCOPED_TRACE(how);
    if (!TestDoc().labelOpen) {
      ASSERT_EQ(Document_OpenDropped(TestDoc(), path_), 1);
      canvas_->setFocus();
    }
    const std::string typed = std::string("LAST-") + how;
    Select(kQr);
    TypeInto(Find<QPlainTextEdit>("二维_条码数字编辑框"), QString::fromStdString(typed));
    ui.AnswerMessage(kIdYes);  // save the changes
    close();
    EXPECT_EQ(Stored(path_).objects.At(kQr)->body.barcode2D().data, Text_Utf8ToGbk(typed));
  }
  EXPECT_FALSE(window_->isVisible());
}

// After typing in a box, the first click on another box gives it the focus
// and the caret: what was typed is applied as the first box is left, and the
// keys typed next (digits, Ctrl+A) go to the box clicked, not to the canvas.
TEST_F(TypedBoxesTest, AClickAfterTypingGivesTheClickedBoxTheKeys) {
  test::ScriptedUi ui;
  struct Row {
    int object;
    const char* typedIn;
    QString typed;
    const char* clicked;
    std::function<Text()> applied;  // what the object holds of the typed text
  };
  auto qrData = [] { return TestDoc().labelObjects.At(kQr)->body.barcode2D().data; };
  auto barcodeData = [] { return TestDoc().labelObjects.At(kBarcode)->body.barcode().data; };
  auto rectWidth = [] {
    const LabelObject& o = *TestDoc().labelObjects.At(kRect);
    return Text(Mm_Text(std::fabs(double(o.body.points.At(2)->x) - o.body.points.At(1)->x) / 100));
  };
  const std::vector<Row> rows = {
      {kQr, "二维_条码数字编辑框", QStringLiteral("QR-ONE"), "状左边框", qrData},
      {kQr, "二维_条码数字编辑框", QStringLiteral("QR-TWO"), "微调框", qrData},
      {kBarcode, "条码数字编辑框", QStringLiteral("LIN-ONE"), "属性_总高框", barcodeData},
      {kRect, "属性_总宽框", QStringLiteral("31.00"), "状顶边框", rectWidth},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typedIn) + " -> " + r.clicked);
    Select(r.object);
    TypeInto(Find<QWidget>(r.typedIn), r.typed);
    auto* clicked = Find<QLineEdit>(r.clicked);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(6, clicked->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), clicked);
    EXPECT_EQ(r.applied(), Text_Utf8ToGbk(r.typed.toStdString()));
    const QString before = clicked->text();
    clicked->end(false);
    QTest::keyClicks(nullptr, QStringLiteral("46"));  // to whatever has the focus, as the keyboard does
    EXPECT_EQ(clicked->text(), before + QStringLiteral("46"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(clicked->selectedText(), clicked->text());
    EXPECT_TRUE(TestDoc().selectedObjects.Empty());
    clicked->setText(before);
    clicked->setModified(false);
  }
}

// The position boxes and the object box show the current object, or nothing's position without one.
TEST_F(TypedBoxesTest, PositionAndObjectBoxesFollowTheCurrentObject) {
  test::ScriptedUi ui;
  auto* x = Find<QLineEdit>("状左边框");
  auto* y = Find<QLineEdit>("状顶边框");
  auto* layers = Find<QComboBox>("图层组合框");
  Select(kText);
  ASSERT_EQ(x->text(), QStringLiteral("45.00 mm"));

  // Another label opened: its label page is current.
  const std::string second = dir_.File("second.kvz");
  ASSERT_TRUE(std::filesystem::copy_file(path_, second));
  ui.AnswerFile(second);
  Action("打开(&O)")->trigger();
  ASSERT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(x->text(), QStringLiteral("0.00 mm"));
  EXPECT_EQ(y->text(), QStringLiteral("0.00 mm"));

  // The source chosen in the tree is the current object everywhere.
  Select(kText);
  Find<QTabWidget>("总选择夹")->setCurrentIndex(1);
  auto* tree = Find<QTreeWidget>("数据源树型框");
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItem* i = tree->topLevelItem(0); i; i = tree->itemBelow(i))
    if (i->text(0).contains(QStringLiteral("数据源1"))) item = i;
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  ASSERT_EQ(TestDoc().currentObjectIndex, kSource);
  EXPECT_EQ(layers->currentData().toInt(), kSource);
  EXPECT_EQ(x->text(), QStringLiteral("50.00 mm"));
  EXPECT_EQ(y->text(), QStringLiteral("2.00 mm"));

  // The source deleted from the tree and the deletion undone: the label
  // page is current, and the boxes show no object's place.
  QTest::mouseClick(Find<QPushButton>("删除数据源按钮"), Qt::LeftButton);
  ASSERT_EQ(TestDoc().labelObjects.Count(), kQr - 1);
  Select(kText - 1);  // the text, one place down; the boxes show its place
  ASSERT_EQ(x->text(), QStringLiteral("45.00 mm"));
  ClickToolbar("工具条_撤消");
  ASSERT_EQ(TestDoc().labelObjects.Count(), kQr);
  ASSERT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(layers->currentData().toInt(), 0);
  EXPECT_EQ(x->text(), QStringLiteral("0.00 mm"));
  EXPECT_EQ(y->text(), QStringLiteral("0.00 mm"));
}

// Every command of the window's controls first applies what the focused box
// holds: a width typed and not yet entered is the rectangle's before the
// command runs (so a lock cannot refuse it, and undo takes back the
// command alone), whichever toolbar button, menu entry or context menu
// entry starts it.
TEST_F(TypedBoxesTest, EveryCommandAppliesTheTypedValueFirst) {
  test::ScriptedUi ui;
  const std::string caption = TestDoc().labelObjects.At(kRect)->caption;
  const auto rect = [&]() -> const LabelObject* {
    for (int i = 1; i <= TestDoc().labelObjects.Count(); ++i)
      if (TestDoc().labelObjects.At(i)->caption == caption) return TestDoc().labelObjects.At(i);
    return nullptr;
  };
  const auto width = [&] { return rect()->body.points.At(2)->x - rect()->body.points.At(1)->x; };
  const auto menuEntry = [&](const char* menu, const char* entry) {
    return [this, menu, entry] { Find<QMenu>(menu)->findChild<QAction*>(QString::fromUtf8(entry))->trigger(); };
  };
  struct Case {
    const char* what;
    std::function<void()> command;
    bool recorded;  // the command is an undo step of its own
    std::function<bool()> done;
  };
  const std::vector<Case> cases = {
      {"layer up", [&] { ClickToolbar("工具条_上移"); }, true, [&] { return TestDoc().currentObjectIndex == kRect + 1; }},
      {"layer down", [&] { ClickToolbar("工具条_下移"); }, true, [&] { return TestDoc().currentObjectIndex == kRect - 1; }},
      {"to the top", [&] { ClickToolbar("工具条_移到最上"); }, true, [&] { return TestDoc().currentObjectIndex == kQr; }},
      {"to the bottom", [&] { ClickToolbar("工具条_移到最下"); }, true, [&] { return TestDoc().currentObjectIndex == 1; }},
      {"lock", [&] { ClickToolbar("工具条_锁定"); }, true, [&] { return rect()->locked; }},
      {"hide", [&] { ClickToolbar("工具条_隐藏"); }, true, [&] { return rect()->hidden; }},
      {"not printed", [&] { ClickToolbar("工具条_不打印"); }, true, [&] { return rect()->noPrint; }},
      {"shown", [&] { ClickToolbar("工具条_可见"); }, false, [&] { return !rect()->hidden; }},
      {"printable", [&] { ClickToolbar("工具条_可打印"); }, false, [&] { return !rect()->noPrint; }},
      {"unlocked", [&] { ClickToolbar("工具条_解除锁定"); }, false, [&] { return !rect()->locked; }},
      {"centred on the page", [&] { ClickToolbar("工具条_页面水平居中"); }, true, [&] { return true; }},
      {"drawing tool", [&] { ClickToolbar("画图工具条_3"); }, false, [&] { return Action("画图工具条_3")->isChecked(); }},
      {"zoom box", [&] { ClickToolbar("工具条_区域放大"); }, false, [&] { return state().canvas.zoomBoxMode; }},
      {"view menu toggle", [&] { Action("画图工具条")->trigger(); }, false,
       [&] { return !Find<QWidget>("画图工具条组件")->isVisible(); }},
      {"select by kind", [&] { Action("分类选择_3")->trigger(); }, false, [&] { return true; }},
      {"context menu", menuEntry("复制", "复制(&C)"), false, [&] { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (TestDoc().labelModified) ui.AnswerMessage(kIdNo);  // the last row's changes are not saved
    Action("关闭(&C)")->trigger();
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path_), 1);
    canvas_->setFocus();
    Select(kRect);
    ASSERT_FLOAT_EQ(width(), 1500);
    TypeInto(Find<QLineEdit>("属性_总宽框"), QStringLiteral("31"));
    c.command();
    EXPECT_TRUE(c.done());
    EXPECT_FLOAT_EQ(width(), 3100);
    if (c.recorded) {
      ClickToolbar("工具条_撤消");  // the command's step alone
      EXPECT_FLOAT_EQ(width(), 3100);
    }
    if (!Find<QWidget>("画图工具条组件")->isVisible()) Action("画图工具条")->trigger();
    ClickToolbar("画图工具条_0");
  }
}

}  // namespace typed_boxes
}  // namespace kv
