#include "designer/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QPushButton>
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "designer/design_canvas.h"
#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "designer_core/start_up.h"
#include "model/global_state.h"
#include "printjob/printer_services.h"
#include "qt_ui/qt_toolbar_icons.h"
#include "model/app_services.h"
#include "model/layer_list.h"
#include "platform/files.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "label_objects.h"
#include "window_fixture.h"
#include "build_paths.h"

namespace kv {
namespace {

class MainWindowTest : public test::WindowTest {
 protected:
  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromUtf8(name)); }
  template <typename T>
  T* Child(const char* name) {
    return window_->findChild<T*>(QString::fromUtf8(name));
  }
  QImage GrabCanvas() {
    QWidget* canvas = Child<QWidget>("主画板组件");
    return canvas->grab().toImage();
  }
};

TEST_F(MainWindowTest, CanvasShowsTheCentredLabelPageWithItsShadow) {
  QImage image = GrabCanvas();
  const LabelOutline o = Outline_Compute(TestDoc());
  const double k = 96.0 / 2540.0;
  QPoint inside(static_cast<int>((o.box[0] + o.box[2]) / 2 * k), static_cast<int>((o.box[1] + o.box[3]) / 2 * k));
  ASSERT_TRUE(image.rect().contains(inside));
  EXPECT_EQ(image.pixelColor(inside), QColor(Qt::white));
  // Just past the page's bottom-right corner lies the shadow, grey.
  QPoint shadow(static_cast<int>(o.box[2] * k) + 3, static_cast<int>(o.box[3] * k) + 3);
  EXPECT_EQ(image.pixelColor(shadow), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(0xF0, 0xF0, 0xF0));
  // The page sits in the middle of the canvas.
  int pageCentreX = inside.x();
  EXPECT_NEAR(pageCentreX, image.width() / 2, image.width() / 10);
}

TEST_F(MainWindowTest, HatchedPageShowsTheHatchOverTheBackground) {
  TestDoc().labelPage.hatchStyle = 3;  // "直交叉线"
  TestDoc().labelPage.hatchColour = 0x0000FF;  // red
  PageView_Window().Redraw();
  QImage image = GrabCanvas();
  const LabelOutline o = Outline_Compute(TestDoc());
  const double k = 96.0 / 2540.0;
  int red = 0, white = 0;
  for (int y = static_cast<int>(o.box[1] * k) + 2; y < static_cast<int>(o.box[3] * k) - 2; ++y) {
    for (int x = static_cast<int>(o.box[0] * k) + 2; x < static_cast<int>(o.box[2] * k) - 2; ++x) {
      QColor c = image.pixelColor(x, y);
      if (c == QColor(Qt::red)) ++red;
      if (c == QColor(Qt::white)) ++white;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, red);
}

TEST_F(MainWindowTest, ZoomCommandsAndTheZoomBox) {
  auto* box = Child<QComboBox>("缩放组合框");
  ASSERT_NE(box, nullptr);
  Action("放大")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.25);
  EXPECT_EQ(box->currentText(), QStringLiteral("125%"));
  EXPECT_EQ(Child<QLabel>("状缩放框")->text(), QStringLiteral("125%"));  // the status bar's too
  Action("缩小")->trigger();
  Action("缩小")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 0.75);
  test::ScriptedUi ui;
  box->lineEdit()->setText(QStringLiteral("9"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(box->currentText(), QStringLiteral("75%"));
  box->lineEdit()->setText(QStringLiteral("200"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 2.0);
  Action("页面适合窗口")->trigger();
  QImage image = GrabCanvas();
  const LabelOutline o = Outline_Compute(TestDoc());
  // Fitting leaves the whole page inside the canvas.
  EXPECT_GE(o.box[0], 0);
  EXPECT_LE(o.box[2] * 96.0 / 2540.0, image.width());
  Action("实际大小...")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.0);
}

TEST_F(MainWindowTest, ScrollBarsMoveTheView) {
  auto* bar = Child<QScrollBar>("横向滚动条1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 16384);
  float before = state().pageView.scrollOrigin[0];
  bar->setValue(0);
  EXPECT_FLOAT_EQ(state().pageView.scrollOrigin[0], 0);
  EXPECT_NE(before, 0);
  auto* vbar = Child<QScrollBar>("纵向滚动条1");
  vbar->setValue(kScrollMax);
  EXPECT_LT(state().pageView.scrollOrigin[1], 0);
}

TEST_F(MainWindowTest, RulersSpanTheCanvasAndTogglesGiveSizesBack) {
  QWidget* canvas = Child<QWidget>("主画板组件");
  QWidget* ruler = Child<QWidget>("横尺子画板");
  EXPECT_EQ(ruler->width(), canvas->width());
  EXPECT_EQ(ruler->x(), canvas->x());
  QWidget* hbar = Child<QWidget>("横向滚动条1");
  EXPECT_EQ(hbar->x(), canvas->x() - 23);
  EXPECT_EQ(hbar->x() + hbar->width(), Child<QWidget>("纵向滚动条1")->x());
  const int width = canvas->width();
  const int height = canvas->height();
  const int drawWidth = Child<QWidget>("画图工具条组件")->width();
  const int alignHeight = Child<QWidget>("对齐工具条组件")->height();
  EXPECT_GE(drawWidth, 37);
  Action("画图工具条")->trigger();
  EXPECT_EQ(canvas->width(), width + drawWidth);
  EXPECT_FALSE(Action("画图工具条")->isChecked());
  Action("画图工具条")->trigger();
  EXPECT_EQ(canvas->width(), width);
  EXPECT_TRUE(Action("画图工具条")->isChecked());
  Action("状态条")->trigger();
  EXPECT_FALSE(Child<QWidget>("状态条组件")->isVisible());
  EXPECT_EQ(canvas->height(), height + 34);
  Action("状态条")->trigger();
  Action("对齐工具条")->trigger();
  EXPECT_EQ(canvas->height(), height + alignHeight);
  Action("对齐工具条")->trigger();
  Child<QWidget>("属性栏显隐按钮")->metaObject();
  QTest::mouseClick(Child<QWidget>("属性栏显隐按钮"), Qt::LeftButton);
  EXPECT_FALSE(Action("属性栏")->isChecked());
  EXPECT_GT(canvas->width(), width + 200);
  Action("属性栏")->trigger();
  EXPECT_EQ(canvas->width(), width);
}

TEST_F(MainWindowTest, CloseAfterAnEditAsksTheSaveQuestion) {
  test::ScriptedUi ui;
  TestDoc().labelModified = true;
  ui.AnswerMessage(kIdCancel);
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui.MessagesUtf8()[0], "当前标签已经被修改，请问是否保存？");
  ui.AnswerMessage(kIdNo);
  window_->close();
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowTest, CloseCommandEmptiesTheLayerListAndCaption) {
  Action("关闭(&C)")->trigger();
  EXPECT_FALSE(TestDoc().labelOpen);
  auto* layers = Child<QComboBox>("图层组合框");
  EXPECT_FALSE(layers->isEnabled());
  EXPECT_EQ(window_->windowTitle().toStdString(), Document_CaptionText(TestDoc()));
  Action("另存为...")->trigger();  // nothing open: no chooser, nothing written
}

TEST_F(MainWindowTest, LabelSizeTypedIntoThePanelAppliesOrIsShownAgain) {
  auto* width = Child<QLineEdit>("属性_总宽框");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->text(), QStringLiteral("90.00"));
  width->setText(QStringLiteral("100"));
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 100);
  EXPECT_TRUE(TestDoc().labelModified);
  EXPECT_EQ(width->text(), QStringLiteral("100.00"));
  width->setText(QStringLiteral("-3"));
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 100);
  EXPECT_EQ(width->text(), QStringLiteral("100.00"));
}

// Share of pixels whose colour differs by more than a small amount.
double DifferingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) > 16 || std::abs(p.green() - q.green()) > 16 ||
          std::abs(p.blue() - q.blue()) > 16)
        ++differing;
    }
  }
  return static_cast<double>(differing) / (a.width() * a.height());
}

// A real label file holding one object of every kind, each drawn visibly.
std::string WriteEveryKindLabel(const std::string& path) {
  Label_NewFromIniDefaults(TestDoc());
  auto add = [](int kind, float x1, float y1, float x2, float y2) -> LabelObject& {
    LabelObject& o = test::Label_AddObject(kind, x1, y1, x2, y2);
    o.caption = LabelEditor::MakeObjectCaption(TestDoc(), kind);
    return o;
  };
  add(kKindLine, 300, 300, 2500, 600).body.line() = LineStyle{1, 2, 0x800000, true, true, 1};
  add(kKindEllipse, 300, 900, 1500, 1700).body.ellipse() = ShapeStyle{1, 1, 0, 0x00FFFF, 1, 0};
  add(kKindRectangle, 1800, 900, 3000, 1700).body.rectangle() =
      RectangleStyle{{1, 1, 0xFF0000, kNoColour, 3, 0x008000}, true, 200, 200};
  LabelObject& gradient = add(kKindGradient, 3300, 900, 4500, 1700);
  gradient.body.gradient().colours = {0x0000FF, 0xFFFF00};
  gradient.body.gradient().direction = 2;
  add(kKindDiamond, 4800, 900, 6000, 1700).body.diamond() = ShapeStyle{1, 1, 0, 0xFF00FF, 1, 0};
  LabelObject& paragraph = add(kKindParagraph, 300, 2000, 2500, 2800);
  paragraph.body.paragraph().lines = {"Para", "graph"};
  paragraph.body.paragraph().backColour = kNoColour;
  LabelObject& picture = add(kKindPicture, 2800, 2000, 3600, 2800);
  picture.body.picture().source = kPictureLinked;
  picture.body.picture().path = "/missing/picture.png";
  picture.body.picture().transparentColour = kNoColour;
  LabelObject& barcode = add(kKindBarcode, 3900, 2000, 6500, 3000);
  test::Barcode_SetEan13(barcode.body.barcode(), 8);
  add(kKindDataSource, 7000, 300, 7600, 900);
  LabelObject& text = add(kKindText, 300, 3200, 2500, 3800);
  text.body.text().content = "Text 123";
  text.body.text().charHeight = 500;
  text.body.text().backColour = kNoColour;
  add(kKindTable, 0, 0, 100, 100);
  add(kKindCurve, 2800, 3200, 3800, 3800).body.curve() =
      CurveShape{1, 1, 0x0000FF, {{2800, 3800}, {3300, 3200}, {3800, 3800}}, 4};
  add(kKindPolygon, 4000, 3200, 5200, 4200).body.polygon() =
      PolygonShape{{{4000, 3200}, {5200, 3200}, {4600, 4200}}, 1, 1, 0, 0xC0C0C0, 1, 0};
  LabelObject& qr = add(kKindBarcode2D, 6800, 3200, 7800, 4200);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "Korvant";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  EXPECT_EQ(LabelStore().Save(TestDoc(), path), 1);
  Document_Close(TestDoc());
  return path;
}

TEST_F(MainWindowTest, OpenZoomScrollSaveAsReopenAndClose) {
  test::ScriptedUi ui;
  const std::string path = WriteEveryKindLabel(dir_.File("every.kvz"));
  ui.AnswerFile(path);
  Action("打开(&O)")->trigger();
  ASSERT_TRUE(TestDoc().labelOpen);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 14);
  auto* layers = Child<QComboBox>("图层组合框");
  EXPECT_EQ(layers->count(), 15);
  EXPECT_TRUE(window_->windowTitle().contains(QString::fromStdString(path)));

  // The canvas against its golden picture.
  QImage canvas = GrabCanvas().convertToFormat(QImage::Format_RGB32);
  const QString golden = QString::fromStdString(kv::test::Source("tests/designer/golden/every_kind_canvas.png"));
  if (qEnvironmentVariableIsSet("KV_UPDATE_GOLDEN")) canvas.save(golden);
  QImage expected(golden);
  ASSERT_FALSE(expected.isNull()) << "golden picture missing";
  EXPECT_LT(DifferingShare(canvas, expected.convertToFormat(QImage::Format_RGB32)), 0.01);

  Action("放大")->trigger();
  Action("放大")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.5);
  Action("缩小")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.25);
  Child<QScrollBar>("横向滚动条1")->setValue(1000);
  EXPECT_NE(GrabCanvas(), canvas);

  const std::string other = dir_.File("other.kvz");
  ui.AnswerFile(other);
  Action("另存为...")->trigger();
  EXPECT_TRUE(File_IsRegular(other));
  EXPECT_EQ(TestDoc().labelFilePath, other);

  // An edit, then close: the save question comes first.
  TestDoc().labelModified = true;
  ui.AnswerMessage(kIdNo);
  Action("关闭(&C)")->trigger();
  EXPECT_EQ(ui.MessagesUtf8().back(), "当前标签已经被修改，请问是否保存？");
  EXPECT_FALSE(TestDoc().labelOpen);

  // Reopen from the recent list: other.kvz stands first.
  QAction* recent1 = Action("Recent1");
  ASSERT_TRUE(recent1->isVisible());
  recent1->trigger();
  EXPECT_EQ(TestDoc().labelFilePath, other);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 14);

  // every.kvz is gone: its entry shows its message and leaves the list.
  std::remove(path.c_str());
  QAction* recent2 = Action("Recent2");
  ASSERT_TRUE(recent2->isVisible());
  recent2->trigger();
  EXPECT_EQ(ui.MessagesUtf8().back(), "打开标签“" + path + "”失败！");
  EXPECT_FALSE(recent2->isVisible());
  EXPECT_EQ(TestDoc().labelFilePath, other);
  Action("关闭(&C)")->trigger();
  EXPECT_FALSE(TestDoc().labelOpen);
}

TEST_F(MainWindowTest, ForeignFileShowsOpenFailedAndTheDesignerStaysUsable) {
  test::ScriptedUi ui;
  const std::string foreign = dir_.Write("foreign.kvz", "PK\3\4 not a label at all");
  EXPECT_EQ(Document_OpenFromCommandLine(TestDoc(), foreign), 0);
  EXPECT_EQ(ui.MessagesUtf8().back(), "文件打开失败！");
  EXPECT_TRUE(TestDoc().labelOpen);  // the label open before stays
  Action("放大")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.25);
}

TEST_F(MainWindowTest, ExceptionFromAnEventHandlerOffersToSave) {
  test::ScriptedUi ui;
  const std::string path = dir_.File("rescued.kvz");
  ui.AnswerMessage(kIdYes);
  ui.AnswerFile(path);  // the label has no name yet: the chooser asks for one
  EXPECT_FALSE(App_DeliverGuarded(&TestDoc(), []() -> bool { throw std::runtime_error("broken handler"); }));
  EXPECT_EQ(ui.MessagesUtf8().front(), "程序异常错误，请及时联系我们！您是否保存之前的操作？");
  EXPECT_TRUE(File_IsRegular(path));
  // The guard asked the application to quit: an event loop started now ends at once.
  QEventLoop next;
  EXPECT_EQ(next.exec(), -1);
  // A run of the main loop takes the request, so that the windows of the
  // tests after this one in the process still run their own loops.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

TEST_F(MainWindowTest, DroppedLabelFileOpensAndIsRefusedUnderAModalWindow) {
  const std::string path = WriteEveryKindLabel(dir_.File("drop.kvz"));
  Label_NewFromIniDefaults(TestDoc());
  auto drop = [&] {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window, as the drag manager delivers a drop.
    static_cast<QObject*>(window_.get())->event(&event);
  };
  {
    QDialog modal(window_.get());
    modal.setModal(true);
    modal.show();
    drop();
    EXPECT_NE(TestDoc().labelFilePath, path);
  }
  ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
  drop();
  EXPECT_EQ(TestDoc().labelFilePath, path);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 14);
}

// 打印设置 opens from its menu entry over the main window; what was edited
// before Cancel stays in the label's settings, and its paper size reaches
// the page view.
TEST_F(MainWindowTest, PrintSettingsCommandOpensTheWindow) {
  ASSERT_NE(Child<QAction>("工具条_打印设置"), nullptr);
  Label_NewFromIniDefaults(TestDoc());
  ASSERT_TRUE(TestDoc().labelOpen);
  state().pageView.paperWidth = 0;
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* modal = QApplication::activeModalWidget();
    if (seen || !modal || modal->objectName() != QStringLiteral("打印设置")) return;
    seen = true;
    modal->findChild<QLineEdit*>(QStringLiteral("顶边位置编辑框"))->setText(QStringLiteral("7.5"));
    modal->findChild<QPushButton*>(QStringLiteral("取消"))->click();
  });
  poll.start(10);
  Action("打印设置(&U)")->trigger();
  poll.stop();
  EXPECT_TRUE(seen);
  EXPECT_FLOAT_EQ(TestDoc().printSettings.topMargin, 7.5f);
  EXPECT_FLOAT_EQ(state().pageView.paperWidth, 210);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// 打印预览 goes through the launch to the preview window, whose settings
// button opens 打印设置 over it; closing both leaves the label as it was.
TEST_F(MainWindowTest, PreviewCommandOpensThePreviewAndItsSettings) {
  Label_NewFromIniDefaults(TestDoc());
  ASSERT_TRUE(TestDoc().labelOpen);
  LabelObject box;
  box.body.kind = kKindRectangle;
  box.body.points = List<LabelPoint>{{10, 10}, {200, 100}};
  TestDoc().labelObjects.Append(box);
  // Each step waits for its window on top: the preview, the settings over
  // it, the preview again after the settings closed.
  const char* steps[] = {"打印预览", "打印设置", "打印预览"};
  int step = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (step > 2 || !modal || modal->objectName() != QString::fromUtf8(steps[step])) return;
    ++step;
    if (step == 1) {
      // Clicked after this call returns: the settings window runs modally.
      QTimer::singleShot(0, modal->findChild<QPushButton*>(QStringLiteral("设置按钮2")), &QPushButton::click);
    } else if (step == 2) {
      modal->findChild<QPushButton*>(QStringLiteral("取消"))->click();
    } else {
      static_cast<QDialog*>(modal)->reject();
    }
  });
  poll.start(10);
  Action("打印预览(&V)")->trigger();
  poll.stop();
  EXPECT_EQ(step, 3);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The application services' calls reach the window: the canvas cursor, the
// undo and redo looks, the pointer button; 标签属性 opens its window.
TEST_F(MainWindowTest, ServiceHooksChangeTheWindow) {
  QWidget* canvas = Child<QWidget>("主画板组件");
  Canvas_SetCursor(8);  // four-way move
  EXPECT_EQ(canvas->cursor().shape(), Qt::SizeAllCursor);
  QAction* undo = Child<QAction>("工具条_撤消");
  QAction* redo = Child<QAction>("工具条_重做");
  ASSERT_TRUE(undo && redo);
  // The looks are pictures; the buttons stay clickable.
  auto shows = [](QAction* a, bool redoButton, bool available) {
    return a->icon().pixmap(24, 23).toImage().convertToFormat(QImage::Format_ARGB32) ==
           QtUi_UndoRedoPicture(redoButton, available, false);
  };
  Toolbar_EnableUndo();
  EXPECT_TRUE(shows(undo, false, true));
  Toolbar_DisableUndo();
  EXPECT_TRUE(shows(undo, false, false));
  EXPECT_TRUE(undo->isEnabled());
  Toolbar_DisableRedo();
  EXPECT_TRUE(shows(redo, true, false));
  EXPECT_TRUE(redo->isEnabled());
  QAction* pointer = Child<QAction>("画图工具条_0");
  ASSERT_NE(pointer, nullptr);
  pointer->setChecked(false);
  state().currentTool = kKindRectangle;
  Toolbar_SelectPointerTool();
  EXPECT_TRUE(pointer->isChecked());
  EXPECT_EQ(state().currentTool, kToolPointer);
  EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
  QString opened;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->objectName();
      modal->close();
    }
  });
  Action("标签属性")->trigger();
  EXPECT_EQ(opened, QStringLiteral("标签属性"));
}

// After a load without a current object the layer list shows the label-page
// entry; with one, that object's entry, and the position boxes its corner.
TEST_F(MainWindowTest, LayerListAndPositionAfterALoad) {
  for (int current : {0, 1}) {
    Label_NewFromIniDefaults(TestDoc());
    LabelObject o;
    o.body.kind = kKindRectangle;
    o.caption = LabelEditor::MakeObjectCaption(TestDoc(), kKindRectangle);
    o.body.points = {LabelPoint{750, 1025}, LabelPoint{2000, 2000}};
    TestDoc().labelObjects.Append(o);
    TestDoc().labelObjects.Append(o);
    TestDoc().currentObjectIndex = current;
    const std::string path = dir_.File("layers.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    Document_Close(TestDoc());
    ASSERT_EQ(Document_OpenFromCommandLine(TestDoc(), path), 1);
    auto* layers = Child<QComboBox>("图层组合框");
    ASSERT_EQ(layers->count(), 3);
    EXPECT_EQ(layers->currentIndex(), current == 0 ? 2 : 1) << current;
    EXPECT_EQ(Child<QLineEdit>("状左边框")->text(), current == 0 ? QStringLiteral("0.00 mm") : QStringLiteral("7.50 mm"));
    EXPECT_EQ(Child<QLineEdit>("状顶边框")->text(), current == 0 ? QStringLiteral("0.00 mm") : QStringLiteral("10.25 mm"));
    Document_Close(TestDoc());
  }
}

// The status bar names the default printer, or says there is none.
TEST_F(MainWindowTest, TheStatusBarNamesThePrinter) {
  auto* printer = Child<QLabel>("状打印机框");
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(printer->isVisible());
  const std::string name = Printer_DefaultName();
  EXPECT_EQ(printer->text(), name.empty() ? QStringLiteral("未安装打印机") : QString::fromStdString(name));
}

// Choosing the label page in the layer list after a data source object
// (whose page has no size boxes) shows the label's size boxes again.
TEST_F(MainWindowTest, TheLabelPageEntryShowsTheSizeBoxesAgain) {
  LabelObject source;
  source.body.kind = kKindDataSource;
  source.caption = LabelEditor::MakeObjectCaption(TestDoc(), kKindDataSource);
  source.body.points = {LabelPoint{0, 0}, LabelPoint{100, 100}};
  TestDoc().labelObjects.Append(source);
  LabelEditor::RebuildLayerCombo(TestDoc());
  auto* layers = Child<QComboBox>("图层组合框");
  QWidget* sizes = Child<QWidget>("属性_总底");
  ASSERT_TRUE(layers && sizes);
  ASSERT_EQ(layers->count(), 2);
  const auto choose = [&](int entry) {
    layers->setCurrentIndex(entry);
    emit layers->activated(entry);
  };
  choose(0);
  ASSERT_EQ(TestDoc().currentObjectIndex, 1);
  EXPECT_FALSE(sizes->isVisibleTo(window_.get()));
  choose(1);  // ----------标签页面----------
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_TRUE(sizes->isVisibleTo(window_.get()));
}

QProcessEnvironment ProgramEnvironment(const test::TempDir& dir) {
  QDir().mkpath(QString::fromStdString(dir.File("run")));
  QFile::setPermissions(QString::fromStdString(dir.File("run")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LANG", "C.UTF-8");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.File("run")));
  env.insert("KORVANT_STATE_DIR", QString::fromStdString(dir.path()));
  return env;
}

TEST(ProgramModes, RefusedModesSayWhyAndExitNonZero) {
  test::TempDir dir;
  const std::string label = dir.Write("a.kvz", "x");
  const std::pair<QStringList, int> cases[] = {
      {{"-Print", QString::fromStdString(label)}, 3},  // a damaged label is not printed
  };
  for (const auto& [args, status] : cases) {
    QProcess p;
    p.setProcessEnvironment(ProgramEnvironment(dir));
    p.start(QString::fromUtf8(kv::test::KorvantProgram()), args);
    ASSERT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), status) << args.join(' ').toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
  }
}

TEST(ProgramModes, ForeignLabelOnTheCommandLineLeavesTheDesignerRunning) {
  test::TempDir dir;
  const std::string foreign = dir.Write("foreign.kvz", "GIF89a not a label");
  QProcess p;
  p.setProcessEnvironment(ProgramEnvironment(dir));
  p.start(QString::fromUtf8(kv::test::KorvantProgram()), {QString::fromStdString(foreign)});
  ASSERT_TRUE(p.waitForStarted(60000));
  // A loaded machine (or a sanitizer build) starts slowly: wait for the
  // refusal itself, then the designer must still be running.
  QString err;
  for (int waited = 0; !err.contains(QStringLiteral("文件打开失败！")) && waited < 120000; waited += 100) {
    if (p.waitForFinished(100)) break;
    err += QString::fromUtf8(p.readAllStandardError());
  }
  err += QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("文件打开失败！"))) << err.toStdString();
  EXPECT_FALSE(p.waitForFinished(500));  // still running after the refusal
  p.terminate();
  if (!p.waitForFinished(5000)) p.kill();
}

// A label on the command line: past the start screen the designer opens it
// and paints it, which the first-paint report the start measurement reads
// tells with the objects it painted.
class ProgramStart : public test::StateTest {};

TEST_F(ProgramStart, ALabelOnTheCommandLineIsOpenedAndPainted) {
  test::TempDir dir;
  LabelDocument doc;
  doc.labelOpen = true;
  doc.labelPage.width = 60;
  doc.labelPage.height = 40;
  for (int i = 0; i < 3; ++i) {
    LabelObject o;
    o.body.kind = kKindRectangle;
    o.body.points = List<LabelPoint>{{100.0f + 1000 * i, 100}, {900.0f + 1000 * i, 900}};
    doc.labelObjects.Append(o);
  }
  const std::string file = dir.File("three.kvz");
  ASSERT_TRUE(LabelStore().Save(doc, file));
  QProcessEnvironment env = ProgramEnvironment(dir);
  env.insert("KORVANT_REPORT_FIRST_PAINT", "exit");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString::fromUtf8(kv::test::KorvantProgram()), {QString::fromStdString(file)});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("korvant: painted label at "))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(" objects 3\n"))) << err.toStdString();
}

// A batch data file on the command line starts the designer with the batch
// generator open (the window and its file are tested in the window tests);
// it keeps running and says nothing, damaged file or not.
TEST(ProgramModes, BatchFileOnTheCommandLineStartsTheGenerator) {
  test::TempDir dir;
  for (const std::string& file : {dir.Write("b.xdb", "x"), dir.Write("c.XDB", "EGRD")}) {
    QProcess p;
    p.setProcessEnvironment(ProgramEnvironment(dir));
    p.start(QString::fromUtf8(kv::test::KorvantProgram()), {QString::fromStdString(file)});
    ASSERT_TRUE(p.waitForStarted(60000));
    EXPECT_FALSE(p.waitForFinished(3000)) << p.exitCode();
    EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("不可用")));
    p.terminate();
    if (!p.waitForFinished(5000)) p.kill();
  }
}

// With [Password] P = "1" no start path leaves an unlocked designer: a
// normal start, a label that opens, one that is missing and one that is not
// a label all stop with the login message.
// Two real processes: the second start refuses while the first runs.
TEST(SingleInstance, SecondStartRefusesWhileTheFirstRuns) {
  test::TempDir dir;
  const QProcessEnvironment env = ProgramEnvironment(dir);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromUtf8(kv::test::KorvantProgram()), {});
  ASSERT_TRUE(first.waitForStarted(60000));
  const QString lock = QString::fromStdString(dir.File("run/Korvant7911082005.lock"));
  // A busy machine starts the first one slowly: the lock tells it has.
  for (int i = 0; i < 2400 && !QFile::exists(lock); ++i) QTest::qWait(50);
  ASSERT_TRUE(QFile::exists(lock));
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromUtf8(kv::test::KorvantProgram()), {});
  ASSERT_TRUE(second.waitForFinished(120000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardError().contains("Korvant"));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  first.waitForFinished(5000);
  if (first.state() != QProcess::NotRunning) first.kill();
}

// Without a usable runtime folder the lock goes to the user's own cache
// folder, never to a fixed name in the shared temporary folder.
TEST(SingleInstance, WithoutARuntimeFolderTheLockStaysInTheUsersCache) {
  test::TempDir dir;
  QProcessEnvironment env = ProgramEnvironment(dir);
  env.remove("XDG_RUNTIME_DIR");
  QDir().mkpath(QString::fromStdString(dir.File("tmp")));
  // A file where the runtime folder would be made: Qt gives no runtime folder.
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  dir.Write(std::string("tmp/runtime-") + user->pw_name, "");
  env.insert("TMPDIR", QString::fromStdString(dir.File("tmp")));
  env.insert("XDG_CACHE_HOME", QString::fromStdString(dir.File("cache")));
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromUtf8(kv::test::KorvantProgram()), {});
  ASSERT_TRUE(first.waitForStarted(60000));
  const QString lock = QString::fromStdString(dir.File("cache/korvant/Korvant7911082005.lock"));
  // A busy machine starts the first one slowly: the lock tells it has.
  for (int i = 0; i < 2400 && !QFile::exists(lock); ++i) QTest::qWait(50);
  EXPECT_TRUE(QFile::exists(lock));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("tmp/Korvant7911082005.lock"))));
  const QFile::Permissions shared = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_FALSE(QFile::permissions(QString::fromStdString(dir.File("cache/korvant"))) & shared);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromUtf8(kv::test::KorvantProgram()), {});
  ASSERT_TRUE(second.waitForFinished(120000));
  EXPECT_TRUE(second.readAllStandardError().contains("Korvant"));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  first.waitForFinished(5000);
  if (first.state() != QProcess::NotRunning) first.kill();
}

}  // namespace
}  // namespace kv
