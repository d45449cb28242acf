#include "printjob/print_launch.h"

#include "barcode/encode/linear_encode.h"
#include "headers/header_reader.h"
#include "model/app_services.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/label_engine.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "printjob/print_input.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "storage/label_store.h"

namespace kv {

namespace {

void Say(const char* utf8, std::int32_t icon, const std::string& detail = std::string()) {
  Text text = Lang_Translate(Text_Utf8ToGbk(utf8));
  if (!detail.empty()) text += Text_Utf8ToGbk(detail);
  Ui_MessageBox(text, kMbOk | icon);
}

// Printing from the designer: the page range window or the job itself, on
// the default printer through the print dialog unless a printer is installed.
PrintJobOutcome RunOnPrinter(PrintRun& run, LabelDocument& doc, const PrintJob& job, PrintMode mode) {
  return PrintJob_RunOnDefaultPrinter(run, doc, [&run, &job, mode, &doc] {
    if (mode == PrintMode::kPrintChoosing && PrintLaunch_Windows().pageRange) {
      PrintLaunch_Windows().pageRange(run, job);
      return PrintJobOutcome::kCompleted;
    }
    return PrintEngine::Run(run, doc, job, nullptr, false);
  });
}

}  // namespace

PrintLaunchWindows& PrintLaunch_Windows() { return HookTable<PrintLaunchWindows>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintLaunchWindowsListed = (PrintLaunch_Windows(), true);

PrintJobOutcome Print_Launch(PrintRun& run, LabelDocument& doc, const PrintJob& job, PrintMode mode) {
  const PrintJobData& data = job.data;
  if (const Text refusal = data.sourcesRefusal ? data.sourcesRefusal() : Text(); !refusal.empty()) {
    Ui_MessageBox(refusal, kMbOk | kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  // The sources are counted into the job's connection table, which the
  // print then reads. Whatever ends the launch before the job closes them.
  if (data.resetConnections) data.resetConnections(false);
  struct CloseUnlessKept {
    const PrintJobData& data;
    bool kept = false;
    ~CloseUnlessKept() {
      if (!kept && data.closeAll) data.closeAll();
    }
  } opened{data};
  Text refusal;
  std::int32_t icon = 0;
  bool stopped = false;
  const int records = data.countRecordsForJob ? data.countRecordsForJob(refusal, icon, stopped) : 0;
  if (stopped) return PrintJobOutcome::kStopped;
  if (!refusal.empty()) {
    Ui_MessageBox(refusal, kMbOk | icon);
    return PrintJobOutcome::kRefused;
  }
  const int layout = PrintEngine::Prepare(run, doc, records, data);
  if (layout <= 0) {
    if (layout == 0 && PrintLaunch_Windows().printSettings) PrintLaunch_Windows().printSettings(run, job);
    return PrintJobOutcome::kRefused;
  }
  PageHeader_LoadFromFile(doc);
  if (data.resetConnections) data.resetConnections(true);
  if (mode == PrintMode::kPreview) {
    // The preview reads on after the launch returns.
    opened.kept = true;
    if (PrintLaunch_Windows().preview) PrintLaunch_Windows().preview(run, job);
    return PrintJobOutcome::kCompleted;
  }
  PrintJobOutcome outcome = PrintJobOutcome::kRefused;
  if (Printer_Enumerate() == 0) {
    Say("没有发现安装打印机，无法打印！", kMbIconError);
  } else {
    outcome = RunOnPrinter(run, doc, job, mode);
  }
  opened.kept = true;
  PrintJob_ResetJob(run, doc, data);
  return outcome;
}

void PrintJob_SayUndrawn(const UndrawnBarcodes& undrawn, const std::string& labelPath) {
  for (const UndrawnBarcodes::Entry& e : undrawn.first) {
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("条码无法绘制：标签“")) + Text_Utf8ToGbk(PrintJob_TitleFor(labelPath)) +
                      Lang_Translate(Text_Utf8ToGbk("”第")) + std::to_string(e.record) +
                      Lang_Translate(Text_Utf8ToGbk("条记录的图形“")) + e.caption + Text_Utf8ToGbk("”") +
                      (e.tooLong ? Lang_Translate(Text_Utf8ToGbk("：数据过长（超过")) + std::to_string(kMaxLinearBarcodeBytes) +
                                       Lang_Translate(Text_Utf8ToGbk("个字节），无法编码"))
                                 : Text()),
                  kMbOk | kMbIconError);
  }
  if (undrawn.count > static_cast<long long>(undrawn.first.size())) {
    Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("另有")) + std::to_string(undrawn.count - undrawn.first.size()) +
                      Lang_Translate(Text_Utf8ToGbk("个条码无法绘制。")), kMbOk | kMbIconError);
  }
}

int PrintJob_Silent(LabelDocument& doc, const std::string& labelPath) {
  std::string path = labelPath;
  std::int32_t protectedFlag = 0;
  LabelStore store;
  if (!store.Load(doc, path, protectedFlag, 0)) return kSilentLoadFailed;
  doc.labelOpen = true;
  doc.labelFilePath = path;
  LabelStore_AfterOpen(doc, path);
  PrintRes_ApplyPrinter(doc, 3);

  // The run owns the label it prints until it ends, and prints it on the
  // default printer without windows.
  PrintRun run;
  // Nobody can type values during a silent run.
  if (PrintInput_CollectObjects(run, doc)) {
    Say("标签中有打印时输入的内容，静默打印无法输入，标签没有打印。", kMbIconWarning);
    return kSilentRefused;
  }

  Text failure;
  const std::unique_ptr<QtPrintJobDevice> device = PrintJob_DefaultDevice(doc, path, false, &failure);
  if (!device) {
    Ui_MessageBox(failure, kMbOk | kMbIconError);
    return kSilentNotPrinted;
  }
  LabelOutput output(doc, *device);
  run.device = device.get();
  run.output = &output;
  const JobLabel label = JobLabel_Of(doc.labelObjects, doc.labelPage, doc.printSettings, path);
  const auto& jobData = PrintJob_Hooks().jobData;
  const PrintJobOutcome outcome =
      jobData ? Print_Launch(run, doc, PrintJob{label, jobData(doc)}, PrintMode::kPrint) : PrintJobOutcome::kRefused;
  const std::string pdfPath = PrintJob_PdfPathFor(path);
  // A PDF file of an earlier run beside the label is not this run's.
  if (device->DeviceName() == kPdfFilePrinterName && device->Drawn() && !device->Failed() && File_Exists(pdfPath))
    Say("没有找到打印机，标签打印到 PDF 文件：", kMbIconInformation, pdfPath);
  if (device->Failed()) Ui_MessageBox(device->FailureMessage(), kMbOk | kMbIconError);
  if (outcome == PrintJobOutcome::kStopped) Say("打印被中止，标签没有全部打印。", kMbIconWarning);
  const UndrawnBarcodes& undrawn = output.Undrawn();
  PrintJob_SayUndrawn(undrawn, path);
  switch (outcome) {
    case PrintJobOutcome::kCompleted:
      return device->Failed() || undrawn.count > 0 ? kSilentNotPrinted : kSilentPrinted;
    case PrintJobOutcome::kRefused:
    case PrintJobOutcome::kNotStarted: return kSilentRefused;
    // A job its data refused before its first label printed nothing; a
    // stopped one stopped.
    case PrintJobOutcome::kAborted:
      return device->Drawn() || StopRequest_Pending() ? kSilentNotPrinted : kSilentRefused;
    default: return kSilentNotPrinted;
  }
}

}  // namespace kv
