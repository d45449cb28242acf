/*
 * Runs the batch generator dialog: the controls are read into one set of rules, the generator
 * turns these into values, and the values go into a grid shown through a table model. The model
 * refers to the window's own grid, so once it exists, reshaping or replacing that grid is
 * bracketed by BeginChange and EndChange and followed by ShowGrid. Imported and opened data is
 * read into a separate grid and moved in when the read succeeds. A busy flag stops generation,
 * import and export from starting over one another and keeps the window open while nested event
 * loops run. Two small dialogs return a separator or a table name as text.
 */
#include "batch/widgets/batch_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <climits>
#include <new>

#include "barcode/encode/barcode_base.h"
#include "batch/batch_file.h"
#include "batch/batch_transfer.h"
#include "batch/widgets/generation_progress.h"
#include "model/app_services.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/qt_ui_service.h"
#include "qt_ui/ui_text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, kMbOk | icon); }

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

QLineEdit* Box(const char* name, const char* text = "") {
  return Named(new QLineEdit(QString::fromUtf8(text)), name);
}

QPushButton* Button(const char* name, const char* text) {
  return Named(new QPushButton(QString::fromUtf8(text)), name);
}

// The busy flag for the length of one long operation, with the wait cursor.
class BusyScope {
 public:
  // The flag is held by reference and cleared in the destructor, so early returns and exceptions
  // also release the window and restore the cursor.
  explicit BusyScope(bool& busy) : busy_(busy) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyScope() {
    QApplication::restoreOverrideCursor();
    busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

// ---- the grid model

int BatchGridModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent must report 0; otherwise Qt would treat cells as
  // tree nodes.
  return parent.isValid() ? 0 : grid_.DataRowCount();
}

int BatchGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColumnCount();
}

QVariant BatchGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Grid row 0 holds the titles, so view row 0 is grid row 1. The columns need no shift.
  const int row = index.row() + 1, column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return FromGbk(grid_.Cell(row, column));
    case Qt::CheckStateRole:
      if (column == 0) return grid_.Checked(row) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    default:
      return {};
  }
}

// Returns false for a role it does not store, which tells the view that the edit was not taken. An
// accepted change is announced with dataChanged, since attached views repaint on that signal.
bool BatchGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const int row = index.row() + 1, column = index.column();
  if (role == Qt::CheckStateRole && column == 0) {
    // Any state other than fully checked is stored as unchecked.
    grid_.SetChecked(row, value.toInt() == Qt::Checked);
  } else if (role == Qt::EditRole) {
    grid_.SetCell(row, column, ToGbk(value.toString()));
  } else {
    return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags BatchGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

// Row labels are counted from 1 and are not stored in the grid. Column titles come from grid row
// 0, with the section checked first because a header may ask for a column the grid does not have.
QVariant BatchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return section < grid_.ColumnCount() ? FromGbk(grid_.Cell(0, section)) : QVariant();
}

// ---- the window

BatchWindow::BatchWindow(QWidget* parent, const std::string& batchFile)
    : QDialog(parent), base_(std::make_unique<BarcodeBase>()) {
  setObjectName(QStringLiteral("条码批量编制:"));
  setWindowTitle(QStringLiteral("条码批量编制"));
  // The grid is filled before the controls are built, so no model has to be told of this change.
  // ApplyKind and ShowGrid come after BuildControls because they use the widgets and the table it
  // creates.
  BatchGen_ResetGrid(grid_);
  if (!batchFile.empty()) {
    // A file that does not read leaves the grid as it starts, silently.
    if (std::optional<BatchGrid> loaded = BatchFile_Load(batchFile)) grid_ = std::move(*loaded);
  }
  BuildControls();
  // The combo box signals a kind when the user picks one, so the first kind has to be applied by
  // hand.
  ApplyKind(0);
  ShowGrid();
  resize(900, 640);
}

// The view and its model go before the grid they show.
BatchWindow::~BatchWindow() {
  // Members are destroyed before the QDialog base deletes its child widgets, so leaving these two
  // to Qt would let them outlive grid_. A child deleted here leaves its parent's list and is not
  // deleted twice. The view goes first because it uses the model.
  delete table_;
  delete model_;
}

// Creates the input widgets first, since BuildTable and BuildOptionGroups only arrange or add to
// what is there, and connects the signals last, so that setting the starting values runs no
// handler. Widgets made without a parent get one when the layout holding them is installed.
void BatchWindow::BuildControls() {
  kindBox_ = Named(new QComboBox, "类型组合框");
  // The kind's code travels as item data; later reads take it from there, so the order of the list
  // carries no meaning.
  for (const BatchKind& k : BatchGen_Kinds()) kindBox_->addItem(QString::fromUtf8(k.text), k.code);
  startBox_ = Box("条码数字");
  checkBox_ = Box("条码校验码", "*");
  useCheck_ = Named(new QCheckBox(QStringLiteral("启用校验码")), "启用自校验选择框");
  hint_ = Named(new QPlainTextEdit(QStringLiteral("*")), "编辑框1");
  hint_->setReadOnly(true);
  hint_->setMaximumHeight(90);
  up_ = Named(new QRadioButton(QStringLiteral("递增")), "递增单选框");
  down_ = Named(new QRadioButton(QStringLiteral("递减")), "递减单选框");
  copy_ = Named(new QRadioButton(QStringLiteral("复制")), "复制单选框");
  up_->setChecked(true);
  stepBox_ = Box("增减量框", "1");
  copiesBox_ = Box("单条复制框", "0");
  unify_ = Named(new QCheckBox(QStringLiteral("长度统一")), "保持长度选择框");
  prefixBox_ = Box("首部文字框");
  suffixBox_ = Box("尾部文字框");
  ruleBox_ = Box("分段规则编辑框");
  separatorBox_ = Box("分段符号编辑框");
  shuffle_ = Named(new QCheckBox(QStringLiteral("打乱排序")), "打乱选择框");
  countBox_ = Box("数量编辑框", "10");
  rowCount_ = Named(new QLabel(QStringLiteral("共计: 0 行")), "数量行标签");
  ruleBox_->setMinimumWidth(90);
  separatorBox_->setMinimumWidth(90);
  rowCount_->setMinimumWidth(200);
  for (QLineEdit* e : {stepBox_, copiesBox_, countBox_}) {
    // The pattern lets through an empty box and a lone "-" as well as numbers, so ReadRules has to
    // cope with both. The validator belongs to its edit box.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
  }

  BuildTable();
  QHBoxLayout* top = BuildOptionGroups();

  QPushButton* generate = Button("生成按钮", "生成(&E) ");
  QPushButton* import = Button("导入按钮", "导入");
  QPushButton* exportButton = Button("导出按钮", "导出");
  QPushButton* open = Button("打开按钮", "打开");
  QPushButton* save = Button("保存按钮", "保存");
  QPushButton* help = Button("超级按钮1", "帮助(&H)");
  QPushButton* quit = Button("超级按钮4", "退出(&Q)");
  auto* strip = new QHBoxLayout;
  for (QPushButton* b : {generate, import, exportButton, open, save}) strip->addWidget(b);
  strip->addStretch();
  strip->addWidget(help);
  strip->addWidget(quit);
  connect(help, &QPushButton::clicked, this, [] { Help_Open("code/9.htm"); });

  auto* editing = new QHBoxLayout;
  editing->addWidget(rowCount_);
  editing->addStretch();
  const std::pair<const char*, const char*> edits[] = {{"加列按钮", "添加列"},
                                                       {"删除列按钮", "删除列"},
                                                       {"加行按钮", "添加行"},
                                                       {"删除行按钮", "删除行"},
                                                       {"清空按钮", "清空 "}};
  // Runs parallel to the button table above: entry i is the command of button i, so both must be
  // changed together. The null entry is the clear button, which Edit carries out as a grid reset.
  BatchCell (*commands[])(BatchGrid&, BatchCell) = {BatchGen_AddColumn, BatchGen_DeleteColumn, BatchGen_AddRow,
                                                    BatchGen_DeleteRow, nullptr};
  for (std::size_t i = 0; i < 5; ++i) {
    QPushButton* b = Button(edits[i].first, edits[i].second);
    editing->addWidget(b);
    // A local copy is captured because the command array is gone by the time a button is clicked.
    auto* command = commands[i];
    connect(b, &QPushButton::clicked, this, [this, command] { Edit(command); });
  }

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(strip);
  all->addWidget(table_, 1);
  all->addLayout(editing);

  // The activated signal also comes when the same kind is picked again, which clears the start
  // number and sets the kind's defaults once more.
  connect(kindBox_, &QComboBox::activated, this, [this](int index) { ApplyKind(index); });
  connect(startBox_, &QLineEdit::textChanged, this, [this] { UpdateCheckChar(); });
  // Only typing raises textEdited, so the setText inside does not call this handler again. It does
  // raise textChanged, which brings the check character up to date with the capitals. The cursor
  // is put back because setText moves it to the end, which would disturb typing in the middle of
  // the text.
  connect(startBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!upperCase_ || text == text.toUpper()) return;
    const int at = startBox_->cursorPosition();
    startBox_->setText(text.toUpper());
    startBox_->setCursorPosition(at);
  });
  // The clicked signal answers the user alone; when ApplyKind sets this box, the handler does not
  // run.
  connect(useCheck_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) {
      UpdateCheckChar();
    } else {
      checkBox_->clear();
    }
  });
  // Choosing copy mode starts again from no extra copies; a number typed afterwards is kept.
  connect(copy_, &QRadioButton::clicked, this, [this] { copiesBox_->setText(QStringLiteral("0")); });
  connect(generate, &QPushButton::clicked, this, [this] { Generate(); });
  connect(import, &QPushButton::clicked, this, [this] { Import(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
  connect(open, &QPushButton::clicked, this, [this] { OpenFile(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveFile(); });
  connect(quit, &QPushButton::clicked, this, [this] { close(); });
}

// Binds the view to the model and builds the marking menu. It must run before the layout is
// assembled, since that places table_.
void BatchWindow::BuildTable() {
  model_ = new BatchGridModel(grid_, this);
  table_ = Named(new QTableView, "高级表格1");
  table_->setModel(model_);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(kBatchRowHeight + 2);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* menu = Named(new QMenu(this), "右键");
  const std::pair<const char*, BatchMarks> marks[] = {
      {"全选", BatchMarks::kAll}, {"反选", BatchMarks::kInvert}, {"取消选择", BatchMarks::kNone}};
  for (const auto& [text, mark] : marks) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromUtf8(text));
    // The copy is needed because a structured binding cannot be captured by a lambda before C++20.
    const BatchMarks m = mark;
    connect(a, &QAction::triggered, this, [this, m] {
      BatchGen_SetMarks(grid_, m);
      // Marks live in column 0, so announcing that column's check states is enough and, unlike a
      // model reset, keeps the current cell and scroll position. With no data rows the last index
      // would be row -1, hence the test.
      if (grid_.DataRowCount() > 0) {
        emit model_->dataChanged(model_->index(0, 0), model_->index(grid_.DataRowCount() - 1, 0), {Qt::CheckStateRole});
      }
    });
  }
  // The position arrives in the coordinates of the table's viewport, not of the table, so it is
  // mapped from there; otherwise the menu would be off by the size of the headers.
  connect(table_, &QTableView::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(table_->viewport()->mapToGlobal(at)); });
}

// Places widgets that BuildControls has already created; the groups become their parents through
// the layouts. The number group gets twice the stretch of either column beside it (2, 1, 1).
QHBoxLayout* BatchWindow::BuildOptionGroups() {
  // Number group.
  auto* numbers = new QGroupBox;
  auto* ng = new QGridLayout(numbers);
  ng->addWidget(kindBox_, 0, 0, 1, 4);
  ng->addWidget(new QLabel(QStringLiteral("起始数字:")), 1, 0);
  ng->addWidget(startBox_, 1, 1);
  ng->addWidget(new QLabel(QStringLiteral("校验码:")), 1, 2);
  ng->addWidget(checkBox_, 1, 3);
  checkBox_->setMaximumWidth(50);
  ng->addWidget(useCheck_, 2, 0, 1, 2);
  ng->addWidget(hint_, 3, 0, 1, 4);

  auto* rule = new QGroupBox(QStringLiteral("编制规律:"));
  auto* rg = new QGridLayout(rule);
  rg->addWidget(up_, 0, 0);
  rg->addWidget(down_, 0, 1);
  rg->addWidget(copy_, 0, 2);
  rg->addWidget(new QLabel(QStringLiteral("增减量:")), 1, 0);
  rg->addWidget(stepBox_, 1, 1);
  rg->addWidget(new QLabel(QStringLiteral("单条复制:")), 2, 0);
  rg->addWidget(copiesBox_, 2, 1);
  rg->addWidget(unify_, 1, 2);
  rg->addWidget(shuffle_, 2, 2);

  auto* extra = new QGroupBox(QStringLiteral("附加字符:"));
  auto* eg = new QGridLayout(extra);
  eg->addWidget(new QLabel(QStringLiteral("首部:")), 0, 0);
  eg->addWidget(prefixBox_, 0, 1);
  eg->addWidget(new QLabel(QStringLiteral("尾部:")), 1, 0);
  eg->addWidget(suffixBox_, 1, 1);

  auto* seg = new QGroupBox(QStringLiteral("分段设置:"));
  auto* sg = new QGridLayout(seg);
  sg->addWidget(new QLabel(QStringLiteral("分段规则:")), 0, 0);
  sg->addWidget(ruleBox_, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("(逗号分割,如: 1,2,3,4)")), 0, 2);
  sg->addWidget(new QLabel(QStringLiteral("分段符号:")), 1, 0);
  sg->addWidget(separatorBox_, 1, 1);
  sg->addWidget(new QLabel(QStringLiteral("(默认空格)")), 1, 2);

  auto* top = new QHBoxLayout;
  top->addWidget(numbers, 2);
  auto* middle = new QVBoxLayout;
  middle->addWidget(rule);
  middle->addWidget(extra);
  top->addLayout(middle, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(seg);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("生成数量:")));
  countRow->addWidget(countBox_);
  right->addLayout(countRow);
  right->addStretch();
  top->addLayout(right, 1);
  return top;
}

// Sets the input limits and defaults of the chosen kind. For a code without a kind, code_ has
// already changed but the controls stay as they were. The old start number is cleared before the
// new limits apply, so it is never cut or checked by rules it was not typed for.
void BatchWindow::ApplyKind(int index) {
  code_ = kindBox_->itemData(index).toInt();
  const BatchKind* kind = BatchGen_FindKind(code_);
  if (!kind) return;
  checkBox_->clear();
  startBox_->clear();
  // A kind without a positive limit gets 32767, the usual maximum of a QLineEdit.
  startBox_->setMaxLength(kind->maxLength > 0 ? kind->maxLength : 32767);
  // Removing the validator first frees kinds that take letters from the digits rule of the kind
  // before.
  startBox_->setValidator(nullptr);
  if (kind->digitsOnly) {
    // Hyphens are accepted along with digits, so a digits-only start text may still contain
    // separators.
    startBox_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), startBox_));
  }
  upperCase_ = kind->upperCase;
  useCheck_->setChecked(kind->checked);
  useCheck_->setEnabled(kind->checkEnabled);
  Text hint = Text_Utf8ToGbk(kind->hint);
  if (code_ == 26) {
    hint = Text_Utf8ToGbk("    UPC-E国际商品条码。是当今世界上使用最广的商品条码。由首位<系统字符>") + Tr("“") + "0" +
           Tr("”") + Text_Utf8ToGbk("再加上 7 位数字组成，最后一位是校验码，根据前 6 位数字计算得出。");
  }
  hint_->setPlainText(FromGbk(Tr("提示：") + "\r\n" + Lang_Translate(hint)));
  startBox_->setFocus();
}

// Runs on each change of the start text. Blank text, including spaces alone, returns before the
// check box is touched, which also makes the clear in ApplyKind harmless here.
void BatchWindow::UpdateCheckChar() {
  if (ToGbk(startBox_->text()).find_first_not_of(' ') == Text::npos) return;
  code_ = kindBox_->currentData().toInt();
  checkBox_->setText(FromGbk(BatchGen_StartCheckChar(*base_, code_, ToGbk(startBox_->text()), useCheck_->isChecked())));
}

// Takes a snapshot of the controls, converted to GBK, so that generation does not depend on the
// widgets while events are processed. The numbers are passed on as read, without limits: Generate
// has them checked by BatchGen_CheckInputs before use.
BatchRules BatchWindow::ReadRules() const {
  BatchRules r;
  r.start = ToGbk(startBox_->text());
  r.code = kindBox_->currentData().toInt();
  r.step = Number_ReadLeadingInteger(ToGbk(stepBox_->text()));
  r.copies = Number_ReadLeadingInteger(ToGbk(copiesBox_->text()));
  r.count = Number_ReadLeadingInteger(ToGbk(countBox_->text()));
  // Copy is tested first, then decrease; increase is what remains.
  r.mode = copy_->isChecked() ? BatchMode::kCopy : down_->isChecked() ? BatchMode::kDecrease : BatchMode::kIncrease;
  r.useCheck = useCheck_->isChecked();
  r.startCheck = ToGbk(checkBox_->text());
  r.unifyLength = unify_->isChecked();
  r.shuffle = shuffle_->isChecked();
  r.prefix = ToGbk(prefixBox_->text());
  r.suffix = ToGbk(suffixBox_->text());
  r.segmentRule = ToGbk(ruleBox_->text());
  r.segmentSeparator = ToGbk(separatorBox_->text());
  return r;
}

// Translates the view's current cell to grid rows, where data starts at 1. With nothing current,
// the result is a default BatchCell.
BatchCell BatchWindow::Current() const {
  const QModelIndex i = table_->currentIndex();
  if (!i.isValid()) return {};
  return {i.row() + 1, i.column()};
}

// The reverse of Current. Row 0 is the title row and has no view index, so it is ignored like a
// cell outside the grid: with 11 grid rows, rows 1 to 10 become view rows 0 to 9.
void BatchWindow::SetCurrent(BatchCell cell) {
  if (cell.row >= 1 && cell.row < grid_.RowCount() && cell.column >= 0 && cell.column < grid_.ColumnCount()) {
    table_->setCurrentIndex(model_->index(cell.row - 1, cell.column));
  }
}

// Call it after EndChange: the header must already know the new columns for their widths to take
// hold.
void BatchWindow::ShowGrid() {
  for (int c = 0; c < grid_.ColumnCount(); ++c) table_->setColumnWidth(c, grid_.ColumnWidth(c));
  rowCount_->setText(FromGbk(BatchGen_RowCountText(grid_)));
}

// The current cell is read before the change because a model reset clears it in the view. The
// command returns the cell to select next, and that is set after EndChange, when indexes are valid
// again. A null command resets the grid.
void BatchWindow::Edit(BatchCell (*command)(BatchGrid&, BatchCell)) {
  const BatchCell current = Current();
  model_->BeginChange();
  const BatchCell next = command ? command(grid_, current) : BatchCell{};
  if (!command) BatchGen_ResetGrid(grid_);
  model_->EndChange();
  ShowGrid();
  SetCurrent(next);
}

void BatchWindow::Generate() {
  if (busy_) return;
  const BatchRules rules = ReadRules();
  // An empty text means that the inputs are accepted; otherwise it is the message to show.
  if (const Text refused = BatchGen_CheckInputs(rules); !refused.empty()) {
    Say(refused, kMbIconWarning);
    return;
  }
  std::vector<Text> values;
  BatchOutcome outcome = BatchOutcome::kComplete;
  {
    BusyScope busy(busy_);
    // The generation reads the counts as 32-bit numbers; so does this estimate.
    const std::int64_t total = std::clamp<std::int64_t>(rules.count, 1, INT32_MAX) *
                               (std::clamp<std::int64_t>(rules.copies, 0, INT32_MAX - 1) + 1);
    {
      // The inner block ends the progress display before a message box or the grid update follows.
      GenerationProgress progress(this, total);
      try {
        outcome = BatchGen_GenerateBySymbology(*base_, rules, values, progress.Report());
      } catch (const std::bad_alloc&) {
        // Running out of memory is reported like any other count that cannot be generated, instead
        // of leaving the event handler as an exception.
        outcome = BatchOutcome::kCannotGenerate;
      }
    }
    // There is no return here: after a failure or a stop, what values holds is still put into the
    // grid.
    if (outcome == BatchOutcome::kCannotGenerate) Say(Tr("不能生成指定数目！"), kMbIconWarning);
    // Read before BeginChange, since the reset would lose the current column that the fill is
    // given.
    const BatchCell current = Current();
    model_->BeginChange();
    BatchGen_FillGrid(grid_, values, rules, current.column, random_);
    BatchGen_SetGridHeaders(grid_);
    model_->EndChange();
    ShowGrid();
  }
  // Shown after the busy scope has ended, so the wait cursor is gone while the message is up.
  Say(Tr(outcome == BatchOutcome::kStopped ? "生成已停止！" : "生成完毕！"), kMbIconInformation);
}

// Reads into a grid of its own and replaces the window's grid only on success, so a failed import
// leaves the present rows alone. The file kind follows from the path, not from the filter chosen
// in the dialog.
void BatchWindow::Import() {
  if (busy_) return;
  const std::string path = Ui_Service().ChooseOpenFile(
      Tr("数据导入:"),
      Text_Utf8ToGbk("文本文件(*.txt;*.csv)|*.txt;*.csv|Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx|Access数据库(*.mdb;*.accdb)|*.mdb;*.accdb"),
      "");
  if (path.empty()) return;
  // Held to the end of the function, because the questions and messages below run event loops in
  // which the window's buttons could otherwise start a second operation.
  BusyScope busy(busy_);
  BatchGrid read;
  BatchTransfer done;
  switch (BatchGen_ImportKind(path)) {
    case BatchFileKind::kText: {
      const Text separator = BatchSeparator_Ask(this, Tr("导入文本设置:"));
      done = BatchGen_ImportText(read, path, separator);
      break;
    }
    case BatchFileKind::kExcel:
      done = BatchGen_ImportExcel(read, path);
      break;
    case BatchFileKind::kAccess: {
      Text password;
      Ui_InputBox(Tr("请输入密码："), Text(), password, Text(), kInputPassword);
      std::vector<Text> tables;
      if (!BatchGen_ListAccessTables(path, password, tables)) {
        done = {false, Tr("Access 库打开失败！")};
        break;
      }
      const Text table = BatchAccessTable_Ask(this, tables);
      // An empty name comes back when the list had no table to highlight; it ends with the same
      // message as a database that does not open.
      done = table.empty() ? BatchTransfer{false, Tr("Access 库打开失败！")}
                           : BatchGen_ReadAccessTable(read, path, password, table);
      break;
    }
    case BatchFileKind::kUnknown:
      done = {false, Tr("不支持的文件类型！")};
      break;
  }
  if (!done.ok) {
    Say(done.message, kMbIconError);
    return;
  }
  ReplaceGrid(std::move(read));
  Say(Tr("导入成功！"), kMbIconInformation);
}

// Exports straight from grid_, with the writer picked by the extension of the path. The busy flag
// is set after the path is known, so cancelling the file dialog changes nothing.
void BatchWindow::Export() {
  if (busy_) return;
  if (grid_.DataRowCount() == 0) {
    Say(Tr("没有需要导出的数据！"), kMbIconWarning);
    return;
  }
  const std::string path = Ui_Service().ChooseSaveFile(
      Tr("数据导出为:"), Text_Utf8ToGbk("文本文件(TXT)|*.txt|Excel 97-2003文件(xls)|*.xls|Excel文件(xlsx)|*.xlsx"), "");
  if (path.empty()) return;
  BatchTransfer done;
  {
    BusyScope busy(busy_);
    switch (BatchGen_ExportKind(path)) {
      case BatchFileKind::kText: {
        const Text separator = BatchSeparator_Ask(this, Tr("导出文本设置:"));
        done = BatchGen_ExportText(grid_, path, separator);
        break;
      }
      case BatchFileKind::kExcel:
        done = BatchGen_ExportExcel(grid_, path);
        break;
      default:
        done = {false, Tr("不支持的文件类型！") + Tr("（导出的文件名须以 .txt、.xls 或 .xlsx 结尾）")};
        break;
    }
  }
  // Both outcomes show the text supplied by the export; import, by contrast, words its own success
  // message.
  Say(done.message, done.ok ? kMbIconInformation : kMbIconError);
}

void BatchWindow::OpenFile() {
  const std::string path = Ui_Service().ChooseOpenFile(Text(), Text_Utf8ToGbk("编制数据(*.xdb)|*.xdb"), "");
  if (path.empty()) return;
  std::optional<BatchGrid> loaded = BatchFile_Load(path);
  if (loaded) ReplaceGrid(std::move(*loaded));  // a damaged file leaves the grid as it is
}

// The model keeps a reference to grid_, so the new contents are moved into the same object rather
// than swapping the object. EndChange then makes the view ask for the new row and column counts.
void BatchWindow::ReplaceGrid(BatchGrid&& grid) {
  model_->BeginChange();
  grid_ = std::move(grid);
  model_->EndChange();
  ShowGrid();
}

void BatchWindow::SaveFile() {
  const std::string path = Ui_Service().ChooseSaveFile(Text(), Text_Utf8ToGbk("编制数据(*.xdb)|*.xdb"), "");
  if (path.empty()) return;
  const bool ok = BatchFile_Save(path, grid_);
  if (ok) Say(Tr("编制数据保存成功！"), kMbIconInformation);
  else Say(Tr("编制数据保存失败！") + File_WriteFailureCause(path), kMbIconError);
}

// Ignoring the event keeps the window and its grid in place while an operation is still working on
// them.
void BatchWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject without a close event, so the busy test is needed here
// as well as in closeEvent.
void BatchWindow::reject() {
  if (!busy_) QDialog::reject();
}

// The window lives on the stack and exec returns when it closes, so a grid that was not saved or
// exported goes with it.
void BatchWindow_Open(QWidget* owner, const std::string& batchFile) {
  BatchWindow window(owner, batchFile);
  window.exec();
}

// ---- the two small windows

namespace {

// A modal window that only 确定 closes (not the close box, not Escape).
class OkOnlyDialog : public QDialog {
 public:
  OkOnlyDialog(QWidget* owner, const char* name) : QDialog(owner) { setObjectName(QString::fromUtf8(name)); }
  // Shows the group above the 确定 button, modally.
  void Run(QWidget* group) {
    QPushButton* ok = Button("确认", "确定(&O)");
    auto* all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    exec();
  }
  // Doing nothing here is what makes Escape ineffective.
  void reject() override {}
  void closeEvent(QCloseEvent* event) override {
    // The result is Rejected while the dialog runs, so the close box is refused. accept sets the
    // result before closing, which lets its own close event through.
    if (result() != QDialog::Accepted) event->ignore();
  }
};

}  // namespace

Text BatchSeparator_Ask(QWidget* owner, const Text& title) {
  OkOnlyDialog dialog(owner, "导入文本设置:");
  dialog.setWindowTitle(QtUi_WindowTitle(FromGbk(title)));
  auto* group = new QGroupBox(QStringLiteral("字段分割选项:"), &dialog);
  auto* g = new QGridLayout(group);
  const std::pair<const char*, const char*> choices[] = {{"行单选框0", "一行一个记录"},
                                                         {"空格单选框1", "以空格分割"},
                                                         {"斜杠单选框2", "以斜杠“/”分割"},
                                                         {"逗号单选框3", "以逗号分割"},
                                                         {"TAB单选框", "Tab键制表符分割"},
                                                         {"其他单选框4", "其他分割符:"}};
  // Matches the first five choices by position. The sixth has no entry, as its separator is typed
  // by the user.
  const Text separators[] = {"\r\n", " ", "/", ",", "\t"};
  std::vector<QRadioButton*> radios;
  for (const auto& [name, text] : choices) {
    radios.push_back(Named(new QRadioButton(QString::fromUtf8(text)), name));
    g->addWidget(radios.back(), static_cast<int>(radios.size()) - 1, 0);
  }
  radios.front()->setChecked(true);
  QLineEdit* other = Box("分割符编辑框");
  g->addWidget(other, 5, 1);
  dialog.Run(group);
  // The radio buttons exclude one another and one starts out checked, so if none of the five is
  // on, the sixth is. Its text is returned as typed, and an empty box yields an empty separator,
  // which means no splitting.
  for (std::size_t i = 0; i < 5; ++i) {
    if (radios[i]->isChecked()) return separators[i];
  }
  return ToGbk(other->text());
}

Text BatchAccessTable_Ask(QWidget* owner, const std::vector<Text>& tables) {
  OkOnlyDialog dialog(owner, "导入Access设置:");
  dialog.setWindowTitle(QStringLiteral("导入Access设置"));
  auto* group = new QGroupBox(QStringLiteral("请选择要导入的表:"), &dialog);
  auto* list = Named(new QListWidget, "选择列表框1");
  (new QVBoxLayout(group))->addWidget(list);
  for (const Text& t : tables) {
    auto* item = new QListWidgetItem(FromGbk(t), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item built with the list as parent is already counted, so a count of 1 picks out the
    // first table.
    item->setCheckState(list->count() == 1 ? Qt::Checked : Qt::Unchecked);
  }
  // With the first row highlighted from the start, confirming at once returns the first table.
  if (list->count() > 0) list->setCurrentRow(0);
  dialog.Run(group);
  // The highlighted table, not the checked ones.
  const QListWidgetItem* current = list->currentItem();
  // An empty list has no current item and gives an empty text, which Import treats as a failure.
  return current ? ToGbk(current->text()) : Text();
}

}  // namespace kv
