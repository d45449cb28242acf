/*
 * Stores the batch grid and carries out its edits. Texts, check marks and column widths sit in
 * three separate lists, so adding or removing a row or column must change the matching lists
 * together with the counts. The member functions move storage and keep at least one row and one
 * column. The BatchGen functions build on them: they give columns 0 and 1 their meaning, write the
 * titles and work out which cell is current after an edit. Titles stay blank until the headers are
 * set.
 */
#include "batch/batch_grid.h"

#include <algorithm>

#include "model/translation.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

BatchGrid::BatchGrid() { Clear(1, 3); }

void BatchGrid::Clear(int rows, int columns) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(columns, 1);
  cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), Text());
  checked_.assign(static_cast<std::size_t>(rows_), 0);
  widths_.assign(static_cast<std::size_t>(cols_), kBatchDataColumnWidth);
}

// Uses the present column count, so the columns must be set before reserving. It changes capacity,
// not the row count.
void BatchGrid::Reserve(int rows) {
  cells_.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols_));
  checked_.reserve(static_cast<std::size_t>(rows));
}

// Rows lie one after another in the flat list, so a new row count cuts or extends its end and no
// kept cell moves.
void BatchGrid::SetRowCount(int rows) {
  rows_ = std::max(rows, 1);
  cells_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
  checked_.resize(static_cast<std::size_t>(rows_), 0);
}

// A new width shifts the index of every row after the first: going from 3 to 4 columns, cell (1,
// 0) moves from index 3 to 4. The cells are therefore moved into a new list, and cols_ changes
// after that because Index still has to find them by the old width.
void BatchGrid::SetColumnCount(int columns) {
  columns = std::max(columns, 1);
  if (columns == cols_) return;
  std::vector<Text> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns));
  const int keep = std::min(columns, cols_);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < keep; ++c) {
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] =
          std::move(cells_[Index(r, c)]);
    }
  }
  cells_ = std::move(cells);
  cols_ = columns;
  widths_.resize(static_cast<std::size_t>(cols_), kBatchDataColumnWidth);
}

void BatchGrid::InsertRow(int at) {
  // The lower bound keeps the header as row 0; at equal to rows_ appends.
  at = std::clamp(at, 1, rows_);
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(Index(at, 0)), static_cast<std::size_t>(cols_), Text());
  checked_.insert(checked_.begin() + at, 0);
  ++rows_;
}

void BatchGrid::RemoveRow(int row) {
  if (row < 1 || row >= rows_) return;
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
  cells_.erase(first, first + cols_);
  checked_.erase(checked_.begin() + row);
  --rows_;
}

void BatchGrid::InsertColumn(int at) {
  at = std::clamp(at, 0, cols_);
  std::vector<Text> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_ + 1));
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int to = c < at ? c : c + 1;
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_ + 1) + static_cast<std::size_t>(to)] =
          std::move(cells_[Index(r, c)]);
    }
  }
  cells_ = std::move(cells);
  widths_.insert(widths_.begin() + at, kBatchDataColumnWidth);
  // Raised last, since Index reads the old layout in the loop above.
  ++cols_;
}

void BatchGrid::RemoveColumn(int column) {
  // The last remaining column is refused, which keeps cols_ at 1 or more.
  if (column < 0 || column >= cols_ || cols_ == 1) return;
  std::vector<Text> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_ - 1));
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (c == column) continue;
      const int to = c < column ? c : c - 1;
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_ - 1) + static_cast<std::size_t>(to)] =
          std::move(cells_[Index(r, c)]);
    }
  }
  cells_ = std::move(cells);
  widths_.erase(widths_.begin() + column);
  --cols_;
}

void BatchGen_ResetGrid(BatchGrid& grid) {
  grid.Clear(1, 3);
  BatchGen_SetGridHeaders(grid);
}

void BatchGen_SetGridHeaders(BatchGrid& grid, const std::vector<Text>* names) {
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    if (c < 2) {
      grid.SetCell(0, c, Tr(c == 0 ? "启用" : "数量"));
      grid.SetColumnWidth(c, kBatchCheckColumnWidth);
      continue;
    }
    grid.SetColumnWidth(c, kBatchDataColumnWidth);
    const std::size_t n = static_cast<std::size_t>(c - 2);
    if (names) {
      // With fewer names than data columns, the remaining titles become empty.
      grid.SetCell(0, c, n < names->size() ? (*names)[n] : Text());
    } else {
      grid.SetCell(0, c, Tr("字段") + std::to_string(c - 1));
    }
  }
}

Text BatchGen_RowCountText(const BatchGrid& grid) {
  return Tr("共计: ") + std::to_string(grid.DataRowCount()) + Tr(" 行");
}

std::int64_t BatchGen_RowCopies(const BatchGrid& grid, int row) {
  if (grid.ColumnCount() < 2) return 0;
  return Number_ReadLeadingInteger(grid.Cell(row, 1));
}

BatchCell BatchGen_AddRow(BatchGrid& grid, BatchCell current) {
  if (grid.ColumnCount() <= 1) return current;
  // Without a valid current row, or on the last one, the new row is appended. With 4 rows, current
  // row 1 gives new row 2, and current row 3 gives row 4.
  const bool atEnd = current.row < 1 || current.row >= grid.RowCount() - 1;
  const int row = atEnd ? grid.RowCount() : current.row + 1;
  grid.InsertRow(row);
  grid.SetCell(row, 1, "1");
  grid.SetChecked(row, true);
  return {row, current.column < 0 ? 0 : current.column};
}

BatchCell BatchGen_DeleteRow(BatchGrid& grid, BatchCell current) {
  if (grid.RowCount() <= 1) return current;
  const bool valid = current.row >= 1 && current.row < grid.RowCount();
  grid.RemoveRow(valid ? current.row : grid.RowCount() - 1);
  if (grid.RowCount() <= 1) return {-1, current.column};
  // RowCount is already the reduced one here. With 5 rows and row 4 deleted, min(4, 3) makes row 3
  // current; deleting row 2 keeps 2, now the row that followed.
  return {std::min(valid ? current.row : grid.RowCount() - 1, grid.RowCount() - 1), current.column};
}

BatchCell BatchGen_AddColumn(BatchGrid& grid, BatchCell current) {
  if (current.column <= 0 || current.column >= grid.ColumnCount()) {
    grid.InsertColumn(grid.ColumnCount());
  } else {
    grid.InsertColumn(current.column + 1);
  }
  // Rewrites all titles and widths, so titles taken from imported field names give way to numbered
  // ones.
  BatchGen_SetGridHeaders(grid);
  return current;
}

BatchCell BatchGen_DeleteColumn(BatchGrid& grid, BatchCell current) {
  if (grid.ColumnCount() <= 2 || current.column < 2 || current.column >= grid.ColumnCount()) return current;
  grid.RemoveColumn(current.column);
  BatchGen_SetGridHeaders(grid);
  // Deleting the only data column, column 2 of 3, leaves column 1 current.
  return {current.row, std::min(current.column, grid.ColumnCount() - 1)};
}

void BatchGen_SetMarks(BatchGrid& grid, BatchMarks marks) {
  for (int r = 1; r < grid.RowCount(); ++r) {
    switch (marks) {
      case BatchMarks::kAll: grid.SetChecked(r, true); break;
      case BatchMarks::kInvert: grid.SetChecked(r, !grid.Checked(r)); break;
      case BatchMarks::kNone: grid.SetChecked(r, false); break;
    }
  }
}

}  // namespace kv
