// The frame the data source windows share: the modal window with its
// record range group (all / range / statement), check lists, preview list,
// status bar and the OK / Cancel / Help row. Private to src/data_windows.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "qt_ui/work_wait.h"
#include "data/binding/data_source_store.h"
#include "data_windows/source_window_logic.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/ui_text.h"

namespace kv::source_ui {

inline void Message(const Text& text, int icon) { Ui_MessageBox(text, kMbOk | icon); }

// A double click in the file box runs the browse button.
class FileBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // When this is not set, a double click keeps the normal line edit behaviour.
  std::function<void()> doubleClicked;
  // Return or Enter: the typed path is taken; the key goes to no button.
  std::function<void()> entered;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (doubleClicked) doubleClicked();
    else QLineEdit::mouseDoubleClickEvent(e);
  }
  // The base handler is skipped for Return and Enter, so the box does not emit its own return and
  // editing-finished signals. Accepting the event stops it from travelling on to the dialog, which
  // would press a default button.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && entered) {
      e->accept();
      entered();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

// The strings become widget object names, except rangeCaption, which is the visible text of the
// range option. The default for countLabel lets a window give only the first five.
struct RangeNames {
  const char* all;
  const char* range;
  const char* start;
  const char* end;
  const char* rangeCaption;
  const char* countLabel = "数量标签";
};

// Base of the source windows. A derived constructor adds its file group and lists to layout_,
// calls Finish, then restores stored settings. On OK it fills the record from Working and ends
// with Store, or with Unbind when there is nothing to bind.
class SourceWindow : public QDialog {
 public:
  // The range group is built here but enters the layout only in Finish. The document and the two
  // string pointers are held without copying, so they have to outlive the window; the callers pass
  // literals for the strings.
  SourceWindow(LabelDocument& doc, int kind, const char* title, const char* example, const char* helpPage, const RangeNames& names,
               bool separateLimit, QWidget* parent)
      : QDialog(parent), kind_(kind), example_(example), helpPage_(helpPage), separateLimit_(separateLimit), doc_(doc) {
    setObjectName(QString::fromUtf8(title));
    setWindowTitle(QString::fromUtf8(title));
    setModal(true);
    layout_ = new QVBoxLayout(this);
    BuildRangeGroup(names);
  }

  // Not used by the frame itself, only handed on when the source is stored or unbound.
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
    // Push buttons in a dialog are auto-default, so Return in another box could otherwise open the
    // file dialog.
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    fileBox_->doubleClicked = [this] { OnBrowse(); };
    fileBox_->entered = [this] { OnPathTaken(); };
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

  // Makes an empty list; the check boxes appear only with the items that FillList adds.
  QListWidget* CheckList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromUtf8(name));
    return list;
  }

  // The three tick buttons beside a list.
  QVBoxLayout* TickButtons(QListWidget* list) {
    auto* column = new QVBoxLayout;
    // The position in this array selects the action: 0 ticks all, 1 inverts, 2 clears. Captions
    // and order have to change together with the test in the handler.
    const std::pair<const char*, const char*> buttons[] = {
        {"全选按钮", "全选(&A)"}, {"反选按钮", "反选(&I)"}, {"取消选按钮", "取消(&D)"}};
    int which = 0;
    for (const auto& [name, caption] : buttons) {
      auto* b = new QPushButton(QString::fromUtf8(caption));
      b->setObjectName(QString::fromUtf8(name));
      column->addWidget(b);
      // The index is captured by value, because the loop variable changes with each button and is
      // gone by the time of a click.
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

  // Replaces the whole list, so earlier ticks are lost and have to be set again with Tick.
  static void FillList(QListWidget* list, const List<Text>& items) {
    list->clear();
    for (const Text& t : items) {
      auto* item = new QListWidgetItem(FromGbk(t), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Giving the item a check state is what makes its box visible, even when the state is
      // unchecked.
      item->setCheckState(Qt::Unchecked);
    }
  }
  // Qt returns null for a row outside the list, so a stale stored position is simply dropped.
  static void Tick(QListWidget* list, int row) {
    if (QListWidgetItem* item = list->item(row)) item->setCheckState(Qt::Checked);
  }
  static List<Text> Items(QListWidget* list) {
    List<Text> out;
    for (int i = 0; i < list->count(); ++i) out.Append(ToGbk(list->item(i)->text()));
    return out;
  }
  // Unlike Tick, this does not test for a missing item; the row has to lie within the list.
  static bool Ticked(QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }

  // Starts without columns; ShowPreview sets them from the data. The caller has to put the
  // returned widget into a layout.
  QTreeWidget* PreviewList(const char* name) {
    preview_ = new QTreeWidget;
    preview_->setObjectName(QString::fromUtf8(name));
    preview_->setRootIsDecorated(false);
    preview_->setColumnCount(0);
    return preview_;
  }

  // Only creates the bar. Finish puts it at the bottom, so this has to be called earlier.
  QStatusBar* StatusBar(const char* name) {
    status_ = new QStatusBar;
    status_->setObjectName(QString::fromUtf8(name));
    status_->setSizeGripEnabled(false);
    return status_;
  }
  // A window that made no status bar can still call this; the text is dropped.
  void SetStatus(const Text& text) {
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
    // Second grid row, across the seven columns that BuildRangeGroup uses. Being in the same group
    // box also makes this radio button exclusive with the other two.
    rangeLayout_->addLayout(row, 1, 0, 1, 7);
    statementBox_->setEnabled(false);
    run_->setEnabled(false);
    connect(statement_, &QRadioButton::clicked, this, [this] { OnStatementOption(); });
    connect(run_, &QPushButton::clicked, this, [this] {
      WorkWaitScope wait(this);
      RunStatement();
    });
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
      b->setAutoDefault(false);
      buttons->addWidget(b);
      // The action is picked by object name, so renaming a button in the table above needs the
      // same change here. Any name other than these two opens the help.
      if (std::string(name) == "确认") connect(b, &QPushButton::clicked, this, [this] { OnOk(); });
      else if (std::string(name) == "取消") connect(b, &QPushButton::clicked, this, [this] { reject(); });
      else connect(b, &QPushButton::clicked, this, [this] { OnHelp(); });
    }
    layout_->addLayout(buttons);
    if (status_) layout_->addWidget(status_);
  }

  // --- the record range group ---
  int Limit() const { return separateLimit_ ? rowLimit_ : rowCount_; }
  // With a separate limit, 0 means not set yet, and the row count is taken over on first use. The
  // other windows read rowCount_ directly through Limit.
  void FillZeroLimit() {
    if (separateLimit_ && rowLimit_ == 0) rowLimit_ = rowCount_;
  }
  Text StartText() const { return ToGbk(start_->text()); }
  Text EndText() const { return ToGbk(end_->text()); }
  void ShowCount(long long n) { countLabel_->setText(FromGbk(SourceWindow_CountText(n))); }

  // Checks the two boxes against the row count. Nothing read shows 0, a valid range shows its
  // size, and a start above the end is pulled down to the end: 8 to 5 becomes 5 to 5, with a
  // warning.
  void CheckRange() {
    const RangeCheck r = Range_Check(rowCount_, StartText(), EndText());
    if (r.result == RangeCheck::kNothingRead) {
      ShowCount(0);
    } else if (r.result == RangeCheck::kStartAboveEnd) {
      // Moving the focus and opening the message box can make an edit box report that editing
      // finished, which would start this check again. The old value is put back because the
      // callers have usually raised the flag already.
      const bool was = updating_;
      updating_ = true;
      start_->setText(end_->text());
      start_->setFocus();
      Message(Tr("开始记录序号必须小等于结束记录序号！"), kMbIconWarning);
      updating_ = was;
    } else {
      ShowCount(r.count);
    }
  }
  // Brings the end number within the limit when the box is left, then checks the pair.
  void OnEndLeave() {
    if (updating_) return;
    FillZeroLimit();
    updating_ = true;
    end_->setText(FromGbk(Range_LeaveEnd(EndText(), Limit())));
    CheckRange();
    updating_ = false;
  }
  // The start is adjusted without a limit of its own; CheckRange compares it with the end
  // afterwards.
  void OnStartLeave() {
    if (updating_) return;
    updating_ = true;
    start_->setText(FromGbk(Range_LeaveStart(StartText())));
    CheckRange();
    updating_ = false;
  }
  // One arrow click, with step 1 or -1. Only the end box is held to the limit; the check
  // afterwards handles a start that has passed the end.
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
  // Windows without a statement option have null pointers here, yet the shared handlers call this
  // for them too.
  void EnableStatement(bool on) {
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
    // The recount comes first so the label shows the new number. A window that does not override
    // Recount shows the count it already had.
    Recount();
    ShowCount(rowCount_);
  }
  // Offers the full range to begin with: with 120 rows the end becomes 120 and the start keeps its
  // text, at first 1. With no rows the choice jumps back to all records.
  void OnRangeOption() {
    EnableStatement(false);
    EnableRangeBoxes(false);
    if (rowCount_ != 0) {
      updating_ = true;
      end_->setText(QString::number(rowCount_));
      // The boxes are enabled before the focus is set, because a disabled widget does not take it.
      EnableRangeBoxes(true);
      start_->setFocus();
      CheckRange();
      updating_ = false;
    } else {
      all_->setChecked(true);
      all_->setFocus();
    }
  }
  // Only opens the box for typing. The statement runs when the run button is pressed.
  void OnStatementOption() {
    EnableRangeBoxes(false);
    EnableStatement(true);
    statementBox_->setFocus();
  }
  // Restores a stored record source text into the group.
  void RestoreRange(const Text& stored) {
    // Held through the whole restore so that the box handlers do not react to it. rowCount_ has to
    // be set before the call, as the range branch checks against it.
    updating_ = true;
    EnableRangeBoxes(false);
    EnableStatement(false);
    if (stored.empty()) {
      all_->setChecked(true);
    } else if (statement_ && stored.find(kStatementPrefix) != Text::npos) {
      statement_->setChecked(true);
      EnableStatement(true);
      // StoredRange writes the prefix in front of the statement; the first four characters are cut
      // off to get the statement back.
      statementBox_->setPlainText(FromGbk(stored.substr(4)));
      // A virtual call, often reached during construction, so the restore has to start from the
      // constructor of the class that overrides it.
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
    if (all_->isChecked()) return {};
    if (range_->isChecked()) return Range_Stored(StartText(), EndText());
    return kStatementPrefix + StatementText();
  }
  std::int32_t StoredCount() const {
    if (!range_->isChecked()) return rowCount_;
    // Both ends count, so 3 to 10 gives 10 - 3 + 1 = 8 records. For all records and for a
    // statement the full row count is stored instead.
    const double n = Number_ReadTyped(EndText()) - Number_ReadTyped(StartText()) + 1;
    return static_cast<std::int32_t>(n);
  }

  void ShowPreview(const SourcePreview& p) {
    // Removes the rows but not the header, so the column count and titles are set anew below.
    preview_->clear();
    QStringList headers;
    for (const Text& c : p.columns) headers << FromGbk(c);
    preview_->setColumnCount(headers.size());
    preview_->setHeaderLabels(headers);
    for (const auto& row : p.rows) {
      auto* item = new QTreeWidgetItem(preview_);
      for (std::size_t i = 0; i < row.size(); ++i) item->setText(int(i), FromGbk(row[i]));
    }
    // An extra row of dots marks that more records exist than are shown.
    if (p.more) (new QTreeWidgetItem(preview_))->setText(0, QStringLiteral("......"));
    for (int i = 0; i < preview_->columnCount(); ++i) preview_->resizeColumnToContents(i);
  }
  // Reads the titles back from the header, which is how the columns of a statement become field
  // names.
  List<Text> PreviewTitles() const {
    List<Text> out;
    for (int i = 0; i < preview_->columnCount(); ++i) out.Append(ToGbk(preview_->headerItem()->text(i)));
    return out;
  }

  // The file chosen through the open-file dialog, "" on cancel.
  Text ChooseFile(const char* filter) {
    // The filter goes out as GBK, while the chosen path comes back as UTF-8. The box takes it
    // directly and the caller gets it as GBK.
    const std::string chosen = Ui_Service().ChooseOpenFile(Tr("请选择"), Text_Utf8ToGbk(filter), std::string());
    if (chosen.empty()) return {};
    // Setting the text does not trigger OnPathTaken; a window that has to act on the new path does
    // so in its own OnBrowse.
    fileBox_->setText(QString::fromStdString(chosen));
    return Text_Utf8ToGbk(chosen);
  }
  SourcePath BoxPath() const { return SourcePath_Of(doc_, ToGbk(fileBox_->text())); }

  // The working copy with this window's kind and a fresh record of it;
  // filled by OK, then stored.
  DataSourceSettings& Working() {
    DataSourceSettings& w = Data_WorkingSettings();
    w.kind = kind_;
    // Copying from default settings clears this kind's record. The field lists are filled by
    // appending, so leftovers from an earlier OK would otherwise stay in front of the new entries.
    DataSource_CopyKindRecord(DataSourceSettings{}, w, kind_);
    w.fieldNames.Clear();
    w.recordCount = 0;
    return w;
  }
  // Closes the dialog as accepted, just as Store does, so the dialog result alone does not tell
  // the two apart.
  void Unbind() {
    SourceWindow_Unbind(doc_, wizard);
    accept();
  }
  void Store() {
    SourceWindow_Store(doc_, wizard);
    accept();
  }

  Text Selected(QListWidget* list) const {
    QListWidgetItem* item = list->currentItem();
    return item ? ToGbk(item->text()) : Text();
  }
  // A row outside the list leaves the current selection as it is.
  void Select(QListWidget* list, int row) {
    if (row < 0 || row >= list->count()) return;
    list->setCurrentRow(row);
  }
  // Adds every field to all, and the ticked ones to positions and names. With A, B, C, ticks on A
  // and C and base 1, positions become 1 and 3. Base has to match what the restoring code
  // subtracts or expects.
  void FillWithPositions(List<Text>& all, List<std::int32_t>& positions, List<Text>& names, QListWidget* list,
                         int base) {
    // A statement has no ticks: each column of the preview counts as chosen, numbered from base
    // upward.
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
    // Both lists are handed back through the reference parameters, and the preview is set in
    // preview_. The preview gets twice the width of each list, and the row as a whole takes the
    // spare height.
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

  virtual void OnBrowse() = 0;
  // What the window does with a path chosen in the file dialog or typed and
  // taken with Return; the connecting windows wait for their 连接 button.
  virtual void OnPathTaken() {}
  virtual void OnOk() = 0;
  virtual void Recount() {}
  virtual void RunStatement() {}

  // The page name is relative to the code folder: 6-2.htm opens as code/6-2.htm.
  void OnHelp() { Help_Open(std::string("code/") + helpPage_); }

  int kind_;
  const char* example_;
  const char* helpPage_;
  bool separateLimit_;
  // True while code changes the range boxes, so that their leave handlers return at once.
  bool updating_ = false;
  // Row count of the source, used for the label, as the range limit and as the stored count.
  int rowCount_ = 0;
  // Used by Limit only when separateLimit_ is set; 0 stands for not set.
  int rowLimit_ = 0;
  QVBoxLayout* layout_ = nullptr;
  FileBox* fileBox_ = nullptr;
  QPushButton* browse_ = nullptr;
  QGroupBox* rangeGroup_ = nullptr;
  QGridLayout* rangeLayout_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* range_ = nullptr;
  // This and the next two stay null unless AddStatementOption was called, so a null test on
  // statement_ stands for all three.
  QRadioButton* statement_ = nullptr;
  QPlainTextEdit* statementBox_ = nullptr;
  QPushButton* run_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  // The edit boxes and their arrows, collected by SpinBox, so that they are enabled and disabled
  // together.
  std::vector<QWidget*> rangeBoxes_;
  QLabel* countLabel_ = nullptr;
  QTreeWidget* preview_ = nullptr;
  QStatusBar* status_ = nullptr;

 private:
  // Makes the edit box and stores it through the reference, so one function serves both start_ and
  // end_. The end flag is bound into the handlers to tell them apart later.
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
      // The arrow names derive from the box name: 开始dbf gets 开始dbf_上 and 开始dbf_下.
      b->setObjectName(QString::fromUtf8(name) + (step > 0 ? QStringLiteral("_上") : QStringLiteral("_下")));
      b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 11);
      arrows->addWidget(b);
      connect(b, &QToolButton::clicked, this, [this, end, step] { OnSpin(end, step); });
      rangeBoxes_.push_back(b);
    }
    row->addLayout(arrows);
    rangeBoxes_.push_back(box);
    // Fires on Return and when the focus leaves the box, so numbers are corrected after typing and
    // not on each key.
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
    countLabel_->setObjectName(QString::fromUtf8(n.countLabel));
    rangeLayout_->setColumnMinimumWidth(6, 140);
    countLabel_->setContentsMargins(16, 0, 0, 0);
    rangeLayout_->addWidget(countLabel_, 0, 6);
    rangeLayout_->setColumnStretch(6, 1);
    // Has to follow both SpinBox calls, since they fill rangeBoxes_. It matches the all-records
    // option that is checked at the start.
    EnableRangeBoxes(false);
    // The clicked signal comes only from the user, not from setChecked, so RestoreRange can switch
    // the options without causing a recount.
    connect(all_, &QRadioButton::clicked, this, [this] { OnAllOption(); });
    connect(range_, &QRadioButton::clicked, this, [this] { OnRangeOption(); });
  }

 protected:
  LabelDocument& doc_;
};

// The server windows (MySQL, SQL Server, Oracle, DB2, custom text); null
// for another kind.
SourceWindow* ServerWindow_Make(LabelDocument& doc, int kind, QWidget* parent);

}  // namespace kv::source_ui
