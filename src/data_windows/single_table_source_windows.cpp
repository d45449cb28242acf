// The DBF and embedded-database data source windows: one table named by the
// file, its field list, no statement.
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

// The DBF and embedded-database windows: one table named by the file, a
// field list, no statement.
class SingleTableWindow : public DatabaseWindow {
 public:
  // Builds the window top down: file group, field list, status bar, then Finish, which adds the
  // range group and buttons. StatusBar has to come before Finish, because Finish places the bar
  // only if it already exists. The derived constructors then fill connectRow_ and restore the
  // stored settings as their last step.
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
    fields_ = AddFieldList("字段列表框", kind == kSourceDbf ? "dbf超级框" : "edb超级框");
    StatusBar(kind == kSourceDbf ? "dbf状态条" : "edb状态条");
    Finish();
    // Created without a place in any layout. Each derived constructor puts it into connectRow_
    // after its own driver or password control, which fixes the order on screen.
    connectButton_ = new QPushButton(QStringLiteral("连接(&E)"));
    connectButton_->setObjectName(QStringLiteral("连接按钮"));
    connect(connectButton_, &QPushButton::clicked, this, [this] {
      WorkWaitScope wait(this);
      OnConnect();
    });
    // The row is -1 when nothing is current, and filling the list can move the current row by
    // itself. Both cases are filtered out so that only a real choice reads the file.
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int r) {
      if (r >= 0 && !filling_) PreviewField();
    });
  }

 protected:
  // Read once per connect and kept in connectedPassword_. Previews, recounts and OK use the kept
  // value, so editing the box changes nothing until the next connect.
  virtual Text ConnectPassword() const = 0;
  virtual int Driver() const { return 0; }
  // A false return stops the connect, preview or recount at once. An override shows its own
  // message, since the callers add at most a status text.
  virtual bool NameAccepted(const SourcePath&) { return true; }
  virtual void ConnectFailed() = 0;
  virtual void NoFile() = 0;

  // Depends on the path the reader has open, so Reader has to succeed before the result is used as
  // a table name.
  Text Table() const { return TextPath_FileName(reader_.openedPath()); }

  // Connects with the present password and driver, lists the fields unticked and counts the rows.
  // An empty path or a refused name returns before the old list and connection are touched.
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
    // The flag is raised only around changes to the list, so that the row handler does not start a
    // preview in the middle of them.
    filling_ = true;
    fields_->clear();
    filling_ = false;
    // The earlier connection is dropped first, so the new password and driver are not answered by
    // a reader opened with the old ones.
    reader_.Close();
    List<Text> names;
    // The order inside the condition matters: Reader opens the file, and only then is Table()
    // evaluated for the field query.
    const bool ok = Reader(connectedPassword_, Driver()) && reader_.Fields(Table(), names);
    // Override cursors stack in Qt, so this one is taken off on both outcomes, and before a
    // failure message waits for the user.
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
    // A negative count is taken as 0 rows, so -1 shows as 0 and the range option then falls back
    // to all records.
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
    ShowCount(rowCount_);
    SetStatus(Tr(" 数据库连接成功！"));
  }

  // Shows sample values of the current field. It goes through the checks in order: accepted name,
  // existing file, open reader. Each failed step ends with its own message and no new preview.
  void PreviewField() {
    const SourcePath p = BoxPath();
    if (!NameAccepted(p)) return;
    if (!p.present) return NoFile();
    if (!Reader(connectedPassword_, Driver())) {
      preview_->clear();
      return ConnectFailed();
    }
    // Counted again on each preview, so the label and the range limit follow rows added or removed
    // since the connect.
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
    ShowCount(rowCount_);
    SourcePreview preview;
    reader_.PreviewColumn(Table(), fields_->currentRow(), preview);
    // The embedded-database window shows this column without a title. The empty check keeps At
    // from reaching into a list with no columns.
    if (kind_ == kSourceEdb && !preview.columns.Empty()) *preview.columns.At(1) = Text();
    ShowPreview(preview);
    if (rowCount_ == 0) SetStatus(SourceWindow_CountText(0));
  }

  // Called when the user picks the all-records option, before the frame shows rowCount_. If the
  // path is empty, the name is refused or the open fails, the earlier count stays.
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
    // Taking the stored password as the connected one lets a click on a restored field open the
    // file without pressing the connect button first.
    connectedPassword_ = password;
    // Set before RestoreRange, whose range check compares the stored numbers with this count.
    rowCount_ = count;
    filling_ = true;
    FillList(fields_, all);
    filling_ = false;
    // Positions are zero-based rows, matching the base 0 that FillFields stores. A position past
    // the end of the list is ignored by Tick.
    for (std::int32_t k : positions) Tick(fields_, k);
    RestoreRange(range);
    // A restored range has already shown its own count through CheckRange, so the full count is
    // shown only for all records.
    if (all_->isChecked()) ShowCount(rowCount_);
  }

  // Appends to the three lists. With fields A, B, C and A and C ticked, all gets A, B, C,
  // positions get 0 and 2, and names get A and C.
  void FillFields(List<Text>& all, List<std::int32_t>& positions, List<Text>& names) {
    FillWithPositions(all, positions, names, fields_, 0);
  }

  QVBoxLayout* groupLayout_ = nullptr;
  QHBoxLayout* connectRow_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QListWidget* fields_ = nullptr;
  Text connectedPassword_;
  // True while code, not the user, changes fields_; the row handler then skips the preview.
  bool filling_ = false;
};

class DbfSourceWindow : public SingleTableWindow {
 public:
  // Adds a driver choice ahead of the connect button. Restore comes last because it writes into
  // the combo box and the password box made here.
  explicit DbfSourceWindow(LabelDocument& doc, QWidget* parent)
      : SingleTableWindow(doc, kSourceDbf, "数据源窗口_DBF数据库(*.dbf)", "data.dbf", "6-2.htm",
                          {"全部单选框dbf", "范围单选框dbf", "开始dbf", "结束dbf", "记录号从"},
                          "选择数据库(*.dbf)文件:", parent) {
    connectRow_->addWidget(new QLabel(QStringLiteral("驱动:")));
    drivers_ = new QComboBox;
    drivers_->setObjectName(QStringLiteral("连接驱动组合框"));
    // The index in this list is what gets stored and passed to the reader, so reordering the
    // entries would change the meaning of saved settings. New entries belong at the end.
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
  // A combo box without a selection reports -1; that becomes 0, the first driver.
  int Driver() const override { return std::max(0, drivers_->currentIndex()); }
  // The limit applies to the base name of the resolved path: a size of 16 passes and 17 is refused
  // with a message.
  bool NameAccepted(const SourcePath& p) override {
    if (SourceWindow_BaseName(p.resolved).size() <= 16) return true;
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
    // A stored index outside the list is skipped, which leaves the first driver selected.
    if (d->dbf.driver >= 0 && d->dbf.driver < drivers_->count()) drivers_->setCurrentIndex(d->dbf.driver);
    RestoreFields(d->dbf.filePath, d->dbf.password, d->dbf.allFieldNames, d->dbf.fieldPositions, d->dbf.range,
                  d->recordCount);
  }

  // With no file present the window removes the binding and closes. Otherwise it fills a fresh
  // working record and stores it. A missing connect is not an error here: the field list may have
  // come from Restore.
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

// Differs from the DBF window in having a visible password box and no driver choice, so Driver()
// stays at the base value 0.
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
    // The path is kept as the user typed it, while the DBF window stores the resolved form.
    s.filePath = p.typed;
    s.password = connectedPassword_;
    FillFields(s.allFieldNames, s.fieldPositions, w.fieldNames);
    s.range = StoredRange();
    w.recordCount = StoredCount();
    Store();
  }

  QLineEdit* password_ = nullptr;
};

}  // namespace

// The window belongs to its Qt parent. With a null parent the caller has to delete it.
SourceWindow* DbfSourceWindow_Make(LabelDocument& doc, QWidget* parent) { return new DbfSourceWindow(doc, parent); }
SourceWindow* EdbSourceWindow_Make(LabelDocument& doc, QWidget* parent) { return new EdbSourceWindow(doc, parent); }

}  // namespace kv::source_ui
