// An Excel 97-2003 workbook (.xls) of one sheet of text cells: BIFF8 records
// in the "Workbook" stream of a compound file, written by us. Every distinct
// text is kept once in the shared string table and the cells refer to it, so
// a row written many times costs its cells, not its texts, again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

// The limits of a BIFF8 sheet and of one cell's text (UTF-16 code units).
inline constexpr std::int64_t kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
inline constexpr std::size_t kXlsMaxCellChars = 32767;

class XlsTextSheet {
 public:
  // A cell that holds nothing.
  static constexpr std::uint32_t kBlank = 0xFFFFFFFFu;

  // name: the sheet's name in ASCII (at most 31 characters).
  explicit XlsTextSheet(std::string name) : name_(std::move(name)) {}

  // The string-table index of a text given as UTF-16LE bytes of at most
  // kXlsMaxCellChars units; the same text gets the same index.
  std::uint32_t AddText(const std::string& utf16le);
  // The next row: one string index (or kBlank) per column from column A,
  // written copies times.
  void AddRow(std::vector<std::uint32_t> cells, std::int64_t copies);

  const std::string& name() const { return name_; }
  // Sheet rows the added rows take, copies counted.
  std::int64_t RowCount() const { return rowCount_; }

 private:
  friend bool Xls_WriteWorkbook(const std::string& path, const XlsTextSheet& sheet);
  struct Row {
    std::vector<std::uint32_t> cells;
    std::int64_t copies;
  };
  std::string name_;
  std::vector<const std::string*> texts_;  // by index, pointing into index_
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<Row> rows_;
  std::int64_t rowCount_ = 0;
};

// Writes the sheet as the only sheet of a workbook, beside the target and
// renamed over it. False (the target untouched) when the sheet exceeds the
// format's rows or columns or the file cannot be written.
bool Xls_WriteWorkbook(const std::string& path, const XlsTextSheet& sheet);

}  // namespace kv
