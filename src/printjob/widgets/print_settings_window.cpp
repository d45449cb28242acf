/*
 * Runs the modal window that edits a label's print settings and then starts what the user asked
 * for. OnCreated copies the stored settings into the controls, the handlers adjust dependent
 * controls and mostly end in Refit, and Print, Preview and OK store the controls before the engine
 * lays the job out. Nothing prints while the window exists: it records the next step, and
 * PrintSettingsWindow_Show acts on it after the window is destroyed. The handlers share the
 * label's settings, the copies total kept on the run, and updatingControls, which marks text
 * written by the program instead of typed.
 */
#include "printjob/widgets/print_settings_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "model/data_links.h"
#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/print_data.h"
#include "output/label_engine.h"
#include "qt_ui/work_wait.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "printjob/page_layout_picture.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/page_decoration_windows.h"
#include "printjob/widgets/preview_window.h"
#include "printjob/widgets/print_job_windows.h"
#include "qt_ui/help_pages.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// Slack for comparing typed numbers with zero: 0.0000001 or less counts as nothing entered.
constexpr double kTolerance = 1e-7;

Text TrGbk(const char* utf8) { return Lang_Translate(Text_Utf8ToGbk(utf8)); }

void Say(const char* utf8, std::int32_t icon) {
  Ui_MessageBox(TrGbk(utf8), kMbOk | icon);
}

// Objects that take their content from a data source, leaving out the
// page-header objects merged from another label and the header object.
bool TakesBoundData(LabelDocument& doc) {
  // Copies taken from a field need the data source even when no object on the label is bound.
  if (doc.printSettings.copies.fromField == 1) return true;
  const int merged = doc.mergedHeader.firstObject;
  const PrintSettings& p = doc.printSettings;
  for (int i = 1; i <= doc.labelObjects.Count(); ++i) {
    // Merged objects sit at the end of the list. With firstObject 8 among 10 objects, 1 to 7 are
    // examined; 0 means nothing was merged.
    if (merged > 0 && i >= merged) break;
    const LabelObject& o = *doc.labelObjects.At(i);
    if (p.pageHeaderOn == 1 && p.pageHeader.source == kHeaderFromObject && o.caption == p.pageHeader.objectName)
      continue;
    if (DataBind_IsBound(o)) return true;
  }
  return false;
}

// The data source object (kind 9) with a caption; 0 when there is none.
int FindSource(LabelDocument& doc, const Text& caption) { return DataSource_Named(doc, caption, SourceMatch::kFirst); }

}  // namespace

int PrintSettingsWindow::SumCopiesField() const {
  // Without a callback the result is -2, which OnCreated treats like -1 as no total and
  // ChooseCopiesField rejects as less than 1.
  return job_.data.sumCopiesField ? job_.data.sumCopiesField() : -2;
}

int PrintSettingsWindow::CountRecords() const {
  // Without a callback the count is 0, which ShowRecordCount treats like an unbound label: the
  // quantity stays editable.
  return job_.data.countRecords ? job_.data.countRecords() : 0;
}


// ---- Building

PrintSettingsWindow::PrintSettingsWindow(PrintRun& run, LabelDocument& doc, const PrintJob& job, QWidget* owner,
                                         bool overPreview)
    : QDialog(owner), WidgetLayoutForm(this, "画板1"), run_(run), job_(job), overPreview_(overPreview), doc_(doc) {
  setObjectName(QStringLiteral("打印设置"));
  setWindowTitle(Ui("打印设置"));
  setModal(true);
  BuildControls();
  Connect();
  run_.settingsWindowOpen = true;
}

// Covers the window that OnCreated refused, which is destroyed without done having run.
PrintSettingsWindow::~PrintSettingsWindow() { run_.settingsWindowOpen = false; }

void PrintSettingsWindow::done(int result) {
  // Once closed, the copies total is the field sum again, not this window's.
  run_.settingsWindowOpen = false;
  QDialog::done(result);
}

// ---- LayoutForm over the widgets

void PrintSettingsWindow::ProcessEvents() { Ui_ProcessEvents(); }

// ---- Opening

bool PrintSettingsWindow::OnCreated() {
  SetVisible("打印", doc_.labelOpen && !overPreview_);
  SetVisible("预览", doc_.labelOpen && !overPreview_);
  // This must come first: it fills the quantity box, which a field sum then overwrites. It also
  // leaves updatingControls false, so the flag is raised again below for the copies controls.
  if (!LoadControls()) return false;

  PrintSettings& p = doc_.printSettings;
  updatingControls = true;
  if (p.copies.fromField == 1) {
    SetChecked("字段数量单选框", true);
    SetEnabled("单条复制编辑框", false);
    SetEnabled("数据库外形框", true);
    const int sum = SumCopiesField();
    // Both negative codes mean that the field gives no total, and control falls through to the
    // copies-per-record setup below.
    if (sum != -1 && sum != -2) {
      run_.settingsWindowTotal = sum;
      SetText("标签数量编辑框", Layout_Whole(sum));
      FillCopiesSources();
      updatingControls = false;
      // The fit reads the controls, so it waits until they are all filled and the flag is down.
      Refit();
      return true;
    }
    // The field gives no copies: the window falls back to one copy per
    // record, and so does the record, so what is shown is what prints.
    p.copies.fromField = 0;
    if (p.copies.copiesPerRecord < 1) p.copies.copiesPerRecord = 1;
  }
  SetEnabled("数据库外形框", false);
  SetChecked("单条复制单选框", true);
  SetEnabled("单条复制编辑框", true);
  SetText("单条复制编辑框", Layout_Whole(p.copies.copiesPerRecord));
  // The total is read back from the box LoadControls filled: 25 printable records, or a stored
  // quantity of 25, give a total of 25.
  run_.settingsWindowTotal = Layout_Integer(*this, "标签数量编辑框");
  FillCopiesSources();
  updatingControls = false;
  Refit();
  return true;
}

// Step 7 of the loading, shared with the single-copy button: the printable
// record count of the bound sources in the quantity box. False when a
// source has no printable record (the message was shown).
bool PrintSettingsWindow::ShowRecordCount(bool storeQuantity) {
  // Stays 0 for an unbound label, which leads to the editable quantity at the end.
  int records = 0;
  if (TakesBoundData(doc_)) {
    // The count may wait on a data source: the wait can be seen and
    // stopped, and a failed count says what a print would.
    Text refusal;
    std::int32_t icon = kMbIconWarning;
    bool stopped = false;
    {
      // The window is not visible yet when OnCreated gets here, so the wait is shown over its
      // parent. The scope closes before any message box opens.
      WorkWaitScope wait(isVisible() ? static_cast<QWidget*>(this) : parentWidget());
      records = job_.data.countRecordsWhy ? job_.data.countRecordsWhy(refusal, icon, stopped) : CountRecords();
    }
    // The user stopped the wait, so there is nothing to explain and no message is shown.
    if (stopped) return false;
    // The plain count has no way to give a reason; -1 is its only sign of failure, so the text is
    // supplied here.
    if (!job_.data.countRecordsWhy && records == -1) refusal = TrGbk("连接的数据源可打印记录数为0，请检查数据源是否连接正常！");
    if (!refusal.empty()) {
      Ui_MessageBox(refusal, kMbOk | icon);
      return false;
    }
  }
  // With bound data the records decide the quantity, so the box is locked. OnSingleCopy stores the
  // count at once, while LoadControls only shows it.
  if (records > 0) {
    SetText("标签数量编辑框", Layout_Whole(records));
    SetEnabled("标签数量编辑框", false);
    if (storeQuantity) doc_.printSettings.quantity = records;
  } else {
    SetText("标签数量编辑框", Layout_Whole(doc_.printSettings.quantity));
    SetEnabled("标签数量编辑框", true);
  }
  return true;
}

bool PrintSettingsWindow::LoadControls() {
  PrintSettings& p = doc_.printSettings;
  // Setting a control can fire its change signal. The flag lets handlers tell these writes from
  // typing, and both ways out of this method must lower it.
  updatingControls = true;
  SetChecked("打印边框选择框", p.printBorder);
  // Any kind other than 0 is a label printer here: it has no cut marks, starts at position 1 and
  // prints a single row, so those controls are fixed and disabled.
  if (p.printerKind != 0) {
    SetEnabled("纸张方向外形框", false);
    OrientationCaption(false);
    SetChecked("纵向单选框", true);
    SetChecked("标签打印机单选框", true);
    for (const char* cut : {"打印裁切选择框", "打印裁切点选择框"}) {
      SetEnabled(cut, false);
      SetChecked(cut, false);
    }
    SetText("打印起始位置编辑框", "1");
    SetEnabled("打印起始位置编辑框", false);
    SetEnabled("水平排列单选框", false);
    SetEnabled("垂直排列单选框", false);
    SetEnabled("自动计算选择框", false);
  } else {
    SetEnabled("纸张方向外形框", true);
    OrientationCaption(true);
    SetChecked("普通打印机单选框", true);
    // A border and cut marks exclude each other. With the border on, a stored printCutLines is
    // shown unchecked and its box is disabled.
    const bool border = IsChecked("打印边框选择框");
    SetEnabled("打印裁切选择框", !border);
    SetEnabled("打印裁切点选择框", !border);
    SetChecked("打印裁切选择框", !border && p.printCutLines);
    SetChecked("打印裁切点选择框", !border && p.printCutPoints);
    SetText("打印起始位置编辑框", Layout_Whole(p.startPosition));
    SetEnabled("打印起始位置编辑框", true);
    SetEnabled("水平排列单选框", true);
    SetEnabled("垂直排列单选框", true);
  }

  // A design resolution of 0 means none was chosen, and the start-up resolution is selected
  // instead.
  const int dpi = p.designResolution != 0 ? p.designResolution : Printer_StartUpResolution();
  Select("打印机分辨率组合框", PrintRes_ComboIndex(dpi));
  SetChecked(p.pixelDriver ? "像素驱动单选框" : "标准驱动单选框", true);
  SetEnabled("打印机分辨率组合框", p.pixelDriver);

  Select("纸张组合框", p.paperIndex);
  SetText("纸张宽度编辑框", Layout_TwoDecimals(p.paperWidth));
  SetText("纸张高度编辑框", Layout_TwoDecimals(p.paperHeight));
  // The last entry of the paper list is the custom size, the only one whose width and height can
  // be typed. In a list of 12 entries that is index 11.
  const bool custom = Selection("纸张组合框") == ItemCount("纸张组合框") - 1;
  SetEnabled("纸张宽度编辑框", custom);
  SetEnabled("纸张高度编辑框", custom);

  SetText("水平间距编辑框", Layout_TwoDecimals(p.horizontalGap));
  SetText("垂直间距编辑框", Layout_TwoDecimals(p.verticalGap));
  SetText("顶边位置编辑框", Layout_TwoDecimals(p.topMargin));
  SetText("左边位置编辑框", Layout_TwoDecimals(p.leftMargin));

  if (p.orientation == 0) SetChecked("纵向单选框", true);
  if (p.orientation == 1) SetChecked("横向单选框", true);
  if (p.arrangement == 0) SetChecked("水平排列单选框", true);
  if (p.arrangement == 1) SetChecked("垂直排列单选框", true);

  // May show a message and refuse; the flag has to be lowered here as well, since the normal end
  // is not reached.
  if (!ShowRecordCount(false)) {
    updatingControls = false;
    return false;
  }

  SetChecked("打印镜像选择框", p.mirror);
  SetChecked("自动计算选择框", p.autoRowsColumns != 0);
  if (p.autoRowsColumns != 0) {
    SetEnabled("打印列数", false);
    SetEnabled("打印行数", false);
  }
  if (p.printerKind != 0) {
    SetText("打印列数", Layout_Whole(p.labelPrinterColumns));
    SetEnabled("打印行数", false);
    SetText("打印行数", "1");
  } else {
    SetText("打印列数", Layout_Whole(p.columns));
    SetText("打印行数", Layout_Whole(p.rows));
  }
  if (p.labelPrinterColumns == 0 || p.labelPrinterColumns >= kLabelFileTrailer) {
    p.labelPrinterColumns = 1;
    SetText("打印列数", "1");
  }

  SetChecked("打印页码", p.pageNumbersOn == 1);
  SetChecked("打印页眉", p.pageHeaderOn == 1);
  SetEnabled("页码设置按钮", p.pageNumbersOn == 1);
  SetEnabled("页眉设置按钮", p.pageHeaderOn == 1);

  SetText("水平校正编辑框", Layout_TwoDecimals(p.horizontalCorrection));
  SetText("垂直校正编辑框", Layout_TwoDecimals(p.verticalCorrection));
  SetText("水平间距校正编辑框", Layout_TwoDecimals(p.horizontalGapCorrection));
  SetText("垂直间距校正编辑框", Layout_TwoDecimals(p.verticalGapCorrection));
  // Reads the mirror box, so it has to follow the line that sets it.
  SetMarginCaption();
  updatingControls = false;
  return true;
}

// Lists the label's data sources by caption. The fields are filled in only when the copies already
// come from a field; otherwise they wait for OnSourceChosen. A stored name that is no longer
// listed gives index -1, so the combo shows no choice instead of a wrong one.
void PrintSettingsWindow::FillCopiesSources() {
  QComboBox* sources = Combo("数据源组合框");
  QComboBox* fields = Combo("字段组合框");
  sources->clear();
  sources->setEnabled(true);
  for (int i = 1; i <= doc_.labelObjects.Count(); ++i) {
    const LabelObject& o = *doc_.labelObjects.At(i);
    if (o.body.kind == kKindDataSource) sources->addItem(FromGbk(o.caption));
  }
  const CopiesSettings& copies = doc_.printSettings.copies;
  if (copies.fromField != 1) return;
  sources->setCurrentIndex(sources->findText(FromGbk(copies.sourceName)));
  // Cleared after the source is selected, so that anything listed up to then is not repeated by
  // the loop below.
  fields->clear();
  fields->setEnabled(true);
  if (const int source = FindSource(doc_, copies.sourceName)) {
    const List<Text>& names = doc_.labelObjects.At(source)->body.dataSource().fieldNames;
    for (int i = 1; i <= names.Count(); ++i) fields->addItem(FromGbk(*names.At(i)));
  }
  fields->setCurrentIndex(fields->findText(FromGbk(copies.fieldName)));
}

void PrintSettingsWindow::OnSourceChosen() {
  QComboBox* fields = Combo("字段组合框");
  fields->clear();
  fields->setEnabled(true);
  const int source = FindSource(doc_, ToGbk(Combo("数据源组合框")->currentText()));
  // A caption that matches no source leaves the field list empty, and ChooseCopiesField then does
  // nothing.
  if (source == 0) return;
  const List<Text>& names = doc_.labelObjects.At(source)->body.dataSource().fieldNames;
  for (int i = 1; i <= names.Count(); ++i) fields->addItem(FromGbk(*names.At(i)));
}

void PrintSettingsWindow::ChooseCopiesField() {
  QComboBox* fields = Combo("字段组合框");
  // With no field selected there is nothing to store, and the settings stay as they were.
  if (fields->count() == 0 || fields->currentIndex() < 0) return;
  const Text caption = ToGbk(Combo("数据源组合框")->currentText());
  const int source = FindSource(doc_, caption);
  if (source == 0) {
    Say("数据源丢失，请检查！", kMbIconError);
    return;
  }
  CopiesSettings& copies = doc_.printSettings.copies;
  // The choice is stored before it is checked, because the sum callback takes no arguments and
  // cannot be handed the names. A bad sum clears both names again.
  copies.sourceName = caption;
  copies.fieldName = ToGbk(fields->currentText());
  const int position = fields->currentIndex();
  const DataSourceSettings& d = doc_.labelObjects.At(source)->body.dataSource();
  // A text source numbers its fields as listed, so the third entry, index 2, becomes field 3.
  // Other sources go through their position list, whose entries count from 1; a missing list or
  // entry gives 0.
  if (d.kind == kSourceText) {
    copies.fieldIndex = position + 1;
  } else {
    const List<std::int32_t>* positions = DataSource_FieldPositions(d);
    const std::int32_t* entry = positions ? positions->At(position + 1) : nullptr;
    copies.fieldIndex = entry ? *entry : 0;
  }
  const int sum = SumCopiesField();
  // Catches a sum of zero as well as the negative codes of SumCopiesField.
  if (sum < 1) {
    Say("所选字段的数量总和小于0或溢出！请确认字段类型是否为数值型！", kMbIconError);
    copies.sourceName.clear();
    copies.fieldName.clear();
    return;
  }
  // Switched on only once the sum is known to be good, so a refused field does not turn field
  // copies on.
  copies.fromField = 1;
  run_.settingsWindowTotal = sum;
  SetEnabled("标签数量编辑框", false);
  updatingControls = true;
  SetText("标签数量编辑框", Layout_Whole(sum));
  updatingControls = false;
  Refit();
}

void PrintSettingsWindow::OnSingleCopy() {
  SetEnabled("单条复制编辑框", true);
  SetEnabled("数据库外形框", false);
  CopiesSettings& copies = doc_.printSettings.copies;
  copies.fromField = 0;
  const int perRecord = Layout_Integer(*this, "单条复制编辑框");
  // At least one copy per record is stored, so a typed 0 becomes 1.
  copies.copiesPerRecord = perRecord < 1 ? 1 : perRecord;
  updatingControls = true;
  // The field total still stands in the quantity box, so it is replaced by the record count or the
  // stored quantity before the run's total is read from it.
  const bool shown = ShowRecordCount(true);
  updatingControls = false;
  if (!shown) return;
  run_.settingsWindowTotal = Layout_Integer(*this, "标签数量编辑框");
  Refit();
  // Deselects without removing the sources, which stay listed for a later choice.
  Combo("数据源组合框")->setCurrentIndex(-1);
  Combo("字段组合框")->setCurrentIndex(-1);
}

// Only opens the source and field boxes. The copies setting itself changes when ChooseCopiesField
// accepts a field.
void PrintSettingsWindow::OnFieldCopies() {
  SetEnabled("单条复制编辑框", false);
  SetEnabled("数据库外形框", true);
}

// ---- The other controls

void PrintSettingsWindow::OnSmallNumber(const char* name, bool guarded) {
  if (guarded && updatingControls) return;
  // Zero and negative entries are replaced by 1, while 0.5 is left alone. Guarded boxes skip this
  // during program writes, which would otherwise refit once for each box.
  if (Number_ReadTyped(GetText(name)) <= kTolerance) SetText(name, "1");
  Refit();
}

void PrintSettingsWindow::OnTwoDecimals(const char* name) { ShowTwoDecimals(name, 0); }

// The step is added to the typed number, so 5.00 with a step of -1 becomes 4.00. The write itself
// is marked as the program's, so a refit has to be asked for here.
void PrintSettingsWindow::OnSpin(const char* name, int step, bool refit) {
  ShowTwoDecimals(name, step);
  if (refit) Refit();
}

void PrintSettingsWindow::OnStartSpin(int step) {
  const long long maximum = SpinMaximum("打印起始位置编辑框", 2147483647);
  // Computed in 64 bits, because one step above 2147483647 would overflow an int before the limit
  // is applied.
  long long value = (long long)Layout_Integer(*this, "打印起始位置编辑框") + step;
  if (value > maximum) value = maximum;
  // Applied after the upper limit, so even a maximum of 0 gives position 1.
  if (value < 1) value = 1;
  SetText("打印起始位置编辑框", Layout_Whole(value));  // its text handler refits
}

void PrintSettingsWindow::SetMarginCaption() {
  SetText("透明标签9", TrGbk(IsChecked("打印镜像选择框") ? "右边留空:" : "左边留空:"));
}

void PrintSettingsWindow::OnMirror() {
  SetMarginCaption();
  Refit();
}

void PrintSettingsWindow::OnBorder() {
  const bool labelPrinter = IsChecked("标签打印机单选框");
  // Cut marks need an ordinary printer and no border. Turning the border on unchecks them; turning
  // it off only makes them available again, still unchecked.
  const bool enable = !labelPrinter && !IsChecked("打印边框选择框");
  for (const char* cut : {"打印裁切选择框", "打印裁切点选择框"}) {
    SetEnabled(cut, enable);
    if (!enable) SetChecked(cut, false);
  }
}

// Label printers keep their column count in a field of its own, so showing one kind does not
// overwrite the other's numbers. A label printer has one row, and its row box is disabled here
// even if OnAuto has just enabled it.
void PrintSettingsWindow::ShowRowsColumnsByKind() {
  const PrintSettings& p = doc_.printSettings;
  updatingControls = true;
  if (p.printerKind == 1) {
    SetText("打印列数", Layout_Whole(p.labelPrinterColumns));
    SetText("打印行数", "1");
    SetEnabled("打印行数", false);
  } else {
    SetText("打印列数", Layout_Whole(p.columns));
    SetText("打印行数", Layout_Whole(p.rows));
  }
  updatingControls = false;
}

void PrintSettingsWindow::OnAuto() {
  PrintSettings& p = doc_.printSettings;
  if (IsChecked("自动计算选择框")) {
    SetEnabled("打印行数", false);
    SetEnabled("打印列数", false);
    p.autoRowsColumns = 1;
    // Refit runs before the boxes are rewritten, so that they show the rows and columns as they
    // stand after the fit. Going back to manual needs no refit, since the numbers stay.
    Refit();
  } else {
    SetEnabled("打印行数", true);
    SetEnabled("打印列数", true);
    p.autoRowsColumns = 0;
  }
  ShowRowsColumnsByKind();
}

void PrintSettingsWindow::OnPaperChosen(int index) {
  // The custom entry only opens the width and height boxes. The size has not changed yet, so there
  // is nothing to refit.
  if (ShowPaperChoice(index)) Refit();
}

void PrintSettingsWindow::OrientationCaption(bool enabled) { ShowOrientationCaption(enabled); }

void PrintSettingsWindow::OnLabelPrinter() {
  SetEnabled("纸张方向外形框", false);
  OrientationCaption(false);
  SetChecked("纵向单选框", true);
  SetChecked("标准驱动单选框", true);
  SetEnabled("打印机分辨率组合框", false);
  for (const char* box : {"垂直间距编辑框", "顶边位置编辑框", "左边位置编辑框"}) SetText(box, "0.00");
  SetEnabled("水平排列单选框", false);
  SetEnabled("垂直排列单选框", false);
  SetChecked("自动计算选择框", false);
  SetEnabled("自动计算选择框", false);
  // The auto box was unchecked above, so this takes the manual branch and stores autoRowsColumns
  // as 0.
  OnAuto();
  SetText("打印起始位置编辑框", "1");
  SetEnabled("打印起始位置编辑框", false);
  for (const char* cut : {"打印裁切选择框", "打印裁切点选择框"}) {
    SetEnabled(cut, false);
    SetChecked(cut, false);
  }
  Refit();
}

void PrintSettingsWindow::OnOrdinaryPrinter() {
  SetEnabled("纸张方向外形框", true);
  OrientationCaption(true);
  SetChecked("标准驱动单选框", true);
  SetEnabled("打印机分辨率组合框", false);
  SetEnabled("打印起始位置编辑框", true);
  // The margins are written under the flag, so that guarded handlers stay quiet and one refit at
  // the end covers the whole change.
  updatingControls = true;
  SetText("顶边位置编辑框", "4.00");
  SetText("左边位置编辑框", "5.00");
  Layout_ShowA4AutoFit(*this);
  // The border still rules out cut marks, so their boxes open only without it.
  if (!IsChecked("打印边框选择框")) {
    SetEnabled("打印裁切选择框", true);
    SetEnabled("打印裁切点选择框", true);
  }
  updatingControls = false;
  Refit();
}

void PrintSettingsWindow::OnPageHeader() {
  const bool on = IsChecked("打印页眉");
  SetEnabled("页眉设置按钮", on);
  doc_.printSettings.pageHeaderOn = on ? 1 : 0;
}

void PrintSettingsWindow::OnPageNumbers() {
  const bool on = IsChecked("打印页码");
  SetEnabled("页码设置按钮", on);
  PrintSettings& p = doc_.printSettings;
  p.pageNumbersOn = on ? 1 : 0;
  // Turning page numbers off keeps their details, so turning them on again brings back the same
  // alignment, start and margin.
  if (!on) return;
  // A label that never had page numbers gets a centred number from 1.
  if (p.pageNumbers.alignment <= 0) p.pageNumbers.alignment = 1;
  if (p.pageNumbers.startNumber <= 0) p.pageNumbers.startNumber = 1;
  if (p.pageNumbers.edgeMargin <= kTolerance) p.pageNumbers.edgeMargin = 5.0f;
}

// ---- Print, Preview and OK

// Stores the controls, applies the driver and hands the engine its
// parameters (the quantity box holds the records of a bound label).
static void StoreForJob(PrintRun& run, LabelDocument& doc, LayoutForm& form) {
  // The order matters: the controls go into the settings first, and the driver and the engine then
  // work from the stored values.
  PageLayout_ReadFields(doc, form);
  PrintRes_ApplyPrinter(doc, 1);
  PrintEngine::SetParamsFromSettings(run, doc, doc.printSettings.quantity);
}

// The run's layout, or 0 after the message of its refusal.
static int LayOutOrSay(PrintRun& run, LabelDocument& doc, const PrintJobData& data) {
  int total = 0;
  // Zero or less is a refusal code that selects the message. Callers get a plain 0 and need no
  // knowledge of the codes.
  const int pages = PrintEngine::ComputeLayout(run, doc, total, data);
  if (pages <= 0) {
    PrintJob_SayRefusal(pages);
    return 0;
  }
  return pages;
}

void PrintSettingsWindow::StartPrint(int mode) {
  StoreForJob(run_, doc_, *this);
  // The window stays open after a refusal, so the user can correct the settings.
  if (LayOutOrSay(run_, doc_, job_.data) == 0) return;
  PrintJob_Ready(run_, doc_, job_.data);
  // Preview leaves before the printer check, so it works on a computer with no printer installed.
  if (mode == 0) {
    next_ = Next::kPreview;
    accept();
    return;
  }
  if (Printer_Enumerate() < 1) {
    Say("没有发现安装打印机，无法打印！", kMbIconError);
    // The job was already made ready above, so it is reset before the window carries on.
    PrintJob_ResetJob(run_, doc_, job_.data);
    return;
  }
  next_ = Next::kPrint;
  accept();
}

void PrintSettingsWindow::OnOk() {
  // Lets pending events run their handlers before the controls are stored.
  ProcessEvents();
  StoreForJob(run_, doc_, *this);
  // Opened from the label, OK only stores. The next step stays kNothing, so
  // PrintSettingsWindow_Show starts nothing.
  if (!overPreview_) {
    accept();
    return;
  }
  PrintJob_Ready(run_, doc_, job_.data);
  // The window still counts as open here: its copies total stands. A
  // layout the engine refuses keeps the window open.
  if (LayOutOrSay(run_, doc_, job_.data) == 0) return;
  accept();
}

// ---- Showing and running

PrintJobOutcome PrintSettingsWindow_RunJob(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job) {
  // Lives on this stack frame, so the run may point to it only during the call. The earlier
  // pointer is put back before returning.
  QtPrintJobWindows windows(owner);
  PrintJobWindows* const savedWindows = run.windows;
  run.windows = &windows;
  const PrintJobOutcome outcome =
      PrintJob_RunOnDefaultPrinter(run, doc, [&] { return PrintEngine::Run(run, doc, job, nullptr, false); });
  run.windows = savedWindows;
  return outcome;
}

int PrintSettingsWindow_Show(PrintRun& run, LabelDocument& doc, QWidget* owner, const PrintJob& job, bool overPreview) {
  PrintSettingsWindow::Next next = PrintSettingsWindow::Next::kNothing;
  int result = QDialog::Rejected;
  {
    // The inner scope destroys the window before a preview or job starts, which also clears
    // settingsWindowOpen. The result and the next step are copied out first because they must
    // outlive it.
    PrintSettingsWindow window(run, doc, job, owner, overPreview);
    if (!window.OnCreated()) return QDialog::Rejected;
    result = window.exec();
    next = window.NextStep();
  }
  if (next == PrintSettingsWindow::Next::kPreview) {
    PrintPreview_Open(run, doc, owner, job);
  } else if (next == PrintSettingsWindow::Next::kPrint) {
    PrintSettingsWindow_RunJob(run, doc, owner, job);
    // The reset follows the job whatever its outcome, since the outcome is not examined here.
    PrintJob_ResetJob(run, doc, job.data);
  }
  return result;
}

}  // namespace kv
