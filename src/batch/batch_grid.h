// The batch grid: a header row (row 0, the column titles) and data rows,
// column 0 the "启用" check box, column 1 the "数量" copies, columns 2 and up
// the data. Cells are one flat row-major list so that a million rows cost
// one text per cell and nothing more. Texts are GBK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

inline constexpr int kBatchCheckColumnWidth = 48;
inline constexpr int kBatchDataColumnWidth = 165;
inline constexpr int kBatchRowHeight = 20;

class BatchGrid {
 public:
  BatchGrid();

  int RowCount() const { return rows_; }  // the header row included
  int ColumnCount() const { return cols_; }
  int DataRowCount() const { return rows_ - 1; }

  const Text& Cell(int row, int column) const { return cells_[Index(row, column)]; }
  void SetCell(int row, int column, Text text) { cells_[Index(row, column)] = std::move(text); }
  bool Checked(int row) const { return checked_[static_cast<std::size_t>(row)] != 0; }
  void SetChecked(int row, bool on) { checked_[static_cast<std::size_t>(row)] = on ? 1 : 0; }
  int ColumnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
  void SetColumnWidth(int column, int width) { widths_[static_cast<std::size_t>(column)] = width; }

  // Rows beyond a smaller count are dropped; new rows are empty and unchecked.
  void SetRowCount(int rows);
  // Columns beyond a smaller count are dropped with their cells; new columns
  // are empty and get the data column width.
  void SetColumnCount(int columns);
  void InsertRow(int at);
  void RemoveRow(int row);
  void InsertColumn(int at);
  void RemoveColumn(int column);
  // Reserves room for a number of rows (for long fills).
  void Reserve(int rows);

  // Empty grid of the given size (no texts, no marks).
  void Clear(int rows, int columns);

  bool operator==(const BatchGrid& other) const = default;

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(column);
  }
  int rows_ = 1;
  int cols_ = 3;
  std::vector<Text> cells_;
  std::vector<std::uint8_t> checked_;
  std::vector<int> widths_;
};

// Empties the grid: 3 columns, the header row only, the titles written.
void BatchGen_ResetGrid(BatchGrid& grid);
// Writes the titles and widths: "启用" and "数量" (48 pixels), then the
// names (names[0] for column 2, ...) when given, else "字段" + 1, 2, ...
// (165 pixels).
void BatchGen_SetGridHeaders(BatchGrid& grid, const std::vector<Text>* names = nullptr);
// "共计: N 行".
Text BatchGen_RowCountText(const BatchGrid& grid);

// A data row's copies as the export reads its "数量" cell: the leading whole
// number, 0 when there is none.
std::int64_t BatchGen_RowCopies(const BatchGrid& grid, int row);

// The current cell of the grid's view: row and column, -1 where none.
struct BatchCell {
  int row = -1;
  int column = -1;
};

// Grid editing; each returns the cell that is current afterwards.
// 添加行: a data row below the current row (at the end without one), with
// "1" copies and checked; nothing with a single column.
BatchCell BatchGen_AddRow(BatchGrid& grid, BatchCell current);
// 删除行: the current row, or the last row without one; nothing on the header row alone.
BatchCell BatchGen_DeleteRow(BatchGrid& grid, BatchCell current);
// 添加列: right of the current column, at the right end without one or on
// column 0; all titles renumbered.
BatchCell BatchGen_AddColumn(BatchGrid& grid, BatchCell current);
// 删除列: the current data column; nothing with 2 columns or without a
// current data column. All titles renumbered.
BatchCell BatchGen_DeleteColumn(BatchGrid& grid, BatchCell current);

enum class BatchMarks { kAll, kInvert, kNone };
void BatchGen_SetMarks(BatchGrid& grid, BatchMarks marks);

}  // namespace kv
