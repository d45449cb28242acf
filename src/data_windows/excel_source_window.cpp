// The Excel data source window: a workbook, its sheet by number, the sheet's
// columns, and a statement over it.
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

// Binds a label to one sheet of a workbook. A file path and a 1-based sheet number go through
// OnRefresh, which has Analyse open the workbook, list the sheet's columns and count its rows, and
// then previews the first column. The analysed_ flag links that work to OnOk: settings are stored
// only after a successful analysis, otherwise the source is unbound. The reader inherited from
// DatabaseWindow serves analysis, preview and statements alike, so the workbook stays open between
// them.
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
    fields_ = AddFieldList("字段名列表框", "excel超级框");
    AddStatementOption("excel_sql单选框", "excel_sql编辑框", "excel按钮");
    StatusBar("excel状态条");
    Finish();
    connect(refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    // Row -1 means that no column is current. The filling_ check stops row changes raised while
    // Analyse refills the list from previewing a column before the sheet's new state is complete.
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0 && !filling_) PreviewColumn();
    });
    // Comes last because it writes to the sheet box and the field list, which must exist by then.
    Restore();
  }

 private:
  bool Analyse(int n) {
    analysedPath_.clear();
    // Reader returns early when the same path is already open, so closing first is what makes a
    // refresh read the file afresh.
    reader_.Close();
    if (!Reader("")) return false;
    const std::vector<Text> sheets = reader_.Tables();
    // With three sheets, 1 to 3 are accepted, while 0 or 4 closes the reader and fails. Sheet 2 is
    // then sheets[1].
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
    // Path and sheet text are remembered together, so that OnOk can tell whether either box has
    // changed since.
    analysedPath_ = reader_.openedPath();
    analysedSheet_ = sheet_->text();
    return true;
  }

  bool OnRefresh() {
    if (SourceText_Trim(ToGbk(fileBox_->text())).empty()) return false;
    SetStatus(Tr("正在分析 Excel 文件 ……"));
    // Lets the status text be painted before the blocking read begins.
    Ui_ProcessEvents();
    // Cleared before the attempt, so a failed refresh leaves OnOk nothing to store.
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
    // Called directly because Qt emits no currentRowChanged when row 0 is already the current one.
    PreviewColumn();
    return true;
  }

  void PreviewColumn() {
    if (!Reader("")) {
      preview_->clear();
      SetStatus(Tr("打开文件") + Tr("“") + BoxPath().typed + Tr("”") + Tr("失败！"));
      return;
    }
    // A negative count is treated as zero rows.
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
    // The all-rows option is chosen only once the new file has been analysed; after a failure the
    // options stay as they were.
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
    // Must follow OnRefresh, whose preview sets rowCount_ to the sheet's present size. The stored
    // count replaces it, while rowLimit_ takes the present size.
    rowCount_ = d->recordCount;
    rowLimit_ = int(std::max(0LL, reader_.Count(sheetName_)));
    ShowCount(rowCount_);
    // Stored positions count from 1 and list rows from 0, so position 3 ticks row 2.
    for (std::int32_t k : e.fieldPositions) Tick(fields_, k - 1);
    RestoreRange(e.rangeOrStatement);
  }

  void OnOk() override {
    const SourcePath p = BoxPath();
    // A workbook or sheet changed since the analysis is analysed again.
    if (analysed_ && p.present && (p.resolved != analysedPath_ || sheet_->text() != analysedSheet_)) OnRefresh();
    // Also reached when the repeated analysis above has just failed, since OnRefresh then leaves
    // analysed_ false.
    if (!analysed_ || !p.present) return Unbind();
    analysed_ = false;
    DataSourceSettings& w = Working();
    ExcelSourceSettings& e = w.excel;
    e.filePath = p.typed;
    e.sheetNumber = ToGbk(sheet_->text());
    e.sheetName = sheetName_;
    List<Text> all;
    // The final 1 matches the 1-based positions that Restore reads back.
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
  // Holds the resolved path, not the typed one, and is empty after a failed analysis.
  Text analysedPath_;
  QString analysedSheet_;
};

}  // namespace

SourceWindow* ExcelSourceWindow_Make(LabelDocument& doc, QWidget* parent) { return new ExcelSourceWindow(doc, parent); }

}  // namespace kv::source_ui
