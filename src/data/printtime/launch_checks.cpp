#include "data/printtime/launch_checks.h"

#include <memory>

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_count.h"
#include "headers/header_reader.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/print_engine.h"
#include "platform/text.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"

namespace kv {

namespace {

Text Tr(const char* utf8) { return Lang_Translate(Text_Utf8ToGbk(utf8)); }

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, state().appTitle, kMbOk | icon); }

void ResetJob() {
  PrintEngine::ResetJobState();
  PrintData_CloseAll();
}

// The header object shares its data source with another object (checked
// only for a header that is on, comes from an object and is bound).
bool HeaderSourceShared() {
  const PrintSettings& p = state().printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromObject) return false;
  const List<LabelObject>& objects = state().labelObjects;
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.caption != p.pageHeader.objectName) continue;
    return DataBind_IsBound(o) && !DataBind_IsSourceExclusive(p.pageHeader.objectName);
  }
  return false;
}

PrintJobOutcome RunJob(int askPageRange) {
  PrintJobHooks& hooks = PrintJob_Hooks();
  if (askPageRange == 1 && PrintLaunch_Windows().pageRange) {
    PrintLaunch_Windows().pageRange();
    return PrintJobOutcome::kCompleted;
  }
  if (hooks.device && hooks.output) return PrintEngine::Run(nullptr, false);
  std::string printer = Printer_DefaultName();
  if (printer.empty()) printer = kPdfFilePrinterName;
  QtPrintJobDevice device(printer, PrintJob_PdfPathFor(state().labelFilePath.empty() ? std::string("labels.kvz")
                                                                                      : state().labelFilePath));
  LabelOutput output(device);
  hooks.device = &device;
  hooks.output = &output;
  const PrintJobOutcome outcome = PrintEngine::Run(nullptr, false);
  hooks.device = nullptr;
  hooks.output = nullptr;
  return outcome;
}

}  // namespace

PrintLaunchWindows& PrintLaunch_Windows() {
  static PrintLaunchWindows windows;
  return windows;
}

PrintJobOutcome Print_Launch(int mode, int askPageRange) {
  GlobalState& s = state();
  PrintSettings& p = s.printSettings;
  if (HeaderSourceShared()) {
    Say(Tr("页眉图形") + Tr("“") + p.pageHeader.objectName + Tr("”") +
            Tr("连接的数据源不能被其他图形连接，请设置为独享！"),
        kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  const Text unreadableFile = DataSources_CountRecords();

  const bool ordinary = p.printerKind == 0;
  const float labelWidth = ordinary ? p.paperWidth : s.labelPage.width;
  const float labelHeight = ordinary ? p.paperHeight : s.labelPage.height;
  const bool border = p.printBorder;
  const bool cut = p.printCutLines && !border;

  int quantity = p.quantity;
  if (Print_CountVariableObjects(nullptr, false)) {
    quantity = Print_MaxSourceRecordCount();
    if (quantity == -1 && !unreadableFile.empty()) {
      Say(Tr("文件过大或已损坏：") + unreadableFile, kMbIconError);
      return PrintJobOutcome::kRefused;
    }
    if (quantity == -1) {
      Say(Tr("连接的数据源可打印记录数为0，请检查数据源是否连接正常！"), kMbIconWarning);
      return PrintJobOutcome::kRefused;
    }
  }
  // No label to print is refused, whatever the quantity came from.
  if (quantity < 1) {
    Say(Tr("打印数量无效！"), kMbIconError);
    return PrintJobOutcome::kRefused;
  }

  int columns = p.labelPrinterColumns <= 0 ? 1 : p.labelPrinterColumns;
  if (p.labelPrinterColumns >= 1586898 || ordinary) {
    p.labelPrinterColumns = 1;
    columns = 1;
  }
  const float paperWidth = (labelWidth * columns + p.horizontalGap * (columns - 1)) * 10;
  const float paperHeight = labelHeight * 10;
  PrintEngine::SetParams(border, cut, p.orientation, quantity, paperWidth, paperHeight,
                         p.horizontalGap, p.verticalGap, p.topMargin, p.leftMargin,
                         p.startPosition == 0 ? 1 : p.startPosition, p.arrangement, p.mirror,
                         p.horizontalCorrection, p.verticalCorrection, p.horizontalGapCorrection,
                         p.verticalGapCorrection);
  int total = 0;
  const int layout = PrintEngine::ComputeLayout(total);
  if (layout == 0) {
    Say(Tr("纸张页面尺寸小于标签尺寸！"), kMbIconError);
    if (PrintLaunch_Windows().printSettings) PrintLaunch_Windows().printSettings();
    return PrintJobOutcome::kRefused;
  }
  if (layout == -1) {
    Say(Tr("打印数量无效！"), kMbIconError);
    return PrintJobOutcome::kRefused;
  }
  if (layout == -2) {
    Say(Tr("份数字段的合计不是正数，没有可打印的标签！"), kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }

  ResetJob();
  if (PrintLaunch_Windows().mergePageHeader) PrintLaunch_Windows().mergePageHeader();
  PrintData_ResetConnections();
  if (mode == 0) {
    if (PrintLaunch_Windows().preview) PrintLaunch_Windows().preview();
    return PrintJobOutcome::kCompleted;
  }
  PrintJobOutcome outcome = PrintJobOutcome::kRefused;
  if (Printer_Enumerate() == 0) {
    Say(Tr("没有发现安装打印机，无法打印！"), kMbIconError);
  } else {
    outcome = RunJob(askPageRange);
  }
  ResetJob();
  return outcome;
}

void PrintLaunch_Install() {
  PrintJob_Hooks().launch = [] { return Print_Launch(1, 0); };
  PrintLaunch_Windows().mergePageHeader = [] { PageHeader_LoadFromFile(); };
}

}  // namespace kv
