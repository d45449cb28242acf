// 打印设置 driven through its widgets on the offscreen platform: every
// control into the record, the label printer's rules, the fit line, copies
// from a field and from bound sources, and a print on the PDF-file printer
// when no CUPS printer is there.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "job_recorder.h"
#include "platform/text.h"
#include "printjob/page_layout.h"
#include "printjob/job_engine.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/print_settings_window.h"
#include "test_support.h"

namespace kv {
namespace {

// Runs the real settings window against the shared document, run_ and job_, and checks both what
// the widgets show and what lands in the settings record. A test first prepares the record or the
// job's callbacks, since the window loads them on opening, then calls Open and acts through
// helpers that find widgets by object name. Many edits reach the record at once, before OK is
// pressed. Message boxes are collected by ui_, so a refusal can be read back as text.
class PrintSettingsWindowTest : public test::StateTest {
 protected:
  PrintRun run_;
  void SetUp() override {
    test::StateTest::SetUp();
    TestDoc().labelOpen = true;
    test::UseA4Sheet();
    PrintSettings& p = TestDoc().printSettings;
    p.paperIndex = 4;
    p.leftMargin = 5;
    p.topMargin = 4;
    p.horizontalGap = 2;
    p.verticalGap = 2;
    p.autoRowsColumns = 1;
    p.columns = 3;  // as the last automatic layout left them
    p.rows = 9;
    p.labelPrinterColumns = 1;
    // The job is held in an optional so that it can be built here, after the document is filled,
    // and not when the fixture is constructed.
    job_.emplace(test::LabelJob());
  }
  void TearDown() override {
    // The window works on the document, run_ and the job by reference, so it has to go before the
    // base class tears the state down.
    window_.reset();
    test::StateTest::TearDown();
  }

  // Expects opening to succeed; a test of a refused opening must build the window itself. The wait
  // for activation matters because Qt delivers focus events only in the active window, and the
  // boxes react to losing focus. Assigning window_ destroys the window of an earlier call.
  PrintSettingsWindow& Open(bool overPreview = false) {
    window_ = std::make_unique<PrintSettingsWindow>(run_, TestDoc(), *job_, nullptr, overPreview);
    EXPECT_TRUE(window_->OnCreated());
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  template <class T = QWidget>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value. A
    // widget of that name but another type also counts as not found.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Box(const char* name) { return W<QLineEdit>(name); }
  QString Shown(const char* name) { return Box(name)->text(); }
  // Sends real key presses, so validators and per-key handlers run as they do for a user.
  // Selecting everything first makes the first key replace the old text. Taking the focus also
  // makes the box that had it finish its edit.
  void Type(const char* name, const char* text) {
    QLineEdit* box = Box(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(text));
  }
  void Click(const char* name) { W<QAbstractButton>(name)->click(); }
  // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
  // sent by hand.
  void Choose(const char* combo, int index) {
    QComboBox* c = W<QComboBox>(combo);
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  bool Enabled(const char* name) { return W(name)->isEnabled(); }
  bool Checked(const char* name) { return W<QAbstractButton>(name)->isChecked(); }
  QString Hint() { return W<QLabel>("提示标签")->text(); }

  test::ScriptedUi ui_;
  std::optional<PrintJob> job_;  // the open label's job, as the print command hands it on
  // Declared last, so that it is destroyed before the job, the scripted messages and the run it
  // uses.
  std::unique_ptr<PrintSettingsWindow> window_;
};

// The typed lengths, counts and paper differ from those stored in SetUp, so a control that is not
// saved leaves the old value behind and shows up.
TEST_F(PrintSettingsWindowTest, EveryControlIsStoredOnOk) {
  Open();
  Type("标签数量编辑框", "12");
  // Custom paper has to be chosen before the size is typed, because the width box is disabled
  // while a listed paper is selected.
  Choose("纸张组合框", kPaperCustomIndex);
  Type("纸张宽度编辑框", "120.5");
  Type("纸张高度编辑框", "80.25");
  Click("横向单选框");
  Type("顶边位置编辑框", "3");
  Type("左边位置编辑框", "6");
  Type("水平间距编辑框", "1.5");
  Type("垂直间距编辑框", "2.5");
  // Automatic counting must be off first; while it is on, the layout writes its own columns and
  // rows into the settings.
  Click("自动计算选择框");
  Type("打印列数", "2");
  Type("打印行数", "3");
  Click("垂直排列单选框");
  Click("打印镜像选择框");
  Type("打印起始位置编辑框", "4");
  Click("打印裁切点选择框");
  Click("打印页码");
  Click("打印页眉");
  Type("水平校正编辑框", "0.25");
  Type("垂直校正编辑框", "-0.5");
  Type("水平间距校正编辑框", "0.1");
  Type("垂直间距校正编辑框", "0.2");
  Click("像素驱动单选框");
  // No activated signal here: the index alone must be enough. Entry 2 is stored as a resolution of
  // 300.
  W<QComboBox>("打印机分辨率组合框")->setCurrentIndex(2);
  Type("单条复制编辑框", "3");
  // Leaving a length box rewrites it with two decimals.
  Box("水平间距编辑框")->setFocus();
  Box("垂直校正编辑框")->setFocus();
  EXPECT_EQ(Shown("水平间距编辑框"), "1.50");
  EXPECT_EQ(W<QLabel>("透明标签9")->text(), QStringLiteral("右边留空:"));

  Click("确认");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->result(), QDialog::Accepted);

  const PrintSettings& p = TestDoc().printSettings;
  EXPECT_EQ(p.printerKind, 0);
  EXPECT_EQ(p.paperIndex, kPaperCustomIndex);
  EXPECT_FLOAT_EQ(p.paperWidth, 120.5f);
  EXPECT_FLOAT_EQ(p.paperHeight, 80.25f);
  EXPECT_EQ(p.orientation, 1);
  EXPECT_FLOAT_EQ(p.topMargin, 3);
  EXPECT_FLOAT_EQ(p.leftMargin, 6);
  EXPECT_FLOAT_EQ(p.horizontalGap, 1.5f);
  EXPECT_FLOAT_EQ(p.verticalGap, 2.5f);
  EXPECT_EQ(p.autoRowsColumns, 0);
  EXPECT_EQ(p.columns, 2);
  // The one column box feeds both column settings, also when an ordinary printer is selected.
  EXPECT_EQ(p.labelPrinterColumns, 2);
  EXPECT_EQ(p.rows, 3);
  EXPECT_EQ(p.arrangement, 1);
  EXPECT_TRUE(p.mirror);
  EXPECT_EQ(p.startPosition, 4);
  EXPECT_FALSE(p.printBorder);
  EXPECT_FALSE(p.printCutLines);
  EXPECT_TRUE(p.printCutPoints);
  EXPECT_EQ(p.pageNumbersOn, 1);
  EXPECT_EQ(p.pageHeaderOn, 1);
  EXPECT_FLOAT_EQ(p.horizontalCorrection, 0.25f);
  EXPECT_FLOAT_EQ(p.verticalCorrection, -0.5f);
  EXPECT_FLOAT_EQ(p.horizontalGapCorrection, 0.1f);
  EXPECT_FLOAT_EQ(p.verticalGapCorrection, 0.2f);
  EXPECT_TRUE(p.pixelDriver);
  EXPECT_EQ(p.designResolution, 300);
  EXPECT_EQ(p.quantity, 12);
  EXPECT_EQ(p.copies.fromField, 0);
  EXPECT_EQ(p.copies.copiesPerRecord, 3);
  // Page numbers switched on for the first time: centred, from 1, 5 mm in.
  EXPECT_EQ(p.pageNumbers.alignment, 1);
  EXPECT_EQ(p.pageNumbers.startNumber, 1);
  EXPECT_FLOAT_EQ(p.pageNumbers.edgeMargin, 5.0f);
  // The engine got the corrections in hundredths of a millimetre.
  EXPECT_FLOAT_EQ(run_.horizontalCorrection, 25.0f);
  // Closing the window must clear this flag in the run, which outlives the window.
  EXPECT_FALSE(run_.settingsWindowOpen);
}

// The record holds values a label printer does not allow: cut lines and start cell 5. Opening
// alone has to correct them, without a click.
TEST_F(PrintSettingsWindowTest, OpenedOnALabelPrinter) {
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;
  p.autoRowsColumns = 0;
  p.labelPrinterColumns = 3;
  p.printCutLines = true;
  p.startPosition = 5;
  Open();
  EXPECT_TRUE(Checked("标签打印机单选框"));
  EXPECT_FALSE(Enabled("纸张方向外形框"));
  EXPECT_TRUE(Checked("纵向单选框"));
  for (const char* name : {"打印裁切选择框", "打印裁切点选择框"}) {
    EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Checked(name)) << name;
  }
  EXPECT_EQ(Shown("打印起始位置编辑框"), "1");
  EXPECT_FALSE(Enabled("打印起始位置编辑框"));
  EXPECT_FALSE(Enabled("水平排列单选框"));
  EXPECT_FALSE(Enabled("垂直排列单选框"));
  EXPECT_FALSE(Enabled("自动计算选择框"));
  EXPECT_EQ(Shown("打印行数"), "1");
  EXPECT_FALSE(Enabled("打印行数"));
  EXPECT_TRUE(Enabled("打印列数"));
  // The paper is the strip: three 50 mm labels and two 2 mm gaps.
  EXPECT_EQ(W<QComboBox>("纸张组合框")->currentIndex(), kPaperCustomIndex);
  EXPECT_FALSE(Enabled("纸张组合框"));
  EXPECT_EQ(Shown("纸张宽度编辑框"), "154.00");
  EXPECT_EQ(Shown("纸张高度编辑框"), "30.00");
  // For a label printer the line counts rows of labels in place of pages: one label needs one row
  // of three.
  EXPECT_EQ(Hint(), QStringLiteral("可以打印 1 排/每排 3 个( 共 1 个)"));
  // The corrected start cell is already in the record, though OK was not pressed.
  EXPECT_EQ(TestDoc().printSettings.startPosition, 1);
}

// Each switch is written to the record at once. Going to the label printer sets the margins and
// vertical gap to 0, turns automatic counting off and selects the standard driver; going back
// brings the earlier margins, paper and automatic counting back.
TEST_F(PrintSettingsWindowTest, SwitchingPrinterKinds) {
  PrintSettings& p = TestDoc().printSettings;
  p.pixelDriver = true;
  p.designResolution = 203;
  Open();
  // Entry 1 of the list stands for 203, and the list is usable only with the pixel driver.
  EXPECT_EQ(W<QComboBox>("打印机分辨率组合框")->currentIndex(), 1);
  EXPECT_TRUE(Enabled("打印机分辨率组合框"));

  Click("标签打印机单选框");
  for (const char* name : {"垂直间距编辑框", "顶边位置编辑框", "左边位置编辑框"}) EXPECT_EQ(Shown(name), "0.00") << name;
  EXPECT_EQ(Shown("打印起始位置编辑框"), "1");
  EXPECT_FALSE(Enabled("打印起始位置编辑框"));
  EXPECT_FALSE(Checked("自动计算选择框"));
  EXPECT_FALSE(Enabled("自动计算选择框"));
  EXPECT_TRUE(Checked("标准驱动单选框"));
  EXPECT_FALSE(Enabled("打印机分辨率组合框"));
  EXPECT_FALSE(Enabled("纸张方向外形框"));
  EXPECT_EQ(p.printerKind, 1);
  EXPECT_FLOAT_EQ(p.verticalGap, 0);
  EXPECT_FLOAT_EQ(p.topMargin, 0);
  EXPECT_FLOAT_EQ(p.leftMargin, 0);
  EXPECT_EQ(p.autoRowsColumns, 0);
  EXPECT_FALSE(p.pixelDriver);

  Click("普通打印机单选框");
  // The strip had put the list on custom paper; the earlier choice, entry 4 with A4's size, has to
  // return, which locks the width box again.
  EXPECT_EQ(W<QComboBox>("纸张组合框")->currentIndex(), 4);
  EXPECT_EQ(Shown("纸张宽度编辑框"), "210.00");
  EXPECT_EQ(Shown("纸张高度编辑框"), "297.00");
  EXPECT_FALSE(Enabled("纸张宽度编辑框"));
  EXPECT_EQ(Shown("顶边位置编辑框"), "4.00");
  EXPECT_EQ(Shown("左边位置编辑框"), "5.00");
  EXPECT_TRUE(Checked("自动计算选择框"));
  EXPECT_TRUE(Enabled("打印起始位置编辑框"));
  EXPECT_EQ(p.printerKind, 0);
  EXPECT_EQ(p.autoRowsColumns, 1);
  EXPECT_EQ(p.columns, 3);
  EXPECT_EQ(p.rows, 9);
}

// Compares three results for the same settings: the line in the window, the picture and a direct
// call to the engine. Starting at cell 5, 4 + 100 = 104 cells need 4 pages of 27. Landscape holds
// 5 x 6 = 30 cells, so 100 labels need 4 pages, and 10 labels with 3 copies make 30, which is 2
// pages of 27.
TEST_F(PrintSettingsWindowTest, FitLineAndPictureFollowTheEngine) {
  struct Case {
    const char* name;
    int orientation, quantity, start, copies;
    const char* hint;
  };
  const Case cases[] = {
      {"100 labels from cell 5", 0, 100, 5, 1, "可以打印 4 页/每页 27 个( 共 100 个)"},
      {"landscape", 1, 100, 1, 1, "可以打印 4 页/每页 30 个( 共 100 个)"},
      {"10 labels with 3 copies", 0, 10, 1, 3, "可以打印 2 页/每页 27 个( 共 30 个)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings& p = TestDoc().printSettings;
    p.orientation = c.orientation;
    p.quantity = c.quantity;
    p.startPosition = c.start;
    p.copies.copiesPerRecord = c.copies;
    Open();
    EXPECT_EQ(Hint(), QString::fromUtf8(c.hint));
    const auto* canvas = W<LayoutCanvas>("画板1");
    // Stops the test here, because the cells are read from the picture next.
    ASSERT_TRUE(canvas->HasPicture());
    // The picture holds the labels of the first page from the start cell.
    const std::size_t cells = c.orientation == 1 ? 30 : 27;
    // Only cells from the start cell on are drawn: 27 - 4 = 23 in the first case. Every case has
    // enough labels to fill the rest of its first page.
    EXPECT_EQ(canvas->Picture().cells.size(), cells - (c.start - 1));
    EXPECT_FALSE(canvas->pixmap().isNull());
    // The window is closed before the engine is asked directly, so the result comes from the
    // settings it left in the record.
    window_.reset();
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    int total = 0;
    const int pages = PrintEngine::ComputeLayout(run_, TestDoc(), total, job_->data);
    EXPECT_EQ(QString::fromStdString(Text_GbkToUtf8(PageLayout_FitHint(
                  false, pages, PrintEngine::GetColumns(run_) * PrintEngine::GetRows(run_), total))),
              QString::fromUtf8(c.hint));
  }
}

TEST_F(PrintSettingsWindowTest, TypedNumbersAndExclusiveMarks) {
  Open();
  Click("自动计算选择框");
  Type("打印行数", "0");
  // A row count of 0 is replaced by 1 while typing, so the layout never gets an empty grid from
  // this box.
  EXPECT_EQ(Shown("打印行数"), "1");
  Box("标签数量编辑框")->setText(QStringLiteral("0.5"));  // pasted: typing "0" would become "1"
  // A bad quantity is reported in the fit line and not in a message box; the next valid number
  // brings the normal text back.
  EXPECT_EQ(Hint(), QStringLiteral("打印数量无效！"));
  Type("标签数量编辑框", "2");
  EXPECT_TRUE(Hint().startsWith(QStringLiteral("可以打印")));
  // Cut lines and cut points exclude each other; the border disables both.
  Click("打印裁切选择框");
  Click("打印裁切点选择框");
  // Clicking one mark clears the other, so at most one of the two stays checked.
  EXPECT_FALSE(Checked("打印裁切选择框"));
  Click("打印边框选择框");
  EXPECT_FALSE(Checked("打印裁切点选择框"));
  EXPECT_FALSE(Enabled("打印裁切选择框"));
  EXPECT_FALSE(Enabled("打印裁切点选择框"));
  // Spinners step by 1.00.
  QTest::mouseClick(window_->findChild<QToolButton*>(QStringLiteral("顶边位置编辑框_up")), Qt::LeftButton);
  // The step starts from the 4 mm of SetUp and reaches the record at once, without leaving the
  // box.
  EXPECT_EQ(Shown("顶边位置编辑框"), "5.00");
  EXPECT_FLOAT_EQ(TestDoc().printSettings.topMargin, 5);
  QTest::mouseClick(window_->findChild<QToolButton*>(QStringLiteral("水平校正编辑框_down")), Qt::LeftButton);
  // Corrections may be negative, so stepping down from 0 does not stop there.
  EXPECT_EQ(Shown("水平校正编辑框"), "-1.00");
}

// One text object that takes its text from a field is enough to make the label bound. The number
// of records then replaces the quantity, and the box is locked. A count of -1 makes OnCreated
// return false after a message.
TEST_F(PrintSettingsWindowTest, QuantityFromBoundSources) {
  LabelObject bound;
  bound.body.kind = kKindText;
  bound.body.text().sourceMode = kTextField;
  TestDoc().labelObjects.Append(bound);
  struct Case {
    int records;
    bool opens;
    const char* box;
  };
  for (const Case& c : {Case{25, true, "25"}, Case{-1, false, ""}}) {
    SCOPED_TRACE(c.records);
    job_->data.countRecords = [&c] { return c.records; };
    // Built by hand because Open expects OnCreated to succeed, and the second case needs it to
    // fail.
    window_ = std::make_unique<PrintSettingsWindow>(run_, TestDoc(), *job_);
    EXPECT_EQ(window_->OnCreated(), c.opens);
    if (c.opens) {
      EXPECT_EQ(Shown("标签数量编辑框"), c.box);
      EXPECT_FALSE(Enabled("标签数量编辑框"));
      EXPECT_EQ(TestDoc().printSettings.quantity, 25);
    } else {
      ASSERT_FALSE(ui_.MessagesUtf8().empty());
      EXPECT_EQ(ui_.MessagesUtf8().back(), "连接的数据源可打印记录数为0，请检查数据源是否连接正常！");
    }
  }
}

// A usable sum, 7, keeps the field choice and becomes the quantity shown. Both failure codes, -2
// and -1, fall back to single copies with quantity 1, in the widgets and in the record alike.
TEST_F(PrintSettingsWindowTest, OpeningWithCopiesFromAField) {
  struct Case {
    int sum;
    bool byField;
    const char* quantity;
  };
  for (const Case& c : {Case{7, true, "7"}, Case{-2, false, "1"}, Case{-1, false, "1"}}) {
    SCOPED_TRACE(c.sum);
    test::UseCopiesSource(test::Gbk("数据源1"), 1);
    // Starts at 0, so the 1 expected after a fallback can only have been written by the window.
    TestDoc().printSettings.copies.copiesPerRecord = 0;
    job_->data.sumCopiesField = [&c] { return c.sum; };
    Open();
    EXPECT_EQ(Checked("字段数量单选框"), c.byField);
    EXPECT_EQ(Checked("单条复制单选框"), !c.byField);
    EXPECT_EQ(Enabled("单条复制编辑框"), !c.byField);
    EXPECT_EQ(Shown("标签数量编辑框"), c.quantity);
    // What the window shows is what prints: no field, one copy per record.
    EXPECT_EQ(TestDoc().printSettings.copies.fromField, c.byField ? 1 : 0);
    if (!c.byField) {
      EXPECT_EQ(TestDoc().printSettings.copies.copiesPerRecord, 1);
    }
    EXPECT_TRUE(Hint().contains(QStringLiteral("共 %1 个").arg(c.quantity)));
    // The next round sets its source up again and must not find objects left from this one.
    TestDoc().labelObjects.Clear();
  }
}

// The source offers two fields whose positions are 0 and 3, so the index in the list and the
// stored field index differ: choosing entry 1 must store 3.
TEST_F(PrintSettingsWindowTest, ChoosingTheCopiesField) {
  LabelObject source;
  source.caption = test::Gbk("库存");
  source.body.kind = kKindDataSource;
  source.body.dataSource().kind = kSourceSqlite;
  source.body.dataSource().fieldNames = List<Text>{test::Gbk("名称"), test::Gbk("数量")};
  source.body.dataSource().sqlite.fieldPositions = List<std::int32_t>{0, 3};
  TestDoc().labelObjects.Append(source);
  int sum = 12;
  CopiesSettings asked;
  job_->data.sumCopiesField = [&] {
    // Takes a copy of the settings at the moment the sum is asked for, which shows that the window
    // stores source and field before it calls for the sum.
    asked = TestDoc().printSettings.copies;
    return sum;
  };
  Open();
  Click("字段数量单选框");
  EXPECT_FALSE(Enabled("单条复制编辑框"));
  EXPECT_TRUE(Enabled("数据库外形框"));
  // The field list is filled from the chosen source, so the source has to be picked first.
  Choose("数据源组合框", 0);
  ASSERT_EQ(W<QComboBox>("字段组合框")->count(), 2);
  Choose("字段组合框", 1);
  EXPECT_EQ(Text_GbkToUtf8(asked.sourceName), "库存");
  EXPECT_EQ(Text_GbkToUtf8(asked.fieldName), "数量");
  EXPECT_EQ(asked.fieldIndex, 3);
  const PrintSettings& p = TestDoc().printSettings;
  EXPECT_EQ(p.copies.fromField, 1);
  // The sum is also kept in the run, next to the locked quantity box that shows it.
  EXPECT_EQ(run_.settingsWindowTotal, 12);
  EXPECT_EQ(Shown("标签数量编辑框"), "12");
  EXPECT_FALSE(Enabled("标签数量编辑框"));
  EXPECT_TRUE(Hint().contains(QStringLiteral("共 12 个")));

  sum = -2;
  Choose("字段组合框", 0);
  EXPECT_EQ(ui_.MessagesUtf8().back(), "所选字段的数量总和小于0或溢出！请确认字段类型是否为数值型！");
  // After a refused sum the choice is cleared, so no later print can use a field that cannot be
  // added up.
  EXPECT_TRUE(p.copies.sourceName.empty());
  EXPECT_TRUE(p.copies.fieldName.empty());

  Click("单条复制单选框");
  EXPECT_EQ(p.copies.fromField, 0);
  // Going back to single copies also drops the selected source from the list.
  EXPECT_EQ(W<QComboBox>("数据源组合框")->currentIndex(), -1);
}

// Opened over the print preview: only OK, Cancel and Help; OK closes on a
// layout the engine takes, or refuses and stays open.
TEST_F(PrintSettingsWindowTest, OkOverThePreviewRefusesALayoutThatDoesNotFit) {
  int prepared = 0;
  TestDoc().printSettings.quantity = 60;
  Open(true);
  // Set after opening, so calls made while the window opens are not counted. It still takes effect
  // because the window uses the fixture's job and not a copy.
  job_->data.resetConnections = [&](bool) { ++prepared; };
  // isVisibleTo asks whether the button itself was hidden, whatever the state of the window around
  // it.
  EXPECT_FALSE(W("打印")->isVisibleTo(window_.get()));
  EXPECT_FALSE(W("预览")->isVisibleTo(window_.get()));
  EXPECT_TRUE(W("确认")->isVisibleTo(window_.get()));

  Choose("纸张组合框", kPaperCustomIndex);
  // 40 mm paper cannot hold a 50 mm label, so OK must refuse.
  Type("纸张宽度编辑框", "40");
  Click("确认");
  EXPECT_EQ(ui_.MessagesUtf8().back(), "纸张页面尺寸小于标签尺寸！");
  EXPECT_TRUE(window_->isVisible());

  Type("纸张宽度编辑框", "210");
  Click("确认");
  EXPECT_FALSE(window_->isVisible());
  // Two presses of OK, two calls: the refused attempt counts as well.
  EXPECT_EQ(prepared, 2);
}

// With no CUPS printer the PDF-file printer is still there: Print closes
// the window and the job writes the PDF file beside the label.
TEST_F(PrintSettingsWindowTest, PrintsOnThePdfFilePrinterWithoutCups) {
  // Points the CUPS library at a socket that does not exist, so that no print server answers. The
  // variable holds for the whole process.
  setenv("CUPS_SERVER", dir_.File("no-cups.sock").c_str(), 1);
  // A count of 1 is the PDF-file printer alone; with a real printer present the test would not
  // show the intended case.
  if (Printer_Enumerate(nullptr) != 1) GTEST_SKIP() << "a CUPS printer answers despite CUPS_SERVER";
  LabelObject box;
  box.body.kind = kKindRectangle;
  box.body.points = List<LabelPoint>{LabelPoint{100, 100}, LabelPoint{4000, 2000}};
  TestDoc().labelObjects.Append(box);
  // The job goes where every print command sends it: the PDF beside the label.
  TestDoc().labelFilePath = dir_.File("labels.kvz");
  const std::string pdf = dir_.File("labels.pdf");

  bool clicked = false;
  QTimer poll;
  // PrintSettingsWindow_Show returns only once the window is closed, so the click has to come from
  // a timer that fires inside its event loop. The timer is therefore started before the call, and
  // the window is found among the top-level widgets, as the test holds no pointer to it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QStringLiteral("打印设置") && w->isVisible() && !clicked) {
        // Set before the click: printing may run events of its own, and a further tick must not
        // press the button twice.
        clicked = true;
        w->findChild<QPushButton*>(QStringLiteral("打印"))->click();
      }
    }
  });
  poll.start(10);
  EXPECT_EQ(PrintSettingsWindow_Show(run_, TestDoc(), nullptr, *job_), QDialog::Accepted);
  poll.stop();
  EXPECT_TRUE(clicked);
  for (const std::string& m : ui_.MessagesUtf8()) EXPECT_EQ(m.find("没有发现安装打印机"), std::string::npos) << m;
  std::ifstream in(pdf, std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // PDF files begin with these five bytes, so this tells a real document from an empty or foreign
  // file.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace kv
