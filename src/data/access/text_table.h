// Text data sources through the text engine: TextTable reads a file as a
// table of one column (one row per line, whatever separators the line
// holds); DelimitedText reads it as separated columns F1, F2 ... for sums.
// Both tell the engine the file's format in the connection text, so nothing
// is written beside the file and no setting of the machine changes.
#pragma once

#include <cstdint>
#include <string>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"

namespace kv {

// The last part of a GBK path and its folder with the trailing separator
// ("\" or "/"), never splitting a double-byte character.
std::string TextPath_FileName(const std::string& path);
std::string TextPath_Folder(const std::string& path);

class TextTable {
 public:
  bool Open(const std::string& path);
  void Close();
  int CountRows();
  int FieldCount();
  // Row n (from 1): the whole line; "" for an empty line or past the end.
  std::string ReadRow(int row);
  bool IsOpen() const;

  // The connection text Open uses for a folder.
  static std::string ConnectionTextFor(const std::string& folder);

  const std::string& fileName() const { return fileName_; }
  const std::string& folder() const { return folder_; }

 private:
  AdoConnection connection_;
  AdoRecordset recordset_;
  std::string fileName_, folder_;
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
