// Text data sources: TextTable reads a file as a table of one column (one
// row per line, whatever separators the line holds), as a cursor over the
// file that holds one line and a start offset per kRowsPerMark rows, so a
// print job's memory does not grow with the file; DelimitedText reads it
// through the text engine as separated columns F1, F2 ... for sums, telling
// the engine the file's format in the connection text, so nothing is
// written beside the file and no setting of the machine changes.
#pragma once

#include <cstdint>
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
  // longer than a label uses (kMaxFieldValueBytes).
  bool Open(const std::string& path);
  void Close();
  int CountRows() const;
  int FieldCount() const;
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
  bool longLine_ = false;
};

class DelimitedText {
 public:
  // An empty separator becomes one blank (and the caller's text with it).
  bool Open(const std::string& path, std::string& separator);
  // SUM of a column over the file, or over a statement when one is given;
  // the fraction dropped toward zero, 0 when the statement fails. Wider
  // than 32 bits so that a total beyond them reaches the caller's check.
  std::int64_t SumColumn(const std::string& column, const std::string& statement);
  bool Close();

  static std::string ConnectionTextFor(const std::string& folder, const std::string& separator);
  static std::string SumStatement(const std::string& column, const std::string& fileName, const std::string& statement);

 private:
  AdoConnection connection_;
  AdoRecordset recordset_;
  std::string fileName_, folder_;
};

}  // namespace kv
