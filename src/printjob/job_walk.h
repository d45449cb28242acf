// The walk of one output job over records, copies, cells and pages: the
// blank cells before the start position, the copies of each record, the
// cell order across or down, the cell origins with mirror and corrections,
// the first-label-of-page flag and the page's marks, and each record's values
// fetched once before its first drawn label. The print job and the preview both run
// it, so a preview page shows exactly the labels its printed page gets.
#pragma once

#include "output/label_context.h"
#include "model/label_document.h"

namespace kv {

struct PrintJob;
struct PrintRun;

class JobWalkSink {
 public:
  enum class PageEnd { kGoOn, kNextRecord, kStop };
  virtual ~JobWalkSink() = default;
  // Polled before every record and every copy.
  virtual bool Cancelled() { return false; }
  // Page n begins; true when its labels and decorations are drawn.
  virtual bool BeginPage(int page) = 0;
  // A label: its cell, record, values and the page's marks (no target: the
  // sink draws it where it draws); false stops the walk (a value was the
  // abort marker).
  virtual bool Label(const LabelContext& label) = 0;
  // Page numbers (with the marks the page's labels left) and header of a
  // drawn page of the job as the pass draws it; false stops the walk (a
  // header value was the abort marker).
  virtual bool Decorations(const PrintRun& run, const PrintJob& job, int page, const PageMarks& marks) = 0;
  // A page's cells are used up; drawn tells whether it was drawn. kNextRecord
  // abandons the rest of this record's copies, kStop ends the walk.
  virtual PageEnd EndPage(int page, bool drawn) = 0;
};

enum class JobWalkEnd { kCompleted, kCancelled, kAborted, kStopped };

// Runs the walk over the job's label with the run's parameters and layout
// (columns and rows at least 1).
JobWalkEnd JobWalk_Run(PrintRun& run, LabelDocument& doc, JobWalkSink& sink, const PrintJob& job);

}  // namespace kv
