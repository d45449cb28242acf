// The print preview window driven through its widgets: paging through a
// three-page job, going to a typed page, zooming, printing a typed range
// through the page range window, and the job state around the settings
// window.
#include <gtest/gtest.h>

#include <optional>

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "job_recorder.h"
#include "model/label_object.h"
#include "printjob/preview_page.h"
#include "printjob/job_engine.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/page_decoration_windows.h"
#include "printjob/widgets/page_range_window.h"
#include "printjob/widgets/preview_window.h"
#include "test_support.h"

namespace kv {
namespace {

class PreviewWindowTest : public test::StateTest {
 protected:
  PrintRun run_;
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    test::UseFixedCellsWithBox(2, 2);
    TestDoc().printSettings.quantity = 10;  // three pages
    TestDoc().labelOpen = true;
    job_.emplace(test::LabelJob());
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
    int total = 0;
    PrintEngine::ComputeLayout(run_, TestDoc(), total, job_->data);
  }
  static QPushButton* Button(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromUtf8(name));
  }
  std::optional<PrintJob> job_;  // the open label's job, as the print command hands it on
};

TEST_F(PreviewWindowTest, PagesThroughAThreePageJobAndPrintsARange) {
  test::ScriptedUi ui;
  PreviewWindow window(run_, TestDoc(), *job_);
  window.show();
  QPushButton* previous = Button(window, "上一页按钮3");
  QPushButton* next = Button(window, "下一页按钮2");
  ASSERT_TRUE(previous && next);
  EXPECT_EQ(window.PageCount(), 3);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览 - 共3页/ 第1页"));
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());

  QTest::mouseClick(next, Qt::LeftButton);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(window.Page(), 3);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->isEnabled());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览 - 共3页/ 第3页"));

  // A typed page out of range, or no number, changes nothing.
  for (const char* typed : {"0", "4", "x"}) {
    ui.AnswerInput(typed);
    QTest::mouseClick(Button(window, "到指定页按钮"), Qt::LeftButton);
    EXPECT_EQ(window.Page(), 3) << typed;
  }
  ui.AnswerInput("2");
  QTest::mouseClick(Button(window, "到指定页按钮"), Qt::LeftButton);
  EXPECT_EQ(window.Page(), 2);
  EXPECT_TRUE(previous->isEnabled() && next->isEnabled());

  // At the actual size the picture is the page's own size.
  auto* zoom = window.findChild<QComboBox*>(QStringLiteral("缩放组合框"));
  zoom->setCurrentIndex(1);
  window.ApplyZoom();
  QWidget* picture = window.findChild<QWidget*>(QStringLiteral("图片框1"));
  EXPECT_EQ(picture->size(), window.Surface().Image().size());
  zoom->setCurrentIndex(3);
  window.ApplyZoom();
  EXPECT_EQ(picture->width(), 2 * window.Surface().Image().width());

  // Print pages 2 and 3 through the page range window.
  test::RecordingJob job(run_);
  QTimer::singleShot(0, [] {
    QWidget* range = QApplication::activeModalWidget();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->objectName(), QStringLiteral("打印页码设置"));
    QTest::mouseClick(range->findChild<QRadioButton*>(QStringLiteral("单选框3")), Qt::LeftButton);
    auto* edit = range->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    EXPECT_TRUE(edit->isEnabled());
    edit->setText(QStringLiteral("2-3"));
    QTest::mouseClick(range->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
  });
  QTest::mouseClick(Button(window, "打印按钮1"), Qt::LeftButton);
  std::vector<int> records;
  for (const test::LabelCell& c : job.cells) records.push_back(c.record);
  EXPECT_EQ(records, (std::vector<int>{5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(ui.MessagesUtf8().empty());

  // After the print the next page change draws again.
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(window.Page(), 1);
}

TEST_F(PreviewWindowTest, TheJobIsPreparedAgainWhenTheSettingsWindowIsCancelled) {
  test::ScriptedUi ui;
  PrintSettings& p = TestDoc().printSettings;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromLabelFile;
  p.pageHeader.headerFilePath = "missing";
  PreviewWindow window(run_, TestDoc(), *job_);
  TestDoc().mergedHeader.firstObject = 2;  // as the opener's merge leaves it
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->objectName(), QStringLiteral("打印设置"));
    EXPECT_EQ(settings->parentWidget(), &window);
    // Over the preview it offers neither Print nor Preview.
    EXPECT_FALSE(Button(*settings, "打印")->isVisibleTo(settings));
    EXPECT_FALSE(Button(*settings, "预览")->isVisibleTo(settings));
    // The job state was reset before the window opened.
    EXPECT_EQ(TestDoc().mergedHeader.firstObject, 0);
    opened = true;
    settings->reject();
  });
  window.OpenSettings();
  EXPECT_TRUE(opened);
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 2);  // merged (here: nothing) again
  EXPECT_EQ(window.Page(), 1);
  window.reject();
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 0);  // closing resets the job
}

// OK in the settings window opened from the preview lays the preview out
// again: the 20 labels stored there, on the pages the engine now lays out,
// shown from page 1.
TEST_F(PreviewWindowTest, SettingsStoredFromThePreviewLayItOutAgain) {
  test::ScriptedUi ui;
  PreviewWindow window(run_, TestDoc(), *job_);
  window.show();
  QTest::mouseClick(Button(window, "下一页按钮2"), Qt::LeftButton);
  ASSERT_EQ(window.Page(), 2);
  bool stored = false;
  QTimer::singleShot(0, [&] {
    auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(settings, nullptr);
    auto* quantity = settings->findChild<QLineEdit*>(QStringLiteral("标签数量编辑框"));
    ASSERT_NE(quantity, nullptr);
    quantity->setText(QStringLiteral("20"));
    QTest::mouseClick(Button(*settings, "确认"), Qt::LeftButton);
    stored = !settings->isVisible();
  });
  QTest::mouseClick(Button(window, "设置按钮2"), Qt::LeftButton);
  EXPECT_TRUE(stored);
  EXPECT_EQ(TestDoc().printSettings.quantity, 20);
  int total = 0;
  const int pages = PrintEngine::ComputeLayout(run_, TestDoc(), total, job_->data);
  EXPECT_EQ(total, 20);
  EXPECT_GT(pages, 3);
  EXPECT_EQ(window.PageCount(), pages);
  EXPECT_EQ(window.Page(), 1);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览 - 共%1页/ 第1页").arg(pages));
}

// Printing from the preview starts with the print dialog, as printing from
// the designer does; cancelling it prints nothing, and its page range and
// file choice are the job's.
TEST_F(PreviewWindowTest, PrintingFromThePreviewAsksThePrintDialog) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  test::TempDir dir;
  TestDoc().labelFilePath = dir.File("label.kvz");
  struct Case {
    const char* name;
    bool accept;
    int from, to;  // the dialog's page range, 0 0 for all
    int pages;     // in the written PDF, -1 none
  };
  const Case cases[] = {
      {"accepted", true, 0, 0, 3},
      {"cancelled", false, 0, 0, -1},
      {"pages 2 to 3 chosen in the dialog", true, 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = dir.File("label.pdf");
    std::remove(pdf.c_str());
    int asked = 0;
    PrintJob_DialogHooks().printDialog = [&](QPrinter& printer) {
      ++asked;
      if (c.from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(c.from, c.to);
      }
      return c.accept;
    };
    test::ScriptedUi ui;
    PreviewWindow window(run_, TestDoc(), *job_);
    window.show();
    QTimer::singleShot(0, [] {
      QWidget* range = QApplication::activeModalWidget();
      ASSERT_NE(range, nullptr);
      QTest::mouseClick(range->findChild<QRadioButton*>(QStringLiteral("单选框1")), Qt::LeftButton);
      QTest::mouseClick(range->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    });
    QTest::mouseClick(Button(window, "打印按钮1"), Qt::LeftButton);
    PrintJob_DialogHooks().printDialog = nullptr;
    EXPECT_EQ(asked, 1);
    QFile file(QString::fromStdString(pdf));
    if (c.pages < 0) {
      EXPECT_FALSE(file.exists());
      continue;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(file.readAll());
    EXPECT_EQ(int(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")))), c.pages);
  }
}

// The preview opens on the job its opener handed the engine (the launch's
// record count), not on one made afresh from the stored settings.
TEST_F(PreviewWindowTest, ThePreviewShowsTheJobItWasOpenedOn) {
  test::ScriptedUi ui;
  TestDoc().printSettings.quantity = 6;      // what the stored settings say
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), 10);  // what the launch decided: 10 records
  QString title;
  QTimer::singleShot(0, [&title] {
    QWidget* preview = QApplication::activeModalWidget();
    ASSERT_NE(preview, nullptr);
    title = preview->windowTitle();
    preview->close();
  });
  EXPECT_EQ(PrintPreview_Open(run_, TestDoc(), nullptr, *job_), 3);
  EXPECT_EQ(title, QStringLiteral("打印预览 - 共3页/ 第1页"));
}

TEST_F(PreviewWindowTest, NothingOpensWhenTheLayoutRefuses) {
  test::ScriptedUi ui;
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), 0);  // the opener's job holds no label
  EXPECT_EQ(PrintPreview_Open(run_, TestDoc(), nullptr, *job_), -1);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"打印数量无效！"});
}

TEST_F(PreviewWindowTest, HeaderSettingsAreCheckedBeforeTheyAreStored) {
  test::ScriptedUi ui;
  // Two objects bound to the same source: neither may be the header object.
  for (const char* caption : {"Ｔ文字1", "Ｔ文字2"}) {
    LabelObject text;
    text.caption = test::Gbk(caption);
    text.body.kind = kKindText;
    text.body.text().sourceMode = kTextField;
    text.body.text().link.sourceName = test::Gbk("＠数据源1");
    TestDoc().labelObjects.Append(text);
  }
  PageHeaderSettings& h = TestDoc().printSettings.pageHeader;
  h.headerText = "kept";
  const PageHeaderSettings before = h;
  PageHeaderWindow window(TestDoc());
  auto* objectRadio = window.findChild<QRadioButton*>(QStringLiteral("页眉_图形单选框"));
  auto* combo = window.findChild<QComboBox*>(QStringLiteral("眉图层组合框"));
  QTest::mouseClick(objectRadio, Qt::LeftButton);
  ASSERT_EQ(combo->count(), 4);  // the placeholder and the three objects
  window.OnOk();                 // the placeholder is chosen
  combo->setCurrentIndex(2);
  window.OnOk();                 // 文字1 shares its source
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"请选择作为页眉的图形！",
                                                          "“Ｔ文字1”连接的数据源不能被其他图形连接，请设置为独享！"}));
  EXPECT_EQ(h, before);
  EXPECT_EQ(window.result(), 0);

  combo->setCurrentIndex(1);  // the rectangle, bound to nothing
  window.findChild<QComboBox*>(QStringLiteral("眉对齐组合框"))->setCurrentIndex(1);
  window.OnOk();
  EXPECT_EQ(h.source, kHeaderFromObject);
  EXPECT_EQ(h.objectName, test::Gbk("□矩形1"));
  EXPECT_EQ(h.alignment, 1);
  EXPECT_EQ(h.printOnLabel, 1);
}

TEST_F(PreviewWindowTest, PageNumberSettingsRoundTrip) {
  PageNumberSettings& n = TestDoc().printSettings.pageNumbers;
  n.position = 2;
  n.alignment = 2;
  n.startNumber = 4;
  n.edgeMargin = 7.5f;
  n.pageFilter = 3;
  n.markOn = true;
  n.markObject = 1;  // not a bindable kind: the placeholder stays chosen
  const PageNumberSettings before = n;
  PageNumberWindow window(TestDoc());
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签10"))->text(), QStringLiteral("左边距:"));
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签9"))->text(), QStringLiteral("底边距:"));
  EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("页码_增减量框"))->text(), QStringLiteral("3"));
  window.findChild<QLineEdit*>(QStringLiteral("页起始编辑框"))->clear();
  window.OnOk();
  EXPECT_EQ(n.startNumber, 1);  // an empty start box gives 1
  EXPECT_FALSE(n.markOn);       // no mark object chosen
  EXPECT_EQ(n.position, before.position);
  EXPECT_EQ(n.alignment, before.alignment);
  EXPECT_FLOAT_EQ(n.edgeMargin, 7.5f);
  EXPECT_EQ(n.pageFilter, 3);
}

}  // namespace
}  // namespace kv
