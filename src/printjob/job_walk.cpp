#include "printjob/job_walk.h"

#include "printjob/job_values.h"

namespace kv {

namespace {

// The origin of the cell at (row, col), hundredths of a millimetre.
void PlaceCell(const PrintRun& e, int row, int col, const LabelPage& label, LabelContext& cell) {
  const double r = row, c = col;
  const double hCorr = (r + 1) * e.horizontalCorrection + c * (c + 1) / 2 * e.horizontalGapCorrection;
  if (e.mirror) {
    const double paper = e.orientation == 1 ? e.paperHeight : e.paperWidth;
    const int x = PrintJob_TruncCount(double(paper) * 10);
    cell.cellX = float(x - 100.0 * (double(e.leftMargin) + label.width + c * (double(label.width) + e.horizontalGap)) +
                    hCorr);
  } else {
    cell.cellX = float(100.0 * (double(e.leftMargin) + c * (double(label.width) + e.horizontalGap)) + hCorr);
  }
  cell.cellY = float(100.0 * (double(e.topMargin) + r * (double(label.height) + e.verticalGap)) +
                  (c + 1) * e.verticalCorrection + r * (r + 1) / 2 * e.verticalGapCorrection);
}

void NextCell(const PrintRun& e, int& row, int& col) {
  if (e.arrangement == 1) {
    if (row >= e.rows - 1) {
      row = 0;
      ++col;
    } else {
      ++row;
    }
  } else {
    if (col >= e.columns - 1) {
      col = 0;
      ++row;
    } else {
      ++col;
    }
  }
}

}  // namespace

JobWalkEnd JobWalk_Run(PrintRun& e, LabelDocument& doc, JobWalkSink& sink, const PrintJob& owned) {
  const long long cellsPerPage = (long long)e.columns * e.rows;
  GatheredValues values;
  PageMarks marks;
  EncodedSymbols symbols;
  const PrintJob job = PrintJob_Bound(e, doc, owned);
  LabelContext label;
  label.job = &job.label;
  label.symbols = &symbols;
  label.record = 0;
  label.values = &values;
  label.marks = &marks;
  int lastGathered = 0;
  const long long countWide = (long long)e.quantity + e.startPosition - 1;
  const int count = countWide > 2000000000LL ? 2000000000 : int(countWide);
  int page = 0;
  long long cellsUsed = 0;
  int row = 0, col = 0;
  bool drawn = true;

  for (int i = 1; i <= count; ++i) {
    if (sink.Cancelled()) return JobWalkEnd::kCancelled;
    int copies = 1;
    if (i >= e.startPosition) {
      ++label.record;
      copies = PrintCopies_ForRecord(doc, job, label.record);
      if (copies <= 0) {
        // A record without copies uses no cell; the last one still closes its page.
        if (i == count && drawn && !sink.Decorations(e, job, page, marks)) return JobWalkEnd::kAborted;
        continue;
      }
    }
    for (int j = 1; j <= copies; ++j) {
      if (sink.Cancelled()) return JobWalkEnd::kCancelled;
      ++cellsUsed;
      if (row == 0 && col == 0) {
        ++page;
        drawn = sink.BeginPage(page);
        if (drawn) {
          label.firstOnPage = true;
          marks = PageMarks{};
        }
      } else if (i == e.startPosition && j == copies) {
        label.firstOnPage = true;
        marks = PageMarks{};
      } else {
        label.firstOnPage = false;
      }
      if (label.record != 0 && drawn && lastGathered != i) {
        lastGathered = i;
        PrintValues_GatherForRecord(job, label.record, values);
      }
      PlaceCell(e, row, col, job.label.page, label);
      NextCell(e, row, col);
      if (i >= e.startPosition && drawn && !sink.Label(label)) return JobWalkEnd::kAborted;
      const bool pageFull = cellsPerPage > 0 && cellsUsed % cellsPerPage == 0;
      if ((pageFull || (i == count && j == copies)) && drawn && !sink.Decorations(e, job, page, marks))
        return JobWalkEnd::kAborted;
      if (pageFull) {
        row = 0;
        col = 0;
        const JobWalkSink::PageEnd next = sink.EndPage(page, drawn);
        if (next == JobWalkSink::PageEnd::kStop) return JobWalkEnd::kStopped;
        if (next == JobWalkSink::PageEnd::kNextRecord) break;
      }
    }
  }
  return JobWalkEnd::kCompleted;
}

}  // namespace kv
