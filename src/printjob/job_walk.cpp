/*
 * Walks a job cell by cell and turns records and copies into calls on the sink. Positions before
 * the start position use up a cell without a label; each later one takes the next record and its
 * copies. Row, column and cellsUsed move together, so a page begins at cell (0, 0) and is full
 * when cellsUsed reaches a multiple of the page's cells.
 */
#include "printjob/job_walk.h"

#include "printjob/job_values.h"

namespace kv {

namespace {

// The origin of the cell at (row, col), hundredths of a millimetre.
void PlaceCell(const PrintRun& run, int row, int col, const LabelPage& label, LabelContext& cell) {
  const double r = row, c = col;
  // The gap correction adds up across the columns: columns 0 to 3 get it 0, 1, 3 and 6 times.
  const double hCorr = (r + 1) * run.horizontalCorrection + c * (c + 1) / 2 * run.horizontalGapCorrection;
  if (run.mirror) {
    const double paper = run.orientation == 1 ? run.paperHeight : run.paperWidth;
    const int x = PrintJob_TruncCount(double(paper) * 10);
    // Mirrored columns count from the right edge. With a paper of 21000 hundredths, margin 5,
    // label width 50 and gap 2, column 0 starts at 15500 and column 1 at 10300.
    cell.cellX = float(x - 100.0 * (double(run.leftMargin) + label.width + c * (double(label.width) + run.horizontalGap)) +
                    hCorr);
  } else {
    cell.cellX = float(100.0 * (double(run.leftMargin) + c * (double(label.width) + run.horizontalGap)) + hCorr);
  }
  cell.cellY = float(100.0 * (double(run.topMargin) + r * (double(label.height) + run.verticalGap)) +
                  (c + 1) * run.verticalCorrection + r * (r + 1) / 2 * run.verticalGapCorrection);
}

// Past the last cell the row or column runs out of the grid; JobWalk_Run sets both back to 0 when
// the page is full.
void NextCell(const PrintRun& run, int& row, int& col) {
  if (run.arrangement == 1) {
    if (row >= run.rows - 1) {
      row = 0;
      ++col;
    } else {
      ++row;
    }
  } else {
    if (col >= run.columns - 1) {
      col = 0;
      ++row;
    } else {
      ++col;
    }
  }
}

}  // namespace

JobWalkEnd JobWalk_Run(PrintRun& run, LabelDocument& doc, JobWalkSink& sink, const PrintJob& job) {
  const long long cellsPerPage = (long long)run.columns * run.rows;
  GatheredValues values;
  PageMarks marks;
  EncodedSymbols symbols;
  const PrintJob bound = PrintJob_Bound(run, doc, job);
  LabelContext label;
  label.job = &bound.label;
  label.symbols = &symbols;
  label.record = 0;
  label.values = &values;
  label.marks = &marks;
  int lastGathered = 0;
  // Added in 64 bits, then capped below the int limit, so neither the sum nor the loop's ++i can
  // overflow.
  const long long countWide = (long long)run.quantity + run.startPosition - 1;
  const int count = countWide > 2000000000LL ? 2000000000 : int(countWide);
  int page = 0;
  long long cellsUsed = 0;
  int row = 0, col = 0;
  bool drawn = true;

  for (int i = 1; i <= count; ++i) {
    if (sink.Cancelled()) return JobWalkEnd::kCancelled;
    int copies = 1;
    if (i >= run.startPosition) {
      ++label.record;
      copies = PrintCopies_ForRecord(doc, bound, label.record);
      if (copies <= 0) {
        // A record without copies uses no cell; the last one still closes its page.
        if (i == count && drawn && !sink.Decorations(run, bound, page, marks)) return JobWalkEnd::kAborted;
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
      } else if (i == run.startPosition && j == copies) {
        label.firstOnPage = true;
        marks = PageMarks{};
      } else {
        label.firstOnPage = false;
      }
      // Copies of one record share one read, and a record that has no cell on a drawn page is
      // never read here.
      if (label.record != 0 && drawn && lastGathered != i) {
        lastGathered = i;
        PrintValues_GatherForRecord(bound, label.record, values);
      }
      PlaceCell(run, row, col, bound.label.page, label);
      NextCell(run, row, col);
      if (i >= run.startPosition && drawn && !sink.Label(label)) return JobWalkEnd::kAborted;
      const bool pageFull = cellsPerPage > 0 && cellsUsed % cellsPerPage == 0;
      // Decorations follow the labels because they use the marks those labels leave. A last page
      // that is only partly filled gets them here too, but no EndPage call.
      if ((pageFull || (i == count && j == copies)) && drawn && !sink.Decorations(run, bound, page, marks))
        return JobWalkEnd::kAborted;
      if (pageFull) {
        row = 0;
        col = 0;
        const JobWalkSink::PageEnd next = sink.EndPage(page, drawn);
        if (next == JobWalkSink::PageEnd::kStop) return JobWalkEnd::kStopped;
        // Row and column are already 0, so the next record opens a new page.
        if (next == JobWalkSink::PageEnd::kNextRecord) break;
      }
    }
  }
  return JobWalkEnd::kCompleted;
}

}  // namespace kv
