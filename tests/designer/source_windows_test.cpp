// The file data source windows driven through the main window: each window
// opened on a data source object against a real file, read, previewed,
// counted, confirmed; the stored source checked, the window reopened; and a
// label made so printed with korvant -Print, its barcodes decoded.
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/binding/binding_lists.h"
#include "data/binding/source_panel.h"
#include "data/printtime/record_source.h"
#include "designer_core/page_view.h"
#include "platform/text.h"
#include "platform/edb/edb.h"
#include "storage/label_store.h"
#include "print_run.h"
#include "find_control.h"
#include "window_fixture.h"
#include "build_paths.h"
#include "model/global_state.h"

// Each test takes the same path: AddSource appends an object to the shared document, OpenKind or
// Reopen blocks in a modal window while a posted body works its widgets by object name, and Stored
// then reads what OK left in the document. The document, a temporary folder and a scripted message
// layer are the state that the steps share. Relative file names need SaveLabelIn before the window
// reads them. The free functions between the tests build small xlsx, sqlite, dbf and dbt files
// with known rows, so the expected counts follow from their arguments. Two tests also hand a saved
// label to the korvant program as a separate process.
extern char** environ;

namespace kv {
namespace {

using test::Gbk;

// GoogleTest builds a new fixture object for each test, so the folder and the recorded messages
// start empty every time. The helpers that look inside a window are static and take the dialog as
// an argument, because the window exists only while InWindow is running its body.
class SourceWindowsTest : public test::WindowTest {
 protected:
  // A data source object, made current.
  int AddSource(const char* caption) {
    LabelObject o;
    o.caption = Gbk(caption);
    o.body.kind = kKindDataSource;
    // The corners are in hundredths of a millimetre, so the object covers 1 mm to 9 mm both ways.
    // The double click test aims at 500, 500, the middle of this square, and has to move with it
    // if the points change.
    o.body.points = List<LabelPoint>{LabelPoint{100, 100}, LabelPoint{900, 900}};
    TestDoc().labelObjects.Append(o);
    // Indexes count from 1, so the count just after the append is the index of the new object.
    // SourcePanel_OnSettings gets no index, which is why the object has to be current before a
    // window is opened.
    TestDoc().currentObjectIndex = TestDoc().labelObjects.Count();
    return TestDoc().labelObjects.Count();
  }
  // This is a reference into the live document, not a snapshot. The tests call Stored again after
  // a second OK instead of relying on a reference taken before it.
  const DataSourceSettings& Stored(int index) { return Objects_At(TestDoc(), index)->body.dataSource(); }

  // Runs body inside the modal window that open() shows; the window is
  // closed afterwards if body left it open (a failed check).
  void InWindow(const std::function<void()>& open, const std::function<void(QDialog*)>& body) {
    // The window blocks open() in its own event loop, so the body cannot simply follow the call.
    // It is queued first and runs once that loop starts. If open() returns without any event loop
    // having run, ran is still false and the check at the end fails.
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ran = true;
      if (!d) return;
      body(d);
      // An ASSERT inside body leaves only that lambda, so the window can still be open here.
      // Bodies that just look, such as those given to Reopen, also end this way. Without the
      // reject, open() would not return and the test would hang.
      if (d->isVisible()) d->reject();
    });
    open();
    EXPECT_TRUE(ran);
  }
  // Opens the window of a kind as the property page's kind buttons do.
  void OpenKind(int kind, const std::function<void(QDialog*)>& body) {
    InWindow([kind] { SourcePanel_OnSettings(TestDoc(), kind); }, body);
  }
  // Reopens the current source with the panel's 编辑 button.
  void Reopen(int index, const std::function<void(QDialog*)>& body) {
    // The tree is refilled first so that it lists the sources as the document now holds them. An
    // ASSERT in this function returns to the test, which then carries on with its next line.
    DataBind_FillSourceTree(TestDoc());
    auto* tree = window_->findChild<QTreeWidget*>(QStringLiteral("数据源树型框"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* source = nullptr;
    // Captions are stored in GBK and the tree shows Unicode, hence the conversion before
    // comparing. The loop has no break, so among equal captions the last child wins. The separator
    // test depends on this: it adds six sources with one caption and reopens the newest.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
      if (tree->topLevelItem(0)->child(i)->text(0) == QString::fromStdString(Text_GbkToUtf8(Objects_At(TestDoc(), index)->caption)))
        source = tree->topLevelItem(0)->child(i);
    ASSERT_NE(source, nullptr);
    tree->setCurrentItem(source->child(0));
    QPushButton* edit = nullptr;
    for (QPushButton* b : window_->findChildren<QPushButton*>())
      if (b->text().contains(QStringLiteral("编辑"))) edit = b;
    ASSERT_NE(edit, nullptr);
    InWindow([edit] { edit->click(); }, body);
  }

  template <class W>
  static W* C(QDialog* d, const char* name) {
    // The name is the widget's object name, given in UTF-8. Callers use the returned pointer at
    // once, so the name and the type W must both match a widget of the window that is open.
    return test::FindControl<W>(d, name);
  }
  static void Type(QDialog* d, const char* box, const std::string& text) {
    // setText emits textChanged but not editingFinished. A test that needs the correction made on
    // leaving a box therefore emits editingFinished itself after this call.
    C<QLineEdit>(d, box)->setText(QString::fromStdString(text));
  }
  // QAbstractButton covers push buttons and radio buttons alike. click() runs the connected slots
  // before it returns, so the next line can check the result, and it does nothing on a disabled
  // button.
  static void Click(QDialog* d, const char* name) { C<QAbstractButton>(d, name)->click(); }
  static QString Count(QDialog* d) { return C<QLabel>(d, "数量标签")->text(); }
  // The rows are returned as shown, including the closing "......" row of a shortened preview. A
  // file of 25 records therefore gives 21 entries: 20 records and the marker.
  static QStringList Column(QDialog* d, const char* list, int column = 0) {
    QStringList out;
    auto* t = C<QTreeWidget>(d, list);
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(column);
    return out;
  }
  static QStringList Headers(QDialog* d, const char* list) {
    QStringList out;
    auto* t = C<QTreeWidget>(d, list);
    for (int i = 0; i < t->columnCount(); ++i) out << t->headerItem()->text(i);
    return out;
  }
  static void Pick(QDialog* d, const char* list, int row, bool tick) {
    auto* l = C<QListWidget>(d, list);
    ASSERT_LT(row, l->count()) << list;
    // The tick is set before the row becomes current, so a handler of the row change already sees
    // it. setCurrentRow signals only when the row differs from the current one, so picking the
    // same row twice runs that handler once.
    if (tick) l->item(row)->setCheckState(Qt::Checked);
    l->setCurrentRow(row);
  }
  // The label saved beside its data, so that relative paths resolve there.
  void SaveLabelIn(const std::string& dir) {
    // Only the path in the document is set; no file is written here. The windows resolve a bare
    // name such as list.csv against the folder of this path.
    TestDoc().labelFilePath = dir + "/label.kvz";
  }
  std::vector<std::string> Messages() { return ui_.MessagesUtf8(); }

  test::TempDir data_;
  // Answers to file dialogs are queued before the window opens and used in the order they were
  // given. Messages are kept for the whole test, across several windows, so a test that wants just
  // the newest ones takes back() or remembers the earlier count.
  test::ScriptedUi ui_;
};

// Both ends are included: Lines(1, 2, ",") gives the records K-1,名称1 and K-2,名称2, each ended by CR
// LF. The record number stands in both fields, so a preview cell shows which record it came from.
// A from above to gives an empty string.
std::string Lines(int from, int to, const std::string& sep) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "K-" + std::to_string(i) + sep + Gbk("名称") + std::to_string(i) + "\r\n";
  return s;
}

// Every split option reads the same GBK records; the preview, the count and
// the stored separator follow the option.
TEST_F(SourceWindowsTest, TextWindowReadsEverySeparatorAndStoresTheRead) {
  // One row of the table is one radio button with the text file that suits it. typed is what goes
  // into the option's own box and is empty for the options that have none; stored is the separator
  // expected in the document after OK.
  struct Case {
    const char* option;
    int kind;
    const char* separator;  // in the file
    const char* typed;      // into 分割符编辑框 / 分段符编辑框
    const char* stored;
  };
  // The last row is typed with a full-width digit and comma and is expected back in plain ASCII,
  // "3,2", so this case also covers the normalising of the widths.
  const Case cases[] = {
      {"空格单选框1", 1, " ", "", " "},  {"斜杠单选框2", 2, "/", "", "/"},   {"逗号单选框3", 3, ",", "", ","},
      {"TAB单选框", 6, "\t", "", "\t"}, {"其他单选框4", 4, "||", "||", "||"}, {"特殊单选框5", 5, "", "３，2", "3,2"},
  };
  SaveLabelIn(data_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Kind 5 cuts "K-1名称1" into K-1 | 名称 | 1 (a double-byte character counts once).
    data_.Write("list.csv", Lines(1, 25, c.separator));
    const int index = AddSource("＠文本");
    OpenKind(kSourceText, [&](QDialog* d) {
      EXPECT_EQ(d->objectName(), QStringLiteral("数据源窗口_文本文件(*.txt;*.csv)"));
      EXPECT_TRUE(C<QLineEdit>(d, "文件名编辑框")->toolTip().contains(QStringLiteral("data.txt")));
      Type(d, "文件名编辑框", "list.csv");  // relative to the label's folder
      // For kinds 1, 2, 3 and 6 this click alone reads the file. Kinds 4 and 5 cannot be read
      // until their box is filled, so they go on to type it and press their own read button.
      Click(d, c.option);
      if (c.kind == 4) {
        Type(d, "分割符编辑框", c.typed);
        Click(d, "读入按钮2");
      } else if (c.kind == 5) {
        C<QLineEdit>(d, "分段符编辑框")->setText(QString::fromUtf8(c.typed));
        Click(d, "读入按钮1");
      }
      EXPECT_EQ(Count(d), QStringLiteral("共: 25 条记录"));
      const QStringList rows = Column(d, "超级列表框1", 1);
      ASSERT_EQ(rows.size(), 21);  // 20 lines and "......"
      EXPECT_EQ(rows[0], QStringLiteral("K-1"));
      EXPECT_EQ(Column(d, "超级列表框1", 0).last(), QStringLiteral("......"));
      // "名称1" is three characters. With widths 3 and 2, the line K-1名称1 is cut into K-1, then 名称,
      // and the rest, 1, becomes a third field. The separators leave the name whole.
      EXPECT_EQ(Column(d, "超级列表框1", 2)[0], QStringLiteral("名称1").left(c.kind == 5 ? 2 : 3));
      Click(d, "范围单选框txt");
      // Only the start is typed. The end box already holds the last record, so 3 to 25 leaves 25 -
      // 3 + 1 = 23 records, and the stored range is expected as "3-25".
      Type(d, "开始txt", "3");
      C<QLineEdit>(d, "开始txt")->editingFinished();
      EXPECT_EQ(Count(d), QStringLiteral("共: 23 条记录"));
      Click(d, "确认");
    });
    const DataSourceSettings& s = Stored(index);
    EXPECT_EQ(s.kind, kSourceText);
    EXPECT_EQ(s.text.filePath, "list.csv");
    EXPECT_EQ(s.text.separator, c.stored);
    EXPECT_EQ(s.text.delimiterKind, c.kind);
    EXPECT_EQ(s.text.range, "3-25");
    EXPECT_EQ(s.recordCount, 23);
    // Two widths make three fields, since the rest of the line is a field of its own; the
    // separators make two. List::At counts from 1, so At(fields) is the last name, and the size is
    // asserted first to keep that call in range.
    const int fields = c.kind == 5 ? 3 : 2;
    ASSERT_EQ(s.fieldNames.Count(), fields);
    EXPECT_EQ(*s.fieldNames.At(fields), Gbk("字段 ") + std::to_string(fields));
    // Reopening shows the stored source again.
    Reopen(index, [&](QDialog* d) {
      EXPECT_EQ(C<QLineEdit>(d, "文件名编辑框")->text(), QStringLiteral("list.csv"));
      EXPECT_TRUE(C<QRadioButton>(d, c.option)->isChecked());
      EXPECT_TRUE(C<QRadioButton>(d, "范围单选框txt")->isChecked());
      EXPECT_EQ(C<QLineEdit>(d, "开始txt")->text(), QStringLiteral("3"));
      EXPECT_EQ(Count(d), QStringLiteral("共: 23 条记录"));
    });
  }
}

// A new source starts clean; OK re-reads a file whose split changed since
// the last read; a missing file unbinds the source.
TEST_F(SourceWindowsTest, TextWindowStartsCleanAndReReadsOnOk) {
  SaveLabelIn(data_.path());
  data_.Write("a.txt", "1,2,3\r\n4,5,6\r\n");
  const int first = AddSource("＠甲");
  // A lambda, so that each use counts the snapshots afresh. The starting value is taken after the
  // first AddSource; the second AddSource writes to the document directly and adds no step, which
  // is why the final count is before + 2.
  auto snapshots = [] { return TestDoc().undo.snapshots.Count(); };
  const int before = snapshots();
  OpenKind(kSourceText, [&](QDialog* d) {
    Type(d, "文件名编辑框", "a.txt");
    Click(d, "逗号单选框3");
    EXPECT_EQ(Count(d), QStringLiteral("共: 2 条记录"));
    // Another split chosen and no 读入 pressed: OK reads again.
    Click(d, "其他单选框4");
    // Splitting 1,2,3 at "2" gives two fields, while the earlier read with commas gave three. The
    // field count after OK therefore tells whether the file was read again or the old read was
    // stored.
    Type(d, "分割符编辑框", "2");
    Click(d, "确认");
  });
  EXPECT_EQ(snapshots(), before + 1);  // one undo step per OK
  EXPECT_EQ(Stored(first).text.separator, "2");
  EXPECT_EQ(Stored(first).fieldNames.Count(), 2);  // "1," and ",3"
  const int second = AddSource("＠乙");
  OpenKind(kSourceText, [&](QDialog* d) {
    EXPECT_TRUE(C<QLineEdit>(d, "文件名编辑框")->text().isEmpty());
    EXPECT_TRUE(C<QRadioButton>(d, "行单选框0")->isChecked());
    EXPECT_EQ(Count(d), QStringLiteral("共: 0 条记录"));
    Click(d, "范围单选框txt");  // nothing read: back to all records
    EXPECT_TRUE(C<QRadioButton>(d, "全部单选框txt")->isChecked());
    Type(d, "文件名编辑框", "missing.txt");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(second).kind, kSourceNone);
  EXPECT_EQ(snapshots(), before + 2);  // unbinding is an undo step too
  EXPECT_EQ(Stored(second).text.separator, "");
}

// 浏览... reads the chosen file, unless its name holds a "." before the
// extension, which the text engine cannot take.
TEST_F(SourceWindowsTest, TextWindowBrowsesAndRefusesADottedName) {
  data_.Write("good.csv", "a,b\r\n");
  // Both files hold the same record, so the name alone decides which one is refused.
  data_.Write("a.b.csv", "a,b\r\n");
  AddSource("＠浏览");
  ui_.AnswerFile(data_.File("a.b.csv"));
  // The two answers are used up in this order, one for each press of the browse button: the dotted
  // name is refused first, then the good one is read in the same window.
  ui_.AnswerFile(data_.File("good.csv"));
  OpenKind(kSourceText, [&](QDialog* d) {
    Click(d, "逗号单选框3");
    Click(d, "txt按钮1");
    EXPECT_EQ(Messages().back(), "文件名“a.b”含有符号字符，请更改名称后再连接！");
    EXPECT_EQ(Count(d), QStringLiteral("共: 0 条记录"));
    Click(d, "txt按钮1");
    EXPECT_EQ(C<QLineEdit>(d, "文件名编辑框")->text(), QString::fromStdString(data_.File("good.csv")));
    EXPECT_EQ(Count(d), QStringLiteral("共: 1 条记录"));
    // The first column is the record number, so the first data field is column 1. This is why the
    // separator test reads columns 1 and 2 for K-1 and its name.
    EXPECT_EQ(Headers(d, "超级列表框1"), (QStringList{"序号", "字段 1", "字段 2"}));
  });
}

// Return in the file name box takes the typed path: the text window reads
// the file, asks for no file and stays open.
TEST_F(SourceWindowsTest, ReturnInTheFileBoxTakesTheTypedPath) {
  data_.Write("typed.csv", "a,b\r\nc,d\r\n");
  AddSource("＠键入");
  OpenKind(kSourceText, [&](QDialog* d) {
    Click(d, "逗号单选框3");
    auto* box = C<QLineEdit>(d, "文件名编辑框");
    box->setFocus();
    box->setText(QString::fromStdString(data_.File("typed.csv")));
    // In a QDialog, a Return that the box does not consume goes on to the default button. The
    // checks after it make sure that the key neither closes the window nor sets off the browse
    // button.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Count(d), QStringLiteral("共: 2 条记录"));
  });
  for (const test::ScriptedUi::Asked& a : ui_.asked()) EXPECT_NE(a.kind, "open");
}

// The record range group's rules on the text window.
TEST_F(SourceWindowsTest, RangeGroupCorrectsItsBoxes) {
  SaveLabelIn(data_.path());
  data_.Write("t.txt", Lines(1, 35, ","));
  AddSource("＠范围");
  OpenKind(kSourceText, [&](QDialog* d) {
    Type(d, "文件名编辑框", "t.txt");
    Click(d, "行单选框0");
    Click(d, "范围单选框txt");
    EXPECT_EQ(C<QLineEdit>(d, "结束txt")->text(), QStringLiteral("35"));
    struct Step {
      const char* box;
      const char* typed;
      const char* start;
      const char* end;
      const char* count;
    };
    // The steps build on each other, each starting from the boxes the last one left. With 35
    // records, 0 and 99 are out of range and put the end back to 35, and abc puts the start back
    // to 1. An end of 3 is then accepted, so a start of 7 lies above it and is pulled down to 3.
    const Step steps[] = {
        {"结束txt", "0", "1", "35", "共: 35 条记录"},   {"结束txt", "99", "1", "35", "共: 35 条记录"},
        {"开始txt", "abc", "1", "35", "共: 35 条记录"}, {"结束txt", "3", "1", "3", "共: 3 条记录"},
        {"开始txt", "7", "3", "3", "共: 3 条记录"},     // start above end: warned, start := end
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.box) + "=" + s.typed);
      Type(d, s.box, s.typed);
      C<QLineEdit>(d, s.box)->editingFinished();
      EXPECT_EQ(C<QLineEdit>(d, "开始txt")->text(), QString::fromUtf8(s.start));
      EXPECT_EQ(C<QLineEdit>(d, "结束txt")->text(), QString::fromUtf8(s.end));
      EXPECT_EQ(Count(d), QString::fromUtf8(s.count));
    }
    EXPECT_EQ(Messages().back(), "开始记录序号必须小等于结束记录序号！");
    // Spinning the end down from 1 wraps to the row count.
    Type(d, "开始txt", "1");
    Type(d, "结束txt", "1");
    Click(d, "结束txt_下");
    EXPECT_EQ(C<QLineEdit>(d, "结束txt")->text(), QStringLiteral("35"));
  });
}

// rows counts the data rows only, as the field names go into row 0. The third column holds real
// numbers rather than text, so a statement can compare it, as with qty > 15.
void MakeXlsx(const std::string& path, int rows) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "goods");
  worksheet_write_string(sheet, 0, 0, "code", nullptr);
  worksheet_write_string(sheet, 0, 1, "name", nullptr);
  worksheet_write_string(sheet, 0, 2, "qty", nullptr);
  for (int r = 1; r <= rows; ++r) {
    worksheet_write_string(sheet, r, 0, ("X-" + std::to_string(r)).c_str(), nullptr);
    worksheet_write_string(sheet, r, 1, ("名" + std::to_string(r)).c_str(), nullptr);
    worksheet_write_number(sheet, r, 2, r, nullptr);
  }
  // With this sheet the workbook has two, so sheet number 3 does not exist and can be used to
  // provoke the message about it.
  workbook_add_worksheet(book, "second");
  // libxlsxwriter writes the file and frees the workbook in this call. Before it there is nothing
  // on disk to open, and book and sheet must not be used after it.
  workbook_close(book);
}

TEST_F(SourceWindowsTest, ExcelWindowAnalysesPreviewsRunsAStatementAndStores) {
  SaveLabelIn(data_.path());
  MakeXlsx(data_.File("goods.xlsx"), 20);
  const int index = AddSource("＠表格");
  OpenKind(kSourceExcel, [&](QDialog* d) {
    Type(d, "文件名编辑框", "goods.xlsx");
    Type(d, "表单序号编辑框2", "3");
    Click(d, "刷新按钮");
    EXPECT_EQ(C<QStatusBar>(d, "excel状态条")->currentMessage(), QStringLiteral("该文件没有指定表格序号！"));
    Type(d, "表单序号编辑框2", "1");
    Click(d, "刷新按钮");
    EXPECT_EQ(C<QStatusBar>(d, "excel状态条")->currentMessage(), QStringLiteral("该文件有 3 列×20 行数据！"));
    EXPECT_EQ(C<QListWidget>(d, "字段名列表框")->count(), 3);
    QStringList values = Column(d, "excel超级框");
    ASSERT_EQ(values.size(), 20);  // exactly 20 rows: no "......"
    EXPECT_EQ(values.first(), QStringLiteral("X-1"));
    EXPECT_EQ(Count(d), QStringLiteral("共: 20 条记录"));
    Pick(d, "字段名列表框", 0, true);
    Pick(d, "字段名列表框", 2, true);
    Click(d, "excel_sql单选框");
    // The sheet is named as a table by its name with a dollar sign, in brackets. qty runs from 1
    // to 20, so the condition keeps 16 to 20, five records, and the two selected fields replace
    // the sheet's three in the preview.
    C<QPlainTextEdit>(d, "excel_sql编辑框")->setPlainText(QStringLiteral("select code, qty from [goods$] where qty > 15"));
    Click(d, "excel按钮");
    EXPECT_EQ(Headers(d, "excel超级框"), (QStringList{QStringLiteral("code"), QStringLiteral("qty")}));
    EXPECT_EQ(Column(d, "excel超级框").size(), 5);
    EXPECT_EQ(Count(d), QStringLiteral("共: 5 条记录"));
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceExcel);
  EXPECT_EQ(s.excel.filePath, "goods.xlsx");
  EXPECT_EQ(s.excel.sheetNumber, "1");
  EXPECT_EQ(s.excel.rangeOrStatement, "sql|select code, qty from [goods$] where qty > 15");
  // These positions count from 1 and refer to the statement's own columns: qty is the third column
  // of the sheet but the second of the result. The SQLite, DBF and Access tests expect positions
  // that count from 0.
  EXPECT_EQ(s.excel.fieldPositions, (List<std::int32_t>{1, 2}));
  // The Excel settings keep the field names in one text, joined by a fixed marker, while the DBF
  // settings hold a list. Here it names the statement's columns; once the sheet itself is chosen
  // again it names all three columns, ticked or not.
  EXPECT_EQ(s.excel.allFieldNames, "codeKorvant2008qty");
  EXPECT_EQ(s.recordCount, 5);
  Reopen(index, [&](QDialog* d) {
    EXPECT_TRUE(C<QRadioButton>(d, "excel_sql单选框")->isChecked());
    EXPECT_EQ(Column(d, "excel超级框").size(), 5);
    // Back to ticked columns of the sheet and all records.
    Click(d, "excel全部单选框");
    Pick(d, "字段名列表框", 1, true);
    Click(d, "确认");
  });
  // An empty text means all records. The same member holds a range such as "5-9", or a statement
  // after the prefix "sql|", so going back to all records has to clear the statement.
  EXPECT_EQ(Stored(index).excel.rangeOrStatement, "");
  EXPECT_EQ(Stored(index).excel.allFieldNames, "codeKorvant2008nameKorvant2008qty");
}

TEST_F(SourceWindowsTest, ExcelWindowReadsAnXlsWorkbook) {
  // The workbook is made by a Python script that needs xlwt. Importing the module first turns its
  // absence into a skipped test instead of a failed one.
  if (std::system("/usr/bin/python3 -c 'import xlwt' 2>/dev/null") != 0) GTEST_SKIP() << "python3-xlwt is not installed";
  const std::string path = data_.File("goods.xls");
  const std::string script = kv::test::Source("tests/data/make_xls.py");
  // The array must end in a null pointer. It borrows the characters of script and path, so both
  // strings have to outlive the spawn call.
  const char* argv[] = {"/usr/bin/python3", script.c_str(), path.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the program is given by its full path. It returns the
  // error number itself rather than setting errno, which is why it is compared with 0.
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  // The script has to be finished before the window opens the workbook. Waiting also collects the
  // child process and yields the status, which is then checked for a normal exit with code 0.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const int index = AddSource("＠xls");
  OpenKind(kSourceExcel, [&](QDialog* d) {
    Type(d, "文件名编辑框", path);
    Click(d, "刷新按钮");
    EXPECT_EQ(C<QListWidget>(d, "字段名列表框")->count(), 4);
    EXPECT_EQ(Column(d, "excel超级框"), (QStringList{QStringLiteral("苹果"), QStringLiteral("梨")}));
    Pick(d, "字段名列表框", 0, true);
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).excel.sheetName, Gbk("货品$"));
  EXPECT_EQ(Stored(index).fieldNames, (List<Text>{Gbk("名称")}));
  EXPECT_EQ(Stored(index).recordCount, 2);
}

std::string MakeSqlite(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The statement list ends with begin, so all the inserts run in one transaction instead of one
  // commit for each row. Table b sorts before goods, which makes goods row 1 of the window's list,
  // and the view is there to be left out of it.
  sqlite3_exec(db, "create table goods(code text, name text); create table b(x); create view v as select 1; begin",
               nullptr, nullptr, nullptr);
  for (int i = 1; i <= rows; ++i) {
    const std::string sql = "insert into goods values('SQ-" + std::to_string(i) + "', '名" + std::to_string(i) + "')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // The inserts become permanent here; closing the database with the transaction still open would
  // roll them back.
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

TEST_F(SourceWindowsTest, SqliteWindowConnectsPreviewsAndRefusesWhatIsNotADatabase) {
  SaveLabelIn(data_.path());
  MakeSqlite(data_.File("goods.db"), 21);
  MakeSqlite(data_.File("other.db"), 2);
  data_.Write("plain.db", "this is not a database at all, only some text");
  std::filesystem::create_directory(data_.File("folder.db"));
  const int index = AddSource("＠库");
  OpenKind(kSourceSqlite, [&](QDialog* d) {
    auto* status = C<QStatusBar>(d, "Sqlite状态条");
    // These fail in different ways: a text file, a folder and a file that is not there.
    // sqlite3_open alone would not settle this, since it reads no header until the first query and
    // by default creates a missing file.
    for (const char* bad : {"plain.db", "folder.db", "missing.db"}) {
      SCOPED_TRACE(bad);
      Type(d, "文件名编辑框", bad);
      Click(d, "连接");
      EXPECT_EQ(status->currentMessage(), QStringLiteral(" Sqlite 打开失败！"));
      EXPECT_EQ(C<QListWidget>(d, "表名列表框")->count(), 0);
    }
    Type(d, "文件名编辑框", "other.db");
    Click(d, "连接");
    Pick(d, "表名列表框", 1, true);
    EXPECT_EQ(Count(d), QStringLiteral("共: 2 条记录"));
    // Connecting to another file closes the first.
    Type(d, "文件名编辑框", "goods.db");
    Click(d, "连接");
    EXPECT_EQ(status->currentMessage(), QStringLiteral(" Sqlite 打开成功！"));
    auto* tables = C<QListWidget>(d, "表名列表框");
    ASSERT_EQ(tables->count(), 2);  // tables in name order, the view left out
    EXPECT_EQ(tables->item(0)->text(), QStringLiteral("b"));
    // goods.db was made with 21 rows, one more than the preview shows. The count says 21, and the
    // list also has 21 entries, but the last of them is the "......" row.
    Pick(d, "表名列表框", 1, true);
    EXPECT_EQ(Count(d), QStringLiteral("共: 21 条记录"));
    Pick(d, "字段名列表框", 0, true);
    QStringList values = Column(d, "Sqlite超级框");
    ASSERT_EQ(values.size(), 21);
    EXPECT_EQ(values.last(), QStringLiteral("......"));
    Pick(d, "字段名列表框", 1, true);
    // The blanks around the password are expected to be gone in the stored value, "pw". The loop
    // over the messages further down checks that it appeared in none of them.
    Type(d, "密码编辑框", " pw ");
    EXPECT_EQ(C<QLineEdit>(d, "密码编辑框")->echoMode(), QLineEdit::Password);
    Click(d, "范围单选框Sqlite");
    Type(d, "开始Sqlite", "5");
    Type(d, "结束Sqlite", "9");
    C<QLineEdit>(d, "结束Sqlite")->editingFinished();
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceSqlite);
  EXPECT_EQ(s.sqlite.filePath, "goods.db");
  EXPECT_EQ(s.sqlite.password, "pw");
  EXPECT_EQ(s.sqlite.table, "goods");
  EXPECT_EQ(s.sqlite.fieldPositions, (List<std::int32_t>{0, 1}));
  // The range 5 to 9 includes both ends, so the stored record count is 9 - 5 + 1 = 5, not the 21
  // of the table.
  EXPECT_EQ(s.sqlite.rangeOrStatement, "5-9");
  EXPECT_EQ(s.recordCount, 5);
  for (const auto& m : Messages()) EXPECT_EQ(m.find("pw"), std::string::npos) << m;
  Reopen(index, [&](QDialog* d) {
    EXPECT_TRUE(C<QRadioButton>(d, "范围单选框Sqlite")->isChecked());
    EXPECT_EQ(Count(d), QStringLiteral("共: 5 条记录"));
    Click(d, "sql单选框1");
    // In a newly filled table the rowids run from 1 in the order of the inserts, so this picks
    // SQ-1 to SQ-3. The stored field names must then be those of the statement, not the two ticked
    // before.
    C<QPlainTextEdit>(d, "sql编辑框")->setPlainText(QStringLiteral("select code from goods where rowid <= 3"));
    Click(d, "Sqlite按钮");
    EXPECT_EQ(Column(d, "Sqlite超级框"), (QStringList{"SQ-1", "SQ-2", "SQ-3"}));
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).sqlite.rangeOrStatement, "sql|select code from goods where rowid <= 3");
  EXPECT_EQ(Stored(index).fieldNames, (List<Text>{Text("code")}));
  EXPECT_EQ(Stored(index).recordCount, 3);
}

// The count and the stored count are of the file in the box, not of the
// file connected before: connect to other.db, type goods.db, choose all
// records, OK.
TEST_F(SourceWindowsTest, SqliteWindowCountsTheFileInTheBox) {
  SaveLabelIn(data_.path());
  MakeSqlite(data_.File("goods.db"), 21);
  MakeSqlite(data_.File("other.db"), 2);
  const int index = AddSource("＠库");
  OpenKind(kSourceSqlite, [&](QDialog* d) {
    Type(d, "文件名编辑框", "other.db");
    Click(d, "连接");
    Pick(d, "表名列表框", 1, true);
    Pick(d, "字段名列表框", 0, true);
    EXPECT_EQ(Count(d), QStringLiteral("共: 2 条记录"));
    // The connect button is deliberately not pressed after this line. goods exists in both files,
    // with 21 and 2 rows, so the numbers that follow show which file was read.
    Type(d, "文件名编辑框", "goods.db");
    // Row 0 is already current from the earlier pick, and picking it again would signal nothing.
    // Going to row 1 and back makes the list report a change, which refreshes the preview.
    Pick(d, "字段名列表框", 1, true);
    Pick(d, "字段名列表框", 0, true);
    const QStringList values = Column(d, "Sqlite超级框");
    ASSERT_EQ(values.size(), 21);  // 20 rows of goods.db and "......"
    EXPECT_EQ(values.first(), QStringLiteral("SQ-1"));
    Click(d, "范围单选框Sqlite");
    // The other option was clicked first because a click on a radio button that is already checked
    // changes nothing. Coming back to all records is what brings up a new count.
    Click(d, "全部单选框Sqlite");
    EXPECT_EQ(Count(d), QStringLiteral("共: 21 条记录"));
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).sqlite.filePath, "goods.db");
  EXPECT_EQ(Stored(index).recordCount, 21);
}

// The same rule in the Access window: the count is of the file in the box
// (which has no table of that name), not of the one connected before.
TEST_F(SourceWindowsTest, AccessWindowCountsTheFileInTheBox) {
  const std::string fixtures = test::FixturesDir();
  const std::string mdb = fixtures + "/access/nwind.mdb";
  const std::string other = fixtures + "/access/DateTestDatabase.mdb";
  // An empty folder name is tested as well, since the paths built from it would otherwise point
  // below the root directory.
  if (fixtures.empty() || !std::filesystem::exists(mdb) || !std::filesystem::exists(other))
    GTEST_SKIP() << "the Access fixtures are not here";
  const int index = AddSource("＠access");
  OpenKind(kSourceAccess, [&](QDialog* d) {
    Type(d, "文件名编辑框", mdb);
    Click(d, "连接按钮");
    auto* tables = C<QListWidget>(d, "表名列表框");
    const QList<QListWidgetItem*> found = tables->findItems(QStringLiteral("Shippers"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    // The first table is unticked before Shippers is ticked, so that a tick already standing there
    // does not remain beside the chosen one.
    tables->item(0)->setCheckState(Qt::Unchecked);
    found.first()->setCheckState(Qt::Checked);
    tables->setCurrentItem(found.first());
    EXPECT_EQ(Count(d), QStringLiteral("共: 3 条记录"));
    // The path is changed without connecting again, and the range option is then switched there
    // and back to force a count. A count of 3 at the end would have come from the earlier
    // connection.
    Type(d, "文件名编辑框", other);
    Click(d, "范围单选框Access");
    Click(d, "全部单选框Access");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).access.filePath, Gbk(other));
  EXPECT_EQ(Stored(index).recordCount, 0);
}

// A stop by a signal while a statement is being counted ends the count as it
// ends the job: korvant -Print exits with status 5 and says the labels were
// not all printed.
TEST_F(SourceWindowsTest, ASignalDuringACountStopsThePrint) {
  MakeSqlite(data_.File("goods.db"), 2);
  const int index = AddSource("src");
  // The settings are written straight into the object and no window is opened, so nothing runs the
  // long statement before the print does.
  DataSourceSettings& d = Objects_At(TestDoc(), index)->body.dataSource();
  d.kind = kSourceSqlite;
  d.sqlite.filePath = data_.File("goods.db");
  d.sqlite.table = "goods";
  // The recursion yields up to a billion rows, one at a time, so counting them far outlasts the
  // pause before the signal. The count is still running when the print is told to stop.
  d.sqlite.rangeOrStatement =
      "sql|with recursive c(x) as (select 1 union all select x + 1 from c limit 1000000000) select x from c";
  d.fieldNames = List<Text>{Text("x")};
  LabelObject o;
  o.caption = Gbk("t");
  o.body.kind = kKindText;
  o.body.points = List<LabelPoint>{LabelPoint{100, 100}, LabelPoint{3000, 1000}};
  o.body.text().content = "x";
  o.body.text().sourceMode = 1;
  o.body.text().link.sourceName = "src";
  o.body.text().link.fieldName = "x";
  TestDoc().labelObjects.Append(o);
  // The text object refers to its source and field by name. This call has to come after both
  // objects are in the document, since it works out the field indexes from those names.
  DataBind_Revalidate(TestDoc());
  TestDoc().labelPage.width = 50;
  TestDoc().labelPage.height = 30;
  TestDoc().printSettings.printerKind = 1;
  TestDoc().printSettings.labelPrinterColumns = 1;
  TestDoc().printSettings.paperWidth = 50;
  TestDoc().printSettings.paperHeight = 30;
  TestDoc().printSettings.quantity = 1;
  const std::string label = data_.File("label.kvz");
  // The print runs in another process, which sees the file and not this document, so everything
  // must be set before the save.
  ASSERT_TRUE(LabelStore().Save(TestDoc(), label));
  // The child gets its own surroundings: a Qt platform that needs no display, a home and a state
  // folder inside the temporary folder, and a print server address at a socket that this test
  // never creates. The run thus does not depend on the user's settings or printers.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(data_.path()));
  env.insert("KORVANT_STATE_DIR", QString::fromStdString(data_.path()));
  env.insert("CUPS_SERVER", QString::fromStdString(data_.File("no-server.sock")));
  p.setProcessEnvironment(env);
  p.start(QString::fromUtf8(kv::test::KorvantProgram()), {QStringLiteral("-Print"), QString::fromStdString(label)});
  ASSERT_TRUE(p.waitForStarted());
  // Until a handler is installed, SIGTERM ends a process by default, which QProcess reports as a
  // crash. The signal is sent only once the program catches it, so that exit code 5 can be
  // expected.
  ASSERT_TRUE(test::WaitUntilCatching(p.processId(), SIGTERM));
  QThread::msleep(1500);  // loading and into the count
  const auto stop = std::chrono::steady_clock::now();
  ::kill(pid_t(p.processId()), SIGTERM);
  // The wait is far longer than the ten seconds allowed below. A slow stop is then reported by the
  // time check, and a program that does not stop at all fails here instead of blocking the test.
  ASSERT_TRUE(p.waitForFinished(60000)) << "the count went on after SIGTERM";
  EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(10));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 5);
  EXPECT_NE(QString::fromUtf8(p.readAllStandardError()).indexOf(QStringLiteral("打印被中止")), -1);
}

// The SQLite window's run button on a statement that never ends: the wait
// shows its window; a run that meets its bound says what a print of the
// source would say, and one stopped by the wait's button says nothing more.
TEST_F(SourceWindowsTest, AStatementRunFromTheWindowNamesItsCauseOrIsStopped) {
  SaveLabelIn(data_.path());
  MakeSqlite(data_.File("goods.db"), 2);
  AddSource("src");
  struct Case {
    const char* name;
    const char* bound;  // seconds a statement may run
    bool stop;          // the wait window's stop button is pressed
  };
  // The first case has a bound of one second and nobody presses the button, so the time limit ends
  // it. The second has a bound of 60 seconds, long enough for the stop button to come first.
  for (const Case& c : {Case{"out of time", "1", false}, Case{"stopped", "60", true}}) {
    SCOPED_TRACE(c.name);
    // The window runs in this process, so the variable is set here and not in a child's
    // environment. It is removed after the window closes, so later tests do not inherit the short
    // limit.
    setenv("KORVANT_STATEMENT_SECONDS", c.bound, 1);
    bool waitShown = false;
    // The recorded messages run on through both cases. Remembering their number lets the check
    // look only at what was said during this pass; otherwise the time-out message of the first
    // would count against the second.
    const auto before = Messages().size();
    OpenKind(kSourceSqlite, [&](QDialog* d) {
      Type(d, "文件名编辑框", "goods.db");
      Click(d, "连接");
      Click(d, "sql单选框1");
      // The recursion has no limit and count(*) gives its single row only at the end, so this
      // statement never produces a result. It can end only by the time bound or by the stop
      // button.
      C<QPlainTextEdit>(d, "sql编辑框")->setPlainText(QStringLiteral(
          "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) as code from c"));
      // The watch has to exist before the click, because the click does not return until the
      // statement has ended. The wait window appears and goes away inside that call.
      test::WaitWindowWatch wait(c.stop);
      Click(d, "Sqlite按钮");
      wait.Stop();
      waitShown = wait.shown();
    });
    unsetenv("KORVANT_STATEMENT_SECONDS");
    EXPECT_TRUE(waitShown) << "the wait shows no window";
    const std::vector<std::string> all = Messages();
    const std::vector<std::string> said(all.begin() + long(before), all.end());
    if (c.stop) {
      EXPECT_TRUE(said.empty()) << said[0];
    } else {
      EXPECT_EQ(said, std::vector<std::string>{"数据源“src”的查询语句运行超时，已停止！"});
    }
  }
}

// A dBase III file with a memo field.
std::string DbfWithMemo(int rows) {
  // A record is one byte for the deletion mark, 8 for CODE and 10 for the memo block number, 19 in
  // all. The field lengths passed to field() below must add up to the same.
  const int recordLength = 1 + 8 + 10;
  std::string out(32, '\0');
  out[0] = char(0x83);  // dBase III with memo
  out[1] = 124, out[2] = 1, out[3] = 1;
  std::uint32_t n = rows;
  // The format keeps the record count as a little-endian number in bytes 4 to 7, which a plain
  // copy of the integer gives on a little-endian machine.
  std::memcpy(&out[4], &n, 4);
  const int header = 32 + 64 + 1;
  // The header takes 32 bytes, two field descriptors of 32 and one end byte, 97 in all. This and
  // the record length are two-byte values, but both fit into the low byte and the high one stays
  // zero. A third field would also change the 64 above.
  out[8] = char(header), out[10] = char(recordLength);
  out[29] = 0x7A;
  // Appends one 32-byte field descriptor: the name from byte 0 padded with zeros, the type letter
  // at byte 11 and the length at byte 16. A name must stay within 10 characters so that it does
  // not run into the type.
  auto field = [&](const char* name, char type, int length) {
    std::string d(32, '\0');
    std::memcpy(&d[0], name, std::strlen(name));
    d[11] = type;
    d[16] = char(length);
    out += d;
  };
  field("CODE", 'C', 8);
  field("NOTE", 'M', 10);
  out += '\x0D';
  for (int i = 1; i <= rows; ++i) {
    std::string code = "D-" + std::to_string(i);
    code.resize(8, ' ');
    std::string block = std::to_string(i);
    // The leading blank marks the record as not deleted. The block number is right-aligned in its
    // 10 characters, and record i points to memo block i, which DbtMemo fills in the same order.
    out += ' ' + code + std::string(10 - block.size(), ' ') + block;
  }
  out += '\x1A';
  return out;
}
std::string DbtMemo(int rows) {
  // The first 512 bytes are block 0, the header of the memo file, so the text of record 1 lands in
  // block 1. Each text ends with two 0x1A bytes and is padded to a whole block; without the
  // padding the block numbers in the DBF would point to the wrong places.
  std::string dbt(512, '\0');
  for (int i = 1; i <= rows; ++i) {
    std::string block = Gbk("备注") + std::to_string(i) + "\x1A\x1A";
    block.resize(512, '\0');
    dbt += block;
  }
  return dbt;
}

TEST_F(SourceWindowsTest, DbfWindowListsFieldsWithMemoAndStoresTheResolvedPath) {
  SaveLabelIn(data_.path());
  data_.Write("goods.dbf", DbfWithMemo(3));
  // The memo file has the same base name as the table, which is how the memo texts are found. The
  // row counts match too, so each memo pointer has its block.
  data_.Write("goods.dbt", DbtMemo(3));
  data_.Write("abcdefghijklmnopq.dbf", DbfWithMemo(1));
  const int index = AddSource("＠dbf");
  OpenKind(kSourceDbf, [&](QDialog* d) {
    Type(d, "文件名编辑框", "abcdefghijklmnopq.dbf");  // 17 bytes before the extension
    Click(d, "连接按钮");
    EXPECT_EQ(Messages().back(), "DBF文件名的长度不能大于16！");
    Type(d, "文件名编辑框", "goods.dbf");
    Click(d, "连接按钮");
    EXPECT_EQ(C<QStatusBar>(d, "dbf状态条")->currentMessage(), QStringLiteral(" 数据库连接成功！"));
    EXPECT_EQ(C<QListWidget>(d, "字段列表框")->count(), 2);
    EXPECT_EQ(Count(d), QStringLiteral("共: 3 条记录"));
    Pick(d, "字段列表框", 1, true);
    EXPECT_EQ(Column(d, "dbf超级框"), (QStringList{"备注1", "备注2", "备注3"}));
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceDbf);
  // Unlike the text, Excel, SQLite and EDB settings, which keep the name as typed, the DBF
  // settings hold the full path, in GBK. The box was given only goods.dbf.
  EXPECT_EQ(s.dbf.filePath, Text_Utf8ToGbk(data_.File("goods.dbf")));
  EXPECT_EQ(s.dbf.allFieldNames, (List<Text>{Text("CODE"), Text("NOTE")}));
  EXPECT_EQ(s.dbf.fieldPositions, (List<std::int32_t>{1}));
  EXPECT_EQ(s.recordCount, 3);
  Reopen(index, [&](QDialog* d) {
    EXPECT_EQ(C<QListWidget>(d, "字段列表框")->count(), 2);
    EXPECT_EQ(C<QListWidget>(d, "字段列表框")->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(Count(d), QStringLiteral("共: 3 条记录"));
  });
  // A closed window leaves none of its widgets behind as a window of its own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("密码编辑框"));
}

TEST_F(SourceWindowsTest, EdbWindowOpensOnlyTheFileInTheBox) {
  SaveLabelIn(data_.path());
  const std::string path = data_.File("goods.edb");
  ASSERT_TRUE(Edb_Create(path, {{"Code", false}, {"Qty", true}}, "secret"));
  {
    // The engine lives in its own block so that it is gone before the window opens the same file.
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(path, "", "secret"));
    for (int i = 1; i <= 19; ++i) engine.Append({EdbValue::Text("E-" + std::to_string(i)), EdbValue::Number(i)});
  }
  const int index = AddSource("＠edb");
  OpenKind(kSourceEdb, [&](QDialog* d) {
    // The box is still empty, so connecting must ask for a file. The wrong password comes next and
    // must leave the field list empty; only then is the right one tried in the same window.
    Click(d, "连接按钮");
    EXPECT_EQ(Messages().back(), "请选择要打开edb数据库文件！");
    Type(d, "文件名编辑框", "goods.edb");
    Type(d, "密码编辑框", "wrong");
    Click(d, "连接按钮");
    EXPECT_EQ(Messages().back(), "数据库打开失败！");
    EXPECT_EQ(C<QListWidget>(d, "字段列表框")->count(), 0);
    Type(d, "密码编辑框", "secret");
    Click(d, "连接按钮");
    ASSERT_EQ(C<QListWidget>(d, "字段列表框")->count(), 2);
    Pick(d, "字段列表框", 0, true);
    QStringList values = Column(d, "edb超级框");
    EXPECT_EQ(values.size(), 19);  // 19 records: no "......"
    EXPECT_EQ(values.first(), QStringLiteral("E-1"));
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceEdb);
  EXPECT_EQ(s.edb.filePath, "goods.edb");
  EXPECT_EQ(s.edb.password, "secret");
  EXPECT_EQ(s.fieldNames, (List<Text>{Text("Code")}));
  EXPECT_EQ(s.recordCount, 19);
  for (const auto& m : Messages()) EXPECT_EQ(m.find("secret"), std::string::npos) << m;
  Reopen(index, [&](QDialog* d) {
    EXPECT_EQ(C<QLineEdit>(d, "文件名编辑框")->text(), QStringLiteral("goods.edb"));
    ASSERT_EQ(C<QListWidget>(d, "字段列表框")->count(), 2);
    EXPECT_EQ(C<QListWidget>(d, "字段列表框")->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Count(d), QStringLiteral("共: 19 条记录"));
  });
}

TEST_F(SourceWindowsTest, AccessWindowListsTablesAndRefusesAPasswordItCannotCheck) {
  const std::string fixtures = test::FixturesDir();
  const std::string mdb = fixtures + "/access/nwind.mdb";
  if (fixtures.empty() || !std::filesystem::exists(mdb)) GTEST_SKIP() << "the Access fixtures are not here";
  const int index = AddSource("＠access");
  OpenKind(kSourceAccess, [&](QDialog* d) {
    Type(d, "文件名编辑框", data_.File("none.mdb"));
    Click(d, "连接按钮");
    EXPECT_EQ(C<QStatusBar>(d, "ACCESS状态条")->currentMessage(), QStringLiteral("Access 库文件不存在！"));
    Type(d, "文件名编辑框", mdb);
    // The database opens without a password, as the second attempt shows. A password typed for it
    // is still refused rather than ignored, and no table may be listed.
    Type(d, "密码编辑框", "guess");
    Click(d, "连接按钮");
    EXPECT_EQ(C<QListWidget>(d, "表名列表框")->count(), 0);
    EXPECT_NE(C<QStatusBar>(d, "ACCESS状态条")->currentMessage(), QStringLiteral(" Access 连接成功！"));
    Type(d, "密码编辑框", "");
    Click(d, "连接按钮");
    EXPECT_EQ(C<QStatusBar>(d, "ACCESS状态条")->currentMessage(), QStringLiteral(" Access 连接成功！"));
    auto* tables = C<QListWidget>(d, "表名列表框");
    ASSERT_GT(tables->count(), 1);
    const QList<QListWidgetItem*> found = tables->findItems(QStringLiteral("Shippers"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    tables->item(0)->setCheckState(Qt::Unchecked);
    found.first()->setCheckState(Qt::Checked);
    tables->setCurrentItem(found.first());
    EXPECT_EQ(Count(d), QStringLiteral("共: 3 条记录"));
    Pick(d, "字段名列表框", 1, true);
    EXPECT_EQ(Column(d, "access超级框").size(), 3);
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceAccess);
  Text table;
  // The table is not read from a member but asked for through this function, which reports success
  // and fills in the name.
  ASSERT_TRUE(DataSource_AccessTable(s.access, table));
  EXPECT_EQ(table, "Shippers");
  EXPECT_EQ(s.access.fieldPositions, (List<std::int32_t>{1}));
  EXPECT_EQ(s.recordCount, 3);
  Reopen(index, [&](QDialog* d) {
    EXPECT_EQ(C<QListWidget>(d, "字段名列表框")->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(Count(d), QStringLiteral("共: 3 条记录"));
  });
}

// A double click on the data source object opens the window of its kind.
TEST_F(SourceWindowsTest, DoubleClickOnTheSourceObjectOpensItsWindow) {
  SaveLabelIn(data_.path());
  MakeSqlite(data_.File("goods.db"), 2);
  const int index = AddSource("＠双击");
  Objects_At(TestDoc(), index)->body.dataSource().kind = kSourceSqlite;
  Objects_At(TestDoc(), index)->body.dataSource().sqlite.filePath = "goods.db";
  Objects_At(TestDoc(), index)->body.dataSource().sqlite.table = "goods";
  // The object was changed behind the window's back, so the canvas is drawn again before the mouse
  // is used on it.
  PageView_Window().Redraw();
  QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  ASSERT_NE(canvas, nullptr);
  const GlobalState& st = state();
  const std::array<float, 2> scroll = PageView::GetScrollOrigin();
  // Turns label coordinates in hundredths of a millimetre into canvas pixels. The origin and the
  // scroll are in millimetres, hence the factor 100; an inch is 2540 hundredths and 96 pixels.
  // With no offset and a zoom of 1, 500 becomes 500 * 96 / 2540 = 18.9, rounded to 19.
  auto at = [&](double lx, double ly) {
    return QPoint(int(std::lround((lx + (st.labelOrigin[0] + scroll[0]) * 100.0) * TestDoc().viewZoom * 96.0 / 2540.0)),
                  int(std::lround((ly + (st.labelOrigin[1] + scroll[1]) * 100.0) * TestDoc().viewZoom * 96.0 / 2540.0)));
  };
  const QPoint p = at(500, 500);
  QString title;
  InWindow(
      [&] {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, p);
      },
      [&](QDialog* d) {
        // The name is copied out of the body, because the dialog must not be touched once InWindow
        // has returned.
        title = d->objectName();
        EXPECT_EQ(C<QStatusBar>(d, "Sqlite状态条")->currentMessage(), QStringLiteral(" Sqlite 打开成功！"));
      });
  EXPECT_EQ(title, QStringLiteral("数据源窗口_Sqlite 数据库"));
}

// A label whose sources were made through the windows prints one label per
// record, and its barcodes decode to the data.
TEST_F(SourceWindowsTest, LabelMadeThroughTheWindowsPrintsEveryRecord) {
  SaveLabelIn(data_.path());
  MakeSqlite(data_.File("goods.db"), 3);
  std::string csv;
  // Each source in this test gets exactly three records, so the label prints three times and each
  // copy shows the same record number from the files made here.
  for (int i = 1; i <= 3; ++i) csv += "CSV-" + std::to_string(i) + "," + Gbk("名") + "\r\n";
  data_.Write("list.csv", csv);
  MakeXlsx(data_.File("goods.xlsx"), 3);
  data_.Write("items.dbf", DbfWithMemo(3));
  data_.Write("items.dbt", DbtMemo(3));
  ASSERT_TRUE(Edb_Create(data_.File("items.edb"), {{"Code", false}}));
  {
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(data_.File("items.edb")));
    for (int i = 1; i <= 3; ++i) engine.Append({EdbValue::Text("EDB-" + std::to_string(i))});
  }
  const std::string fixtures = test::FixturesDir();
  // The path stays empty when there is no fixtures folder, and the next line tests for that.
  // Access is then left out, and the list of expected codes is shortened to match.
  const std::string mdb = fixtures.empty() ? std::string() : fixtures + "/access/nwind.mdb";
  const bool access = !mdb.empty() && std::filesystem::exists(mdb);
  if (!access) std::fprintf(stderr, "the Access fixtures are not here: the label prints without an Access source\n");

  // Each source set up in its window: the file typed, read with a button,
  // a table chosen by name where the window lists tables, a field ticked;
  // then a barcode of each bound by field name.
  struct Source {
    const char* caption;
    int kind;
    std::string file;
    const char* read;        // the button that reads the file
    const char* table;       // chosen in 表名列表框, or null
    const char* fieldList;   // null: the text window's fields need no tick
    int fieldRow;
    const char* field;
  };
  // For the text source the reading button is the comma option itself, since choosing it reads the
  // file. The field names differ in case from file to file and are matched later by name, so they
  // are given as each file has them.
  std::vector<Source> sources = {
      {"csv", kSourceText, "list.csv", "逗号单选框3", nullptr, nullptr, 0, "字段 1"},
      {"sqlite", kSourceSqlite, "goods.db", "连接", "goods", "字段名列表框", 0, "code"},
      {"excel", kSourceExcel, "goods.xlsx", "刷新按钮", nullptr, "字段名列表框", 0, "code"},
      {"dbf", kSourceDbf, "items.dbf", "连接按钮", nullptr, "字段列表框", 0, "CODE"},
      {"edb", kSourceEdb, "items.edb", "连接按钮", nullptr, "字段列表框", 0, "Code"},
  };
  if (access) sources.push_back({"access", kSourceAccess, mdb, "连接按钮", "Shippers", "字段名列表框", 1, "CompanyName"});
  auto setUp = [&](QDialog* d, const Source& src) {
    Type(d, "文件名编辑框", src.file);
    Click(d, src.read);
    if (src.table) {
      auto* tables = C<QListWidget>(d, "表名列表框");
      const auto found = tables->findItems(QString::fromUtf8(src.table), Qt::MatchExactly);
      ASSERT_FALSE(found.isEmpty());
      // All the tables are unticked before the wanted one is ticked, so one table is chosen
      // whatever the window ticked when it connected.
      for (int i = 0; i < tables->count(); ++i) tables->item(i)->setCheckState(Qt::Unchecked);
      found.first()->setCheckState(Qt::Checked);
      tables->setCurrentItem(found.first());
    }
    if (src.fieldList) Pick(d, src.fieldList, src.fieldRow, true);
  };
  // The top of the next linear code, in hundredths of a millimetre. Codes are 1000 high and 1500
  // apart, so five of them end at 7300, above the QR code that starts at 8000.
  float y = 300;
  std::vector<QRect> barcodeAreas;  // millimetres, with a margin
  for (const Source& src : sources) {
    SCOPED_TRACE(src.caption);
    const int index = AddSource(src.caption);
    OpenKind(src.kind, [&](QDialog* d) {
      setUp(d, src);
      Click(d, "确认");
    });
    // The source must be stored before a barcode is bound to it. An ASSERT here ends the test,
    // whereas one inside the window's body would end only the body.
    ASSERT_EQ(Stored(index).kind, src.kind);
    ASSERT_EQ(Stored(index).recordCount, 3);
    LabelObject o;
    o.caption = std::string("b_") + src.caption;
    if (src.kind == kSourceSqlite) {
      o.body.kind = kKindBarcode2D;
      o.body.points = List<LabelPoint>{LabelPoint{4000, 8000}, LabelPoint{6500, 10500}};  // below the linear codes
      o.body.barcode2D().symbology = kSymbologyQrCode;
      o.body.barcode2D().dataKind = kBarcodeField;
      o.body.barcode2D().link.sourceName = src.caption;
      o.body.barcode2D().link.fieldName = Gbk(src.field);
      o.body.barcode2D().moduleWidth = 15;
      o.body.barcode2D().backgroundColour = 0xFFFFFF;
      // The code covers 40 to 65 mm across and 80 to 105 mm down; the area begins 2 mm before it
      // on both sides and ends at 70 and 107 mm. It has to follow the points above if they move.
      barcodeAreas.push_back(QRect(38, 78, 32, 29));
    } else {
      o.body.kind = kKindBarcode;
      o.body.points = List<LabelPoint>{LabelPoint{300, y}, LabelPoint{4800, y + 1000}};
      o.body.barcode().symbology = 33;
      o.body.barcode().dataKind = kBarcodeField;
      o.body.barcode().link.sourceName = src.caption;
      o.body.barcode().link.fieldName = Gbk(src.field);
      o.body.barcode().options.narrowModule = 10;
      o.body.barcode().options.ratio = 2;
      o.body.barcode().backgroundColour = kNoColour;
      // The first code lies from 3 to 13 mm and its area from 1 to 15 mm. The next area starts at
      // 16 mm, so each holds a single linear code.
      barcodeAreas.push_back(QRect(0, int(y / 100) - 2, 80, 14));
      y += 1500;
    }
    TestDoc().labelObjects.Append(o);
  }
  DataBind_Revalidate(TestDoc());  // the field indexes by name, as the property pages leave them
  const std::string pdf = test::PrintOneLabelAPage(kv::test::KorvantProgram(), data_.path(), 80, 110);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  QProcess raster;
  // pdftoppm writes one grey image per page, with the page number after the prefix, as page-1.pgm.
  // The loop below finds the pages by this pattern.
  raster.start(QStringLiteral("pdftoppm"), {"-q", "-r", "300", "-gray", QString::fromStdString(pdf),
                                            QString::fromStdString(data_.File("page"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  QStringList decoded;
  // Each symbol is decoded from its own part of the page (the decoder may
  // miss one of several stacked linear codes in a whole page).
  std::vector<QRect> parts;  // in label millimetres
  for (const QRect& r : barcodeAreas) parts.push_back(r);
  // The number runs on over all the pages, so no cut-out overwrites another. Their names begin
  // with part- and so are not taken for pages.
  int n = 0;
  for (const QString& page : QDir(QString::fromStdString(data_.path())).entryList({"page-*.pgm"})) {
    const QImage image(QString::fromStdString(data_.path()) + "/" + page);
    ASSERT_FALSE(image.isNull());
    // The scale comes from the image itself and not from the resolution: 80 mm at 300 dots per
    // inch is about 945 pixels, or 11.8 to the millimetre. The 80 must equal the label width
    // passed to the print.
    const double dotsPerMm = image.width() / 80.0;
    for (const QRect& mm : parts) {
      const QString part = QString::fromStdString(data_.path()) + QStringLiteral("/part-%1.pgm").arg(++n);
      image.copy(QRect(int(mm.x() * dotsPerMm), int(mm.y() * dotsPerMm), int(mm.width() * dotsPerMm),
                       int(mm.height() * dotsPerMm)))
          .save(part, "PGM");
      QProcess decode;
      decode.start(QString::fromUtf8(kv::test::PrintLabelTool()), {QStringLiteral("decode"), part});
      ASSERT_TRUE(decode.waitForFinished(60000));
      for (const QString& line : QString::fromUtf8(decode.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        decoded << line;
    }
  }
  // One page per label; the decoder may find a symbol more than once.
  EXPECT_EQ(QDir(QString::fromStdString(data_.path())).entryList({"page-*.pgm"}).size(), 3);
  // The order depends on the pages and on the places of the codes, so both lists are sorted before
  // they are compared. Equality means that no code is missing and that nothing else was read: 15
  // texts, or 18 with Access.
  decoded.removeDuplicates();
  decoded.sort();
  QStringList expected;
  for (int i = 1; i <= 3; ++i)
    expected << QStringLiteral("Code128 CSV-%1").arg(i) << QStringLiteral("QRCode SQ-%1").arg(i)
             << QStringLiteral("Code128 X-%1").arg(i) << QStringLiteral("Code128 D-%1").arg(i)
             << QStringLiteral("Code128 EDB-%1").arg(i);
  if (access) expected << "Code128 Speedy Express" << "Code128 United Package" << "Code128 Federal Shipping";
  expected.sort();
  EXPECT_EQ(decoded, expected) << decoded.join(" | ").toStdString();
}

}  // namespace
}  // namespace kv
