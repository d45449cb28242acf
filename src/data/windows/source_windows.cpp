/*
 * Shows the modal windows in which a user ties a label to a text file, a workbook or a file
 * database. DataSourceWindow_Open picks the window by kind and runs it; the window restores the
 * stored settings while it is constructed and previews data as files, tables and fields are
 * chosen. OK then either fills a fresh working record and stores it, or unbinds the source.
 * SourceWindow holds the record range group and the preview, DatabaseWindow adds a shared reader,
 * and the concrete classes supply browsing, counting and storing. Texts are GBK inside and are
 * converted at the widgets.
 */
#include "data/windows/source_windows.h"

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
#include "data/windows/source_window_logic.h"
#include "model/global_state.h"
#include "model/ui_service.h"
#include "platform/paths.h"
#include "printjob/widgets/ui_text.h"

namespace kv {

namespace {

using print_ui::FromGbk;
using print_ui::ToGbk;
using print_ui::Tr;

Text G(const char* utf8) { return SourceWindow_Tr(utf8); }

// The OK button flag is added here, so callers pass the icon alone.
void Message(const Text& text, int icon) { Ui_MessageBox(text, state().appTitle, kMbOk | icon); }

// A double click in the file box runs the browse button.
class FileBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // While this is empty, a double click keeps its normal effect of selecting a word.
  std::function<void()> doubleClicked;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (doubleClicked) doubleClicked();
    else QLineEdit::mouseDoubleClickEvent(e);
  }
};

// The name of a file without its folder and extension.
Text BaseName(const Text& path) {
  Text name = TextPath_FileName(path);
  // The cut is at the last dot, so a.b.txt gives a.b. TextSourceWindow relies on this to see
  // whether a dot is left over.
  const std::size_t dot = name.rfind('.');
  return dot == Text::npos ? name : name.substr(0, dot);
}

// Object names of the range widgets, which differ from window to window, and the caption of the
// range option. BuildRangeGroup reads them during construction only, so a temporary struct may be
// passed.
struct RangeNames {
  const char* all;
  const char* range;
  const char* start;
  const char* end;
  const char* rangeCaption;
};

// Base of the source windows. A subclass constructor adds its own widgets to layout_, then calls
// Finish, which puts the range group and the buttons below them. Restoring stored settings has to
// come after that, because it writes to the finished widgets.
class SourceWindow : public QDialog {
 public:
  SourceWindow(int kind, const char* title, const char* example, const char* helpPage, const RangeNames& names,
               bool separateLimit, QWidget* parent)
      : QDialog(parent), kind_(kind), example_(example), helpPage_(helpPage), separateLimit_(separateLimit) {
    setObjectName(QString::fromUtf8(title));
    setWindowTitle(QString::fromUtf8(title));
    setModal(true);
    layout_ = new QVBoxLayout(this);
    // The group is built now, so that AddStatementOption can extend it, but it enters the layout
    // only in Finish.
    BuildRangeGroup(names);
  }

  // Set by DataSourceWindow_Open after construction, so code that runs in the constructors still
  // sees false. Unbind and Store pass it on.
  bool wizard = false;

 protected:
  // The file row: label, box, browse; returned for the window's own group.
  QHBoxLayout* FileRow(const char* caption, const char* browseName) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8(caption)));
    fileBox_ = new FileBox;
    fileBox_->setObjectName(QStringLiteral("文件名编辑框"));
    fileBox_->setToolTip(FromGbk(SourceWindow_TipText(example_)));
    row->addWidget(fileBox_, 1);
    browse_ = new QPushButton(QStringLiteral("浏览..."));
    browse_->setObjectName(QString::fromUtf8(browseName));
    row->addWidget(browse_);
    // The button and the double click both go through a lambda that runs at click time, when the
    // object is complete, so the subclass's OnBrowse is reached.
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    fileBox_->doubleClicked = [this] { OnBrowse(); };
    return row;
  }

  QLineEdit* PasswordBox(QHBoxLayout* row) {
    row->addWidget(new QLabel(QStringLiteral("密码:")));
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("密码编辑框"));
    box->setEchoMode(QLineEdit::Password);
    row->addWidget(box);
    return box;
  }

  // The list needs no check box setting of its own, because FillList makes each item checkable.
  QListWidget* CheckList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromUtf8(name));
    return list;
  }

  // The three tick buttons beside a list.
  QVBoxLayout* TickButtons(QListWidget* list) {
    auto* column = new QVBoxLayout;
    const std::pair<const char*, const char*> buttons[] = {
        {"全选按钮", "全选(&A)"}, {"反选按钮", "反选(&I)"}, {"取消选按钮", "取消(&D)"}};
    // The position in the table decides the action: 0 ticks all, 1 inverts, 2 clears. The lambda
    // copies the number, so each button keeps its own while the loop counts on.
    int which = 0;
    for (const auto& [name, caption] : buttons) {
      auto* b = new QPushButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      column->addWidget(b);
      connect(b, &QPushButton::clicked, this, [list, which] {
        for (int i = 0; i < list->count(); ++i) {
          QListWidgetItem* item = list->item(i);
          const bool on = which == 0 || (which == 1 && item->checkState() != Qt::Checked);
          item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
      });
      ++which;
    }
    column->addStretch(1);
    return column;
  }

  // Replaces the list with unticked rows. Clearing can change the current row, which is why
  // callers set filling_ around this call to keep their row handlers quiet.
  static void FillList(QListWidget* list, const List<Text>& items) {
    list->clear();
    for (const Text& t : items) {
      auto* item = new QListWidgetItem(FromGbk(t), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  // A row outside the list is ignored, since item returns null there. Stored positions can
  // therefore be passed in even when the list has become shorter.
  static void Tick(QListWidget* list, int row) {
    if (QListWidgetItem* item = list->item(row)) item->setCheckState(Qt::Checked);
  }
  static List<Text> Items(QListWidget* list) {
    List<Text> out;
    for (int i = 0; i < list->count(); ++i) out.Append(ToGbk(list->item(i)->text()));
    return out;
  }
  // Unlike Tick, this needs a row that exists; callers loop from 0 up to count.
  static bool Ticked(QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }

  // Has to be called before anything is restored or read, because ShowPreview and PreviewTitles
  // use preview_ without a test.
  QTreeWidget* PreviewList(const char* name) {
    preview_ = new QTreeWidget;
    preview_->setObjectName(QString::fromUtf8(name));
    preview_->setRootIsDecorated(false);
    // A new tree widget starts with one column. With none, PreviewTitles returns an empty list
    // until a preview has been shown.
    preview_->setColumnCount(0);
    return preview_;
  }

  QStatusBar* StatusBar(const char* name) {
    status_ = new QStatusBar;
    status_->setObjectName(QString::fromUtf8(name));
    status_->setSizeGripEnabled(false);
    return status_;
  }
  void SetStatus(const Text& text) {
    // The text window creates no status bar, so a missing one is skipped.
    if (status_) status_->showMessage(FromGbk(text));
  }

  // The statement option, box and run button, inside the range group.
  void AddStatementOption(const char* option, const char* box, const char* run) {
    statement_ = new QRadioButton(QStringLiteral("sql语句:"));
    statement_->setObjectName(QString::fromUtf8(option));
    statementBox_ = new QPlainTextEdit;
    statementBox_->setObjectName(QString::fromUtf8(box));
    statementBox_->setMaximumHeight(60);
    run_ = new QPushButton(QStringLiteral("执行(&S)"));
    run_->setObjectName(QString::fromUtf8(run));
    auto* row = new QHBoxLayout;
    row->addWidget(statement_);
    row->addWidget(statementBox_, 1);
    row->addWidget(run_);
    // Takes row 1 of the grid across the seven columns that row 0 uses. Adding the row makes the
    // group box the parent of its widgets, and so the statement button excludes the other two
    // options.
    rangeLayout_->addLayout(row, 1, 0, 1, 7);
    statementBox_->setEnabled(false);
    run_->setEnabled(false);
    connect(statement_, &QRadioButton::clicked, this, [this] { OnStatementOption(); });
    connect(run_, &QPushButton::clicked, this, [this] { RunStatement(); });
  }

  // Range group, buttons and layout order: the window's own widgets go
  // between the file group (added first) and the range group.
  void Finish() {
    layout_->addWidget(rangeGroup_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<const char*, const char*> specs[] = {{"确认", "确定(&O)"}, {"取消", "取消(&C)"}, {"帮助", "帮助(&H)"}};
    for (const auto& [name, caption] : specs) {
      auto* b = new QPushButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      // Keeps Enter in an edit box from pressing one of these three buttons.
      b->setAutoDefault(false);
      buttons->addWidget(b);
      // The object name selects the action, so a renamed entry in the table has to be renamed here
      // as well; a name that matches neither test gets the help action.
      if (std::string(name) == "确认") connect(b, &QPushButton::clicked, this, [this] { OnOk(); });
      else if (std::string(name) == "取消") connect(b, &QPushButton::clicked, this, [this] { reject(); });
      else connect(b, &QPushButton::clicked, this, [this] { OnHelp(); });
    }
    layout_->addLayout(buttons);
    if (status_) layout_->addWidget(status_);
  }

  // --- the record range group ---
  int Limit() const { return separateLimit_ ? rowLimit_ : rowCount_; }
  void FillZeroLimit() {
    // A limit of 0 stands for not known yet and takes over the current count; a limit already set
    // is left alone.
    if (separateLimit_ && rowLimit_ == 0) rowLimit_ = rowCount_;
  }
  Text StartText() const { return ToGbk(start_->text()); }
  Text EndText() const { return ToGbk(end_->text()); }
  void ShowCount(long long n) { countLabel_->setText(FromGbk(SourceWindow_CountText(n))); }

  // Measures both boxes against rowCount_ and shows the resulting count. A start above the end is
  // pulled down to the end, so 9 to 5 becomes 5 to 5, and the user is told.
  void CheckRange() {
    const RangeCheck r = Range_Check(rowCount_, StartText(), EndText());
    if (r.result == RangeCheck::kNothingRead) {
      ShowCount(0);
    } else if (r.result == RangeCheck::kStartAboveEnd) {
      // Moving the focus and showing the message can make a box send editingFinished, so the leave
      // handlers are blocked meanwhile. The former value is put back, not false, because most
      // callers have already set the flag themselves.
      const bool was = updating_;
      updating_ = true;
      start_->setText(end_->text());
      start_->setFocus();
      Message(G("开始记录序号必须小等于结束记录序号！"), kMbIconWarning);
      updating_ = was;
    } else {
      ShowCount(r.count);
    }
  }
  void OnEndLeave() {
    if (updating_) return;
    // The limit must be filled before Range_LeaveEnd uses it, and the corrected end must be in its
    // box before CheckRange reads it.
    FillZeroLimit();
    updating_ = true;
    end_->setText(FromGbk(Range_LeaveEnd(EndText(), Limit())));
    CheckRange();
    updating_ = false;
  }
  void OnStartLeave() {
    if (updating_) return;
    updating_ = true;
    start_->setText(FromGbk(Range_LeaveStart(StartText())));
    CheckRange();
    updating_ = false;
  }
  // step is 1 for the up arrow and -1 for the down arrow. Only the end is held against Limit; the
  // start is compared with the end afterwards by CheckRange.
  void OnSpin(bool end, int step) {
    updating_ = true;
    if (end) {
      FillZeroLimit();
      end_->setText(FromGbk(Range_SpinEnd(EndText(), step, Limit())));
    } else {
      start_->setText(FromGbk(Range_SpinStart(StartText(), step)));
    }
    CheckRange();
    updating_ = false;
  }
  void EnableStatement(bool on) {
    // Windows without a statement option leave these widgets null, so the shared option handlers
    // can call this in every window.
    if (!statement_) return;
    statementBox_->setEnabled(on);
    run_->setEnabled(on);
  }
  void EnableRangeBoxes(bool on) {
    for (QWidget* w : rangeBoxes_) w->setEnabled(on);
  }
  void OnAllOption() {
    EnableRangeBoxes(false);
    EnableStatement(false);
    // Comes before the display, so that a window which overrides Recount shows the count of its
    // table and not that of an earlier statement. The base version leaves rowCount_ as it is.
    Recount();
    ShowCount(rowCount_);
  }
  void OnRangeOption() {
    EnableStatement(false);
    EnableRangeBoxes(false);
    // The end box proposes the last record: with 120 records and an untouched start box the range
    // begins as 1 to 120. With no records there is no range to choose, and the choice falls back
    // to all records.
    if (rowCount_ != 0) {
      updating_ = true;
      end_->setText(QString::number(rowCount_));
      EnableRangeBoxes(true);
      start_->setFocus();
      CheckRange();
      updating_ = false;
    } else {
      all_->setChecked(true);
      all_->setFocus();
    }
  }
  void OnStatementOption() {
    EnableRangeBoxes(false);
    EnableStatement(true);
    statementBox_->setFocus();
  }
  // Restores a stored record source text into the group.
  void RestoreRange(const Text& stored) {
    updating_ = true;
    EnableRangeBoxes(false);
    EnableStatement(false);
    // The text alone decides the option: empty means all records, one with the statement prefix
    // means a statement, and the rest is split into start and end. Windows without a statement
    // option skip the second case.
    if (stored.empty()) {
      all_->setChecked(true);
    } else if (statement_ && stored.find(kStatementPrefix) != Text::npos) {
      statement_->setChecked(true);
      EnableStatement(true);
      // StoredRange puts kStatementPrefix in front of the statement. The 4 has to match the length
      // of that prefix, or the restored statement comes back with characters missing or left over.
      statementBox_->setPlainText(FromGbk(stored.substr(4)));
      // Run at once, because OK takes the record count from rowCount_ and the field names of a
      // statement from the preview titles.
      RunStatement();
    } else {
      Text a, b;
      Range_Split(stored, a, b);
      start_->setText(FromGbk(a));
      end_->setText(FromGbk(b));
      EnableRangeBoxes(true);
      range_->setChecked(true);
      CheckRange();
    }
    updating_ = false;
  }
  bool StatementChosen() const { return statement_ && statement_->isChecked(); }
  Text StatementText() const { return statement_ ? ToGbk(statementBox_->toPlainText()) : Text(); }
  // The stored record source text and record count of the chosen option.
  Text StoredRange() const {
    // The three forms written here are the ones RestoreRange tells apart, so a change to one side
    // needs the same change on the other.
    if (all_->isChecked()) return {};
    if (range_->isChecked()) return Range_Stored(StartText(), EndText());
    return kStatementPrefix + StatementText();
  }
  // A range counts both of its ends, so 5 to 9 gives 9 - 5 + 1 = 5. For all records and for
  // statements the count is rowCount_, as the last count or run left it.
  std::int32_t StoredCount() const {
    if (!range_->isChecked()) return rowCount_;
    const double n = Range_Number(EndText()) - Range_Number(StartText()) + 1;
    return static_cast<std::int32_t>(n);
  }

  void ShowPreview(const SourcePreview& p) {
    preview_->clear();
    QStringList headers;
    for (const Text& c : p.columns) headers << FromGbk(c);
    // Set explicitly because setHeaderLabels can widen the list but does not narrow it, and
    // PreviewTitles would then report columns of the former preview.
    preview_->setColumnCount(headers.size());
    preview_->setHeaderLabels(headers);
    for (const auto& row : p.rows) {
      auto* item = new QTreeWidgetItem(preview_);
      for (std::size_t i = 0; i < row.size(); ++i) item->setText(int(i), FromGbk(row[i]));
    }
    // A closing row of dots stands for records that the preview leaves out.
    if (p.more) (new QTreeWidgetItem(preview_))->setText(0, QStringLiteral("......"));
    for (int i = 0; i < preview_->columnCount(); ++i) preview_->resizeColumnToContents(i);
  }
  // Reads the header back as the field list of a statement, whose columns appear in no check list.
  List<Text> PreviewTitles() const {
    List<Text> out;
    for (int i = 0; i < preview_->columnCount(); ++i) out.Append(ToGbk(preview_->headerItem()->text(i)));
    return out;
  }

  // The file chosen through the open-file dialog, "" on cancel.
  Text ChooseFile(const char* filter) {
    const std::string chosen = Ui_Service().ChooseOpenFile(G("请选择"), Text_Utf8ToGbk(filter), std::string());
    // On cancel the box keeps its former path. Otherwise the box gets the path straight from
    // UTF-8, while the caller gets it as GBK.
    if (chosen.empty()) return {};
    fileBox_->setText(QString::fromStdString(chosen));
    return Text_Utf8ToGbk(chosen);
  }
  SourcePath BoxPath() const { return SourcePath_Of(ToGbk(fileBox_->text())); }

  // The working copy with this window's kind and a fresh record of it;
  // filled by OK, then stored.
  DataSourceSettings& Working() {
    DataSourceSettings& w = Data_WorkingSettings();
    w.kind = kind_;
    // Resets the whole record of this kind, so a value that OK does not fill in is lost.
    // AccessSourceWindow counts on tableIndex starting at 0 here, and TextSourceWindow has to
    // carry its reserved value over.
    DataSource_CopyKindRecord(DataSourceSettings{}, w, kind_);
    w.fieldNames.Clear();
    w.recordCount = 0;
    return w;
  }
  // Reached from OK when the window names no usable file: it closes without an error message.
  void Unbind() {
    SourceWindow_Unbind(wizard);
    accept();
  }
  void Store() {
    SourceWindow_Store(wizard);
    accept();
  }

  virtual void OnBrowse() = 0;
  virtual void OnOk() = 0;
  // Optional hooks. The Restore methods run in the constructors of the concrete classes, where
  // virtual calls already reach the overrides of that class; calls from a base constructor would
  // not.
  virtual void Recount() {}
  virtual void RunStatement() {}

  void OnHelp() {
    // helpPage_ is only a page name such as 4.htm; the folder comes from the program's resources.
    const QString page = QString::fromStdString(Paths_Resource("help/code/")) +
                         QString::fromUtf8(helpPage_);
    if (QFileInfo::exists(page)) QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    else Message(G("帮助文件不存在！"), kMbIconInformation);
  }

  int kind_;
  // Both pointers refer to literals given by the concrete constructors. They are not owned and
  // must outlive the window.
  const char* example_;
  const char* helpPage_;
  bool separateLimit_;
  // Set while code changes the range boxes, so that the leave handlers do not answer the focus
  // changes this causes.
  bool updating_ = false;
  // The count of what was counted last, be it a file, a table or a statement's result, or the
  // stored count after a restore.
  int rowCount_ = 0;
  int rowLimit_ = 0;
  QVBoxLayout* layout_ = nullptr;
  FileBox* fileBox_ = nullptr;
  QPushButton* browse_ = nullptr;
  QGroupBox* rangeGroup_ = nullptr;
  QGridLayout* rangeLayout_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* range_ = nullptr;
  // Null, like its box and run button, in windows that never call AddStatementOption.
  QRadioButton* statement_ = nullptr;
  QPlainTextEdit* statementBox_ = nullptr;
  QPushButton* run_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  // The edit boxes and arrow buttons of both ends, which are switched on and off together. SpinBox
  // adds to it.
  std::vector<QWidget*> rangeBoxes_;
  QLabel* countLabel_ = nullptr;
  QTreeWidget* preview_ = nullptr;
  QStatusBar* status_ = nullptr;

 private:
  // Returns the holder for the grid and sets box, which refers to start_ or end_, to the new edit
  // box inside it. The flag end tells the handlers which of the two they serve.
  QWidget* SpinBox(QLineEdit*& box, const char* name, bool end) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    box = new QLineEdit(QStringLiteral("1"));
    box->setObjectName(QString::fromUtf8(name));
    box->setMaximumWidth(80);
    row->addWidget(box);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (int step : {1, -1}) {
      auto* b = new QToolButton;
      b->setObjectName(QString::fromUtf8(name) + (step > 0 ? QStringLiteral("_上") : QStringLiteral("_下")));
      b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 11);
      arrows->addWidget(b);
      connect(b, &QToolButton::clicked, this, [this, end, step] { OnSpin(end, step); });
      rangeBoxes_.push_back(b);
    }
    row->addLayout(arrows);
    rangeBoxes_.push_back(box);
    // Sent on Enter and when the focus leaves, so a half-typed number is not corrected while the
    // user is still typing.
    connect(box, &QLineEdit::editingFinished, this, [this, end] { end ? OnEndLeave() : OnStartLeave(); });
    return holder;
  }

  void BuildRangeGroup(const RangeNames& n) {
    rangeGroup_ = new QGroupBox(QStringLiteral("启用条件:"));
    rangeLayout_ = new QGridLayout(rangeGroup_);
    all_ = new QRadioButton(QStringLiteral("全部记录"));
    all_->setObjectName(QString::fromUtf8(n.all));
    range_ = new QRadioButton(QString::fromUtf8(n.rangeCaption));
    range_->setObjectName(QString::fromUtf8(n.range));
    all_->setChecked(true);
    rangeLayout_->addWidget(all_, 0, 0);
    rangeLayout_->addWidget(range_, 0, 1);
    rangeLayout_->addWidget(SpinBox(start_, n.start, false), 0, 2);
    rangeLayout_->addWidget(new QLabel(QStringLiteral("到")), 0, 3);
    rangeLayout_->addWidget(SpinBox(end_, n.end, true), 0, 4);
    rangeLayout_->addWidget(new QLabel(QStringLiteral("记录")), 0, 5);
    countLabel_ = new QLabel(QStringLiteral("共: 0 条记录"));
    countLabel_->setObjectName(QStringLiteral("数量标签"));
    rangeLayout_->setColumnMinimumWidth(6, 140);
    countLabel_->setContentsMargins(16, 0, 0, 0);
    rangeLayout_->addWidget(countLabel_, 0, 6);
    rangeLayout_->setColumnStretch(6, 1);
    EnableRangeBoxes(false);
    // clicked answers the user only. setChecked does not send it, so RestoreRange can choose an
    // option without starting a recount or moving the focus.
    connect(all_, &QRadioButton::clicked, this, [this] { OnAllOption(); });
    connect(range_, &QRadioButton::clicked, this, [this] { OnRangeOption(); });
  }
};

// ---------------------------------------------------------------- text/CSV

class TextSourceWindow : public SourceWindow {
 public:
  explicit TextSourceWindow(QWidget* parent)
      : SourceWindow(kSourceText, "数据源窗口_文本文件(*.txt;*.csv)", "data.txt", "4.htm",
                     {"全部单选框txt", "范围单选框txt", "开始txt", "结束txt", "序号从"}, false, parent) {
    resize(604, 480);
    auto* top = new QVBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择文件名:")));
    top->addLayout(FileRow("", "txt按钮1"));
    layout_->addLayout(top);
    auto* split = new QGroupBox(QStringLiteral("分割选项:"));
    split->setObjectName(QStringLiteral("分组框1"));
    auto* grid = new QGridLayout(split);
    // The number is the delimiter kind that is stored and handed to TextSource_Read. The entries
    // stand in screen order, hence 6 before 4. Renumbering them would change the meaning of stored
    // settings.
    const std::tuple<const char*, const char*, int> options[] = {
        {"行单选框0", "一行一个记录", 0}, {"空格单选框1", "以空格分割", 1}, {"斜杠单选框2", "以斜杠“/”分割", 2},
        {"逗号单选框3", "以逗号分割", 3},  {"TAB单选框", "Tab键制表符分割", 6}, {"其他单选框4", "其他分割符", 4},
        {"特殊单选框5", "特殊分段", 5}};
    int row = 0;
    for (const auto& [name, caption, kind] : options) {
      auto* b = new QRadioButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      options_[kind] = b;
      // Two options per row, in grid columns 0 and 3. Entry 5 lands in row 2, column 3, which puts
      // it directly before its separator box in column 4 and the read button in column 5.
      grid->addWidget(b, row / 2, (row % 2) * 3);
      ++row;
      // Copied because a structured binding cannot be captured by a lambda before C++20.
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
    // These defaults stay when nothing is stored, since Restore then returns at once: kind 0
    // chosen and both separator boxes off.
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
    // No option checked. OnOk stores this as kind 0.
    return -1;
  }
  Text CurrentSeparator() const {
    return TextSource_Separator(Kind(), ToGbk(other_->text()), ToGbk(groups_->text()));
  }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceText);
    if (!d) return;
    updating_ = true;
    fileBox_->setText(FromGbk(d->text.filePath));
    // A stored kind without an option here falls back to 0. Without the test, options_[kind] would
    // insert a null button, and the next line would use it.
    const int kind = options_.count(d->text.delimiterKind) ? d->text.delimiterKind : 0;
    options_[kind]->setChecked(true);
    if (kind == 4) other_->setText(FromGbk(d->text.separator));
    if (kind == 5) groups_->setText(FromGbk(d->text.separator));
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    updating_ = false;
    // The read comes first because RestoreRange checks a stored range against rowCount_, which the
    // read sets.
    OnRead();
    RestoreRange(d->text.range);
  }

  void OnOption(int kind) {
    other_->setEnabled(kind == 4);
    groups_->setEnabled(kind == 5);
    // Kinds 4 and 5 need a text before they can split anything, so they wait for a read button.
    // The other kinds read the file straight away.
    if (kind == 4) other_->setFocus();
    else if (kind == 5) groups_->setFocus();
    else OnRead();
  }

  void OnRead() {
    const SourcePath p = BoxPath();
    // An empty box is passed over silently, because a click on a split option also comes here
    // before a file has been chosen.
    if (p.typed.empty()) return;
    if (!p.present) {
      Message(G("文件打开失败！请检查文件路径是否正确。"), kMbIconError);
      return;
    }
    ReadFile(p);
  }

  void ReadFile(const SourcePath& p) {
    // OnOk returns while this is set, so fields and a count that are only half replaced are not
    // stored.
    reading_ = true;
    separator_ = CurrentSeparator();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TextRead r = TextSource_Read(p, Kind(), separator_);
    QApplication::restoreOverrideCursor();
    rowCount_ = r.rowCount;
    ShowCount(rowCount_);
    fields_ = r.fieldNames;
    // Painting is held back while the rows are replaced, so a long preview is not drawn piece by
    // piece.
    preview_->setUpdatesEnabled(false);
    ShowPreview(r.preview);
    preview_->setUpdatesEnabled(true);
    // Together with separator_, these tell OnOk which read the fields and the count came from.
    readPath_ = p.resolved;
    readKind_ = Kind();
    reading_ = false;
    // The new file can have fewer records than the former one, so a chosen range is checked again.
    if (range_->isChecked()) CheckRange();
    else ShowCount(rowCount_);
  }

  void OnBrowse() override {
    const Text chosen = ChooseFile("文本文件(*.txt;*.csv)|*.txt;*.csv");
    if (chosen.empty()) return;
    if (!NameAccepted(chosen, true)) return;
    OnRead();
  }

  bool NameAccepted(const Text& path, bool say) {
    const Text name = BaseName(path);
    // A dot that remains after the extension is cut refuses the name: data.txt passes, data.v2.txt
    // does not. say decides whether the user is told; browsing asks for the message and OK does
    // not.
    if (name.find('.') == Text::npos) return true;
    if (say)
      Message(Lang_Translate(Text_Utf8ToGbk("文件名") + G("“") + name + G("”") +
                             Text_Utf8ToGbk("含有符号字符，请更改名称后再连接！")),
              kMbIconWarning);
    return false;
  }

  void OnOk() override {
    if (reading_) return;
    const SourcePath p = BoxPath();
    // A refused name leaves the window open with nothing stored.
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
    // No widget shows this value, and Working has just cleared the record, so it is carried over
    // from the stored settings.
    if (const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceText)) w.text.reserved = d->text.reserved;
    w.fieldNames = fields_;
    w.recordCount = StoredCount();
    Store();
  }

  // Keyed by delimiter kind, not by position on the screen.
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
    // Only the path is compared. A new password or driver has no effect while the same file is
    // open, which is why the connect handlers close the reader first.
    if (reader_.IsOpen() && reader_.openedPath() == p.resolved && p.present) return true;
    Text error;
    if (reader_.Open(kind_, p, password, driver, error)) return true;
    lastError_ = error;
    return false;
  }
  Text Selected(QListWidget* list) const {
    QListWidgetItem* item = list->currentItem();
    // The current row is the one being shown; it is independent of the ticks. With no current row
    // the text is empty.
    return item ? ToGbk(item->text()) : Text();
  }
  // A change of the current row sends currentRowChanged, so this also loads fields or a preview
  // unless filling_ is set.
  void Select(QListWidget* list, int row) {
    if (row < 0 || row >= list->count()) return;
    list->setCurrentRow(row);
  }
  // Statement run shared by the windows with a statement option.
  bool RunUserStatement(const Text& password) {
    const Text s = StatementText();
    if (SourceText_Trim(s).empty()) return false;
    SourcePreview p;
    if (!Reader(password) || !reader_.RunStatement(s, p)) {
      Message(G("执行Sql语句错误！"), kMbIconError);
      return false;
    }
    const long long n = reader_.CountStatement(s);
    // A negative result means the statement could not be counted; the number of preview rows is
    // used then.
    rowCount_ = n < 0 ? int(p.rows.size()) : int(n);
    ShowPreview(p);
    ShowCount(rowCount_);
    return true;
  }
  // Callers pass the current row of the field list as column, counted from 0, or -1 when no field
  // is current.
  void PreviewOf(const Text& table, int column) {
    SourcePreview p;
    reader_.PreviewColumn(table, column, p);
    ShowPreview(p);
  }
  // Sorts the fields into all names and, for the ticked ones, positions and names. base is the
  // position of the first field: with a, b, c listed and only b ticked, Excel with base 1 stores
  // 2, and the windows with base 0 store 1. Each Restore has to undo the same base.
  void FillWithPositions(List<Text>& all, List<std::int32_t>& positions, List<Text>& names, QListWidget* list,
                         int base) {
    // The columns of a statement need not match the field list, so the titles come from the
    // preview and all of them count as chosen.
    if (StatementChosen()) {
      int i = 0;
      for (const Text& t : PreviewTitles()) {
        all.Append(t);
        positions.Append(i++ + base);
        names.Append(t);
      }
      return;
    }
    for (int i = 0; i < list->count(); ++i) {
      const Text t = ToGbk(list->item(i)->text());
      all.Append(t);
      if (Ticked(list, i)) {
        positions.Append(i + base);
        names.Append(t);
      }
    }
  }

  // The tables and fields check lists beside the preview, as one row of the
  // window's layout.
  void AddTableLists(QListWidget*& tables, QListWidget*& fields, const char* previewName) {
    // The new lists are returned through the reference parameters, so the caller's members are set
    // before it connects their signals.
    auto* middle = new QHBoxLayout;
    auto* tablesGroup = new QGroupBox(QStringLiteral("选择启用的表名:"));
    (new QVBoxLayout(tablesGroup))->addWidget(tables = CheckList("表名列表框"));
    auto* fieldsGroup = new QGroupBox(QStringLiteral("选择启用的列名:"));
    (new QVBoxLayout(fieldsGroup))->addWidget(fields = CheckList("字段名列表框"));
    middle->addWidget(tablesGroup, 1);
    middle->addWidget(fieldsGroup, 1);
    middle->addWidget(PreviewList(previewName), 2);
    layout_->addLayout(middle, 1);
  }
  // The window's explanatory note under its controls.
  void AddNote(const QString& text) {
    auto* note = new QLabel(text);
    note->setObjectName(QStringLiteral("说明标签"));
    note->setWordWrap(true);
    layout_->addWidget(note);
  }

  SourceReader reader_;
  Text lastError_;
};

// ------------------------------------------------------------------- Excel

class ExcelSourceWindow : public DatabaseWindow {
 public:
  // The user picks a sheet by number. Analyse turns the number into the sheet name that the
  // counts, the previews and the stored settings work with.
  explicit ExcelSourceWindow(QWidget* parent)
      : DatabaseWindow(kSourceExcel, "数据源窗口_Excel 文件(*.xls;*.xlsx)", "data.xls", "5.htm",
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
      // Clearing the list reports row -1, and filling it may report others; neither should start a
      // preview.
      if (row >= 0 && !filling_) PreviewColumn();
    });
    Restore();
  }

 private:
  bool Analyse(int n) {
    // Cleared before anything can fail, so it names a file only after a complete analysis.
    analysedPath_.clear();
    // Closing forces a fresh open. Reader would otherwise keep its open reader for the same path
    // and miss a workbook that was saved again meanwhile.
    reader_.Close();
    if (!Reader("")) return false;
    const std::vector<Text> sheets = reader_.Tables();
    // Sheet numbers start at 1: with three sheets 0 and 4 are refused, and 3 takes the entry at
    // index 2.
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
    SetStatus(G("正在分析 Excel 文件 ……"));
    // Lets the status text appear before the analysis keeps the event loop busy.
    Ui_ProcessEvents();
    // Stays false on each failing way out, and OnOk unbinds when it finds it false.
    analysed_ = false;
    const int n = static_cast<int>(Range_Number(ToGbk(sheet_->text())));
    if (!Analyse(n)) {
      SetStatus(G("该文件没有指定表格序号！"));
      return false;
    }
    analysed_ = true;
    SetStatus(G("该文件有 ") + std::to_string(fields_->count()) + G(" 列×") + std::to_string(sheetRows_) +
              G(" 行数据！"));
    Select(fields_, 0);
    // Called directly as well, because Select changes nothing when the field list is empty, and
    // the count and preview must still be renewed.
    PreviewColumn();
    return true;
  }

  void PreviewColumn() {
    if (!Reader("")) {
      preview_->clear();
      SetStatus(G("打开文件") + G("“") + BoxPath().typed + G("”") + G("失败！"));
      return;
    }
    // A negative count is treated as an empty sheet. The value also goes to rowCount_ below,
    // replacing a count left by an earlier statement.
    const long long count = std::max(0LL, reader_.Count(sheetName_));
    ShowCount(count);
    PreviewOf(sheetName_, fields_->currentRow());
    if (count == 0) SetStatus(G("当前字段0个记录！"));
    rowCount_ = int(count);
  }

  void OnBrowse() override {
    if (ChooseFile("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx").empty()) return;
    if (!OnRefresh()) return;
    // The former range or statement need not fit the new workbook, so the window returns to all
    // records. A failed analysis leaves the options alone.
    all_->setChecked(true);
    OnAllOption();
  }

  void RunStatement() override { RunUserStatement(""); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceExcel);
    if (!d) return;
    const ExcelSourceSettings& e = d->excel;
    updating_ = true;
    fileBox_->setText(FromGbk(e.filePath));
    sheet_->setText(FromGbk(e.sheetNumber));
    const bool ok = OnRefresh();
    updating_ = false;
    // Path and sheet number stay in their boxes, but ticks and range have nothing to refer to.
    if (!ok) return;
    // OnRefresh has left the size of the sheet in rowCount_, so the stored count must be set after
    // it, and the size goes to rowLimit_ instead. A stored range of 5 to 9 in a sheet of 200 rows
    // gives 5 and 200.
    rowCount_ = d->recordCount;
    rowLimit_ = int(std::max(0LL, reader_.Count(sheetName_)));
    ShowCount(rowCount_);
    // Excel positions are stored from 1, while list rows count from 0.
    for (std::int32_t k : e.fieldPositions) Tick(fields_, k - 1);
    RestoreRange(e.rangeOrStatement);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    // A workbook or sheet changed since the analysis is analysed again.
    if (analysed_ && p.present && (p.resolved != analysedPath_ || sheet_->text() != analysedSheet_)) OnRefresh();
    // The OnRefresh above may have cleared analysed_, so a second analysis that fails also ends in
    // unbinding.
    if (!analysed_ || !p.present) return Unbind();
    analysed_ = false;
    DataSourceSettings& w = Working();
    ExcelSourceSettings& e = w.excel;
    e.filePath = p.typed;
    e.sheetNumber = ToGbk(sheet_->text());
    e.sheetName = sheetName_;
    List<Text> all;
    FillWithPositions(all, e.fieldPositions, w.fieldNames, fields_, 1);
    // Excel keeps all names in one text; the join is put in only once that text has content.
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
  // The text of the sheet box at the last good analysis. It is compared as text, so 1 and 01
  // differ and lead to a new analysis.
  QString analysedSheet_;
};

// ------------------------------------------------------------------ Access

class AccessSourceWindow : public DatabaseWindow {
 public:
  // The steps drive each other through currentRowChanged: connecting selects a table, which loads
  // its fields, and selecting a field shows its preview. Code that selects a row therefore starts
  // the next step too.
  explicit AccessSourceWindow(QWidget* parent)
      : DatabaseWindow(kSourceAccess, "数据源窗口_Access 数据库(*.mdb;*.accdb)", "data.mdb", "6.htm",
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
    // box decides how a failure is told. Choosing a table or field and running a statement use a
    // message box, while connecting and recounting write to the status bar.
    if (!BoxPath().present) {
      if (box) Message(G("Access 库文件不存在！"), kMbIconError);
      else SetStatus(G("Access 库文件不存在！"));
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
    // Makes Reader open the file again, with the password that is now in the box.
    reader_.Close();
    if (Open(false)) {
      List<Text> names;
      for (const Text& t : reader_.Tables()) names.Append(t);
      filling_ = true;
      FillList(tables_, names);
      filling_ = false;
      SetStatus(G(" Access 连接成功！"));
      Tick(tables_, 0);
      // filling_ has to be off again by now, or this selection would not load the fields of the
      // table.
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
      SetStatus(G(" 取字段列表失败！"));
      return;
    }
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
  }

  void PreviewField() {
    if (!Open(true)) return;
    const Text table = Selected(tables_);
    // Counting again for each field brings rowCount_ back to the size of the table after a
    // statement has been run.
    rowCount_ = int(std::max(0LL, reader_.Count(table)));
    ShowCount(rowCount_);
    PreviewOf(table, fields_->currentRow());
    SetStatus(Lang_Translate(Text_Utf8ToGbk("当前字段") + std::to_string(rowCount_) + Text_Utf8ToGbk("个记录！")));
  }

  void Recount() override {
    // The file is opened only when no reader is open; if that fails, rowCount_ keeps its former
    // value.
    if (!reader_.IsOpen() && !Open(false)) return;
    rowCount_ = int(std::max(0LL, reader_.Count(Selected(tables_))));
  }

  void RunStatement() override {
    if (SourceText_Trim(StatementText()).empty()) return;
    // Opening here first shows the actual reason of a failure, where RunUserStatement would give
    // only its general message.
    if (!Open(true)) return;
    if (!RunUserStatement(Password())) return;
    SetStatus(G(" 连接表共有") + std::to_string(preview_->columnCount()) + G("个字段！"));
    // Replaces the count text that RunUserStatement has just set with this window's own wording.
    countLabel_->setText(FromGbk(G("共有") + std::to_string(rowCount_) + G("条数据！")));
  }

  // Only fills in the path, so a password can be typed before connecting.
  void OnBrowse() override { ChooseFile("Access 数据库文件(*.mdb;*.accdb)|*.mdb;*.accdb"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceAccess);
    if (!d) return;
    const AccessSourceSettings& a = d->access;
    updating_ = true;
    fileBox_->setText(FromGbk(a.filePath));
    password_->setText(FromGbk(a.password));
    // The table names come from the settings, so they appear even when the file is gone. Selecting
    // the stored table then opens the file and loads its fields, and only after that are there
    // rows for the field ticks.
    filling_ = true;
    FillList(tables_, a.tableNames);
    filling_ = false;
    // Table indexes are stored from 1, with 0 for none. An index beyond the list is skipped as
    // well.
    if (a.tableIndex >= 1 && a.tableIndex <= tables_->count()) {
      Tick(tables_, a.tableIndex - 1);
      Select(tables_, a.tableIndex - 1);
    }
    for (std::int32_t k : a.fieldPositions) Tick(fields_, k);
    // Selecting the table has put its present size into rowCount_, so the stored count has to be
    // set after it.
    rowCount_ = d->recordCount;
    // If the file could not be opened the limit stays 0, and FillZeroLimit later takes the stored
    // count.
    rowLimit_ = reader_.IsOpen() ? int(std::max(0LL, reader_.Count(Selected(tables_)))) : 0;
    updating_ = false;
    RestoreRange(a.rangeOrStatement);
    // RestoreRange shows a count for ranges and statements but not for all records.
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
    // The loop does not stop at the first tick, so the last one wins: ticks on rows 0 and 2 give
    // table index 3.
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
  // Leaves connectRow_ empty and the connect button unplaced, for the subclass to arrange. The
  // subclass also starts the restore, because hooks such as ConnectPassword have no implementation
  // yet while this constructor runs.
  SingleTableWindow(int kind, const char* title, const char* example, const char* help, const RangeNames& names,
                    const char* groupCaption, QWidget* parent)
      : DatabaseWindow(kind, title, example, help, names, false, parent) {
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
  // An override may show its own message, as the DBF one does, so callers add no box of their own.
  virtual bool NameAccepted(const SourcePath&) { return true; }
  // This and NoFile only tell the user; closing the reader or clearing the preview is left to the
  // caller.
  virtual void ConnectFailed() = 0;
  virtual void NoFile() = 0;

  // Follows the reader's path and not the box, so it is meaningful only after Reader has
  // succeeded.
  Text Table() const { return TextPath_FileName(reader_.openedPath()); }

  void OnConnect() {
    const SourcePath p = BoxPath();
    if (p.typed.empty()) {
      Message(kind_ == kSourceDbf ? G("请选择要打开dbf数据库文件！") : G("请选择要打开edb数据库文件！"),
              kMbIconWarning);
      return;
    }
    if (!NameAccepted(p)) {
      SetStatus(G(" 数据库连接失败！"));
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept apart from the box, so that later previews, counts and OK use the password that was
    // connected with, even if the box is edited afterwards.
    connectedPassword_ = ConnectPassword();
    filling_ = true;
    fields_->clear();
    filling_ = false;
    reader_.Close();
    List<Text> names;
    // The order matters: Table takes its name from the path that Reader has just opened.
    const bool ok = Reader(connectedPassword_, Driver()) && reader_.Fields(Table(), names);
    QApplication::restoreOverrideCursor();
    if (!ok) {
      // The reader may still be open when only the field list failed. Closing it makes the next
      // attempt start afresh.
      reader_.Close();
      ConnectFailed();
      SetStatus(G(" 数据库连接失败！"));
      return;
    }
    filling_ = true;
    FillList(fields_, names);
    filling_ = false;
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
    ShowCount(rowCount_);
    SetStatus(G(" 数据库连接成功！"));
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
    // On failure the user is told and the former count stays, which OnAllOption then shows.
    if (!Reader(connectedPassword_, Driver())) return ConnectFailed();
    rowCount_ = int(std::max(0LL, reader_.Count(Table())));
  }

  // Restores the stored field list, ticks and range without opening the file.
  void RestoreFields(const Text& path, const Text& password, const List<Text>& all,
                     const List<std::int32_t>& positions, const Text& range, int count) {
    fileBox_->setText(FromGbk(path));
    // No connection is made here, so the stored password is set directly; the first preview opens
    // the file with it.
    connectedPassword_ = password;
    // Has to be in place before RestoreRange, which checks a stored range against it.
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
  explicit DbfSourceWindow(QWidget* parent)
      : SingleTableWindow(kSourceDbf, "数据源窗口_DBF数据库(*.dbf)", "data.dbf", "6-2.htm",
                          {"全部单选框dbf", "范围单选框dbf", "开始dbf", "结束dbf", "记录号从"},
                          "选择数据库(*.dbf)文件:", parent) {
    connectRow_->addWidget(new QLabel(QStringLiteral("驱动:")));
    drivers_ = new QComboBox;
    drivers_->setObjectName(QStringLiteral("连接驱动组合框"));
    // The position in this list is the driver number that is stored and later given to the reader
    // and to DataSource_DbfConnectionText. New entries belong at the end, since a changed order
    // would alter what stored numbers mean.
    for (const char* d : {"Microsoft.Jet.OLEDB.4.0", "Microsoft Visual FoxPro Driver",
                          "Microsoft dBase (*.dbf);DriverId=533", "Microsoft dBASE Driver (*.dbf);DriverID=277",
                          "Microsoft Visual FoxPro Driver ;Exclusive=No;Collate=Machine;NULL=NO;DELETED=NO;"
                          "BACKGROUNDFETCH=NO"})
      drivers_->addItem(QString::fromUtf8(d));
    connectRow_->addWidget(drivers_, 1);
    connectRow_->addWidget(connectButton_);
    password_ = new QLineEdit;  // kept for the record, never shown
    password_->setObjectName(QStringLiteral("密码编辑框"));
    password_->setEchoMode(QLineEdit::Password);
    password_->hide();
    Restore();
  }

 private:
  Text ConnectPassword() const override { return ToGbk(password_->text()); }
  int Driver() const override { return std::max(0, drivers_->currentIndex()); }
  bool NameAccepted(const SourcePath& p) override {
    // The length is counted in GBK bytes without the extension, so sixteen letters or eight
    // Chinese characters are the most that pass.
    if (BaseName(p.resolved).size() <= 16) return true;
    Message(G("DBF文件名的长度不能大于16！"), kMbIconError);
    return false;
  }
  void ConnectFailed() override {
    Message(G("打开库失败！请选择其他 驱动方式 连接，如果还不成功，请联系我们！"), kMbIconError);
  }
  void NoFile() override { Message(G("DBF 库文件不存在！"), kMbIconError); }
  void OnBrowse() override { ChooseFile("DBF数据库(*.dbf)|*.dbf"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceDbf);
    if (!d) return;
    password_->setText(FromGbk(d->dbf.password));
    // A stored number outside the list leaves the first driver chosen.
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
  explicit EdbSourceWindow(QWidget* parent)
      : SingleTableWindow(kSourceEdb, "数据源窗口_EDB数据库(*.edb)", "data.edb", "6-1.htm",
                          {"全部单选框edb", "范围单选框edb", "开始edb", "结束edb", "记录号从"},
                          "选择数据库(*.edb)文件:", parent) {
    password_ = PasswordBox(connectRow_);
    connectRow_->addWidget(connectButton_);
    connectRow_->addStretch(1);
    // Last, because it fills the password box created above.
    Restore();
  }

 private:
  Text ConnectPassword() const override { return ToGbk(password_->text()); }
  void ConnectFailed() override { Message(G("数据库打开失败！"), kMbIconError); }
  void NoFile() override { Message(G("数据库打开失败！"), kMbIconError); }
  void OnBrowse() override { ChooseFile("EDB数据库(*.edb)|*.edb"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceEdb);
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
    // Stored as typed, while the DBF window stores the resolved path. SourceOpen_Connect resolves
    // the stored path of both against its folder.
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
  // Works in the same steps as the Access window, except that loading a table also selects its
  // first field, so a preview appears right after connecting.
  explicit SqliteSourceWindow(QWidget* parent)
      : DatabaseWindow(kSourceSqlite, "数据源窗口_Sqlite 数据库", "data.sdb", "8.htm",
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
      if (r >= 0 && !filling_) PreviewOf(Selected(tables_), r);
    });
    Restore();
  }

 private:
  bool OpenDatabase() {
    // Lists and preview are emptied before the open, so after a failure nothing of the former file
    // is left on show.
    filling_ = true;
    tables_->clear();
    fields_->clear();
    filling_ = false;
    preview_->clear();
    reader_.Close();
    if (!Reader("")) {
      SetStatus(G(" Sqlite 打开失败！"));
      return false;
    }
    SetStatus(G(" Sqlite 打开成功！"));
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
    // filling_ is off again, so this selection shows the preview of the first field.
    Select(fields_, 0);
    return true;
  }

  void Recount() override {
    // Unlike the Access window, this does not open the file; it asks the reader as it stands, and
    // a negative count becomes 0.
    const long long n = reader_.Count(Selected(tables_));
    if (n >= 0) rowCount_ = int(n);
    else rowCount_ = 0;
  }

  void RunStatement() override { RunUserStatement(""); }
  void OnBrowse() override { ChooseFile("Sqlite 数据库文件|*.*"); }

  void Restore() {
    const DataSourceSettings* d = SourceWindow_StoredSettings(kSourceSqlite);
    if (!d) return;
    const SqliteSourceSettings& s = d->sqlite;
    fileBox_->setText(FromGbk(s.filePath));
    password_->setText(FromGbk(s.password));
    // The table list is read from the file itself, so without it neither table, ticks nor range
    // are restored.
    if (!OpenDatabase()) return;
    rowCount_ = d->recordCount;
    ShowCount(rowCount_);
    // The stored table is looked up by its exact name in the list just read. Selecting it loads
    // the fields, which the ticks below need, and replaces rowCount_ with the table's present
    // size.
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
    // The table is the current row, not the ticked one as in the Access window.
    s.table = Selected(tables_);
    // The shared helper needs this list, but the SQLite record keeps only the ticked names and
    // their positions.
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

// Has to cover the same kinds as DataSourceWindow_HasWindow, because DataSourceWindow_Open uses
// the result without a null test. The caller takes over the new window.
SourceWindow* Make(int kind, QWidget* parent) {
  switch (kind) {
    case kSourceText: return new TextSourceWindow(parent);
    case kSourceExcel: return new ExcelSourceWindow(parent);
    case kSourceAccess: return new AccessSourceWindow(parent);
    case kSourceEdb: return new EdbSourceWindow(parent);
    case kSourceDbf: return new DbfSourceWindow(parent);
    case kSourceSqlite: return new SqliteSourceWindow(parent);
    default: return nullptr;
  }
}

}  // namespace

// Kinds without a window here, such as MySQL and SQL Server, give false, and DataSourceWindow_Open
// then returns before it builds anything.
bool DataSourceWindow_HasWindow(int kind) {
  return kind == kSourceText || kind == kSourceExcel || kind == kSourceAccess || kind == kSourceEdb ||
         kind == kSourceDbf || kind == kSourceSqlite;
}

bool DataSourceWindow_Open(int kind, bool wizard, QWidget* parent) {
  // The current object has to exist and be a data source. A false result means no window was
  // shown; true means only that one was shown and closed, by OK or by cancel.
  const LabelObject* o = Objects_At(state().currentObjectIndex);
  if (!o || o->body.kind != kKindDataSource || !DataSourceWindow_HasWindow(kind)) return false;
  // Without a given parent the active window is taken, so the modal window stays in front of it.
  SourceWindow* w = Make(kind, parent ? parent : QApplication::activeWindow());
  w->wizard = wizard;
  // The window deletes itself once it is closed, so w must not be used after exec returns.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->exec();
  return true;
}

}  // namespace kv
