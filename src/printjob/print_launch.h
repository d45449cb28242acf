// The print launch, which print, preview and "-Print" run: it asks the
// job's data reader whether the label's sources can take part and how many
// records they give, lays the job out on its run, then previews or prints;
// and the silent "-Print FILE" run built on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "printjob/job_engine.h"
#include "printjob/pdf_path.h"
#include "model/label_document.h"
#include "platform/hook_tables.h"

namespace kv {

// What a launch does with its job.
enum class PrintMode {
  kPreview,        // 打印预览
  kPrintChoosing,  // 打印 from the menu: the page range window chooses the pages
  kPrint,          // 打印 from the toolbar: every page
};

// The windows the launch opens modally for its job, each on the launch's
// run; empty ones are skipped (headless).
struct PrintLaunchWindows {
  std::function<void(PrintRun&, const PrintJob&)> preview;        // 打印预览: shows and prints the pages itself
  std::function<void(PrintRun&, const PrintJob&)> pageRange;      // 打印页码设置: prints itself
  std::function<void(PrintRun&, const PrintJob&)> printSettings;  // 打印设置, after the paper was found too small

  std::vector<HookSeam> Seams() const { return {KV_SEAM(preview), KV_SEAM(pageRange), KV_SEAM(printSettings)}; }
};
PrintLaunchWindows& PrintLaunch_Windows();

// Prints or previews the job on the caller's run. Without a printer
// component given to the run the job goes to the default printer (the
// PDF-file printer beside the label when there is none).
PrintJobOutcome Print_Launch(PrintRun& run, LabelDocument& doc, const PrintJob& job, PrintMode mode);

// Exit statuses of a silent run.
enum SilentPrintStatus : int {
  kSilentPrinted = 0,     // every label printed
  kSilentLoadFailed = 3,  // the label file could not be read
  kSilentRefused = 4,     // nothing printed: layout, copies, typed values, printer or resolution refused
  // The job stopped or failed part way, a barcode could not be drawn, or
  // the printer did not answer.
  kSilentNotPrinted = 5,
};

// Loads the label, prints it on the default printer (with no printer at
// all on the PDF-file printer, beside the label, said on standard error),
// asks nothing and returns the exit status. Each barcode that could not be
// drawn is said with its label, record and object.
int PrintJob_Silent(LabelDocument& doc, const std::string& labelPath);

// Says each barcode of a job that could not be drawn (the first few, with
// the label's file name, the record and the object's caption), then how
// many more there were.
void PrintJob_SayUndrawn(const UndrawnBarcodes& undrawn, const std::string& labelPath);

}  // namespace kv
