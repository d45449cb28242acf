// The server data source windows and the data source wizard, driven through
// the main window against the private MariaDB server that
// run_with_mariadb.sh starts: MySQL directly; SQL Server, Oracle and DB2
// through their connection texts with [ODBC Driver Map] pointing their
// drivers at MariaDB's ODBC driver and their catalog queries answered by
// tables made here; a typed connection text through the SQLite and MariaDB
// ODBC drivers. The wizard makes a MySQL source, binds a text and a barcode,
// and korvant -Print of the saved label prints the records' values.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/access/server_backends.h"
#include "data/binding/binding_lists.h"
#include "data/binding/data_source_store.h"
#include "data/binding/source_panel.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/label_store.h"
#include "undo/undo_history.h"
#include "print_run.h"
#include "find_control.h"
#include "mysql_admin.h"
#include "window_fixture.h"
#include "build_paths.h"

namespace kv {
namespace {

using test::Gbk;

// Null when the suite runs outside its script. SetUpTestSuite and SetUp both test for that first,
// so the helpers and tests pass the result to atoi and std::string without a check of their own.
const char* Port() { return std::getenv("KORVANT_TEST_MYSQL_PORT"); }
const char* Socket() { return std::getenv("KORVANT_TEST_MYSQL_SOCKET"); }

std::unique_ptr<DataBackend> Root() {
  MysqlLogin login;
  login.host = "127.0.0.1";
  login.user = "root";
  login.port = unsigned(std::atoi(Port()));
  std::string error;
  auto db = MysqlBackend_Open(login, {}, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// An empty answer from Mysql_Admin counts as success, any other text is the failure shown. The
// ASSERT leaves this helper alone: the caller goes on with its next statement.
void Sql(const std::string& sql) { ASSERT_EQ(test::Mysql_Admin({sql}), "") << sql; }

// Fixture that drives modal windows from inside their own event loops. A test adds a data source
// object, opens its window through OpenKind or Reopen with a body that works the controls, and
// checks the stored settings once the window has closed. The server's tables are made once and
// shared by the suite's tests, while the main window, the folder and the message log are new for
// each test.
class ServerWindowsTest : public test::WindowTest {
 protected:
  // Run once before the first test of a fixture class. WizardTest inherits it, so one process
  // running both suites builds the database twice.
  static void SetUpTestSuite() {
    // Returns without a failure: a suite cannot be skipped from here, so SetUp skips its tests one
    // by one.
    if (!Port()) return;
    // The MariaDB client library takes its default port and socket from
    // these when a connection text names none (the ODBC routes).
    setenv("MYSQL_TCP_PORT", Port(), 1);
    setenv("MYSQL_UNIX_PORT", Socket(), 1);
    // Dropping first gives a second suite, or a second run on the same server, the same rows to
    // begin with.
    Sql("DROP DATABASE IF EXISTS kvtest");
    Sql("CREATE DATABASE kvtest CHARACTER SET gbk");
    Sql("CREATE TABLE kvtest.goods (id INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(40))");
    std::string rows;
    // Builds the values of a single INSERT, with a comma before each row but the first:
    // (1,'M-1','货品1'),(2,'M-2','货品2') and so on. The preview shows 20 rows, so 25 are enough to
    // make it end in its "......" row.
    for (int i = 1; i <= 25; ++i)
      rows += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + ",'M-" + std::to_string(i) + "','" +
              Gbk("货品") + std::to_string(i) + "')";
    Sql("INSERT INTO kvtest.goods VALUES " + rows);
    Sql("CREATE TABLE kvtest.`odd name` (v INT)");
    Sql("INSERT INTO kvtest.`odd name` VALUES (1), (2), (3)");
    Sql("CREATE TABLE kvtest.shelf (v INT)");
    Sql("INSERT INTO kvtest.shelf VALUES (1), (2), (3)");
    // Tells the catalog queries apart: the MySQL window lists the view among the tables, the
    // custom window leaves it out, and the SQL Server window shows it after the all-tables option
    // is chosen.
    Sql("CREATE VIEW kvtest.v_goods AS SELECT code FROM kvtest.goods");
    // Stays empty, so a statement on it gives a column and no record. One test drops it and makes
    // it again.
    Sql("CREATE TABLE kvtest.trap (x INT)");
    // SQL Server's catalog.
    Sql("CREATE TABLE kvtest.sysobjects (name VARCHAR(64), xtype CHAR(2))");
    // The xtype column separates tables (u) from views (v): the plain list has to be goods and
    // shelf, the full one goods, shelf and v_goods.
    Sql("INSERT INTO kvtest.sysobjects VALUES ('goods','u'), ('shelf','u'), ('v_goods','v')");
    // Oracle's dictionary, columns listed out of their order.
    Sql("CREATE TABLE kvtest.user_tables (table_name VARCHAR(64))");
    Sql("INSERT INTO kvtest.user_tables VALUES ('goods'), ('odd name')");
    Sql("CREATE TABLE kvtest.user_tab_columns (table_name VARCHAR(64), column_name VARCHAR(64), column_id INT)");
    // The rows go in with column_id 3, 1, 2, so the window shows id, code, name by following
    // column_id and not the order of the rows.
    Sql("INSERT INTO kvtest.user_tab_columns VALUES ('goods','name',3), ('goods','id',1), ('goods','code',2),"
             " ('odd name','v',1)");
    // DB2's catalog, the schema with trailing blanks.
    Sql("DROP DATABASE IF EXISTS syscat");
    Sql("CREATE DATABASE syscat");
    Sql("CREATE TABLE syscat.tables (tabname VARCHAR(64), tabschema VARCHAR(64), type CHAR(1))");
    // One schema is padded and the other is not. Both have to come out alike in the window, as
    // kvtest.goods and kvtest.shelf.
    Sql("INSERT INTO syscat.tables VALUES ('goods','kvtest  ','T'), ('shelf','kvtest','T')");
  }

  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so without a server neither the main window is made nor the
    // test body run.
    if (!Port()) GTEST_SKIP() << "no test server (run through run_with_mariadb.sh)";
    test::WindowTest::SetUp();
    // The stream is a temporary, closed at the end of this statement, so the map is on disk before
    // a test opens its first connection.
    std::ofstream(Paths_SettingsFile()) << "[ODBC Driver Map]\nsql server=MariaDB Unicode\nOracle=MariaDB Unicode\n"
                                           "IBM DB2 ODBC DRIVER=MariaDB Unicode\n";
  }

  // Appends an empty data source and makes it the current object. That second step matters because
  // OpenKind passes no index: the window stores into the current object. The returned index counts
  // from 1, so it equals the new object count.
  int AddSource(const char* caption) {
    LabelObject o;
    o.caption = Gbk(caption);
    o.body.kind = kKindDataSource;
    o.body.points = List<LabelPoint>{LabelPoint{100, 100}, LabelPoint{900, 900}};
    TestDoc().labelObjects.Append(o);
    TestDoc().currentObjectIndex = TestDoc().labelObjects.Count();
    return TestDoc().labelObjects.Count();
  }
  // Refers into the document and does not copy. A test that compares settings before and after an
  // edit has to take its own copy first.
  const DataSourceSettings& Stored(int index) { return Objects_At(TestDoc(), index)->body.dataSource(); }

  // Runs body inside the modal window that open() shows.
  static void InWindow(const std::function<void()>& open, const std::function<void(QDialog*)>& body) {
    // Set by the timer's function, so that the check at the end can tell whether it was run at
    // all.
    bool ran = false;
    // Has to be queued before open() is called, because open() does not return while the modal
    // window is up. The timer then fires inside the window's own event loop, where the window is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ran = true;
      if (!d) return;
      body(d);
      // A body that neither confirms nor cancels would leave open() waiting for good, so the
      // window is rejected here. After a click on OK or Cancel it is hidden already and is left
      // alone.
      if (d->isVisible()) d->reject();
    });
    open();
    // Fails when open() came back without running an event loop, which would mean that no check in
    // the body was made.
    EXPECT_TRUE(ran);
  }
  static void OpenKind(int kind, const std::function<void(QDialog*)>& body) {
    InWindow([kind] { SourcePanel_OnSettings(TestDoc(), kind); }, body);
  }
  // The stored source reopened by the data source panel's 编辑 button.
  void Reopen(int index, const std::function<void(QDialog*)>& body) {
    // AddSource writes straight into the document, so the tree has to be filled again before the
    // new source can be found in it.
    DataBind_FillSourceTree(TestDoc());
    auto* tree = window_->findChild<QTreeWidget*>(QStringLiteral("数据源树型框"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* source = nullptr;
    // Looks the source up by caption, because its row in the tree need not match its index in the
    // document. Captions are held in GBK and shown as Unicode, hence the conversion. Tests give
    // their sources different captions, since the last match would win.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
      if (tree->topLevelItem(0)->child(i)->text(0) ==
          QString::fromStdString(Text_GbkToUtf8(Objects_At(TestDoc(), index)->caption)))
        source = tree->topLevelItem(0)->child(i);
    ASSERT_NE(source, nullptr);
    // The row made current is the source's first child and not the source's own row; the edit
    // button works from the current row.
    tree->setCurrentItem(source->child(0));
    InWindow([this] { window_->findChild<QPushButton*>(QStringLiteral("编辑数据源按钮"))->click(); }, body);
  }
  // Waits until the window has ended its work with the server.
  static void Idle(QDialog* d) {
    // A reopened source connects by itself, so a test waits here before it reads the lists. The
    // wait keeps handling events, for at most 30 seconds. A window without the busy property
    // counts as idle, because an unset property reads as false.
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->property("busy").toBool(); }, 30000));
  }

  template <class W>
  static W* C(QDialog* d, const char* name) {
    return test::FindControl<W>(d, name);
  }
  // Replaces the whole text from code, which in Qt emits textChanged but not textEdited or
  // returnPressed. Tests that set a range therefore press Return in the box afterwards.
  static void Type(QDialog* d, const char* box, const std::string& text) {
    C<QLineEdit>(d, box)->setText(QString::fromStdString(text));
  }
  static void Click(QDialog* d, const char* name) { C<QAbstractButton>(d, name)->click(); }
  static QString Status(QDialog* d, const char* bar) { return C<QStatusBar>(d, bar)->currentMessage(); }
  static QStringList Items(QDialog* d, const char* list) {
    QStringList out;
    auto* l = C<QListWidget>(d, list);
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // Makes the row current, which is what loads that table's fields and record count. Tests read
  // those right after this returns, so the window has to have finished the load by then.
  static void Select(QDialog* d, const char* list, const char* text) {
    auto* l = C<QListWidget>(d, list);
    const auto found = l->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    l->setCurrentItem(found.first());
  }
  // Changes the check mark and leaves the current row where it is. The two mean different things
  // in the kind windows: ticked fields are the ones stored, the current field is the one
  // previewed.
  static void Tick(QDialog* d, const char* list, const char* text, bool on = true) {
    auto* l = C<QListWidget>(d, list);
    const auto found = l->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  static QStringList Column(QDialog* d, const char* list) {
    QStringList out;
    auto* t = C<QTreeWidget>(d, list);
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(0);
    return out;
  }
  static QStringList Headers(QDialog* d, const char* list) {
    QStringList out;
    auto* t = C<QTreeWidget>(d, list);
    for (int i = 0; i < t->columnCount(); ++i) out << t->headerItem()->text(i);
    return out;
  }
  // Chooses the statement mode and fills its box but runs nothing. A test then presses the run
  // button, or confirms and lets OK run the statement.
  static void Statement(QDialog* d, const char* option, const char* box, const std::string& text) {
    Click(d, option);
    C<QPlainTextEdit>(d, box)->setPlainText(QString::fromStdString(text));
  }
  // Leaves the password box as it is, because root logs in without one here. The port is a
  // parameter so that a test can name one where the connection is refused.
  static void MysqlLoginBoxes(QDialog* d, const std::string& port) {
    Type(d, "服务器地址编辑框", "127.0.0.1");
    Type(d, "用户名编辑框", "root");
    Type(d, "数据库编辑框", "kvtest");
    Type(d, "端口编辑框", port);
  }
  // An offscreen picture of the window, when KV_SCREENSHOT_DIR names a folder.
  static void Shot(QWidget* w, const char* name) {
    const char* dir = std::getenv("KV_SCREENSHOT_DIR");
    if (dir) w->grab().save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(name) + ".png");
  }
  // The messages shown since the test began, never cleared in between, so later checks in a test
  // count the earlier ones too.
  std::vector<std::string> Messages() { return ui_.MessagesUtf8(); }

  // A text object bound to a field of a source, by name.
  static void AddBoundText(const char* caption, const char* source, const char* field, float y) {
    // The link is set by names alone, with no field index, and the content is a fixed word that
    // the record's value has to replace in print. A box is 600 high, so texts at 300, 1200 and
    // 2100 lie 300 apart.
    LabelObject text;
    text.caption = caption;
    text.body.kind = kKindText;
    text.body.points = List<LabelPoint>{LabelPoint{300, y}, LabelPoint{4000, y + 600}};
    text.body.text().content = "fixed";
    text.body.text().font.face = Gbk("宋体");
    text.body.text().size = 12;
    text.body.text().backColour = kNoColour;
    text.body.text().sourceMode = kTextField;
    text.body.text().link.sourceName = Gbk(source);
    text.body.text().link.fieldName = Gbk(field);
    TestDoc().labelObjects.Append(text);
  }
  // Runs the print program as a process of its own on the label in data_. The tests that print
  // point labelFilePath into that folder first.
  QString PrintLabel() {
    return QString::fromStdString(test::PrintOneLabelAPage(kv::test::KorvantProgram(), data_.path(), 80, 40));
  }
  // The words of each page of a PDF.
  static QStringList PageTexts(const QString& pdf, int pages) {
    QStringList out;
    // One pdftotext run for a single page (-f n -l n), written to standard output. The list gets
    // one entry per page asked for, so page n is entry n - 1, and simplified() turns line breaks
    // into single blanks.
    for (int n = 1; n <= pages; ++n) {
      QProcess words;
      words.start(QStringLiteral("pdftotext"),
                  {"-f", QString::number(n), "-l", QString::number(n), pdf, QStringLiteral("-")});
      EXPECT_TRUE(words.waitForFinished(60000));
      out << QString::fromUtf8(words.readAllStandardOutput()).simplified();
    }
    return out;
  }

  test::TempDir data_;
  test::ScriptedUi ui_;
};

// Takes one MySQL source through its whole life: connect, choose, store, reopen, change, cancel.
// The expected values follow from the 25 rows of goods.
TEST_F(ServerWindowsTest, MysqlWindowListsPreviewsStoresAndReopens) {
  const int index = AddSource("my");
  // Another kind's secret left in the working copy stays out of this source.
  Data_WorkingSettings().sqlServer.password = "leak";
  OpenKind(kSourceMySql, [&](QDialog* d) {
    EXPECT_FALSE(C<QGroupBox>(d, "分组框2")->isEnabled());  // nothing to choose before a connection
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    // The count is that of the table chosen on connecting, the first in the list: goods, with id,
    // code and name.
    EXPECT_EQ(Status(d, "my状态条1").toStdString(), " 连接表共有3个字段！");
    const QStringList tables = Items(d, "表名列表框");
    EXPECT_TRUE(tables.contains("goods") && tables.contains("odd name") && tables.contains("v_goods"));
    EXPECT_EQ(C<QListWidget>(d, "表名列表框")->currentItem()->text(), tables.first());
    Select(d, "表名列表框", "goods");
    EXPECT_EQ(Items(d, "字段名列表框"), (QStringList{"id", "code", "name"}));
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共有25条数据！");
    C<QListWidget>(d, "字段名列表框")->setCurrentRow(2);
    const QStringList names = Column(d, "MYSQL超级框");
    // 20 records and the row that says there are more.
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first().toStdString(), "货品1");
    EXPECT_EQ(names.last(), "......");
    Shot(d, "mysql_window");
    Tick(d, "字段名列表框", "code");
    Tick(d, "字段名列表框", "name");
    Click(d, "范围单选框mysql");
    // The end box is filled with the record count, so the range starts out as the whole table.
    EXPECT_EQ(C<QLineEdit>(d, "结束mysql")->text(), "25");
    Type(d, "开始mysql", "3");
    Type(d, "结束mysql", "10");
    // Return makes the window take the typed range and count it anew: records 3 to 10 are 10 - 3 +
    // 1 = 8.
    QTest::keyClick(C<QLineEdit>(d, "结束mysql"), Qt::Key_Return);
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共: 8 条记录");
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceMySql);
  EXPECT_EQ(s.mysql.server, "127.0.0.1");
  EXPECT_EQ(s.mysql.port, std::atoi(Port()));
  EXPECT_EQ(s.mysql.table, "goods");
  // Positions count from 0 in the table's columns: id, left unticked, is 0, code is 1 and name is
  // 2. The previewed row plays no part.
  EXPECT_EQ(s.mysql.fieldPositions, (List<std::int32_t>{1, 2}));
  EXPECT_EQ(s.fieldNames, (List<Text>{"code", "name"}));
  // The range is kept as text in the same field that holds a statement in statement mode.
  EXPECT_EQ(s.mysql.rangeOrStatement, "3-10");
  EXPECT_EQ(s.recordCount, 8);
  EXPECT_TRUE(s.sqlServer.password.empty());

  // A copy, because s refers to the object that the reopened window works on.
  const DataSourceSettings before = s;
  Reopen(index, [&](QDialog* d) {
    Idle(d);
    EXPECT_EQ(C<QLineEdit>(d, "端口编辑框")->text().toStdString(), Port());
    EXPECT_EQ(C<QListWidget>(d, "表名列表框")->currentItem()->text(), "goods");
    auto* fields = C<QListWidget>(d, "字段名列表框");
    EXPECT_EQ(fields->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fields->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(fields->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(C<QRadioButton>(d, "范围单选框mysql")->isChecked());
    EXPECT_EQ(C<QLineEdit>(d, "开始mysql")->text(), "3");
    // The stored range is applied again on opening: 8 records, not the table's 25.
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共: 8 条记录");
    // A table name with a blank is quoted.
    Select(d, "表名列表框", "odd name");
    EXPECT_EQ(Items(d, "字段名列表框"), QStringList{"v"});
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共有3条数据！");
    Click(d, "取消");
  });
  // Another table was chosen in the window, but Cancel must leave every stored setting as it was.
  EXPECT_EQ(Stored(index), before);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(ServerWindowsTest, MysqlWindowWithoutAConnectionStoresNoSource) {
  struct Case {
    const char* what;
    std::string port;
    bool press;  // the connect button
  };
  // The first case fills the boxes and never presses connect, the second presses it with a port
  // that refuses.
  const Case cases[] = {{"never connected", Port(), false}, {"connection refused", "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int index = AddSource(c.what);
    OpenKind(kSourceMySql, [&](QDialog* d) {
      MysqlLoginBoxes(d, c.port);
      if (c.press) {
        Click(d, "连接");
        EXPECT_EQ(Status(d, "my状态条1").toStdString(), " 数据库连接失败！");
      }
      Click(d, "确认");
    });
    EXPECT_EQ(Stored(index).kind, kSourceNone);
    // Compares the whole MySQL part with a default one, so the typed server, user and database
    // must not be stored either.
    EXPECT_EQ(Stored(index).mysql, MysqlSourceSettings{});
  }
  // A connection made and then lost to a failed reconnect cannot be stored either.
  const int index = AddSource("lost");
  OpenKind(kSourceMySql, [&](QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Type(d, "端口编辑框", "1");
    Click(d, "连接");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).kind, kSourceNone);
}

TEST_F(ServerWindowsTest, MysqlStatementsKeepTheirOwnColumnsAndDoNotRunOnOpening) {
  const int index = AddSource("st");
  OpenKind(kSourceMySql, [&](QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Select(d, "表名列表框", "goods");
    // Names the columns in the reverse of their order in goods, so that positions taken from the
    // table would show up as wrong.
    Statement(d, "sql单选框1", "sql编辑框", "select name, code from goods where id <= 4 order by id desc");
    Click(d, "mysql按钮");
    EXPECT_EQ(Headers(d, "MYSQL超级框"), (QStringList{"name", "code"}));
    EXPECT_EQ(Column(d, "MYSQL超级框").first().toStdString(), "货品4");
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共有4条数据！");
    Click(d, "确认");
  });
  // Positions in the statement's own result: name is 0 and code is 1, though in goods they are 2
  // and 1.
  EXPECT_EQ(Stored(index).mysql.fieldPositions, (List<std::int32_t>{0, 1}));
  EXPECT_EQ(Stored(index).fieldNames, (List<Text>{"name", "code"}));
  EXPECT_EQ(Stored(index).recordCount, 4);

  // The connection only reads: a statement that writes is refused, named as
  // a print of the source names it.
  AddSource("writer");
  OpenKind(kSourceMySql, [&](QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Statement(d, "sql单选框1", "sql编辑框", "update goods set code = 'X' where id = 1");
    Click(d, "mysql按钮");
    Click(d, "取消");
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"数据源“writer”的查询语句被拒绝：只能运行一条读取数据的语句，不能修改数据或调用"
                                                 "不允许的函数。\r\n(the connection is read-only)"});
  // Asks through a session of its own, so the row is read from the server and not from anything
  // the window keeps.
  auto code = Root()->Query("select code from kvtest.goods where id = 1");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->rows.at(0).at(0).ToText(), "M-1");

  // A statement typed and confirmed without the run button runs at OK.
  const int typed = AddSource("typed");
  OpenKind(kSourceMySql, [&](QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Statement(d, "sql单选框1", "sql编辑框", "select x from trap");
    Click(d, "确认");
  });
  // The sql| in front marks a statement in the field that otherwise holds a range such as 3-10.
  EXPECT_EQ(Stored(typed).mysql.rangeOrStatement, "sql|select x from trap");
  EXPECT_EQ(Stored(typed).fieldNames, List<Text>{"x"});
  // An empty result still makes a source, because its column is known.
  EXPECT_EQ(Stored(typed).recordCount, 0);

  // Reopening shows the stored statement without running it: the table it
  // reads is gone, and no error appears until the run button is pressed.
  Sql("DROP TABLE kvtest.trap");
  Reopen(typed, [&](QDialog* d) {
    Idle(d);
    EXPECT_TRUE(C<QRadioButton>(d, "sql单选框1")->isChecked());
    EXPECT_EQ(C<QPlainTextEdit>(d, "sql编辑框")->toPlainText(), "select x from trap");
    // The table is gone by now, so this header can come only from the stored field names.
    EXPECT_EQ(Headers(d, "MYSQL超级框"), QStringList{"x"});
    EXPECT_EQ(Messages().size(), 1u);  // the refused update's message only
    Click(d, "mysql按钮");
    // An ASSERT, because the next line reads the second message.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "数据源“typed”的查询语句有误，无法运行！\r\n(Table 'kvtest.trap' doesn't exist)");
    Click(d, "取消");
  });
  // The suite's tables are made once, so the table is put back for the tests that follow.
  Sql("CREATE TABLE kvtest.trap (x INT)");
}

// Also on a machine of one core, whose Qt pool has one thread: the
// window paints and takes the cancel while the statement runs.
TEST_F(ServerWindowsTest, CancelWhileTheServerWorksClosesAtOnceAndStoresNothing) {
  // The global pool belongs to the whole process, so its size is noted here and set back once the
  // window has closed.
  QThreadPool* shared = QThreadPool::globalInstance();
  const int threads = shared->maxThreadCount();
  shared->setMaxThreadCount(1);
  const int index = AddSource("slow");
  QElapsedTimer clock;
  OpenKind(kSourceMySql, [&](QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Statement(d, "sql单选框1", "sql编辑框", "select sleep(30) as s");
    // Queued before the run button is clicked, because that click does not return until the
    // statement has ended or been cancelled. After 300 ms the statement is still asleep, so OK is
    // disabled and Cancel has work to stop. With d as its context the timer is dropped if the
    // window is destroyed first.
    QTimer::singleShot(300, d, [d] {
      EXPECT_FALSE(C<QPushButton>(d, "确认")->isEnabled());
      C<QPushButton>(d, "取消")->click();
    });
    clock.start();
    Click(d, "mysql按钮");
    // Reached when the click on the run button returns, by which time the cancel has already
    // hidden the window.
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_LT(clock.elapsed(), 10000);  // far below the statement's 30 s
  shared->setMaxThreadCount(threads);
  EXPECT_EQ(Stored(index).kind, kSourceNone);
  EXPECT_TRUE(Messages().empty());
}

// Makes a table of three records and a view over it, and hands the path back so that a connection
// text can be built from it. The file lies in the test's own folder, so the table is not there
// yet.
std::string MakeSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "create table items(code text, name text); insert into items values('S-1','a'),('S-2','b'),('S-3','c');"
               "create view v_items as select code from items;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

TEST_F(ServerWindowsTest, CustomTextThroughTheSqliteAndMariadbOdbcDrivers) {
  struct Case {
    const char* driver;
    std::string text;
    const char* table;
    const char* view;  // not listed
    const char* field;
    // Counted from 0 in the table's columns: name comes second in items and code second in goods,
    // so both are 1.
    int position;
    int rows;
  };
  const std::string sqlite = MakeSqlite(data_.File("items.db"));
  const Case cases[] = {
      {"SQLite", "Driver={SQLite3};Database=" + sqlite + ";", "items", "v_items", "name", 1, 3},
      {"MariaDB", std::string("Driver={MariaDB Unicode};Server=127.0.0.1;Port=") + Port() + ";Database=kvtest;Uid=root;",
       "goods", "v_goods", "code", 1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const int index = AddSource(c.driver);
    OpenKind(kSourceCustom, [&](QDialog* d) {
      EXPECT_FALSE(C<QPlainTextEdit>(d, "连接文本编辑框")->toolTip().isEmpty());
      C<QPlainTextEdit>(d, "连接文本编辑框")->setPlainText(QString::fromStdString(c.text));
      Click(d, "自定义连接");
      EXPECT_TRUE(Status(d, "自定义状态条").startsWith(QStringLiteral(" 连接表共有"))) << Status(d, "自定义状态条").toStdString();
      const QStringList tables = Items(d, "表名列表框");
      EXPECT_TRUE(tables.contains(c.table)) << tables.join(",").toStdString();
      EXPECT_FALSE(tables.contains(c.view));
      Select(d, "表名列表框", c.table);
      Tick(d, "字段名列表框", c.field);
      // Ticking alone would leave the preview on another field, so the same row is made current as
      // well.
      C<QListWidget>(d, "字段名列表框")->setCurrentRow(c.position);
      EXPECT_FALSE(Column(d, "自定义超级框").isEmpty());
      if (c.rows == 25) Shot(d, "custom_window");
      Click(d, "确认");
    });
    const DataSourceSettings& s = Stored(index);
    EXPECT_EQ(s.kind, kSourceCustom);
    // The connection text is kept as it was typed, with no key added or reordered.
    EXPECT_EQ(s.custom.connectionText, c.text);
    EXPECT_EQ(s.custom.table, c.table);
    EXPECT_EQ(s.custom.fieldPositions, List<std::int32_t>{c.position});
    EXPECT_EQ(s.recordCount, c.rows);
  }
  // A database without tables connects but cannot be stored.
  std::ofstream(data_.File("empty.db")).close();
  // SQLite takes a file of no bytes as a valid database without tables, so this case gets past
  // connecting and stops at the empty table list.
  const int empty = AddSource("empty");
  OpenKind(kSourceCustom, [&](QDialog* d) {
    C<QPlainTextEdit>(d, "连接文本编辑框")->setPlainText(QString::fromStdString("Driver={SQLite3};Database=" + data_.File("empty.db") + ";"));
    Click(d, "自定义连接");
    EXPECT_EQ(Status(d, "自定义状态条").toStdString(), " 当前数据库没有表！");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(empty).kind, kSourceNone);
  // A text no driver takes stores nothing.
  const int index = AddSource("bad");
  OpenKind(kSourceCustom, [&](QDialog* d) {
    C<QPlainTextEdit>(d, "连接文本编辑框")->setPlainText("Driver={No Such Driver};Server=x;");
    Click(d, "自定义连接");
    EXPECT_EQ(Status(d, "自定义状态条").toStdString(), " 数据库连接失败！");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(index).kind, kSourceNone);
}

TEST_F(ServerWindowsTest, SqlServerAndDb2ThroughTheirConnectionTexts) {
  const int sql = AddSource("sqlserver");
  OpenKind(kSourceSqlServer, [&](QDialog* d) {
    Type(d, "服务器地址编辑框", "127.0.0.1");
    Type(d, "数据库编辑框", "kvtest");
    Type(d, "用户名编辑框", "root");
    // Braced in the connection text, the password cannot add a key: were it
    // read as two, the session would start in another database, where the
    // catalog query finds nothing.
    Type(d, "密码编辑框", "x;Database=mysql");
    Click(d, "连接");
    // The view is left out until the all-tables option is chosen.
    EXPECT_EQ(Items(d, "表名列表框"), (QStringList{"goods", "shelf"}));
    Select(d, "表名列表框", "shelf");
    EXPECT_EQ(Items(d, "字段名列表框"), QStringList{"v"});
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共: 3条数据！");
    Click(d, "所有表单选框");
    // The option takes effect on connecting, so the list has to be fetched again.
    Click(d, "连接");
    EXPECT_EQ(Items(d, "表名列表框"), (QStringList{"goods", "shelf", "v_goods"}));
    Select(d, "表名列表框", "goods");
    Tick(d, "字段名列表框", "code");
    Shot(d, "sqlserver_window");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(sql).kind, kSourceSqlServer);
  // The braces belong to the connection text: the stored password is the one typed.
  EXPECT_EQ(Stored(sql).sqlServer.password, "x;Database=mysql");
  EXPECT_EQ(Stored(sql).sqlServer.table, "goods");
  EXPECT_EQ(Stored(sql).recordCount, 25);

  const int db2 = AddSource("db2");
  OpenKind(kSourceDb2, [&](QDialog* d) {
    EXPECT_EQ(C<QLineEdit>(d, "端口编辑框")->text(), "50000");
    EXPECT_EQ(C<QLineEdit>(d, "协议编辑框")->text(), "TCPIP");
    Type(d, "服务器地址编辑框", "localhost");
    Type(d, "端口编辑框", Port());  // the port makes MariaDB's driver go by TCP to localhost
    Type(d, "数据库编辑框", "kvtest");
    Type(d, "用户名编辑框", "root");
    Click(d, "DB2连接按钮");
    // The schema of goods was entered with two trailing blanks, which must be gone before it is
    // joined to the table name.
    EXPECT_EQ(Items(d, "表名列表框"), (QStringList{"kvtest.goods", "kvtest.shelf"}));
    // No table was picked here: the first one listed is chosen on connecting and its fields are
    // loaded.
    EXPECT_EQ(Items(d, "字段名列表框"), (QStringList{"id", "code", "name"}));
    EXPECT_EQ(Column(d, "DB2超级框").value(0), "1");  // the first field previewed
    Select(d, "表名列表框", "kvtest.shelf");
    EXPECT_EQ(C<QLabel>(d, "数量标签")->text().toStdString(), "共: 3条数据！");
    Tick(d, "字段名列表框", "v");
    Shot(d, "db2_window");
    Click(d, "确认");
  });
  EXPECT_EQ(Stored(db2).kind, kSourceDb2);
  EXPECT_EQ(Stored(db2).db2.table, "kvtest.shelf");
  // Kept as text, unlike the MySQL source's port, which is a number.
  EXPECT_EQ(Stored(db2).db2.port, Port());
  EXPECT_EQ(Stored(db2).db2.protocol, "TCPIP");
  EXPECT_EQ(Stored(db2).recordCount, 3);
}

// Sources set up in the SQL Server, DB2 and custom windows are read by
// print time as the windows stored them: one label per record of the range.
TEST_F(ServerWindowsTest, SourcesMadeInTheServerWindowsPrintTheirRecords) {
  TestDoc().labelFilePath = data_.File("label.kvz");
  std::filesystem::copy_file(Paths_SettingsFile(), data_.File("Ksystem.ini"));  // korvant's driver map
  const std::string sqlite = MakeSqlite(data_.File("items.db"));
  AddSource("custom");
  OpenKind(kSourceCustom, [&](QDialog* d) {
    C<QPlainTextEdit>(d, "连接文本编辑框")->setPlainText(QString::fromStdString("Driver={SQLite3};Database=" + sqlite + ";"));
    Click(d, "自定义连接");
    // No table has to be selected first: items is the only one listed, as the view is left out,
    // and connecting chooses it.
    Tick(d, "字段名列表框", "code");
    Click(d, "确认");
  });
  // Types the end of the range alone and leaves the start as the window filled it in, so the range
  // is records 1 to 3. Return makes the window take it. The custom source needs no range, having
  // just three records.
  auto range = [](QDialog* d, const char* option, const char* end) {
    Click(d, option);
    Type(d, end, "3");
    QTest::keyClick(C<QLineEdit>(d, end), Qt::Key_Return);
  };
  AddSource("sqlserver");
  OpenKind(kSourceSqlServer, [&](QDialog* d) {
    Type(d, "服务器地址编辑框", "127.0.0.1");
    Type(d, "数据库编辑框", "kvtest");
    Type(d, "用户名编辑框", "root");
    Click(d, "连接");
    Select(d, "表名列表框", "goods");
    Tick(d, "字段名列表框", "code");
    range(d, "范围单选框sql", "结束sql");
    Click(d, "确认");
  });
  AddSource("db2");
  OpenKind(kSourceDb2, [&](QDialog* d) {
    Type(d, "服务器地址编辑框", "localhost");
    Type(d, "端口编辑框", Port());
    Type(d, "数据库编辑框", "kvtest");
    Type(d, "用户名编辑框", "root");
    Click(d, "DB2连接按钮");
    Select(d, "表名列表框", "kvtest.goods");
    Tick(d, "字段名列表框", "name");
    range(d, "范围单选框DB2", "结束DB2");
    Click(d, "确认");
  });
  // Checked before printing because the pages depend on it: with three sources of equal length,
  // page i can be expected to show record i of each.
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(Objects_At(TestDoc(), i)->body.dataSource().recordCount, 3) << i;
  AddBoundText("t_custom", "custom", "code", 300);
  AddBoundText("t_sqlserver", "sqlserver", "code", 1200);
  AddBoundText("t_db2", "db2", "name", 2100);
  // Comes after the sources and the texts are all in place, because AddBoundText set the links by
  // name alone.
  DataBind_Revalidate(TestDoc());
  const QStringList pages = PageTexts(PrintLabel(), 3);
  for (int i = 1; i <= 3; ++i) {
    // A text spread to the width its box was designed at may read back from
    // the PDF with a blank inside ("S- 1"): the record is what counts here.
    const QString page = pages.value(i - 1).remove(QLatin1Char(' '));
    // The three sources advance together: page 2 shows S-2, M-2 and 货品2, not some other pairing of
    // their records.
    EXPECT_TRUE(page.contains(QStringLiteral("S-%1").arg(i))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("M-%1").arg(i))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("货品%1").arg(i))) << page.toStdString();
  }
}

// Run in a server of its own: it turns the server's account checks on.
TEST_F(ServerWindowsTest, OracleWindowReadsTheDictionaryAndConnectsOnce) {
  // Loads the grant tables. A server started without them refuses the CREATE USER that follows.
  Sql("FLUSH PRIVILEGES");
  // The semicolon in the password would end the value in a connection text, so the window has to
  // quote it to log in.
  Sql("CREATE USER kvora@localhost IDENTIFIED BY 'p;w'");
  Sql("GRANT SELECT ON kvtest.* TO kvora@localhost");
  // The data source of the Oracle text means nothing to MariaDB's driver:
  // the account's sessions start in the test database.
  Sql("SET GLOBAL init_connect = 'USE kvtest'");
  // Opened before any counting, so that reading the counter adds no connection to it. The server
  // does not run init_connect for an account with root's rights, which is why the query below
  // names no table.
  auto db = Root();
  // The server's running count of connection attempts. The answer is one row of name and value, so
  // the number is in column 1; a failed query gives -1.
  auto connections = [&db] {
    auto r = db->Query("show global status like 'Connections'");
    return r ? std::atoll(r->rows.at(0).at(1).ToText().c_str()) : -1;
  };
  const int index = AddSource("oracle");
  OpenKind(kSourceOracle, [&](QDialog* d) {
    C<QComboBox>(d, "版本组合框")->setCurrentIndex(2);
    Type(d, "oracle数据库编辑框", "kvtest");
    Type(d, "oracle用户名编辑框", "kvora");
    Type(d, "oracle密码编辑框", "p;w");
    Click(d, "oracle连接");
    EXPECT_EQ(Status(d, "oracle状态条").toStdString(), " 连接表共有3个字段！");
    // The dictionary is made up of two rows here, so other tables of the database do not show.
    EXPECT_EQ(Items(d, "Oracle表名列表框"), (QStringList{"goods", "odd name"}));
    EXPECT_EQ(Items(d, "Oracle字段名列表框"), (QStringList{"id", "code", "name"}));
    EXPECT_EQ(C<QLabel>(d, "Oracle数量标签")->text().toStdString(), "共: 25条数据！");
    // The dictionary lists a table whose name the server does not take
    // quoted so: its columns show, and the failed count is said.
    Select(d, "Oracle表名列表框", "odd name");
    EXPECT_EQ(Items(d, "Oracle字段名列表框"), QStringList{"v"});
    EXPECT_EQ(Status(d, "oracle状态条").toStdString(), " 取记录数失败！");
    EXPECT_EQ(C<QLabel>(d, "Oracle数量标签")->text().toStdString(), "共: 0条数据！");
    Select(d, "Oracle表名列表框", "goods");
    Statement(d, "Oracle_sql单选框", "Oracle_sql语句编辑框", "select code from goods where id < 3");
    Click(d, "Oracle按钮");
    EXPECT_EQ(Headers(d, "Oracle超级框"), QStringList{"code"});
    Shot(d, "oracle_window");
    Click(d, "确认");
  });
  const DataSourceSettings& s = Stored(index);
  EXPECT_EQ(s.kind, kSourceOracle);
  EXPECT_EQ(s.oracle.provider, 2);
  EXPECT_EQ(s.oracle.password, "p;w");
  // The table and the statement are counted apart: goods has three fields, while position 0 is the
  // one column of the statement, code, which in goods would be 1.
  EXPECT_EQ(s.oracle.tableFieldCount, 3);
  EXPECT_EQ(s.oracle.fieldPositions, List<std::int32_t>{0});
  EXPECT_EQ(s.fieldNames, List<Text>{"code"});
  // The condition id < 3 leaves records 1 and 2.
  EXPECT_EQ(s.recordCount, 2);

  const long long before = connections();
  Reopen(index, [&](QDialog* d) {
    Idle(d);
    EXPECT_EQ(C<QListWidget>(d, "Oracle表名列表框")->currentItem()->text(), "goods");
    EXPECT_EQ(C<QComboBox>(d, "版本组合框")->currentIndex(), 2);
  });
  // Logging in, listing the tables and showing the stored source have to share one session.
  EXPECT_EQ(connections() - before, 1);
  // A wrong password is a failed connection, said once.
  const int wrong = AddSource("wrong");
  OpenKind(kSourceOracle, [&](QDialog* d) {
    Type(d, "oracle数据库编辑框", "kvtest");
    Type(d, "oracle用户名编辑框", "kvora");
    // Also what would be left of p;w if it were cut at the semicolon.
    Type(d, "oracle密码编辑框", "p");
    Click(d, "oracle连接");
    EXPECT_EQ(Status(d, "oracle状态条").toStdString(), " Oracle服务器连接失败！");
    Click(d, "确认");
  });
  // The list covers the whole test, so the failed count for the oddly named table was told in the
  // status bar alone.
  EXPECT_EQ(Messages(), std::vector<std::string>{"连接Oracle服务器失败！"});
  EXPECT_EQ(Stored(wrong).kind, kSourceNone);
}


// The wizard's way through the main window: 连接向导, the MySQL kind, its
// window, the binding page, Finish.
class WizardTest : public ServerWindowsTest {
 protected:
  void AddBindables() {
    LabelObject text;
    text.caption = "t1";
    text.body.kind = kKindText;
    text.body.points = List<LabelPoint>{LabelPoint{300, 300}, LabelPoint{4000, 900}};
    text.body.text().content = "fixed";
    text.body.text().font.face = Gbk("宋体");
    text.body.text().size = 12;
    text.body.text().backColour = kNoColour;
    TestDoc().labelObjects.Append(text);
    LabelObject barcode;
    barcode.caption = "b1";
    barcode.body.alias = "b1";  // an alias equal to the caption is not shown
    barcode.body.kind = kKindBarcode;
    barcode.body.points = List<LabelPoint>{LabelPoint{300, 1500}, LabelPoint{4800, 2500}};
    barcode.body.barcode().symbology = 33;
    barcode.body.barcode().data = "123";
    barcode.body.barcode().options.narrowModule = 10;
    barcode.body.barcode().options.ratio = 2;
    barcode.body.barcode().backgroundColour = kNoColour;
    TestDoc().labelObjects.Append(barcode);
    LabelObject line;
    line.caption = "l1";
    line.body.kind = kKindLine;
    TestDoc().labelObjects.Append(line);
    // The objects were appended behind the layer list's back, and the tests compare its length
    // before and after the wizard.
    LabelEditor::RebuildLayerCombo(TestDoc());
    UndoHistory::RecordSnapshot(TestDoc());  // the label as the wizard finds it
  }
  void OpenWizard(const std::function<void(QDialog*)>& body) {
    InWindow([this] { window_->findChild<QPushButton*>(QStringLiteral("新建数据源按钮"))->click(); }, body);
  }
  // Page 1's Next with the MySQL kind, the MySQL window set up by body.
  static void NextWithMysql(QDialog* wizard, const std::function<void(QDialog*)>& body) {
    // Next opens the kind window on top of the wizard, so InWindow is nested: the inner call finds
    // the kind window as the active modal widget. The click returns once that window has closed
    // and the wizard has moved to page 2 or stayed on page 1.
    Click(wizard, "MySQL单选框");
    InWindow([wizard] { Click(wizard, "下一步"); }, body);
  }
  static void ChooseGoodsAndConfirm(QDialog* d) {
    ChooseGoods(d);
    Click(d, "确认");
  }
  // Leaves the window open, so a test can take its picture before confirming. The range ends at 3,
  // which gives three records and, in the print test, three labels.
  static void ChooseGoods(QDialog* d) {
    MysqlLoginBoxes(d, Port());
    Click(d, "连接");
    Select(d, "表名列表框", "goods");
    Tick(d, "字段名列表框", "code");
    Tick(d, "字段名列表框", "name");
    Click(d, "范围单选框mysql");
    Type(d, "结束mysql", "3");
    QTest::keyClick(C<QLineEdit>(d, "结束mysql"), Qt::Key_Return);
  }
  int Snapshots() { return TestDoc().undo.snapshots.Count(); }
};

TEST_F(WizardTest, CancelledKindWindowBackAndCloseLeaveNoObjectAndNoSnapshot) {
  AddBindables();
  // The three counts that every way of leaving the wizard below has to bring back.
  const int objects = TestDoc().labelObjects.Count();
  const int snapshots = Snapshots();
  const std::size_t layers = state().layerList.entries.size();
  OpenWizard([&](QDialog* w) {
    EXPECT_FALSE(C<QPushButton>(w, "上一步")->isEnabled());
    EXPECT_TRUE(C<QRadioButton>(w, "文本文件单选框")->isChecked());
    Shot(w, "wizard_page1");
    NextWithMysql(w, [](QDialog* d) { Click(d, "取消"); });
    EXPECT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 0);
    EXPECT_EQ(C<QPushButton>(w, "下一步")->text(), "下一步(&N)");
    // The wizard needs an object for the kind window to store into; once that window is cancelled,
    // the object must not stay behind.
    EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
    // A window that stores no field sends the wizard back too.
    NextWithMysql(w, [](QDialog* d) {
      MysqlLoginBoxes(d, Port());
      Click(d, "连接");
      // Confirms with a table chosen but no field ticked.
      Click(d, "确认");
    });
    EXPECT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 0);
    EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
    // Page 2, then back: the new object goes; again, then the close box.
    NextWithMysql(w, ChooseGoodsAndConfirm);
    EXPECT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 1);
    // An ASSERT, because the next line reads the new object.
    ASSERT_EQ(TestDoc().labelObjects.Count(), objects + 1);
    // Copied, because going back removes the object it belongs to.
    const Text caption = Objects_At(TestDoc(), objects + 1)->caption;
    Click(w, "上一步");
    EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
    NextWithMysql(w, ChooseGoodsAndConfirm);
    ASSERT_EQ(TestDoc().labelObjects.Count(), objects + 1);
    EXPECT_EQ(Objects_At(TestDoc(), objects + 1)->caption, caption);  // the same caption number again
    // Closes the wizard from page 2, while the new object is still in the document.
    w->close();
  });
  EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
  EXPECT_EQ(state().layerList.entries.size(), layers);
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(WizardTest, EditingASourceWithoutFieldsOpensOnItsKindAndCancelKeepsIt) {
  AddBindables();
  const int index = AddSource("bare");
  // A kind and a server but no fields: editing such a source leads to the wizard, while one with
  // fields goes straight to its kind window.
  TestDoc().labelObjects.At(index)->body.dataSource().kind = kSourceMySql;
  TestDoc().labelObjects.At(index)->body.dataSource().mysql.server = "127.0.0.1";
  const DataSourceSettings before = Stored(index);
  const int objects = TestDoc().labelObjects.Count();
  const int snapshots = Snapshots();
  Reopen(index, [&](QDialog* w) {
    EXPECT_EQ(w->objectName(), "数据源创建向导");
    EXPECT_TRUE(C<QRadioButton>(w, "MySQL单选框")->isChecked());
    // The kind window opens on the stored server; what it stores is taken
    // back when the wizard is cancelled.
    InWindow([w] { Click(w, "下一步"); }, [](QDialog* d) {
      Idle(d);
      EXPECT_EQ(C<QLineEdit>(d, "服务器地址编辑框")->text(), "127.0.0.1");
      ChooseGoodsAndConfirm(d);
    });
    // The kind window was confirmed, so the object already holds the new settings when the wizard
    // is cancelled.
    EXPECT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 1);
    Click(w, "取消");
  });
  EXPECT_EQ(TestDoc().labelObjects.Count(), objects);
  // Compares all settings, so the table, fields and range stored a moment ago have to be gone.
  EXPECT_EQ(Stored(index), before);
  EXPECT_EQ(Snapshots(), snapshots);
}

// A password-locked object is listed but cannot be changed: a field ticked
// for it is not bound at Finish, the others are.
TEST_F(WizardTest, FinishLeavesAPasswordLockedObjectUnbound) {
  AddBindables();
  // Both the flag and a password are set: the object is then locked in a way the wizard may not
  // lift.
  TestDoc().labelObjects.At(1)->locked = true;
  TestDoc().labelObjects.At(1)->lockPassword = "hash";
  OpenWizard([&](QDialog* w) {
    NextWithMysql(w, ChooseGoodsAndConfirm);
    ASSERT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 1);
    auto* list = C<QListWidget>(w, "图形列表框");
    ASSERT_EQ(Items(w, "图形列表框"), (QStringList{"t1", "b1"}));
    // The locked object is listed with its row disabled, so a user cannot choose it.
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsEnabled);
    // Code can make a disabled row current where a mouse cannot. Both rows are ticked that way, so
    // what is left to be tested is the refusal at Finish.
    for (int row : {0, 1}) {
      list->setCurrentRow(row);
      ASSERT_EQ(list->currentRow(), row);
      Tick(w, "字段列表框", "code");
    }
    // On page 2 the same button finishes the wizard.
    Click(w, "下一步");
  });
  // The tick on the locked text has to leave it in fixed mode with no field name, while the
  // barcode in the same run gets its link.
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.text().sourceMode, kTextFixed);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.text().link.fieldName, "");
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.barcode().dataKind, kBarcodeField);
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.barcode().link.fieldName, "code");
}

TEST_F(WizardTest, MakesAMysqlSourceBindsATextAndABarcodeAndTheLabelPrints) {
  TestDoc().labelFilePath = data_.File("label.kvz");
  AddBindables();
  const int objects = TestDoc().labelObjects.Count();
  const int snapshots = Snapshots();
  OpenWizard([&](QDialog* w) {
    NextWithMysql(w, [](QDialog* d) {
      ChooseGoods(d);
      Shot(d, "wizard_mysql_window");
      Click(d, "确认");
    });
    ASSERT_EQ(C<QTabWidget>(w, "选择夹1")->currentIndex(), 1);
    EXPECT_EQ(C<QPushButton>(w, "下一步")->text(), "完成(&F)");
    EXPECT_EQ(Items(w, "字段列表框"), (QStringList{"code", "name"}));
    EXPECT_EQ(Items(w, "图形列表框"), (QStringList{"t1", "b1"}));  // the line is not bindable
    auto* list = C<QListWidget>(w, "图形列表框");
    list->setCurrentRow(0);
    EXPECT_EQ(C<QLineEdit>(w, "内容预览编辑框")->text(), "fixed");
    Tick(w, "字段列表框", "code");
    Tick(w, "字段列表框", "name");  // the second tick replaces the first
    EXPECT_EQ(C<QListWidget>(w, "字段列表框")->item(0)->checkState(), Qt::Unchecked);
    list->setCurrentRow(1);
    // Ticks belong to the object chosen on the left: name was ticked for the text, so it shows
    // unticked for the barcode and ticked again on going back.
    EXPECT_EQ(C<QListWidget>(w, "字段列表框")->item(1)->checkState(), Qt::Unchecked);
    Tick(w, "字段列表框", "code");
    list->setCurrentRow(0);
    EXPECT_EQ(C<QListWidget>(w, "字段列表框")->item(1)->checkState(), Qt::Checked);
    Shot(w, "wizard_page2");
    Click(w, "下一步");
  });
  ASSERT_EQ(TestDoc().labelObjects.Count(), objects + 1);
  // Refers into the object list, as text and barcode below do, so all three are used before the
  // undo at the end changes that list.
  const LabelObject& source = *Objects_At(TestDoc(), objects + 1);
  EXPECT_EQ(source.body.dataSource().kind, kSourceMySql);
  // The source's icon lies on the label, at its top-left corner.
  EXPECT_EQ(*source.body.points.At(1), (LabelPoint{0, 0}));
  // The page is measured in millimetres and points in hundredths of one, hence the factor 100.
  EXPECT_LE(source.body.points.At(2)->x, TestDoc().labelPage.width * 100);
  EXPECT_LE(source.body.points.At(2)->y, TestDoc().labelPage.height * 100);
  const LabelObject& text = *Objects_At(TestDoc(), 1);
  EXPECT_EQ(text.body.text().sourceMode, kTextField);
  EXPECT_EQ(text.body.text().link.sourceName, source.caption);
  EXPECT_EQ(text.body.text().link.fieldName, "name");
  // The link's index counts from 1 among the stored fields, so code is 1 and name is 2. This is
  // not the position in the table, which counts from 0.
  EXPECT_EQ(text.body.text().link.fieldIndex, 2);
  const LabelObject& barcode = *Objects_At(TestDoc(), 2);
  EXPECT_EQ(barcode.body.barcode().dataKind, kBarcodeField);
  EXPECT_EQ(barcode.body.barcode().link.fieldName, "code");
  EXPECT_EQ(barcode.body.barcode().link.fieldIndex, 1);
  // Adding the source and binding both objects count as one step, so a single undo takes back the
  // whole wizard.
  EXPECT_EQ(Snapshots(), snapshots + 1);

  // Printed before the undo, while the links are still in the label.
  const QString pdf = PrintLabel();

  QProcess words;
  words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(words.waitForFinished(60000));
  const QString printed = QString::fromUtf8(words.readAllStandardOutput());
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(printed.contains(QStringLiteral("货品%1").arg(i))) << printed.toStdString();
  // The text's own content must not show on a label once the text is bound.
  EXPECT_FALSE(printed.contains("fixed"));
  QProcess raster;
  // The barcodes are drawings in the PDF, so the pages are turned into grey pictures, page-*.pgm
  // in data_, for the decoder to read.
  raster.start(QStringLiteral("pdftoppm"), {"-q", "-r", "300", "-gray", pdf, QString::fromStdString(data_.File("page"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  QStringList decoded;
  const QStringList pages = QDir(QString::fromStdString(data_.path())).entryList({"page-*.pgm"});
  EXPECT_EQ(pages.size(), 3);
  for (const QString& page : pages) {
    QProcess decode;
    decode.start(QString::fromUtf8(kv::test::PrintLabelTool()), {QStringLiteral("decode"), QString::fromStdString(data_.path()) + "/" + page});
    ASSERT_TRUE(decode.waitForFinished(60000));
    // The decoder writes one line for each symbol it finds, made of the symbology and the data.
    decoded << QString::fromUtf8(decode.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  // A symbol read more than once on a page counts once, and sorting makes the check independent of
  // the order in which pages and symbols were read.
  decoded.removeDuplicates();
  decoded.sort();
  EXPECT_EQ(decoded, (QStringList{"Code128 M-1", "Code128 M-2", "Code128 M-3"}));

  // Undo right after Finish: the label as the wizard found it.
  UndoHistory::Undo(TestDoc());
  // An ASSERT, because the undo replaces the objects that the next line looks at. The source has
  // to be gone and the text back in fixed mode after this one step.
  ASSERT_EQ(TestDoc().labelObjects.Count(), objects);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.text().sourceMode, kTextFixed);
}

}  // namespace
}  // namespace kv
