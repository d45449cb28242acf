// The Access and SQLite data source windows: a database file with a password,
// its tables and their fields, and a statement over them.
#include "qt_ui/work_wait.h"
#include "data_windows/source_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <tuple>

#include "data/access/text_table.h"
#include "data/binding/data_source_store.h"
#include "data/printtime/record_source.h"
#include "data_windows/database_window.h"
#include "data_windows/server_source.h"
#include "data_windows/source_window_frame.h"
#include "data_windows/source_window_logic.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "qt_ui/ui_text.h"

namespace kv::source_ui {

namespace {

// What the Access and SQLite windows share: the file with its password and
// 连接 button, the table and field lists beside the preview, the statement
// option, a note and the status bar.
class TableListWindow : public DatabaseWindow {
 public:
  // The texts and object names in which the two windows differ. The members are bare pointers, and
  // the constructors below pass string literals, which stay valid for the whole run.
  struct Names {
    const char* group;        // the file group's caption
    const char* fileCaption;  // the file row's label
    const char* browse;       // the browse button
    // Used as the button's object name only; the caption is the same in both windows.
    const char* connect;      // the connect button
    bool packRow;             // the password row packed to the left
    const char* preview;
    const char* statementOption, *statementBox, *statementButton;
    const char* statusBar;
  };

  // Builds the window from top to bottom, so the order of the calls is the order on screen. The
  // tables_ and fields_ pointers are null until AddTableLists has run, which is why their signals
  // are connected after it.
  TableListWindow(LabelDocument& doc, int kind, const char* title, const char* example, const char* help,
                  const RangeNames& range, bool separateLimit, const Names& names, const QString& note,
                  QWidget* parent)
      : DatabaseWindow(doc, kind, title, example, help, range, separateLimit, parent) {
    resize(600, 560);
    auto* group = new QGroupBox(QString::fromUtf8(names.group));
    auto* g = new QVBoxLayout(group);
    g->addLayout(FileRow(names.fileCaption, names.browse));
    auto* row = new QHBoxLayout;
    password_ = PasswordBox(row);
    auto* connectButton = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton->setObjectName(QString::fromUtf8(names.connect));
    row->addWidget(connectButton);
    if (names.packRow) row->addStretch(1);
    g->addLayout(row);
    layout_->addWidget(group);
    AddTableLists(tables_, fields_, names.preview);
    AddStatementOption(names.statementOption, names.statementBox, names.statementButton);
    AddNote(note);
    StatusBar(names.statusBar);
    Finish();
    connect(connectButton, &QPushButton::clicked, this, [this] {
      WorkWaitScope wait(this);
      OnConnect();
    });
    connect(tables_, &QListWidget::currentRowChanged, this, [this](int r) {
      // Clearing a list can report row -1, and filling it can move the current row; neither is a
      // choice by the operator, so both are filtered out here.
      if (r >= 0 && !filling_) OnTableChosen(Selected(tables_));
    });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) OnFieldChosen(r);
    });
  }

 protected:
  // The three steps a database kind supplies: connecting leads to a chosen table, a chosen table
  // fills the fields, and a chosen field leads to the preview.
  virtual void OnConnect() = 0;
  virtual void OnTableChosen(const Text& table) = 0;
  virtual void OnFieldChosen(int row) = 0;

  QLineEdit* password_ = nullptr;
  QListWidget* tables_ = nullptr;
  QListWidget* fields_ = nullptr;
  // True while code clears or fills a list. It has to be false again before a row is selected by
  // code, or the selection would not load the fields.
  bool filling_ = false;
};

// Keeps the table names in its settings, so the table list can be restored before the file is
// opened. Most steps call Open again first, so they work on the file and password now in the
// window.
class AccessSourceWindow : public TableListWindow {
 public:
  explicit AccessSourceWindow(LabelDocument& doc, QWidget* parent)
      : TableListWindow(doc, kSourceAccess, "数据源窗口_Access 数据库(*.mdb;*.accdb)", "data.mdb", "6.htm",
                        {"全部单选框Access", "范围单选框Access", "开始Access", "结束Access", "序号从"}, true,
                        {"选择 Access 数据库文件:", "文件名:", "access按钮1", "连接按钮", false, "access超级框",
                         "sql单选框1", "sql编辑框", "access按钮", "ACCESS状态条"},
                        QStringLiteral("    本连接采用ADO方式，因此请确保您的系统装有ADO 2.10.3711.9或以上版本。一般系统会自带。\n"
                                       "    如果表名取不出，请到客户论坛上下载安装。"),
                        parent) {
    // Restoring can select a table and so call the overrides of this class; it has to run here,
    // since during the base constructor those calls would not reach them.
    Restore();
  }

 private:
  Text Password() const { return SourceText_Trim(ToGbk(password_->text())); }

  // Opens the file in the box; the window's message when it cannot.
  bool Open(bool box) {
    if (!BoxPath().present) {
      // The box flag picks the place of the message: a message box for an action that cannot go
      // on, the status bar for connecting and recounting.
      if (box) Message(Tr("Access 库文件不存在！"), kMbIconError);
      else SetStatus(Tr("Access 库文件不存在！"));
      return false;
    }
    // The missing file was dealt with above, so lastError_ is needed only for a file that is there
    // but does not open.
    if (Reader(Password())) return true;
    if (box) Message(lastError_, kMbIconError);
    else SetStatus(lastError_);
    return false;
  }

  void OnTableChosen(const Text& table) override { ShowTableFields(table); }
  void OnFieldChosen(int) override { PreviewField(); }

  void OnConnect() override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    filling_ = true;
    tables_->clear();
    fields_->clear();
    filling_ = false;
    // The former connection is closed first, so that its tables cannot end up in the lists when
    // the file in the box has changed.
    reader_.Close();
    if (Open(false)) {
      List<Text> names;
      for (const Text& t : reader_.Tables()) names.Append(t);
      filling_ = true;
      FillList(tables_, names);
      filling_ = false;
      SetStatus(Tr(" Access 连接成功！"));
      Tick(tables_, 0);
      // filling_ is off by now, so the row change made here goes on to OnTableChosen and the
      // fields of the first table appear without a click.
      Select(tables_, 0);
    }
    QApplication::restoreOverrideCursor();
  }

  // The fields are cleared before the file is opened, so after a failure the list does not show
  // the fields of another table.
  void ShowTableFields(const Text& table) {
    filling_ = true;
    fields_->clear();
    filling_ = false;
    if (!Open(true)) return;
    // A negative count is taken as no rows. The literal is 0LL because std::max needs both
    // arguments to have the same type.
    rowCount_ = int(std::max(0LL, reader_.Count(table)));
    ShowCount(rowCount_);
    List<Text> names;
    if (!reader_.Fields(table, names)) {
      SetStatus(Tr(" 取字段列表失败！"));
      return;
    }
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
  }

  void PreviewField() {
    if (!Open(true)) return;
    const Text table = Selected(tables_);
    // Counted again at each field choice, since the table may have gained or lost rows after it
    // was chosen.
    rowCount_ = int(std::max(0LL, reader_.Count(table)));
    ShowCount(rowCount_);
    PreviewOf(table, fields_->currentRow(), Password());
    SetStatus(Lang_Translate(Text_Utf8ToGbk("当前字段") + std::to_string(rowCount_) + Text_Utf8ToGbk("个记录！")));
  }

  void Recount() override {
    // Set first, so that a file that does not open leaves 0 and not the count of the file before.
    rowCount_ = 0;
    if (!Open(false)) return;  // the file in the box, not the one connected before
    rowCount_ = int(std::max(0LL, reader_.Count(Selected(tables_))));
  }

  void RunStatement() override {
    if (SourceText_Trim(StatementText()).empty()) return;
    if (!Open(true)) return;
    // On failure the method stops here, so the lines below do not report a column count for a
    // statement that gave no result.
    if (!RunUserStatement(Password())) return;
    SetStatus(Tr(" 连接表共有") + std::to_string(preview_->columnCount()) + Tr("个字段！"));
    countLabel_->setText(FromGbk(Tr("共有") + std::to_string(rowCount_) + Tr("条数据！")));
  }

  void OnBrowse() override { ChooseFile("Access 数据库文件(*.mdb;*.accdb)|*.mdb;*.accdb"); }

  // Puts the stored settings back in the order they depend on each other: file and password, then
  // the table, whose selection opens the file and fills the fields, then the field ticks, the
  // counts and the range.
  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceAccess);
    if (!d) return;
    const AccessSourceSettings& a = d->access;
    updating_ = true;
    fileBox_->setText(FromGbk(a.filePath));
    password_->setText(FromGbk(a.password));
    filling_ = true;
    FillList(tables_, a.tableNames);
    filling_ = false;
    // The stored index counts from 1 and list rows from 0, so index 3 is row 2. Index 0 means no
    // table, and an index beyond the list is ignored.
    if (a.tableIndex >= 1 && a.tableIndex <= tables_->count()) {
      Tick(tables_, a.tableIndex - 1);
      Select(tables_, a.tableIndex - 1);
    }
    for (std::int32_t k : a.fieldPositions) Tick(fields_, k);
    // Set after the table is selected, because ShowTableFields has put a fresh count there; the
    // stored count has to win.
    rowCount_ = d->recordCount;
    // The limit comes from the table as it is now, while rowCount_ is the number stored earlier;
    // it is 0 when the file did not open.
    rowLimit_ = reader_.IsOpen() ? int(std::max(0LL, reader_.Count(Selected(tables_)))) : 0;
    updating_ = false;
    RestoreRange(a.rangeOrStatement);
    if (all_->isChecked()) ShowCount(rowCount_);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    // Without a file in the box the object is unbound and none of the other entries are stored.
    if (!p.present) return Unbind();
    DataSourceSettings& w = Working();
    AccessSourceSettings& a = w.access;
    a.filePath = p.typed;
    a.password = Password();
    a.tableNames = Items(tables_);
    // The loop has no break, so the last ticked table wins: with rows 0 and 2 ticked the index
    // becomes 3.
    for (int i = 0; i < tables_->count(); ++i)
      if (Ticked(tables_, i)) a.tableIndex = i + 1;
    // Nothing ticked: the table shown is the one meant.
    if (a.tableIndex == 0 && tables_->currentRow() >= 0) a.tableIndex = tables_->currentRow() + 1;
    FillWithPositions(a.allFieldNames, a.fieldPositions, w.fieldNames, fields_, 0);
    a.rangeOrStatement = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }
};

// Stores its table by name and reads the tables and fields from the file each time the window
// opens. The file is opened on connecting and restoring; choosing a table then uses that open
// reader.
class SqliteSourceWindow : public TableListWindow {
 public:
  explicit SqliteSourceWindow(LabelDocument& doc, QWidget* parent)
      : TableListWindow(doc, kSourceSqlite, "数据源窗口_Sqlite 数据库", "data.sdb", "8.htm",
                        {"全部单选框Sqlite", "范围单选框Sqlite", "开始Sqlite", "结束Sqlite", "序号从"}, false,
                        {"选择 Sqlite 数据库文件:", "路径:", "Sqlite选择文件", "连接", true, "Sqlite超级框",
                         "sql单选框1", "sql编辑框", "Sqlite按钮", "Sqlite状态条"},
                        QStringLiteral("    Sqlite数据库是一个小型关系型文件数据库，支持SQL语句、事务、触发器、视图，速度相当快。\n"
                                       "    本连接支持的Sqlite版本是3.6.11。"),
                        parent) {
    Restore();
  }

 private:
  // Empties the lists and the preview, then opens the file in the box and lists its tables. No
  // table is selected here: OnConnect takes the first one, Restore the stored one.
  bool OpenDatabase() {
    filling_ = true;
    tables_->clear();
    fields_->clear();
    filling_ = false;
    preview_->clear();
    reader_.Close();
    if (!Reader("")) {
      SetStatus(Tr(" Sqlite 打开失败！"));
      return false;
    }
    SetStatus(Tr(" Sqlite 打开成功！"));
    List<Text> names;
    for (const Text& t : reader_.Tables()) names.Append(t);
    filling_ = true;
    FillList(tables_, names);
    filling_ = false;
    return true;
  }

  void OnTableChosen(const Text& table) override { ShowTableFields(table); }
  void OnFieldChosen(int row) override { PreviewOf(Selected(tables_), row, ""); }

  void OnConnect() override {
    // Returns before the wait cursor is set; each override cursor needs its own restore, so no
    // return may come between the two calls.
    if (fileBox_->text().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The order matters: the count is that of the list OpenDatabase has just filled, and a
    // database without tables has no row 0 to tick.
    if (OpenDatabase() && tables_->count() > 0) {
      Tick(tables_, 0);
      Select(tables_, 0);
    }
    QApplication::restoreOverrideCursor();
  }

  bool ShowTableFields(const Text& table) {
    List<Text> names;
    if (!reader_.Fields(table, names)) return false;
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
    rowCount_ = int(std::max(0LL, reader_.Count(table)));
    ShowCount(rowCount_);
    // Runs with filling_ off, so the first field is previewed at once through OnFieldChosen.
    Select(fields_, 0);
    return true;
  }

  void Recount() override {
    // The file in the box, not the one connected before.
    const long long n = Reader("") ? reader_.Count(Selected(tables_)) : -1;
    // A file that does not open and a count that fails both arrive as a negative number and give
    // 0.
    rowCount_ = n >= 0 ? int(n) : 0;
  }

  void RunStatement() override { RunUserStatement(""); }
  void OnBrowse() override { ChooseFile("Sqlite 数据库文件|*.*"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceSqlite);
    if (!d) return;
    const SqliteSourceSettings& s = d->sqlite;
    fileBox_->setText(FromGbk(s.filePath));
    password_->setText(FromGbk(s.password));
    // If the file does not open, the path and password stay in their boxes for the operator to
    // correct, and the rest is skipped.
    if (!OpenDatabase()) return;
    rowCount_ = d->recordCount;
    ShowCount(rowCount_);
    // Looked up by exact name, so the stored table is still found when tables were added or their
    // order in the file changed.
    const QList<QListWidgetItem*> found = tables_->findItems(FromGbk(s.table), Qt::MatchExactly);
    if (!found.isEmpty()) {
      found.first()->setCheckState(Qt::Checked);
      Select(tables_, tables_->row(found.first()));
    }
    // The positions are list rows and can be ticked only now that selecting the table has filled
    // the field list.
    for (std::int32_t k : s.fieldPositions) Tick(fields_, k);
    RestoreRange(s.rangeOrStatement);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    if (!p.present) return Unbind();
    DataSourceSettings& w = Working();
    SqliteSourceSettings& s = w.sqlite;
    s.filePath = p.typed;
    s.password = SourceText_Trim(ToGbk(password_->text()));
    s.table = Selected(tables_);
    // The full list of names is not stored for this kind; Restore reads the names from the file
    // again.
    List<Text> all;
    FillWithPositions(all, s.fieldPositions, w.fieldNames, fields_, 0);
    s.rangeOrStatement = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }
};

}  // namespace

// These two functions are the only way to make the windows from outside, as both classes are in
// the unnamed namespace; callers see the base type.
SourceWindow* AccessSourceWindow_Make(LabelDocument& doc, QWidget* parent) { return new AccessSourceWindow(doc, parent); }
SourceWindow* SqliteSourceWindow_Make(LabelDocument& doc, QWidget* parent) { return new SqliteSourceWindow(doc, parent); }

}  // namespace kv::source_ui
