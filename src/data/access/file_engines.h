// The file engines: each reads one kind of file source into tables of the
// working SQL database (sqlite_engine.h) that runs statements on them, a
// row at a time. Every reader bounds what it allocates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/access/reader_wire.h"
#include "data/access/sqlite_engine.h"

namespace kv {

// Files larger than this are refused rather than read into memory.
constexpr std::size_t kMaxSourceFileBytes = std::size_t(1) << 30;

// What reading a file source may hold in memory: a base and a multiple of
// the bytes of its files. Each value a reader keeps is charged against it
// (Value_Cost), padding and copies included. The readers that hand their
// rows over as they read them keep only the parts that are no rows.
std::size_t Source_MemoryBudget(std::size_t fileBytes);

// A source file read whole; refused when missing or beyond the limit above.
bool Source_ReadFile(const std::string& path, std::string& out, std::string& error);

// The tables of a folder: its files whose extension (any ASCII case, after
// a name that is not empty) is one of exts (lower case, no dot), by file
// name in GBK order; none when the folder cannot be read.
std::vector<AdoTableEntry> Folder_TablesWithExtension(const std::string& folder,
                                                      std::initializer_list<std::string_view> exts);

// Text files of a folder (.asc, .csv, .tab, .txt), each a table named by its
// file name ("list.txt", also "list#txt"). GBK, or UTF-8 with a byte-order
// mark. separator "" means CSV (commas, double-quoted fields); any other
// text splits at every occurrence, never inside a double-byte character.
// Without a header the columns are F1, F2 ... unless columnNames names them.
struct TextFormat {
  std::string separator;
  bool header = true;
  std::vector<std::string> columnNames;  // GBK
};
std::unique_ptr<TableSource> TextSource_Make(const std::string& folder, const TextFormat& format);

// The separator that no text holds: a line read with it arrives whole and
// as it stands, quotes included (the print-time line reader).
inline constexpr char kWholeLineSeparator[] = "\x10";

// A double-quoted field at `at` of a line: its text (a doubled quote is one)
// and the position after its closing quote; npos when the field is not
// closed before the separator or the end of the line (its bytes then stand
// as they are).
std::size_t Text_QuotedField(std::string_view line, std::size_t at, const std::string& separator,
                             std::string& field);

// The lines of a text file, read in order through a buffer of a fixed size
// (and from a remembered offset), so that what it holds does not grow with
// the file: GBK, or UTF-8 with a byte-order mark (each line converted).
// Lines end at "\r\n", "\r" or "\n"; a last line without one counts.
class TextLines {
 public:
  TextLines() = default;
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;
  ~TextLines();
  // Refuses a file that is missing, not a regular file or larger than
  // kMaxSourceFileBytes, with error set.
  bool Open(const std::string& pathUtf8, std::string& error);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // The next line into `line`; false at the end of the file, or when the
  // line is longer than maxBytes (TooLong() then says so; nothing more reads),
  // or when the file changed since it was opened (Changed()).
  bool Next(std::string& line, std::size_t maxBytes);
  bool TooLong() const { return tooLong_; }
  // The file's size, modification or change time differs from what it was
  // when it was opened (looked at after every read from it): what it holds
  // now is no longer what its rows were counted from. Nothing more reads.
  bool Changed() const { return changed_; }
  // Byte offset of the next line's start, and the return to one.
  std::int64_t Offset() const { return bufferStart_ + std::int64_t(at_); }
  bool Seek(std::int64_t offset);

 private:
  bool Fill();
  bool StillAsOpened();
  std::FILE* file_ = nullptr;
  struct Identity {
    std::int64_t size = 0, modified = 0, changed = 0;  // bytes; nanoseconds
    bool operator==(const Identity&) const = default;
  } opened_;
  std::string buffer_;
  std::size_t at_ = 0, end_ = 0;
  std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  bool utf8_ = false, tooLong_ = false, changed_ = false;
};

// Splits one line at a separator text ("" means CSV, double-quoted fields;
// kWholeLineSeparator keeps quotes as they stand). false at the first field
// longer than kMaxFieldValueBytes.
bool Text_SplitLine(std::string_view line, const std::string& separator, std::vector<std::string>& fields);

// One text file's rows split into fields, handed to out a row at a time.
bool Text_ReadTable(const std::string& path, const TextFormat& format, TableSink& out, std::string& error);

// dBase III / IV and FoxPro tables: every .dbf file of a folder, named by its
// file name ("goods.dbf", also "goods"). Deleted records are left out.
std::unique_ptr<TableSource> DbfSource_Make(const std::string& folderOrFile);
bool Dbf_ReadTable(const std::string& path, TableSink& out, std::string& error);

// Excel workbooks: .xls through freexl, .xlsx through minizip and pugixml.
// Each sheet is a table "Name$" (also "Name"); with a header row the first
// row names the columns.
std::unique_ptr<TableSource> ExcelSource_Make(const std::string& path, bool header, std::string* error);

// Access databases through mdbtools; system tables are listed as such.
std::unique_ptr<TableSource> AccessSource_Make(const std::string& path, std::string* error);

// A record file of platform/edb as one table named by its file name.
std::unique_ptr<TableSource> EdbSource_Make(const std::string& path, const std::string& password, std::string* error);

}  // namespace kv
