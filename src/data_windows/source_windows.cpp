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
#include "data_windows/server_source.h"
#include "data_windows/source_window_frame.h"
#include "data_windows/source_window_logic.h"
#include "model/global_state.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

using namespace source_ui;

// The name of a file without its folder and extension.
Text BaseName(const Text& path) {
  Text name = TextPath_FileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == Text::npos ? name : name.substr(0, dot);
}

// ---------------------------------------------------------------- text/CSV

class TextSourceWindow : public SourceWindow {
 public:
  explicit TextSourceWindow(LabelDocument& doc, QWidget* parent)
      : SourceWindow(doc, kSourceText, "数据源窗口_文本文件(*.txt;*.csv)", "data.txt", "4.htm",
                     {"全部单选框txt", "范围单选框txt", "开始txt", "结束txt", "序号从"}, false, parent) {
    resize(604, 480);
    auto* top = new QVBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择文件名:")));
    top->addLayout(FileRow("", "txt按钮1"));
    layout_->addLayout(top);
    auto* split = new QGroupBox(QStringLiteral("分割选项:"));
    split->setObjectName(QStringLiteral("分组框1"));
    auto* grid = new QGridLayout(split);
    const std::tuple<const char*, const char*, int> options[] = {
        {"行单选框0", "一行一个记录", 0}, {"空格单选框1", "以空格分割", 1}, {"斜杠单选框2", "以斜杠“/”分割", 2},
        {"逗号单选框3", "以逗号分割", 3},  {"TAB单选框", "Tab键制表符分割", 6}, {"其他单选框4", "其他分割符", 4},
        {"特殊单选框5", "特殊分段", 5}};
    int row = 0;
    for (const auto& [name, caption, kind] : options) {
      auto* b = new QRadioButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      options_[kind] = b;
      grid->addWidget(b, row / 2, (row % 2) * 3);
      ++row;
      const int k = kind;
      connect(b, &QRadioButton::clicked, this, [this, k] { OnOption(k); });
    }
    other_ = new QLineEdit;
    other_->setObjectName(QStringLiteral("分割符编辑框"));
    auto* read2 = new QPushButton(QStringLiteral("读入(&R)"));
    read2->setObjectName(QStringLiteral("读入按钮2"));
    grid->addWidget(other_, 2, 4);
    grid->addWidget(read2, 2, 5);
    groups_ = new QLineEdit;
    groups_->setObjectName(QStringLiteral("分段符编辑框"));
    auto* read1 = new QPushButton(QStringLiteral("读入(&R)"));
    read1->setObjectName(QStringLiteral("读入按钮1"));
    grid->addWidget(groups_, 3, 1);
    grid->addWidget(read1, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("(逗号分割,如: 1,2,3,4)")), 3, 3, 1, 3);
    connect(read1, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(read2, &QPushButton::clicked, this, [this] { OnRead(); });
    options_[0]->setChecked(true);
    other_->setEnabled(false);
    groups_->setEnabled(false);
    layout_->addWidget(split);
    layout_->addWidget(PreviewList("超级列表框1"), 1);
    Finish();
    Restore();
  }

 private:
  int Kind() const {
    for (const auto& [kind, button] : options_)
      if (button->isChecked()) return kind;
    return -1;
  }
  Text CurrentSeparator() const {
    return TextSource_Separator(Kind(), ToGbk(other_->text()), ToGbk(groups_->text()));
  }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceText);
    if (!d) return;
    updating_ = true;
    fileBox_->setText(FromGbk(d->text.filePath));
    const int kind = options_.count(d->text.delimiterKind) ? d->text.delimiterKind : 0;
    options_[kind]->setChecked(true);
    if (kind == 4) other_->setText(FromGbk(d->text.separator));
    if (kind == 5) groups_->setText(FromGbk(d->text.separator));
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    updating_ = false;
    OnRead();
    RestoreRange(d->text.range);
  }

  void OnOption(int kind) {
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    if (kind == 4) other_->setFocus();
    else if (kind == 5) groups_->setFocus();
    else OnRead();
  }

  void OnRead() {
    const SourcePath p = BoxPath();
    if (p.typed.empty()) return;
    if (!p.present) {
      Message(Tr("文件打开失败！请检查文件路径是否正确。"), kMbIconError);
      return;
    }
    ReadFile(p);
  }

  void ReadFile(const SourcePath& p) {
    reading_ = true;
    separator_ = CurrentSeparator();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TextRead r = TextSource_Read(p, Kind(), separator_);
    QApplication::restoreOverrideCursor();
    rowCount_ = r.rowCount;
    ShowCount(rowCount_);
    fields_ = r.fieldNames;
    preview_->setUpdatesEnabled(false);
    ShowPreview(r.preview);
    preview_->setUpdatesEnabled(true);
    readPath_ = p.resolved;
    readKind_ = Kind();
    reading_ = false;
    if (range_->isChecked()) CheckRange();
    else ShowCount(rowCount_);
  }

  void OnBrowse() override {
    if (!ChooseFile("文本文件(*.txt;*.csv)|*.txt;*.csv").empty()) OnPathTaken();
  }
  void OnPathTaken() override {
    if (!NameAccepted(ToGbk(fileBox_->text()), true)) return;
    OnRead();
  }

  bool NameAccepted(const Text& path, bool say) {
    const Text name = BaseName(path);
    if (name.find('.') == Text::npos) return true;
    if (say)
      Message(Lang_Translate(Text_Utf8ToGbk("文件名") + Tr("“") + name + Tr("”") +
                             Text_Utf8ToGbk("含有符号字符，请更改名称后再连接！")),
              kMbIconWarning);
    return false;
  }

  void OnOk() override {
    if (reading_) return;
    const SourcePath p = BoxPath();
    if (!p.typed.empty() && !NameAccepted(p.resolved, false)) return;
    if (p.typed.empty() || !p.present) return Unbind();
    // The fields, count and separator stored are those of a read of this
    // file with the split now chosen.
    if (fields_.Empty() || readPath_ != p.resolved || readKind_ != Kind() || separator_ != CurrentSeparator())
      ReadFile(p);
    DataSourceSettings& w = Working();
    w.text.filePath = p.typed;
    w.text.separator = separator_;
    w.text.range = all_->isChecked() ? Text() : Range_Stored(StartText(), EndText());
    w.text.delimiterKind = std::max(0, Kind());
    if (const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceText)) w.text.reserved = d->text.reserved;
    w.fieldNames = fields_;
    w.recordCount = StoredCount();
    Store();
  }

  std::map<int, QRadioButton*> options_;
  QLineEdit* other_ = nullptr;
  QLineEdit* groups_ = nullptr;
  bool reading_ = false;
  Text separator_;
  List<Text> fields_;
  Text readPath_;
  int readKind_ = -1;
};

// ------------------------------------------------ windows over a database

// What the Excel, Access, DBF, embedded-database and SQLite windows share:
// one reader on the file shown in the box, reopened whenever the box names
// another file, and closed with the window.
class DatabaseWindow : public SourceWindow {
 public:
  using SourceWindow::SourceWindow;
  ~DatabaseWindow() override { reader_.Close(); }

 protected:
  // The reader open on the file in the box; false (and the window's message)
  // when that file cannot be opened.
  bool Reader(const Text& password, int driver = 0) {
    const SourcePath p = BoxPath();
    if (reader_.IsOpen() && reader_.openedPath() == p.resolved && p.present) return true;
    Text error;
    if (reader_.Open(kind_, p, password, driver, error)) return true;
    lastError_ = error;
    return false;
  }
  // Statement run shared by the windows with a statement option.
  bool RunUserStatement(const Text& password) {
    const Text s = StatementText();
    if (SourceText_Trim(s).empty()) return false;
    SourcePreview p;
    if (!Reader(password) || !reader_.RunStatement(s, p)) {
      Message(Tr("执行Sql语句错误！"), kMbIconError);
      return false;
    }
    const long long n = reader_.CountStatement(s);
    rowCount_ = n < 0 ? int(p.rows.size()) : int(n);
    ShowPreview(p);
    ShowCount(rowCount_);
    return true;
  }
  // One column of the table in the file in the box (reopened when the box
  // names another file than the one read before).
  void PreviewOf(const Text& table, int column, const Text& password) {
    SourcePreview p;
    if (Reader(password)) reader_.PreviewColumn(table, column, p);
    ShowPreview(p);
  }
  SourceReader reader_;
  Text lastError_;
};

// ------------------------------------------------------------------- Excel

class ExcelSourceWindow : public DatabaseWindow {
 public:
  explicit ExcelSourceWindow(LabelDocument& doc, QWidget* parent)
      : DatabaseWindow(doc, kSourceExcel, "数据源窗口_Excel 文件(*.xls;*.xlsx)", "data.xls", "5.htm",
                       {"excel全部单选框", "excel范围单选框", "excel开始", "excel结束", "序号从"}, true, parent) {
    resize(555, 529);
    auto* group = new QGroupBox(QStringLiteral("选择 Execl 文件:"));
    auto* g = new QVBoxLayout(group);
    g->addLayout(FileRow("文件名:", "excel按钮1"));
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("表格序号:")));
    sheet_ = new QLineEdit(QStringLiteral("1"));
    sheet_->setObjectName(QStringLiteral("表单序号编辑框2"));
    sheetRow->addWidget(sheet_);
    auto* refresh = new QPushButton(QStringLiteral("刷新(&E)"));
    refresh->setObjectName(QStringLiteral("刷新按钮"));
    sheetRow->addWidget(refresh);
    sheetRow->addStretch(1);
    g->addLayout(sheetRow);
    layout_->addWidget(group);
    auto* middle = new QHBoxLayout;
    auto* fieldsGroup = new QGroupBox(QStringLiteral("选择启用的列名:"));
    auto* fg = new QHBoxLayout(fieldsGroup);
    fields_ = CheckList("字段名列表框");
    fg->addWidget(fields_);
    fg->addLayout(TickButtons(fields_));
    middle->addWidget(fieldsGroup, 1);
    middle->addWidget(PreviewList("excel超级框"), 2);
    layout_->addLayout(middle, 1);
    AddStatementOption("excel_sql单选框", "excel_sql编辑框", "excel按钮");
    StatusBar("excel状态条");
    Finish();
    connect(refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0 && !filling_) PreviewColumn();
    });
    Restore();
  }

 private:
  bool Analyse(int n) {
    analysedPath_.clear();
    reader_.Close();
    if (!Reader("")) return false;
    const std::vector<Text> sheets = reader_.Tables();
    if (n < 1 || n > int(sheets.size())) {
      reader_.Close();
      return false;
    }
    sheetName_ = sheets[std::size_t(n) - 1];
    List<Text> names;
    reader_.Fields(sheetName_, names);
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
    sheetRows_ = reader_.Count(sheetName_);
    analysedPath_ = reader_.openedPath();
    analysedSheet_ = sheet_->text();
    return true;
  }

  bool OnRefresh() {
    if (SourceText_Trim(ToGbk(fileBox_->text())).empty()) return false;
    SetStatus(Tr("正在分析 Excel 文件 ……"));
    Ui_ProcessEvents();
    analysed_ = false;
    const int n = static_cast<int>(Number_ReadTyped(ToGbk(sheet_->text())));
    if (!Analyse(n)) {
      SetStatus(Tr("该文件没有指定表格序号！"));
      return false;
    }
    analysed_ = true;
    SetStatus(Tr("该文件有 ") + std::to_string(fields_->count()) + Tr(" 列×") + std::to_string(sheetRows_) +
              Tr(" 行数据！"));
    Select(fields_, 0);
    PreviewColumn();
    return true;
  }

  void PreviewColumn() {
    if (!Reader("")) {
      preview_->clear();
      SetStatus(Tr("打开文件") + Tr("“") + BoxPath().typed + Tr("”") + Tr("失败！"));
      return;
    }
    const long long count = std::max(0LL, reader_.Count(sheetName_));
    ShowCount(count);
    PreviewOf(sheetName_, fields_->currentRow(), "");
    if (count == 0) SetStatus(Tr("当前字段0个记录！"));
    rowCount_ = int(count);
  }

  void OnBrowse() override {
    if (!ChooseFile("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx").empty()) OnPathTaken();
  }
  void OnPathTaken() override {
    if (!OnRefresh()) return;
    all_->setChecked(true);
    OnAllOption();
  }

  void RunStatement() override { RunUserStatement(""); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceExcel);
    if (!d) return;
    const ExcelSourceSettings& e = d->excel;
    updating_ = true;
    fileBox_->setText(FromGbk(e.filePath));
    sheet_->setText(FromGbk(e.sheetNumber));
    const bool ok = OnRefresh();
    updating_ = false;
    if (!ok) return;
    rowCount_ = d->recordCount;
    rowLimit_ = int(std::max(0LL, reader_.Count(sheetName_)));
    ShowCount(rowCount_);
    for (std::int32_t k : e.fieldPositions) Tick(fields_, k - 1);
    RestoreRange(e.rangeOrStatement);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    // A workbook or sheet changed since the analysis is analysed again.
    if (analysed_ && p.present && (p.resolved != analysedPath_ || sheet_->text() != analysedSheet_)) OnRefresh();
    if (!analysed_ || !p.present) return Unbind();
    analysed_ = false;
    DataSourceSettings& w = Working();
    ExcelSourceSettings& e = w.excel;
    e.filePath = p.typed;
    e.sheetNumber = ToGbk(sheet_->text());
    e.sheetName = sheetName_;
    List<Text> all;
    FillWithPositions(all, e.fieldPositions, w.fieldNames, fields_, 1);
    for (const Text& t : all) e.allFieldNames += (e.allFieldNames.empty() ? Text() : Text(kExcelFieldNameJoin)) + t;
    e.rangeOrStatement = StoredRange();
    e.totalRecords = rowCount_;
    w.recordCount = StoredCount();
    Store();
  }

  QLineEdit* sheet_ = nullptr;
  QListWidget* fields_ = nullptr;
  bool analysed_ = false;
  bool filling_ = false;
  Text sheetName_;
  long long sheetRows_ = 0;
  Text analysedPath_;
  QString analysedSheet_;
};

// ------------------------------------------------------------------ Access

class AccessSourceWindow : public DatabaseWindow {
 public:
  explicit AccessSourceWindow(LabelDocument& doc, QWidget* parent)
      : DatabaseWindow(doc, kSourceAccess, "数据源窗口_Access 数据库(*.mdb;*.accdb)", "data.mdb", "6.htm",
                       {"全部单选框Access", "范围单选框Access", "开始Access", "结束Access", "序号从"}, true, parent) {
    resize(600, 560);
    auto* group = new QGroupBox(QStringLiteral("选择 Access 数据库文件:"));
    auto* g = new QVBoxLayout(group);
    g->addLayout(FileRow("文件名:", "access按钮1"));
    auto* row = new QHBoxLayout;
    password_ = PasswordBox(row);
    auto* connectButton = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton->setObjectName(QStringLiteral("连接按钮"));
    row->addWidget(connectButton);
    g->addLayout(row);
    layout_->addWidget(group);
    AddTableLists(tables_, fields_, "access超级框");
    AddStatementOption("sql单选框1", "sql编辑框", "access按钮");
    AddNote(QStringLiteral("    本连接采用ADO方式，因此请确保您的系统装有ADO 2.10.3711.9或以上版本。一般系统会自带。\n"
                                           "    如果表名取不出，请到客户论坛上下载安装。"));
    StatusBar("ACCESS状态条");
    Finish();
    connect(connectButton, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(tables_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) ShowTableFields(Selected(tables_));
    });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) PreviewField();
    });
    Restore();
  }

 private:
  Text Password() const { return SourceText_Trim(ToGbk(password_->text())); }

  // Opens the file in the box; the window's message when it cannot.
  bool Open(bool box) {
    if (!BoxPath().present) {
      if (box) Message(Tr("Access 库文件不存在！"), kMbIconError);
      else SetStatus(Tr("Access 库文件不存在！"));
      return false;
    }
    if (Reader(Password())) return true;
    if (box) Message(lastError_, kMbIconError);
    else SetStatus(lastError_);
    return false;
  }

  void OnConnect() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    filling_ = true;
    tables_->clear();
    fields_->clear();
    filling_ = false;
    reader_.Close();
    if (Open(false)) {
      List<Text> names;
      for (const Text& t : reader_.Tables()) names.Append(t);
      filling_ = true;
      FillList(tables_, names);
      filling_ = false;
      SetStatus(Tr(" Access 连接成功！"));
      Tick(tables_, 0);
      Select(tables_, 0);
    }
    QApplication::restoreOverrideCursor();
  }

  void ShowTableFields(const Text& table) {
    filling_ = true;
    fields_->clear();
    filling_ = false;
    if (!Open(true)) return;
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
    rowCount_ = int(std::max(0LL, reader_.Count(table)));
    ShowCount(rowCount_);
    PreviewOf(table, fields_->currentRow(), Password());
    SetStatus(Lang_Translate(Text_Utf8ToGbk("当前字段") + std::to_string(rowCount_) + Text_Utf8ToGbk("个记录！")));
  }

  void Recount() override {
    rowCount_ = 0;
    if (!Open(false)) return;  // the file in the box, not the one connected before
    rowCount_ = int(std::max(0LL, reader_.Count(Selected(tables_))));
  }

  void RunStatement() override {
    if (SourceText_Trim(StatementText()).empty()) return;
    if (!Open(true)) return;
    if (!RunUserStatement(Password())) return;
    SetStatus(Tr(" 连接表共有") + std::to_string(preview_->columnCount()) + Tr("个字段！"));
    countLabel_->setText(FromGbk(Tr("共有") + std::to_string(rowCount_) + Tr("条数据！")));
  }

  void OnBrowse() override { ChooseFile("Access 数据库文件(*.mdb;*.accdb)|*.mdb;*.accdb"); }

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
    if (a.tableIndex >= 1 && a.tableIndex <= tables_->count()) {
      Tick(tables_, a.tableIndex - 1);
      Select(tables_, a.tableIndex - 1);
    }
    for (std::int32_t k : a.fieldPositions) Tick(fields_, k);
    rowCount_ = d->recordCount;
    rowLimit_ = reader_.IsOpen() ? int(std::max(0LL, reader_.Count(Selected(tables_)))) : 0;
    updating_ = false;
    RestoreRange(a.rangeOrStatement);
    if (all_->isChecked()) ShowCount(rowCount_);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    if (!p.present) return Unbind();
    DataSourceSettings& w = Working();
    AccessSourceSettings& a = w.access;
    a.filePath = p.typed;
    a.password = Password();
    a.tableNames = Items(tables_);
    for (int i = 0; i < tables_->count(); ++i)
      if (Ticked(tables_, i)) a.tableIndex = i + 1;
    // Nothing ticked: the table shown is the one meant.
    if (a.tableIndex == 0 && tables_->currentRow() >= 0) a.tableIndex = tables_->currentRow() + 1;
    FillWithPositions(a.allFieldNames, a.fieldPositions, w.fieldNames, fields_, 0);
    a.rangeOrStatement = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }

  QLineEdit* password_ = nullptr;
  QListWidget* tables_ = nullptr;
  QListWidget* fields_ = nullptr;
  bool filling_ = false;
};

// ------------------------------------------------- DBF and embedded database

// The DBF and embedded-database windows: one table named by the file, a
// field list, no statement.
class SingleTableWindow : public DatabaseWindow {
 public:
  SingleTableWindow(LabelDocument& doc, int kind, const char* title, const char* example, const char* help, const RangeNames& names,
                    const char* groupCaption, QWidget* parent)
      : DatabaseWindow(doc, kind, title, example, help, names, false, parent) {
    resize(580, 500);
    auto* group = new QGroupBox(QString::fromUtf8(groupCaption));
    groupLayout_ = new QVBoxLayout(group);
    groupLayout_->addLayout(FileRow("文件名:", kind == kSourceDbf ? "dbf按钮1" : "edb按钮1"));
    connectRow_ = new QHBoxLayout;
    groupLayout_->addLayout(connectRow_);
    layout_->addWidget(group);
    auto* middle = new QHBoxLayout;
    auto* fieldsGroup = new QGroupBox(QStringLiteral("选择启用的列名:"));
    auto* fg = new QHBoxLayout(fieldsGroup);
    fields_ = CheckList("字段列表框");
    fg->addWidget(fields_);
    fg->addLayout(TickButtons(fields_));
    middle->addWidget(fieldsGroup, 1);
    middle->addWidget(PreviewList(kind == kSourceDbf ? "dbf超级框" : "edb超级框"), 2);
    layout_->addLayout(middle, 1);
    StatusBar(kind == kSourceDbf ? "dbf状态条" : "edb状态条");
    Finish();
    connectButton_ = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton_->setObjectName(QStringLiteral("连接按钮"));
    connect(connectButton_, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) PreviewField();
    });
  }

 protected:
  virtual Text ConnectPassword() const = 0;
  virtual int Driver() const { return 0; }
  virtual bool NameAccepted(const SourcePath&) { return true; }
  virtual void ConnectFailed() = 0;
  virtual void NoFile() = 0;

  Text Table() const { return TextPath_FileName(reader_.openedPath()); }

  void OnConnect() {
    const SourcePath p = BoxPath();
    if (p.typed.empty()) {
      Message(kind_ == kSourceDbf ? Tr("请选择要打开dbf数据库文件！") : Tr("请选择要打开edb数据库文件！"),
              kMbIconWarning);
      return;
    }
    if (!NameAccepted(p)) {
      SetStatus(Tr(" 数据库连接失败！"));
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    connectedPassword_ = ConnectPassword();
    filling_ = true;
    fields_->clear();
    filling_ = false;
    reader_.Close();
    List<Text> names;
    const bool ok = Reader(connectedPassword_, Driver()) && reader_.Fields(Table(), names);
    QApplication::restoreOverrideCursor();
    if (!ok) {
      reader_.Close();
      ConnectFailed();
      SetStatus(Tr(" 数据库连接失败！"));
      return;
    }
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
    ShowCount(rowCount_);
    SetStatus(Tr(" 数据库连接成功！"));
  }

  void PreviewField() {
    const SourcePath p = BoxPath();
    if (!NameAccepted(p)) return;
    if (!p.present) return NoFile();
    if (!Reader(connectedPassword_, Driver())) {
      preview_->clear();
      return ConnectFailed();
    }
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
    ShowCount(rowCount_);
    SourcePreview preview;
    reader_.PreviewColumn(Table(), fields_->currentRow(), preview);
    if (kind_ == kSourceEdb && !preview.columns.Empty()) *preview.columns.At(1) = Text();
    ShowPreview(preview);
    if (rowCount_ == 0) SetStatus(SourceWindow_CountText(0));
  }

  void Recount() override {
    const SourcePath p = BoxPath();
    if (p.typed.empty() || !NameAccepted(p)) return;
    if (!Reader(connectedPassword_, Driver())) return ConnectFailed();
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
  }

  // Restores the stored field list, ticks and range without opening the file.
  void RestoreFields(const Text& path, const Text& password, const List<Text>& all,
                     const List<std::int32_t>& positions, const Text& range, int count) {
    fileBox_->setText(FromGbk(path));
    connectedPassword_ = password;
    rowCount_ = count;
    filling_ = true;
    FillList(fields_, all);
    filling_ = false;
    for (std::int32_t k : positions) Tick(fields_, k);
    RestoreRange(range);
    if (all_->isChecked()) ShowCount(rowCount_);
  }

  void FillFields(List<Text>& all, List<std::int32_t>& positions, List<Text>& names) {
    FillWithPositions(all, positions, names, fields_, 0);
  }

  QVBoxLayout* groupLayout_ = nullptr;
  QHBoxLayout* connectRow_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QListWidget* fields_ = nullptr;
  Text connectedPassword_;
  bool filling_ = false;
};

class DbfSourceWindow : public SingleTableWindow {
 public:
  explicit DbfSourceWindow(LabelDocument& doc, QWidget* parent)
      : SingleTableWindow(doc, kSourceDbf, "数据源窗口_DBF数据库(*.dbf)", "data.dbf", "6-2.htm",
                          {"全部单选框dbf", "范围单选框dbf", "开始dbf", "结束dbf", "记录号从"},
                          "选择数据库(*.dbf)文件:", parent) {
    connectRow_->addWidget(new QLabel(QStringLiteral("驱动:")));
    drivers_ = new QComboBox;
    drivers_->setObjectName(QStringLiteral("连接驱动组合框"));
    for (const char* d : {"Microsoft.Jet.OLEDB.4.0", "Microsoft Visual FoxPro Driver",
                          "Microsoft dBase (*.dbf);DriverId=533", "Microsoft dBASE Driver (*.dbf);DriverID=277",
                          "Microsoft Visual FoxPro Driver ;Exclusive=No;Collate=Machine;NULL=NO;DELETED=NO;"
                          "BACKGROUNDFETCH=NO"})
      drivers_->addItem(QString::fromUtf8(d));
    connectRow_->addWidget(drivers_, 1);
    connectRow_->addWidget(connectButton_);
    password_ = new QLineEdit(this);  // kept for the record, never shown
    password_->setObjectName(QStringLiteral("密码编辑框"));
    password_->setEchoMode(QLineEdit::Password);
    password_->hide();
    Restore();
  }

 private:
  Text ConnectPassword() const override { return ToGbk(password_->text()); }
  int Driver() const override { return std::max(0, drivers_->currentIndex()); }
  bool NameAccepted(const SourcePath& p) override {
    if (BaseName(p.resolved).size() <= 16) return true;
    Message(Tr("DBF文件名的长度不能大于16！"), kMbIconError);
    return false;
  }
  void ConnectFailed() override {
    Message(Tr("打开库失败！请选择其他 驱动方式 连接，如果还不成功，请联系我们！"), kMbIconError);
  }
  void NoFile() override { Message(Tr("DBF 库文件不存在！"), kMbIconError); }
  void OnBrowse() override { ChooseFile("DBF数据库(*.dbf)|*.dbf"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceDbf);
    if (!d) return;
    password_->setText(FromGbk(d->dbf.password));
    if (d->dbf.driver >= 0 && d->dbf.driver < drivers_->count()) drivers_->setCurrentIndex(d->dbf.driver);
    RestoreFields(d->dbf.filePath, d->dbf.password, d->dbf.allFieldNames, d->dbf.fieldPositions, d->dbf.range,
                  d->recordCount);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    if (!p.present) return Unbind();
    DataSourceSettings& w = Working();
    DbfSourceSettings& s = w.dbf;
    s.filePath = p.resolved;  // stored resolved
    s.password = connectedPassword_;
    FillFields(s.allFieldNames, s.fieldPositions, w.fieldNames);
    s.range = StoredRange();
    s.driver = Driver();
    w.recordCount = StoredCount();
    Store();
  }

  QComboBox* drivers_ = nullptr;
  QLineEdit* password_ = nullptr;
};

class EdbSourceWindow : public SingleTableWindow {
 public:
  explicit EdbSourceWindow(LabelDocument& doc, QWidget* parent)
      : SingleTableWindow(doc, kSourceEdb, "数据源窗口_EDB数据库(*.edb)", "data.edb", "6-1.htm",
                          {"全部单选框edb", "范围单选框edb", "开始edb", "结束edb", "记录号从"},
                          "选择数据库(*.edb)文件:", parent) {
    password_ = PasswordBox(connectRow_);
    connectRow_->addWidget(connectButton_);
    connectRow_->addStretch(1);
    Restore();
  }

 private:
  Text ConnectPassword() const override { return ToGbk(password_->text()); }
  void ConnectFailed() override { Message(Tr("数据库打开失败！"), kMbIconError); }
  void NoFile() override { Message(Tr("数据库打开失败！"), kMbIconError); }
  void OnBrowse() override { ChooseFile("EDB数据库(*.edb)|*.edb"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(doc_, kSourceEdb);
    if (!d) return;
    password_->setText(FromGbk(d->edb.password));
    RestoreFields(d->edb.filePath, d->edb.password, d->edb.allFieldNames, d->edb.fieldPositions, d->edb.range,
                  d->recordCount);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    if (!p.present) return Unbind();
    DataSourceSettings& w = Working();
    EdbSourceSettings& s = w.edb;
    s.filePath = p.typed;
    s.password = connectedPassword_;
    FillFields(s.allFieldNames, s.fieldPositions, w.fieldNames);
    s.range = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }

  QLineEdit* password_ = nullptr;
};

// ------------------------------------------------------------------ SQLite

class SqliteSourceWindow : public DatabaseWindow {
 public:
  explicit SqliteSourceWindow(LabelDocument& doc, QWidget* parent)
      : DatabaseWindow(doc, kSourceSqlite, "数据源窗口_Sqlite 数据库", "data.sdb", "8.htm",
                       {"全部单选框Sqlite", "范围单选框Sqlite", "开始Sqlite", "结束Sqlite", "序号从"}, false, parent) {
    resize(600, 560);
    auto* group = new QGroupBox(QStringLiteral("选择 Sqlite 数据库文件:"));
    auto* g = new QVBoxLayout(group);
    g->addLayout(FileRow("路径:", "Sqlite选择文件"));
    auto* row = new QHBoxLayout;
    password_ = PasswordBox(row);
    auto* connectButton = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton->setObjectName(QStringLiteral("连接"));
    row->addWidget(connectButton);
    row->addStretch(1);
    g->addLayout(row);
    layout_->addWidget(group);
    AddTableLists(tables_, fields_, "Sqlite超级框");
    AddStatementOption("sql单选框1", "sql编辑框", "Sqlite按钮");
    AddNote(QStringLiteral("    Sqlite数据库是一个小型关系型文件数据库，支持SQL语句、事务、触发器、视图，速度相当快。\n"
                                           "    本连接支持的Sqlite版本是3.6.11。"));
    StatusBar("Sqlite状态条");
    Finish();
    connect(connectButton, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(tables_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) ShowTableFields(Selected(tables_));
    });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) PreviewOf(Selected(tables_), r, "");
    });
    Restore();
  }

 private:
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

  void OnConnect() {
    if (fileBox_->text().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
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
    Select(fields_, 0);
    return true;
  }

  void Recount() override {
    // The file in the box, not the one connected before.
    const long long n = Reader("") ? reader_.Count(Selected(tables_)) : -1;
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
    if (!OpenDatabase()) return;
    rowCount_ = d->recordCount;
    ShowCount(rowCount_);
    const QList<QListWidgetItem*> found = tables_->findItems(FromGbk(s.table), Qt::MatchExactly);
    if (!found.isEmpty()) {
      found.first()->setCheckState(Qt::Checked);
      Select(tables_, tables_->row(found.first()));
    }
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
    List<Text> all;
    FillWithPositions(all, s.fieldPositions, w.fieldNames, fields_, 0);
    s.rangeOrStatement = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }

  QLineEdit* password_ = nullptr;
  QListWidget* tables_ = nullptr;
  QListWidget* fields_ = nullptr;
  bool filling_ = false;
};

SourceWindow* Make(LabelDocument& doc, int kind, QWidget* parent) {
  switch (kind) {
    case kSourceText: return new TextSourceWindow(doc, parent);
    case kSourceExcel: return new ExcelSourceWindow(doc, parent);
    case kSourceAccess: return new AccessSourceWindow(doc, parent);
    case kSourceEdb: return new EdbSourceWindow(doc, parent);
    case kSourceDbf: return new DbfSourceWindow(doc, parent);
    case kSourceSqlite: return new SqliteSourceWindow(doc, parent);
    default: return ServerWindow_Make(doc, kind, parent);
  }
}

}  // namespace

bool DataSourceWindow_HasWindow(int kind) {
  return kind == kSourceText || kind == kSourceExcel || kind == kSourceAccess || kind == kSourceEdb ||
         kind == kSourceDbf || kind == kSourceSqlite || ServerSource_IsServerKind(kind);
}

bool DataSourceWindow_Open(LabelDocument& doc, int kind, bool wizard, QWidget* parent) {
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource || !DataSourceWindow_HasWindow(kind)) return false;
  SourceWindow* w = Make(doc, kind, parent ? parent : QApplication::activeWindow());
  w->wizard = wizard;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->exec();
  return true;
}

}  // namespace kv
