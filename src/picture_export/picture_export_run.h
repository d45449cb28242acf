// The label picture export: every label of the open label's print run (one
// per record, or the print quantity, with each record's copies) drawn by the
// label output engine into a picture target at the render resolution, with
// its page number and page header, and written as one BMP file each:
// folder / start name + "_" + running number + ".bmp". Headless; the window
// and its progress come through PictureExportProgress.
#pragma once

#include <string>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

struct PictureExportJob {
  std::string folder;  // the pictures' folder (UTF-8 path)
  Text startName;      // GBK, the first part of every file name
  int bits = 24;       // 1, 4, 8, 24 or 32
  int horizontalDpi = 300;
  int verticalDpi = 300;
};

enum class PictureExportEnd {
  kCompleted,  // every label written
  kRefused,    // nothing drawn: bad folder, size, resolution or label count (told)
  kStopped,    // the stop button: the labels before it are written
  kAborted,    // a value was the abort marker (told by the data layer)
  kWriteFailed,  // every label drawn, some files could not be written (told)
  kUndrawn,      // every label written, some barcodes on them could not be drawn (told)
};

struct PictureExportResult {
  PictureExportEnd end = PictureExportEnd::kRefused;
  int labels = 0;   // labels of the run
  int written = 0;  // files written
  int failed = 0;   // files that could not be written
  std::string firstFailed;  // path of the first of them
};

// What the run tells the window; the headless default shows nothing and
// never stops.
class PictureExportProgress {
 public:
  virtual ~PictureExportProgress() = default;
  // Label n of count is next; the window may let its events run here.
  virtual void Show(int /*label*/, int /*count*/) {}
  virtual bool StopRequested() { return false; }
};

// The resolution a run draws at: the larger of the two.
int PictureExport_RenderDpi(int horizontalDpi, int verticalDpi);

// The file name of label n: folder + "/" + start name + "_" + n + ".bmp"
// (one separator between folder and name).
std::string PictureExport_FileName(const std::string& folder, const Text& startName, int n);

// Runs the export with the job protocol of printing (job state reset, page
// header merged, connections opened, and all of it undone on every way out).
// Refusals, data messages and write failures are told to the user here;
// the completion message is the caller's.
PictureExportResult PictureExport_Run(LabelDocument& doc, const PictureExportJob& job, PictureExportProgress* progress = nullptr);

}  // namespace kv
