// One print job's own state. Its owner makes it and hands it down by
// reference to everything the job runs: the designer's print and preview
// commands (and the print settings window and preview they open), the
// silent "-Print" run, the picture export. It holds the job's parameters,
// the page layout worked out from them, the run's flags, the values typed
// for the job, and what the job prints with: the printer component, the
// label output and the job's windows, which the owner gives it. Nothing of
// it outlives the owner's command; the next job starts from a fresh one.
#pragma once

#include <cstdint>

#include "model/common_records.h"
#include "model/job_label.h"
#include "model/list.h"

namespace kv {

class PrintJobDevice;
class PrintJobOutput;
class PrintJobWindows;

struct PrintRun {
  // A label's target, cell, record, values and its page's marks travel with
  // the label (output/label_context.h); what is here lives for the job.

  // What the run sets for the labels of each pass: the cell marks, the
  // resolution, the missing-picture note (JobLabel_SetPass).
  JobPassSettings pass;

  // Job parameters (PrintEngine::SetParams; the cell marks are the pass's).
  // Paper sizes in 0.1 mm, gaps and margins in mm, the four corrections in
  // 0.01 mm.
  std::int32_t orientation = 0;
  std::int32_t quantity = 0;
  float paperWidth = 0;
  float paperHeight = 0;
  float horizontalGap = 0;
  float verticalGap = 0;
  float topMargin = 0;
  float leftMargin = 0;
  std::int32_t startPosition = 0;
  std::int32_t arrangement = 0;  // 0 across, 1 down
  bool mirror = false;
  float horizontalCorrection = 0;
  float verticalCorrection = 0;
  float horizontalGapCorrection = 0;
  float verticalGapCorrection = 0;

  // Layout (PrintEngine::ComputeLayout).
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t pages = 0;

  // Job run.
  bool printCancelRequested = false;   // set by the progress window's stop button
  std::int32_t printerNominalDpi = 0;  // nominal resolution of the job's printer
  bool settingsWindowOpen = false;     // 打印设置 is open: its total stands for the field sum
  std::int32_t settingsWindowTotal = 0;

  // Values typed at print time (输入打印): the prompts and longest values of
  // the typed objects (PrintInput_CollectObjects) and the window's answers.
  List<Text> inputPrompts;
  List<std::int32_t> inputMaxLengths;
  bool inputShowAgain = false;
  bool inputClearAfterPrint = false;
  bool inputCancelled = false;
  std::int32_t inputCopies = 1;

  // What the job prints with, given by the owner. A job without a device
  // or an output is refused; without windows it runs headless.
  PrintJobDevice* device = nullptr;
  PrintJobOutput* output = nullptr;
  PrintJobWindows* windows = nullptr;
};

}  // namespace kv
