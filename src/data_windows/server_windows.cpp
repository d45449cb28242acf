// The server data source windows: MySQL, SQL Server, Oracle, DB2 and the
// typed connection text. One window class, configured by kind. Every talk
// with the server (connect, catalog, fields, counts, previews, statements)
// runs on a worker thread while the window keeps answering; Cancel or the
// close box during such work closes the window at once and the work ends on
// its own, with nothing stored.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QIntValidator>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <memory>
#include <mutex>

#include "data/printtime/record_source.h"
#include "data_windows/server_source.h"
#include "data_windows/source_window_frame.h"
#include "platform/number_read.h"

namespace kv::source_ui {

namespace {

// The windows' work with a server runs in a pool of its own. Qt's shared
// pool also does the painter's work, which the window's painting waits
// for: a statement of minutes there (on a machine of one core the shared
// pool has one thread) would stop every window from painting until it
// ends. Owned by the application, whose end waits for what still runs.
QThreadPool& ServerWorkPool() {
  // Built on the first call, which must come after the application object exists, because that
  // object becomes the pool's parent.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool(QCoreApplication::instance());
    // Work abandoned by a closed window holds its thread until the server answers, so other
    // windows need further threads to go on.
    p->setMaxThreadCount(16);
    return p;
  }();
  return *pool;
}

// The captions, object names and sizes that turn the one window class into the window of a kind.
// The pointers refer to literals in kForms, which last as long as the program, so a window can
// keep a reference to its row.
struct ServerForm {
  int kind;
  const char* title;
  const char* helpPage;
  RangeNames range;
  const char* statementOption;
  const char* statementBox;
  const char* run;
  const char* connectGroup;
  const char* connectButton;
  const char* tables;
  const char* tablesCaption;
  const char* fields;
  const char* preview;
  const char* status;
  const char* connectingText;
  const char* connectedText;
  const char* failedText;
  const char* failedMessage;  // shown when the operator's connect fails; null: the status only
  int width, height;
};

// The rows are filled by position, so their order must follow the members of ServerForm. Each kind
// accepted by ServerSource_IsServerKind has a row here; a new kind needs both.
const ServerForm kForms[] = {
    {kSourceMySql, "数据源窗口_MySQL 数据库", "7.htm",
     {"全部单选框mysql", "范围单选框mysql", "开始mysql", "结束mysql", "序号从"}, "sql单选框1", "sql编辑框", "mysql按钮",
     "连接 MySql 数据库:", "连接", "表名列表框", "选择启用的表名:", "字段名列表框", "MYSQL超级框", "my状态条1",
     " 正在连接MySQL...", " 数据库连接成功！", " 数据库连接失败！", nullptr, 585, 487},
    {kSourceSqlServer, "数据源窗口_SQL Server 数据库", "8.htm",
     {"全部单选框sql", "范围单选框sql", "开始sql", "结束sql", "序号从"}, "sql单选框1", "sql编辑框", "sqlserver按钮",
     "连接 SQL Server 数据库:", "连接", "表名列表框", "选择启用的表名:", "字段名列表框", "SQLsever超级框", "my状态条1",
     " 正在连接SQLServer...", " SQLServer连接成功！", " SQLServer连接失败！", "连接SQLServer失败！", 585, 488},
    {kSourceOracle, "数据源窗口_Oracle 数据库", "8.htm",
     {"Oracle全部单选框", "Oracle范围单选框", "Oracle开始纪录", "Oracle结束纪录", "序号从", "Oracle数量标签"},
     "Oracle_sql单选框", "Oracle_sql语句编辑框", "Oracle按钮", "连接 Oracle 数据库:", "oracle连接", "Oracle表名列表框",
     "选择启用的表名:", "Oracle字段名列表框", "Oracle超级框", "oracle状态条", " 正在连接Oracle...",
     " Oracle服务器连接成功！", " Oracle服务器连接失败！", "连接Oracle服务器失败！", 585, 492},
    {kSourceDb2, "数据源窗口_DB2 数据库", "8.htm", {"全部单选框DB2", "范围单选框DB2", "开始DB2", "结束DB2", "序号从"},
     "sql单选框1", "sql编辑框", "DB2执行sql按钮", "连接 DB2 数据库:", "DB2连接按钮", "表名列表框",
     "选择启用的表名:(模式.表名)", "字段名列表框", "DB2超级框", "db2状态条", " 正在连接DB2...", " DB2数据库连接成功！",
     " DB2数据库连接失败！", nullptr, 625, 487},
    {kSourceCustom, "自定义数据源窗口", "8.htm", {"全部单选框zdy", "范围单选框zdy", "开始zdy", "结束zdy", "序号从"},
     "sql单选框1", "sql编辑框", "自定义SQL执行按钮", "请输入连接文本:", "自定义连接", "表名列表框", "选择启用的表名:",
     "字段名列表框", "自定义超级框", "自定义状态条", " 正在连接...", " 数据库连接成功！", " 数据库连接失败！", nullptr, 584,
     568},
};

const ServerForm& FormOf(int kind) {
  for (const ServerForm& f : kForms)
    if (f.kind == kind) return f;
  // Not reached through ServerWindow_Make, which turns away other kinds first.
  return kForms[0];
}

// What one connect gives the window: the catalog and the first (or the
// stored) table's fields and count.
struct ConnectResult {
  bool connected = false;
  // False with connected true means the catalog could not be read. True with an empty tables list
  // means the catalog was read and held nothing to list.
  bool listed = false;
  std::vector<Text> tables;
  Text table;  // the table whose fields were listed
  bool fieldsListed = false;
  List<Text> fields;
  // -1 is the failure value of ServerSource::Count; TakeCount turns it into a status text and a
  // count of 0.
  long long count = -1;
};

// What a change of table brings back from the worker. The defaults read as a failure.
struct TableResult {
  bool fieldsListed = false;
  List<Text> fields;
  long long count = -1;
};

// Serves both the column preview and the typed statement; rows is filled by the statement only.
struct PreviewResult {
  bool ok = false;
  SourcePreview preview;
  long long rows = 0;
};

// An action goes from a widget through Work to a worker thread, comes back as a plain result
// struct, and only then reaches the widgets. busy_ locks the controls while a call runs,
// abandoned_ tells a returning call that the window was closed, and filling_ mutes the selection
// handlers while code fills the lists. connected_ decides in OnOk whether the source is stored or
// unbound.
class ServerSourceWindow : public SourceWindow {
 public:
  ServerSourceWindow(LabelDocument& doc, const ServerForm& form, QWidget* parent)
      : SourceWindow(doc, form.kind, form.title, "", form.helpPage, form.range, false, parent),
        form_(form),
        source_(std::make_shared<ServerSource>(doc, form.kind)) {
    resize(form.width, form.height);
    // Only builds the group. It is placed below: beside the two lists for most kinds, across the
    // full width above them for the custom text.
    BuildConnectionGroup();
    auto* top = new QHBoxLayout;
    if (kind_ != kSourceCustom) top->addWidget(connectGroup_, 3);
    tablesGroup_ = new QGroupBox(QString::fromUtf8(form.tablesCaption));
    tablesGroup_->setObjectName(QStringLiteral("分组框2"));
    (new QVBoxLayout(tablesGroup_))->addWidget(tables_ = CheckList(form.tables));
    fieldsGroup_ = new QGroupBox(QStringLiteral("选择启用的列名:"));
    fieldsGroup_->setObjectName(QStringLiteral("分组框3"));
    (new QVBoxLayout(fieldsGroup_))->addWidget(fields_ = CheckList(form.fields));
    if (kind_ == kSourceCustom) {
      layout_->addWidget(connectGroup_);
      top->addWidget(tablesGroup_, 1);
      top->addWidget(fieldsGroup_, 1);
      auto* note = new QLabel(QStringLiteral(
          "    自定义数据源是提供给专业用户使用的连接数据库的方式。\n"
          "    操作简化为只需输入正确的“ADO”或“ODBC”连接字符串文本，点“连接”按钮建立连接，并获取所有表名及对应字段。\n"
          "    而后选择启用的表和字段即可建立与数据库的连接。"));
      note->setObjectName(QStringLiteral("说明标签"));
      note->setWordWrap(true);
      note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      note->setMinimumWidth(200);
      top->addWidget(note, 1);
    } else {
      top->addWidget(tablesGroup_, 2);
      top->addWidget(fieldsGroup_, 2);
    }
    layout_->addLayout(top, 3);
    rangeGroup_->setObjectName(QStringLiteral("分组框4"));
    AddStatementOption(form.statementOption, form.statementBox, form.run);
    layout_->addWidget(PreviewList(form.preview), 3);
    StatusBar(form.status);
    Finish();
    // Looked up by object name after Finish has put the window together. SetBusy tests the
    // pointer, as it may be null.
    ok_ = findChild<QPushButton*>(QStringLiteral("确认"));
    // A cleared list reports row -1, and rows set by code arrive while filling_ is true; neither
    // may start work with the server.
    connect(tables_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) OnTableSelected();
    });
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) OnFieldSelected(r);
    });
    // Nothing is connected yet, so the tables, fields and range groups start disabled.
    ShowConnected();
    // The stored source is reconnected once the window shows.
    if (SourceWindow_StoredSettings(doc_, kind_)) {
      // Locks the controls until the timer fires, so that Connect or OK cannot be used before
      // Restore has filled the boxes. Restore lifts the lock on each of its paths.
      SetBusy(true);
      QTimer::singleShot(0, this, [this] { Restore(); });
    }
  }

  // The flag is set before the dialog closes. Work looks at it every 10 ms and returns false, and
  // its caller then leaves without using the result.
  void reject() override {
    // Work still running is left to end on its own; nothing is stored.
    if (busy_) abandoned_ = true;
    QDialog::reject();
  }

 private:
  QLineEdit* Box(QGridLayout* grid, int row, const char* caption, const char* name, const char* initial = "") {
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    auto* box = new QLineEdit(QString::fromUtf8(initial));
    box->setObjectName(QString::fromUtf8(name));
    grid->addWidget(box, row, 1);
    return box;
  }

  // Must run before ShowLogin, Login or SetBusy, which use the widgets made here. The running row
  // number lets a kind leave out boxes without gaps in the grid.
  void BuildConnectionGroup() {
    connectGroup_ = new QGroupBox(QString::fromUtf8(form_.connectGroup));
    connectGroup_->setObjectName(QStringLiteral("分组框1"));
    auto* grid = new QGridLayout(connectGroup_);
    int row = 0;
    if (kind_ == kSourceCustom) {
      connectionText_ = new QPlainTextEdit;
      connectionText_->setObjectName(QStringLiteral("连接文本编辑框"));
      connectionText_->setMaximumHeight(70);
      // The example names a file on a Windows drive, as users of the text know it.
      connectionText_->setToolTip(FromGbk(Tr("输入标准的连接数据库的ADO或ODBC语句。如连接ACCESS数据库的连接文本:")) +
                                  QStringLiteral("\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\\数据\\Access.mdb;"));
      grid->addWidget(connectionText_, 0, 0, 1, 2);
      row = 1;
    } else {
      const bool oracle = kind_ == kSourceOracle;
      if (oracle) {
        grid->addWidget(new QLabel(QStringLiteral("Oracle 版本:")), row, 0);
        version_ = new QComboBox;
        version_->setObjectName(QStringLiteral("版本组合框"));
        // Login stores the index of the chosen entry as the provider, so reordering these items
        // would change the meaning of stored records.
        version_->addItems({"Oracle 8.05", "Oracle 8i", "Oracle 9i", "Oracle 10g"});
        grid->addWidget(version_, row++, 1);
      }
      server_ = Box(grid, row++, "服务器地址:", oracle ? "oracle服务器地址编辑框" : "服务器地址编辑框");
      database_ = Box(grid, row++, "数据库名:", oracle ? "oracle数据库编辑框" : "数据库编辑框");
      user_ = Box(grid, row++, "用户名:", oracle ? "oracle用户名编辑框" : "用户名编辑框");
      password_ = Box(grid, row++, "密码:", oracle ? "oracle密码编辑框" : "密码编辑框");
      password_->setEchoMode(QLineEdit::Password);
      // This port has no validator; Login brings the typed text into range. The DB2 port below is
      // stored as text and is limited by its validator instead.
      if (kind_ == kSourceMySql) port_ = Box(grid, row++, "端口:", "端口编辑框");
      if (kind_ == kSourceDb2) {
        port_ = Box(grid, row++, "端口:", "端口编辑框", "50000");
        port_->setValidator(new QIntValidator(0, 65535, port_));
        protocol_ = Box(grid, row++, "协议:", "协议编辑框", "TCPIP");
      }
      if (kind_ == kSourceSqlServer || oracle) {
        auto* radios = new QHBoxLayout;
        userTables_ = new QRadioButton(QStringLiteral("用户表"));
        userTables_->setObjectName(QString::fromUtf8(oracle ? "oracle用户表单选框" : "用户表单选框"));
        allTables_ = new QRadioButton(QStringLiteral("所有表"));
        allTables_->setObjectName(QString::fromUtf8(oracle ? "oracle所有表单选框" : "所有表单选框"));
        userTables_->setChecked(true);
        radios->addWidget(userTables_);
        radios->addWidget(allTables_);
        grid->addLayout(radios, row++, 0, 1, 2);
      }
    }
    auto* connectButton = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton->setObjectName(QString::fromUtf8(form_.connectButton));
    // Keeps Enter in one of the boxes from pressing this button, as Qt would otherwise allow in a
    // dialog.
    connectButton->setAutoDefault(false);
    grid->addWidget(connectButton, row, 1, Qt::AlignRight);
    connect(connectButton, &QPushButton::clicked, this, [this] { Connect(true, nullptr); });
  }

  // A kind without the box has a null pointer, which reads as empty text.
  static Text BoxText(QLineEdit* box) { return box ? ToGbk(box->text()) : Text(); }

  // The connection fields as the boxes hold them, in this kind's record.
  DataSourceSettings Login() const {
    DataSourceSettings d;
    d.kind = kind_;
    switch (kind_) {
      case kSourceMySql: {
        MysqlSourceSettings& s = d.mysql;
        s.server = BoxText(server_);
        s.user = BoxText(user_);
        s.password = BoxText(password_);
        s.database = BoxText(database_);
        // The range is tested on the double before the cast, so the cast cannot overflow. A value
        // read as 3306.9 gives 3306, while 70000 or -1 gives 0.
        const double port = std::trunc(Number_ReadTyped(BoxText(port_)));
        s.port = port > 0 && port <= 65535 ? std::int32_t(port) : 0;
        break;
      }
      case kSourceSqlServer:
        d.sqlServer.server = BoxText(server_);
        d.sqlServer.database = BoxText(database_);
        d.sqlServer.user = BoxText(user_);
        d.sqlServer.password = BoxText(password_);
        break;
      case kSourceOracle:
        // A combo box with nothing selected reports -1, which is stored as 0.
        d.oracle.provider = std::max(0, version_->currentIndex());
        d.oracle.server = BoxText(server_);
        d.oracle.database = BoxText(database_);
        d.oracle.user = BoxText(user_);
        d.oracle.password = BoxText(password_);
        break;
      case kSourceDb2:
        d.db2.server = BoxText(server_);
        d.db2.database = BoxText(database_);
        d.db2.user = BoxText(user_);
        d.db2.password = BoxText(password_);
        d.db2.port = BoxText(port_);
        d.db2.protocol = BoxText(protocol_);
        break;
      default: d.custom.connectionText = ToGbk(connectionText_->toPlainText()); break;
    }
    return d;
  }

  // The reverse of Login: both must cover the same fields of each record, or a stored value is
  // lost when the window reconnects.
  void ShowLogin(const DataSourceSettings& d) {
    auto set = [](QLineEdit* box, const Text& t) { box->setText(FromGbk(t)); };
    switch (kind_) {
      case kSourceMySql:
        set(server_, d.mysql.server);
        set(user_, d.mysql.user);
        set(password_, d.mysql.password);
        set(database_, d.mysql.database);
        port_->setText(QString::number(d.mysql.port));
        break;
      case kSourceSqlServer:
        set(server_, d.sqlServer.server);
        set(database_, d.sqlServer.database);
        set(user_, d.sqlServer.user);
        set(password_, d.sqlServer.password);
        break;
      case kSourceOracle:
        // An index outside the list is pulled to its nearest end: with four entries, 9 selects
        // entry 3 and -2 selects entry 0.
        version_->setCurrentIndex(std::clamp(d.oracle.provider, 0, version_->count() - 1));
        set(server_, d.oracle.server);
        set(database_, d.oracle.database);
        set(user_, d.oracle.user);
        set(password_, d.oracle.password);
        break;
      case kSourceDb2:
        set(server_, d.db2.server);
        set(database_, d.db2.database);
        set(user_, d.db2.user);
        set(password_, d.db2.password);
        set(port_, d.db2.port);
        set(protocol_, d.db2.protocol);
        break;
      default: connectionText_->setPlainText(FromGbk(d.custom.connectionText)); break;
    }
  }

  // Runs work on a worker thread and lets the window's events run until it
  // ends. false when the window was closed meanwhile: the caller returns
  // without touching anything more.
  template <class R>
  bool Work(std::function<R(ServerSource&)> work, R& out) {
    // Stops a handler that makes a further call after the window was closed during an earlier one.
    if (abandoned_) return false;
    // Owned jointly by this call and the worker, so a worker that finishes after this call has
    // returned still has somewhere to put its result.
    struct Job {
      std::mutex m;
      bool done = false;
      R result{};
    };
    auto job = std::make_shared<Job>();
    // The worker captures this pointer and not the window, so the source lasts until the work ends
    // even if the window is gone.
    std::shared_ptr<ServerSource> source = source_;
    ServerWorkPool().start([job, source, work] {
      // The server call runs outside the lock; otherwise the timer below would block the window's
      // thread for as long as the query takes.
      R r = work(*source);
      std::lock_guard<std::mutex> lock(job->m);
      job->result = std::move(r);
      job->done = true;
    });
    // Must come before the loop, which handles the window's events: enabled controls could start a
    // second call on the same source.
    SetBusy(true);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    // The references captured here are to locals of this call, and the timer and loop end with it.
    connect(&poll, &QTimer::timeout, &loop, [&] {
      std::lock_guard<std::mutex> lock(job->m);
      if (job->done || abandoned_) loop.quit();
    });
    poll.start();
    loop.exec();
    // Leaves before SetBusy(false), so busy_ stays true and the widgets of the closed window are
    // not touched.
    if (abandoned_) return false;
    SetBusy(false);
    std::lock_guard<std::mutex> lock(job->m);
    // Read under the lock the worker held while writing, so the whole result is visible to this
    // thread.
    out = std::move(job->result);
    return true;
  }

  // ShowConnected is called as well because the lower groups depend on busy_ and connected_
  // together.
  void SetBusy(bool on) {
    busy_ = on;
    setProperty("busy", on);
    connectGroup_->setEnabled(!on);
    if (ok_) ok_->setEnabled(!on);
    ShowConnected();
    if (on) setCursor(Qt::BusyCursor);
    else unsetCursor();
  }
  void ShowConnected() {
    // A live connection still shows as disabled while a call runs, and is enabled again when the
    // call ends.
    const bool on = connected_ && !busy_;
    tablesGroup_->setEnabled(on);
    fieldsGroup_->setEnabled(on);
    rangeGroup_->setEnabled(on);
  }

  // "共有n条数据！" (MySQL) or "共: n条数据！", after a listing.
  void ShowListCount(long long n) {
    const Text text = kind_ == kSourceMySql ? Tr("共有") + std::to_string(n) + Tr("条数据！")
                                             : Tr("共: ") + std::to_string(n) + Tr("条数据！");
    countLabel_->setText(FromGbk(text));
  }
  void TakeCount(long long n) {
    if (n < 0) {
      // ShowTableResult sets the field count text just before calling this, so a failed count
      // replaces that text.
      SetStatus(Tr(" 取记录数失败！"));
      rowCount_ = 0;
    } else {
      // The window keeps the count in an int: 3000000000 rows are kept and shown as 2147483647.
      rowCount_ = int(std::min<long long>(n, INT32_MAX));
    }
    ShowListCount(rowCount_);
  }

  void FillFields(const List<Text>& names) {
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
    // The preview belonged to a field of the table listed before, so its columns go along with its
    // rows.
    preview_->clear();
    preview_->setColumnCount(0);
  }

  // Connects with the boxes; operator: the connect button (its failure gets
  // a message box). table: the table to select, or the first one.
  bool Connect(bool operatorAction, const Text* table) {
    // Dropped first, so that each failure below leaves the window unconnected, a state in which
    // OnOk unbinds the source.
    connected_ = false;
    ShowConnected();
    SetStatus(Tr(form_.connectingText));
    // The worker gets copies of the box values, because widgets may only be used on the window's
    // own thread.
    const DataSourceSettings login = Login();
    // allTables_ is null for kinds without the radio buttons, so it is tested first. The flag
    // matters to SQL Server alone.
    const bool allObjects = allTables_ && allTables_->isChecked() && kind_ == kSourceSqlServer;
    // With no stored table this is empty, which matches no listed name, so the first table is
    // taken.
    const Text wanted = table ? *table : Text();
    ConnectResult r;
    if (!Work<ConnectResult>(
            [login, allObjects, wanted](ServerSource& s) {
              ConnectResult out;
              // Connecting, listing, fields and count form a single job, so the window waits once
              // and each step runs only after the ones it relies on.
              out.connected = s.Connect(login);
              if (!out.connected) return out;
              out.listed = s.Tables(allObjects, out.tables);
              if (!out.listed || out.tables.empty()) return out;
              // For tables A, B and C, a wanted B selects B, while a wanted X that no longer
              // exists falls back to A.
              out.table = out.tables.front();
              for (const Text& t : out.tables)
                if (t == wanted) out.table = t;
              out.fieldsListed = s.Fields(out.table, out.fields);
              out.count = s.Count(out.table);
              return out;
            },
            r))
      return false;
    if (!r.connected) {
      if (operatorAction && form_.failedMessage) Message(Tr(form_.failedMessage), kMbIconError);
      SetStatus(Tr(form_.failedText));
      return false;
    }
    if (!r.listed) {
      SetStatus(kind_ == kSourceCustom ? Tr(form_.failedText) : Tr(" 取表失败！"));
      return false;
    }
    SetStatus(Tr(form_.connectedText));
    // An empty catalog counts as a failure for the custom text only; the other kinds stay
    // connected with an empty table list.
    if (r.tables.empty()) {
      if (kind_ == kSourceCustom) {
        SetStatus(Tr(" 当前数据库没有表！"));
        return false;
      }
    }
    connected_ = true;
    // Taken from the values the worker used, so later edits in the boxes do not reach what OnOk
    // stores.
    connectedLogin_ = login;
    ShowConnected();
    List<Text> names;
    for (const Text& t : r.tables) names.Append(t);
    // Filling the list may change its current row, and that must not start a table query.
    filling_ = true;
    FillList(tables_, names);
    fields_->clear();
    filling_ = false;
    preview_->clear();
    if (kind_ != kSourceCustom) SetStatus(Tr(" 连接库共有") + std::to_string(r.tables.size()) + Tr("个表！"));
    if (r.tables.empty()) return true;
    // Always found, as r.table was picked from r.tables. The list was filled in the same order, so
    // the index is also the row.
    const int row = int(std::find(r.tables.begin(), r.tables.end(), r.table) - r.tables.begin());
    // The fields and count of this table already came with the result; letting the selection
    // signal through would read them a second time.
    filling_ = true;
    Tick(tables_, row);
    tables_->setCurrentRow(row);
    // Lowered again before the DB2 row change at the end, which relies on its signal reaching
    // OnFieldSelected.
    filling_ = false;
    ShowTableResult(r.fieldsListed, r.fields, r.count);
    // The DB2 window previews the first field of the first table as well.
    if (kind_ == kSourceDb2 && !table && r.fieldsListed && fields_->count() > 0) fields_->setCurrentRow(0);
    // Also true when the fields could not be listed, because the connection itself stands.
    return true;
  }

  void ShowTableResult(bool listed, const List<Text>& fields, long long count) {
    if (!listed) {
      SetStatus(Tr(" 取字段列表失败！"));
      return;
    }
    FillFields(fields);
    SetStatus(Tr(" 连接表共有") + std::to_string(fields.Count()) + Tr("个字段！"));
    TakeCount(count);
  }

  void OnTableSelected() {
    const Text table = Selected(tables_);
    TableResult r;
    if (!Work<TableResult>(
            [table](ServerSource& s) {
              TableResult out;
              out.fieldsListed = s.Fields(table, out.fields);
              // Asked for even when the fields failed; ShowTableResult then ignores the number.
              out.count = s.Count(table);
              return out;
            },
            r))
      return;
    ShowTableResult(r.fieldsListed, r.fields, r.count);
  }

  // The row in the field list serves as the column position, which holds because Fields returns
  // the names in "select *" order.
  void OnFieldSelected(int column) {
    const Text table = Selected(tables_);
    PreviewResult r;
    if (!Work<PreviewResult>(
            [table, column](ServerSource& s) {
              PreviewResult out;
              out.ok = s.PreviewColumn(table, column, out.preview);
              return out;
            },
            r))
      return;
    // A refused table or a failed query ends here. A column without rows is still ok and shows its
    // heading alone.
    if (!r.ok) {
      preview_->clear();
      Message(Tr("当前字段没有取出记录！"), kMbIconWarning);
      return;
    }
    ShowPreview(r.preview);
  }

  // Updates rowCount_ and, on failure, the status, but unlike TakeCount it does not write the
  // count label.
  void Recount() override {
    const Text table = Selected(tables_);
    long long n = -1;
    if (!Work<long long>([table](ServerSource& s) { return s.Count(table); }, n)) return;
    if (n < 0) SetStatus(Tr(" 取记录数失败！"));
    rowCount_ = n < 0 ? 0 : int(std::min<long long>(n, INT32_MAX));
  }

  // The run button: the statement as typed, its own columns and row count.
  bool RunTyped() {
    const Text statement = StatementText();
    // A blank statement ends quietly. Trimming is for this test only; the statement is sent as
    // typed.
    if (SourceText_Trim(statement).empty()) return false;
    PreviewResult r;
    if (!Work<PreviewResult>(
            [statement](ServerSource& s) {
              PreviewResult out;
              out.ok = s.RunStatement(statement, out.preview, out.rows);
              return out;
            },
            r))
      return false;
    if (!r.ok) {
      // Read straight after the call, before this thread returns to its events, so no other call
      // can have replaced the error. An empty text means no message box.
      const Text why = SourceWindow_StatementFailure(doc_, source_->LastFailure(), source_->LastError());
      if (!why.empty()) Message(why, kMbIconError);
      return false;
    }
    // Set only after a successful run, so OnOk tries a failed statement again instead of storing
    // it.
    ranStatement_ = statement;
    ShowPreview(r.preview);
    SetStatus(Tr(" 连接表共有") + std::to_string(r.preview.columns.Count()) + Tr("个字段！"));
    // The full number of rows from the statement, which can be larger than the preview.
    rowCount_ = int(std::min<long long>(r.rows, INT32_MAX));
    ShowListCount(rowCount_);
    return true;
  }
  void RunStatement() override { RunTyped(); }

  void Restore() {
    // Looked up again because this runs from a timer after the constructor, and the settings may
    // be gone by then.
    const DataSourceSettings* stored = SourceWindow_StoredSettings(doc_, kind_);
    if (!stored) {
      SetBusy(false);
      return;
    }
    const DataSourceSettings d = *stored;  // the window's own copy; the object is not touched
    // Lifts the constructor's lock; Work sets its own when Connect starts.
    SetBusy(false);
    // Must come before Connect, which takes its values from the boxes.
    ShowLogin(d);
    Text table;
    List<std::int32_t> positions;
    Text range;
    switch (kind_) {
      case kSourceMySql: table = d.mysql.table, positions = d.mysql.fieldPositions, range = d.mysql.rangeOrStatement; break;
      case kSourceSqlServer:
        table = d.sqlServer.table, positions = d.sqlServer.fieldPositions, range = d.sqlServer.rangeOrStatement;
        break;
      case kSourceOracle: table = d.oracle.table, positions = d.oracle.fieldPositions, range = d.oracle.rangeOrStatement; break;
      case kSourceDb2: table = d.db2.table, positions = d.db2.fieldPositions, range = d.db2.rangeOrStatement; break;
      default: table = d.custom.table, positions = d.custom.fieldPositions, range = d.custom.rangeOrStatement; break;
    }
    if (!Connect(false, &table)) return;
    if (Selected(tables_) != table) return;  // the stored table is gone: the first one is shown
    // The positions belong to the stored table's field list, which is why another table returns
    // above without any ticks.
    for (std::int32_t k : positions) Tick(fields_, k);
    // The stored count replaces the one Connect has just read, so it stands until something counts
    // again.
    rowCount_ = d.recordCount;
    ShowListCount(rowCount_);
    if (range.find(kStatementPrefix) != Text::npos) {
      // A stored statement is shown, not run: its stored columns stand
      // until the operator runs it again.
      updating_ = true;
      EnableRangeBoxes(false);
      statement_->setChecked(true);
      EnableStatement(true);
      // The statement starts four bytes after the beginning of the prefix, so this offset and
      // kStatementPrefix have to change together.
      const Text statement = range.substr(range.find(kStatementPrefix) + 4);
      statementBox_->setPlainText(FromGbk(statement));
      // Marked as already run, so OK with an unchanged statement stores it without sending it to
      // the server.
      ranStatement_ = statement;
      SourcePreview columns;
      // Only headings are set, so the preview shows the stored columns with no rows.
      columns.columns = d.fieldNames;
      ShowPreview(columns);
      updating_ = false;
    } else {
      RestoreRange(range);
    }
  }

  void OnBrowse() override {}

  void OnOk() override {
    if (busy_) return;
    // Without a connection made in this window, OK unbinds the source and closes, even if the
    // boxes hold a login.
    if (!connected_) {
      SourceWindow_Unbind(doc_, wizard);
      accept();
      return;
    }
    // A statement typed since the last run is run now, so that the stored
    // fields and count are the statement's own.
    if (StatementChosen() && StatementText() != ranStatement_ && !RunTyped()) return;
    // Fetched after the last early return, so a statement that fails leaves these settings as they
    // were.
    DataSourceSettings& w = Working();
    const Text table = Selected(tables_);
    List<Text> all;
    List<std::int32_t> positions;
    // The positions gathered here are the rows Restore ticks when the window opens again.
    FillWithPositions(all, positions, w.fieldNames, fields_, 0);
    const Text range = StoredRange();
    // The values that made the connection, not what the boxes hold since.
    const DataSourceSettings& c = connectedLogin_;
    // Each case copies the whole connection record first and then sets table, positions and range;
    // the other way round, the copy would overwrite them.
    switch (kind_) {
      case kSourceMySql:
        w.mysql = c.mysql;
        w.mysql.table = table, w.mysql.fieldPositions = positions, w.mysql.rangeOrStatement = range;
        break;
      case kSourceSqlServer:
        w.sqlServer = c.sqlServer;
        w.sqlServer.table = table, w.sqlServer.fieldPositions = positions, w.sqlServer.rangeOrStatement = range;
        break;
      case kSourceOracle:
        w.oracle = c.oracle;
        w.oracle.table = table, w.oracle.fieldPositions = positions, w.oracle.rangeOrStatement = range;
        // The number of all fields in the list, ticked or not, which is kept for Oracle only.
        w.oracle.tableFieldCount = fields_->count();
        break;
      case kSourceDb2:
        w.db2 = c.db2;
        w.db2.table = table, w.db2.fieldPositions = positions, w.db2.rangeOrStatement = range;
        break;
      default:
        w.custom = c.custom;
        w.custom.table = table, w.custom.fieldPositions = positions, w.custom.rangeOrStatement = range;
        break;
    }
    w.recordCount = StoredCount();
    connected_ = false;
    Store();
  }

  const ServerForm& form_;
  std::shared_ptr<ServerSource> source_;
  QGroupBox* connectGroup_ = nullptr;
  QGroupBox* tablesGroup_ = nullptr;
  QGroupBox* fieldsGroup_ = nullptr;
  QListWidget* tables_ = nullptr;
  QListWidget* fields_ = nullptr;
  // The input widgets from here to connectionText_ stay null for kinds that do not have them.
  QLineEdit* server_ = nullptr;
  QLineEdit* database_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* protocol_ = nullptr;
  QComboBox* version_ = nullptr;
  QRadioButton* userTables_ = nullptr;
  QRadioButton* allTables_ = nullptr;
  QPlainTextEdit* connectionText_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool connected_ = false;  // a connection made in this window
  // Meaningful only while connected_ is true.
  DataSourceSettings connectedLogin_;
  // The last statement that ran with success or was restored from the settings. OnOk runs the
  // typed one again when it differs.
  Text ranStatement_;
  bool busy_ = false;
  // Set once and not cleared, since a closed window takes no further results.
  bool abandoned_ = false;
  bool filling_ = false;
};

}  // namespace

// Gives null for a kind without a server window, so callers must test the result. The kind is
// checked before FormOf, which would otherwise answer an unknown kind with the MySQL form.
SourceWindow* ServerWindow_Make(LabelDocument& doc, int kind, QWidget* parent) {
  if (!ServerSource_IsServerKind(kind)) return nullptr;
  return new ServerSourceWindow(doc, FormOf(kind), parent);
}

}  // namespace kv::source_ui
