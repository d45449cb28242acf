// Text data sources: TextTable reads a file as a table of one column (one
// row per line, whatever separators the line holds), as a cursor over the
// file that holds one line and a start offset per kRowsPerMark rows, so a
// print job's memory does not grow with the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/file_engines.h"

namespace kv {

// The last part of a GBK path and its folder with the trailing separator
// ("\" or "/"), never splitting a double-byte character.
std::string TextPath_FileName(const std::string& path);
std::string TextPath_Folder(const std::string& path);

class TextTable {
 public:
  // A GBK path of a .txt, .csv, .tab or .asc file. Reads the file once to
  // count its rows; refuses it when missing, too large, or holding a line
  // longer than a label uses (kMaxFieldValueBytes). With fieldsFit, a
  // longer line (up to kMaxTextLineBytes) is refused only when fieldsFit
  // says one of its fields is longer than that. A stop request ends the
  // count (Stopped()).
  using FieldsFit = std::function<bool(const std::string& line)>;
  bool Open(const std::string& path, const FieldsFit& fieldsFit = nullptr);
  void Close();
  int CountRows() const;
  // Row n (from 1): the whole line; "" for an empty line or past the end.
  // Rows read in order cost one line each; any other row starts from the
  // nearest mark before it.
  std::string ReadRow(int row);
  bool IsOpen() const;
  // The file's size or times differ from when it was counted (looked at
  // whenever it is read). ReadRow then gives "" for every row.
  bool Changed() const { return lines_.Changed(); }
  // Whether the last Open refused the file for a line longer than a label uses.
  bool LongLineRefused() const { return longLine_; }
  // Whether the last Open was ended by a stop request.
  bool Stopped() const { return stopped_; }

  // The longest line a table reads: its fields each within kMaxFieldValueBytes.
  static constexpr std::size_t kMaxTextLineBytes = std::size_t(16) << 20;

  const std::string& fileName() const { return fileName_; }
  const std::string& folder() const { return folder_; }

  static constexpr int kRowsPerMark = 1024;

 private:
  TextLines lines_;
  std::vector<std::int64_t> marks_;  // offset of rows 1, 1 + kRowsPerMark, ...
  int rows_ = 0;
  int nextRow_ = 1;  // the row lines_ reads next
  std::string line_;
  std::vector<std::string> fields_;
  std::string fileName_, folder_;
  bool longLine_ = false, stopped_ = false;
  std::size_t lineLimit_ = kMaxFieldValueBytes;
};

}  // namespace kv
