// The batch generator and IMEI windows, opened from the main window's
// menu and toolbar and driven through their own controls.
#include <gtest/gtest.h>


#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "platform/files.h"
#include "platform/text.h"
#include "batch/batch_file.h"
#include "batch/widgets/batch_window.h"
#include "qt_ui/qt_ui_service.h"
#include "window_fixture.h"
#include "xls_read_back.h"

namespace kv {
namespace {

// A value-returning function cannot use ASSERT, so a missing child is reported by name here and
// the null still goes back to the caller. The lookup is by object name and by type W together: a
// right name on a widget of another class also gives null.
template <typename W>
W* Child(QWidget* parent, const char* name) {
  W* w = parent->findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// click() runs the connected slots before it returns. When a button opens a modal window, the
// OnModal or timer that drives that window has to be set up before this call, or the test waits
// inside it.
void Click(QWidget* parent, const char* name) { Child<QPushButton>(parent, name)->click(); }

// Setting the index from code does not emit activated, which Qt sends for a user's choice, so the
// signal is emitted by hand after the index is in place. The ASSERT leaves this helper alone; the
// calling test goes on with the kind it had.
void ChooseKind(QWidget* window, const char* text) {
  auto* box = Child<QComboBox>(window, "类型组合框");
  const int i = box->findText(QString::fromUtf8(text));
  ASSERT_GE(i, 0) << text;
  box->setCurrentIndex(i);
  emit box->activated(i);
}

// Keys pass through the validator and the length limit one by one, as a user's would, so refused
// characters drop out. Use this where the input rules are under test.
void Type(QWidget* window, const char* box, const char* text) {
  auto* e = Child<QLineEdit>(window, box);
  e->clear();
  QTest::keyClicks(e, QString::fromUtf8(text));
}

// setText skips the validator and does not emit textEdited, so this suits plain values such as
// counts, where typing is not what the test is about.
void SetText(QWidget* window, const char* box, const char* text) {
  Child<QLineEdit>(window, box)->setText(QString::fromUtf8(text));
}

// Columns here are model columns: the check mark sits in column 0 and the data fields start at
// column 2, so the third field is column 4. A row past the end should read as an empty string.
QString Cell(QWidget* window, int row, int column) {
  return Child<QTableView>(window, "高级表格1")->model()->index(row, column).data().toString();
}

int Rows(QWidget* window) { return Child<QTableView>(window, "高级表格1")->model()->rowCount(); }

// Runs body on the modal window that the action opens, then closes it.
void OnModal(const char* title, std::function<void(QWidget*)> body) {
  // The timer fires from the first event loop that runs, which is the modal window's own, so
  // OnModal goes before the call that opens the window. The body is copied, but what it captures
  // by reference must outlive that loop. A failed ASSERT in the body returns to this lambda, and
  // close() still lets the opener return.
  QTimer::singleShot(0, [title, body] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), QString::fromUtf8(title));
    body(modal);
    modal->close();
  });
}

class BatchWindowTest : public test::WindowTest {};

TEST_F(BatchWindowTest, ToolsMenuOpensTheGeneratorThatMakesEan13Numbers) {
  test::ScriptedUi ui;
  QAction* entry = window_->findChild<QAction*>(QStringLiteral("条码批量编制"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  // If no window opened, the body and its checks would be skipped without a failure; this flag
  // proves that they ran.
  bool ran = false;
  OnModal("条码批量编制:", [&](QWidget* w) {
    ran = true;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("条码批量编制"));
    ChooseKind(w, "EAN-13/JAN-13");
    auto* start = Child<QLineEdit>(w, "条码数字");
    auto* check = Child<QLineEdit>(w, "条码校验码");
    auto* useCheck = Child<QCheckBox>(w, "启用自校验选择框");
    EXPECT_EQ(start->maxLength(), 12);
    // For this kind the check digit is mandatory: the box is ticked and locked.
    EXPECT_TRUE(useCheck->isChecked());
    EXPECT_FALSE(useCheck->isEnabled());
    // Eleven digits, the x, then a 9: with the x refused, exactly the twelve allowed digits
    // remain. Their weights 1 and 3 give 26 + 3 * 34 = 128, so the check digit is 2.
    Type(w, "条码数字", "69012345678x9");  // the letter is not taken
    EXPECT_EQ(start->text(), QStringLiteral("690123456789"));
    EXPECT_EQ(check->text(), QStringLiteral("2"));
    // With eleven digits there is nothing to check yet, so the check field must empty rather than
    // keep the old 2.
    QTest::keyClick(start, Qt::Key_Backspace);
    EXPECT_EQ(check->text(), QString());
    QTest::keyClicks(start, QStringLiteral("9"));
    SetText(w, "数量编辑框", "3");
    Click(w, "生成按钮");
    ASSERT_EQ(Rows(w), 3);
    // The twelve-digit body is what counts up, and the check digit is worked out anew per row:
    // 690123456789 gives 2, 690123456790 gives 8, 690123456791 gives 5.
    EXPECT_EQ(Cell(w, 0, 2), QStringLiteral("6901234567892"));
    EXPECT_EQ(Cell(w, 1, 2), QStringLiteral("6901234567908"));
    EXPECT_EQ(Cell(w, 2, 2), QStringLiteral("6901234567915"));
    EXPECT_EQ(Cell(w, 2, 1), QStringLiteral("1"));
    auto* model = Child<QTableView>(w, "高级表格1")->model();
    // New rows start out marked, which is why the menu's clearing is tried before its marking.
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("字段1"));
    EXPECT_EQ(Child<QLabel>(w, "数量行标签")->text(), QStringLiteral("共计: 3 行"));
    // The grid's menu clears and sets the marks.
    w->findChild<QAction*>(QStringLiteral("取消选择"))->trigger();
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    w->findChild<QAction*>(QStringLiteral("全选"))->trigger();
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  });
  entry->trigger();
  EXPECT_TRUE(ran);
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"生成完毕！"}));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A short message shows its title whole: the window leaves a title bar room
// for the title in bold beside its icon and three buttons, and the text shows
// whole. 生成完毕！ after a generation, 没有需要导出的数据！ from an empty list.
TEST_F(BatchWindowTest, AShortMessageIsWideEnoughForItsTitle) {
  // The real dialog service stands in for the scripted one here, since the widths of an actual
  // message window are measured.
  QtUiService dialogs(window_.get());
  Ui_SetService(&dialogs);
  struct Row {
    const char* text;
    std::function<void(QWidget*)> act;
  } rows[] = {
      {"没有需要导出的数据！", [](QWidget* w) { Click(w, "导出按钮"); }},
      {"生成完毕！",
       [](QWidget* w) {
         SetText(w, "条码数字", "100");
         SetText(w, "数量编辑框", "2");
         Click(w, "生成按钮");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    bool seen = false;
    QTimer poll;
    // The message window runs its own loop inside the button's click, so something already ticking
    // has to find it. The generator is itself modal and comes up first, hence the test on the
    // object name; seen keeps the checks to one message per row.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (seen || !box || box->objectName() != QStringLiteral("MessageWindow")) return;
      seen = true;
      auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), QString::fromUtf8(row.text));
      // A label at least as wide as its size hint shows its text without cutting it.
      EXPECT_GE(text->width(), text->sizeHint().width());
      QFont bold = box->font();
      bold.setBold(true);
      // Three title-bar buttons and the icon take at least 120 pixels.
      EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 120)
          << box->width() << " for " << box->windowTitle().toStdString();
      // Until the message is accepted, the click in row.act does not return and the generator
      // cannot be closed.
      static_cast<QDialog*>(box)->accept();
    });
    poll.start(5);
    OnModal("条码批量编制:", [&](QWidget* w) { row.act(w); });
    // This returns after the generator has closed, so poll, seen and row outlive the callbacks
    // that refer to them.
    window_->findChild<QAction*>(QStringLiteral("条码批量编制"))->trigger();
    poll.stop();
    EXPECT_TRUE(seen);
  }
  // The service is a local object, so it is unhooked before it goes out of scope.
  Ui_SetService(nullptr);
}

TEST_F(BatchWindowTest, KindsSetTheStartNumberRules) {
  BatchWindow w(window_.get());
  w.show();
  // 32767 is QLineEdit's default limit, meaning that the kind sets none of its own. The typed and
  // shown columns differ where input is filtered: 12a3 loses its letter, ab-1 turns to capitals,
  // and 1234567 is cut to six digits.
  struct Case {
    const char* kind;
    int maxLength;
    bool checked, enabled;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"Interleaved 2of5", 32767, false, true, "12a3", "123"},
      {"ITF-14", 13, false, true, "12", "12"},
      {"SCC-14 (ITF)", 13, false, true, "12", "12"},
      {"Code 39", 32767, false, true, "ab-1", "AB-1"},
      {"Code 128 B", 32767, true, false, "ab", "ab"},
      {"Code 11", 32767, false, false, "ab", "ab"},
      {"UPC-E", 6, true, false, "1234567", "123456"},
  };
  // One window goes through all the kinds, so a kind must also undo what the one before it set:
  // Code 39 lifts the limit of 13 left by SCC-14, and Code 11 clears the tick that Code 128 B
  // forced.
  for (const Case& c : cases) {
    ChooseKind(&w, c.kind);
    auto* start = Child<QLineEdit>(&w, "条码数字");
    auto* useCheck = Child<QCheckBox>(&w, "启用自校验选择框");
    EXPECT_EQ(start->maxLength(), c.maxLength) << c.kind;
    EXPECT_EQ(useCheck->isChecked(), c.checked) << c.kind;
    EXPECT_EQ(useCheck->isEnabled(), c.enabled) << c.kind;
    Type(&w, "条码数字", c.typed);
    EXPECT_EQ(start->text(), QString::fromUtf8(c.shown)) << c.kind;
  }
  ChooseKind(&w, "Telepen");
  EXPECT_EQ(Child<QPlainTextEdit>(&w, "编辑框1")->toPlainText(), QStringLiteral("提示：\n    请参阅相关资料文献！"));
  // Interleaved 2 of 5: the mod-10 digit appears only with the check box.
  ChooseKind(&w, "Interleaved 2of5");
  // From the right the weights are 3, 1, 3: 9 + 2 + 3 = 14, and 6 more reaches the next ten.
  Type(&w, "条码数字", "123");
  EXPECT_EQ(Child<QLineEdit>(&w, "条码校验码")->text(), QString());
  Child<QCheckBox>(&w, "启用自校验选择框")->click();
  EXPECT_EQ(Child<QLineEdit>(&w, "条码校验码")->text(), QStringLiteral("6"));
  Child<QCheckBox>(&w, "启用自校验选择框")->click();
  EXPECT_EQ(Child<QLineEdit>(&w, "条码校验码")->text(), QString());
}

TEST_F(BatchWindowTest, LongGenerationShowsProgressAndStops) {
  test::ScriptedUi ui;
  BatchWindow w(window_.get());
  // The window has to be on screen, because isVisible() is how the refused close is told from an
  // accepted one.
  w.show();
  SetText(&w, "条码数字", "1");
  SetText(&w, "数量编辑框", "5000000");
  bool sawProgress = false, stayed = false;
  // This fires when the generation handles events inside the click. If no progress window exists
  // by then it gives up, and the flags stay false.
  QTimer::singleShot(0, [&] {
    auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("生成进度"));
    if (!progress) return;
    sawProgress = true;
    w.close();  // refused while generating
    stayed = w.isVisible();
    progress->cancel();
  });
  Click(&w, "生成按钮");
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(w.busy());
  // Stopping keeps the rows made so far, so the count lies between none and all.
  EXPECT_GT(Rows(&w), 0);
  EXPECT_LT(Rows(&w), 5000000);
  EXPECT_EQ(Cell(&w, 0, 2), QStringLiteral("1"));
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"生成已停止！"}));
}

TEST_F(BatchWindowTest, GenerationThatOutgrowsItsWidthStops) {
  test::ScriptedUi ui;
  BatchWindow w(window_.get());
  ChooseKind(&w, "EAN-8/JAN-8");
  // EAN-8 takes seven digits before the check digit, so just two numbers are left from this start.
  Type(&w, "条码数字", "9999998");
  SetText(&w, "数量编辑框", "5");
  Click(&w, "生成按钮");
  EXPECT_EQ(Rows(&w), 2);  // 9999998 and 9999999; 10000000 has no room
  // Running out of numbers is reported first, and the completion message still follows for the
  // rows that were made.
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"不能生成指定数目！", "生成完毕！"}));
}

TEST_F(BatchWindowTest, TextImportAsksTheSeparatorAndExportWritesItBack) {
  test::ScriptedUi ui;
  const std::string csv = dir_.Write("in.csv", "11,22,33\r\n44,55,66\r\n");
  BatchWindow w(window_.get());
  w.show();
  // The file answer is given before the click, since the import asks for its file while the click
  // is running.
  ui.AnswerFile(csv);
  bool closeRefused = false;
  OnModal("导入文本设置:", [&](QWidget* d) {
    d->close();  // only 确定 closes it
    closeRefused = d->isVisible();
    Child<QRadioButton>(d, "逗号单选框3")->click();
    Click(d, "确认");
  });
  Click(&w, "导入按钮");
  EXPECT_TRUE(closeRefused);
  ASSERT_EQ(Rows(&w), 2);
  EXPECT_EQ(Cell(&w, 1, 4), QStringLiteral("66"));
  EXPECT_EQ(Child<QTableView>(&w, "高级表格1")->model()->headerData(4, Qt::Horizontal).toString(),
            QStringLiteral("字段3"));

  // Out again with tabs, under a name written in capitals.
  const std::string out = dir_.File("OUT.TXT");
  // The capitals check that the extension is matched without regard to case.
  ui.AnswerFile(out);
  // Export shares the import's settings window, so the object name is the same and the title alone
  // tells them apart.
  OnModal("导入文本设置:", [&](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导出文本设置"));
    Child<QRadioButton>(d, "TAB单选框")->click();
    Click(d, "确认");
  });
  Click(&w, "导出按钮");
  EXPECT_EQ(*File_ReadAll(out), "11\t22\t33\r\n44\t55\t66\r\n");

  // An extension the export does not know is refused with a message.
  ui.AnswerFile(dir_.File("out.doc"));
  // No OnModal is set up here: the refusal has to come before the separator window, which would
  // otherwise wait for an answer.
  Click(&w, "导出按钮");
  const std::vector<std::string> messages = ui.MessagesUtf8();
  // Fatal, because the lines below index the list. The messages have piled up since the start of
  // the test, so import, export and refusal appear in order.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "导入成功！");
  EXPECT_EQ(messages[1], "写出文件“" + out + "”成功！");
  EXPECT_EQ(messages[2], "不支持的文件类型！（导出的文件名须以 .txt、.xls 或 .xlsx 结尾）");
}

TEST_F(BatchWindowTest, ExcelExportReadsBackThroughTheDataAccessLayer) {
  test::ScriptedUi ui;
  BatchWindow w(window_.get());
  // Leading zeros show whether cells are kept as text: a numeric cell would come back as 98.
  // Counting on to 0100 also carries across digits within the four-digit width.
  SetText(&w, "条码数字", "0098");
  SetText(&w, "数量编辑框", "3");
  Click(&w, "生成按钮");
  const std::string path = dir_.File("out.xlsx");
  ui.AnswerFile(path);
  Click(&w, "导出按钮");
  AdoConnection c;
  // The data layer works in GBK and the test in UTF-8, so the path is converted on the way in and
  // the field name on the way out.
  ASSERT_TRUE(c.OpenExcel(Text_Utf8ToGbk(path))) << c.LastError();
  AdoRecordset rs;
  rs.SetConnection(c);
  ASSERT_TRUE(rs.Open("select * from [Sheet1$]")) << rs.LastError();
  std::vector<std::string> values;
  // The title row becomes the field name, so the records hold just the three numbers.
  for (; !rs.Eof(); rs.MoveNext()) values.push_back(rs.GetFieldText(0));
  EXPECT_EQ(values, (std::vector<std::string>{"0098", "0099", "0100"}));
  EXPECT_EQ(Text_GbkToUtf8(rs.FieldName(0)), "字段1");
}

TEST_F(BatchWindowTest, XlsExportFromTheToolsMenuReadsBackThroughBothReaders) {
  test::ScriptedUi ui;
  const std::string path = dir_.File("out.xls"), refused = dir_.File("long.xls");
  bool ran = false;
  OnModal("条码批量编制:", [&](QWidget* w) {
    ran = true;
    ChooseKind(w, "EAN-13/JAN-13");
    Type(w, "条码数字", "690123456789");
    SetText(w, "数量编辑框", "3");
    Click(w, "生成按钮");
    ui.AnswerFile(path);
    Click(w, "导出按钮");
    // A list longer than the sheet: 65,536 numbers and the title row.
    SetText(w, "数量编辑框", "65536");
    Click(w, "生成按钮");
    // The new list replaces the three earlier rows; had it been added to them, there would be
    // 65539.
    ASSERT_EQ(Rows(w), 65536);
    ui.AnswerFile(refused);
    Click(w, "导出按钮");
  });
  window_->findChild<QAction*>(QStringLiteral("条码批量编制"))->trigger();
  ASSERT_TRUE(ran);
  const std::string expected = "Sheet1\n字段1\n6901234567892\n6901234567908\n6901234567915\n";
  EXPECT_EQ(test::XlsReadByXlrd(path), expected);
  EXPECT_EQ(test::XlsReadByDataLayer(path), expected);
  // The length check comes before any file is left behind: 65536 records and one title row need
  // 65537 rows, one more than an .xls sheet holds.
  EXPECT_FALSE(File_IsRegular(refused));
  EXPECT_EQ(ui.MessagesUtf8(),
            (std::vector<std::string>{"生成完毕！", "写出文件“" + path + "”成功！", "生成完毕！",
                                      "导出的记录有65536行，加上标题行超出工作表的65536行！"}));
}

TEST_F(BatchWindowTest, SavedFileOpensAgainFromTheCommandLinePath) {
  test::ScriptedUi ui;
  const std::string path = dir_.File("grid.xdb");
  {
    // The inner block destroys this window before the file is opened again, so the rows seen later
    // can come from nowhere but the file.
    BatchWindow w(window_.get());
    SetText(&w, "条码数字", "A1");
    SetText(&w, "数量编辑框", "2");
    Click(&w, "生成按钮");
    ui.AnswerFile(path);
    Click(&w, "保存按钮");
    // Saving into a folder that does not exist must fail with its own message and not create the
    // folder.
    ui.AnswerFile(dir_.File("no/such/folder.xdb"));
    Click(&w, "保存按钮");
  }
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"生成完毕！", "编制数据保存成功！", "编制数据保存失败！（文件夹不存在）"}));
  bool ran = false;
  OnModal("条码批量编制:", [&](QWidget* w) {
    ran = true;
    ASSERT_EQ(Rows(w), 2);
    // A1 counts on to A2, so the letter in front is kept while the number behind it grows.
    EXPECT_EQ(Cell(w, 1, 2), QStringLiteral("A2"));
  });
  window_->OpenBatchGenerator(path);
  EXPECT_TRUE(ran);
  // A damaged file opens the generator on an empty grid, without a message.
  const std::string bad = dir_.Write("bad.xdb", "EGRD");
  OnModal("条码批量编制:", [&](QWidget* w) { EXPECT_EQ(Rows(w), 0); });
  window_->OpenBatchGenerator(bad);
  // Still the three messages from the saving part: neither opening added one.
  EXPECT_EQ(ui.MessagesUtf8().size(), 3u);
}

// Ten million entries are made under the progress window, whose stop ends
// the generation inside the click; a stopped list writes no file. The
// whole list takes some 13 s of processor time here; stopped, some 0.02 s.
TEST_F(BatchWindowTest, LongImeiListShowsProgressAndStops) {
  test::ScriptedUi ui;
  QAction* button = window_->findChild<QAction*>(QStringLiteral("IMEI按钮"));
  ASSERT_NE(button, nullptr);
  const std::string path = dir_.File("imei.txt");
  bool sawProgress = false;
  double seconds = 0;
  OnModal("手机IMEI批量生成工具", [&](QWidget* w) {
    Type(w, "起始数据编辑框", "35209900176148");
    SetText(w, "数量编辑框", "10000000");
    // A repeating timer, because the progress window appears at some point after the click has
    // begun. It lives in the body, which the click does not outlast.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("生成进度"));
      if (!progress) return;
      sawProgress = true;
      progress->cancel();
      poll.stop();
    });
    poll.start();
    ui.AnswerFile(path);
    // Time is taken around the click alone, so opening the window and typing do not count against
    // the bound.
    const double start = test::ThreadSeconds();
    Click(w, "TMEI按钮");
    seconds = test::ThreadSeconds() - start;
  });
  button->trigger();
  EXPECT_TRUE(sawProgress);
  // Measured in the click's processor time: the stop ends it within a
  // fraction of the bound, the whole list takes several times the bound.
  EXPECT_LT(seconds, 2.0 * test::kSanitizerTime);
  EXPECT_FALSE(File_IsRegular(path));
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"生成已停止！"}));
}

TEST_F(BatchWindowTest, ImeiButtonOpensTheListGenerator) {
  test::ScriptedUi ui;
  QAction* button = window_->findChild<QAction*>(QStringLiteral("IMEI按钮"));
  ASSERT_NE(button, nullptr);
  const std::string path = dir_.File("imei.txt");
  OnModal("手机IMEI批量生成工具", [&](QWidget* w) {
    EXPECT_EQ(w->size(), QSize(427, 305));
    // Doubling every second digit of this number and adding up the digits gives 52, so 8 completes
    // it to 60.
    Type(w, "起始数据编辑框", "49015420323751");
    EXPECT_EQ(Child<QLineEdit>(w, "编辑框2")->text(), QStringLiteral("8"));
    Type(w, "起始数据编辑框", "35209900176148");
    SetText(w, "数量编辑框", "5");
    SetText(w, "分成几列编辑框", "2");
    ui.AnswerFile(path);
    Click(w, "TMEI按钮");
    // Counting down past zero stops with a message.
    Type(w, "起始数据编辑框", "00000000000001");
    Child<QRadioButton>(w, "递减单选框")->click();
    SetText(w, "数量编辑框", "3");
    SetText(w, "分成几列编辑框", "1");
    ui.AnswerFile(dir_.File("down.txt"));
    Click(w, "TMEI按钮");
  });
  button->trigger();
  // Five entries in two columns make lines of two, two and one. A space follows an entry that does
  // not end its line's last column, so the short last line keeps its space before the line break.
  EXPECT_EQ(*File_ReadAll(path),
            "352099001761481 352099001761499\r\n352099001761507 352099001761515\r\n352099001761523 \r\n");
  EXPECT_EQ(*File_ReadAll(dir_.File("down.txt")), "000000000000018\r\n000000000000000\r\n");
  // The entries made before zero are still written, but here the shortfall message takes the place
  // of the completion message, unlike in the batch generator, which shows both.
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"数据生成完毕！", "不能生成指定数目！"}));
}

}  // namespace
}  // namespace kv
