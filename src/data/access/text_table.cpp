/*
 * Reads a text file as numbered rows without holding its contents in memory. Opening makes one
 * pass that counts the lines, checks their lengths and notes a byte offset every kRowsPerMark
 * rows; reading then goes on from the current line or seeks to a noted offset. lines_, marks_,
 * rows_ and nextRow_ must agree, so Close resets them together and Open begins with it. The path
 * helpers split GBK paths and find a file whatever the ASCII case of its name.
 */
#include "data/access/text_table.h"

#include <dirent.h>

#include <cmath>

#include "data/access/connection_text.h"
#include "data/access/file_engines.h"
#include "data/access/sql_text.h"
#include "platform/files.h"
#include "platform/stop_request.h"
#include "platform/text.h"

namespace kv {

namespace {

// Position just past the last separator, or 0.
std::size_t AfterLastSeparator(const std::string& path) {
  std::size_t after = 0;
  for (std::size_t i = 0; i < path.size();) {
    // The second byte of a GBK character can be 0x5C, the code of a backslash, so the walk goes by
    // whole characters and tests only single-byte ones.
    std::size_t len = Gbk_CharLength(path, i);
    if (len == 1 && (path[i] == '\\' || path[i] == '/')) after = i + 1;
    i += len;
  }
  return after;
}

}  // namespace

std::string TextPath_FileName(const std::string& path) { return path.substr(AfterLastSeparator(path)); }
std::string TextPath_Folder(const std::string& path) { return path.substr(0, AfterLastSeparator(path)); }

namespace {

bool TextFileExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = Text_AsciiLower(name.substr(dot + 1));
  return ext == "txt" || ext == "csv" || ext == "tab" || ext == "asc";
}

// The local path of a file of the folder, its name matched without regard to
// ASCII case as the text engine's tables are; the path as given when none.
std::string LocalFileNamed(const std::string& folderGbk, const std::string& nameGbk) {
  const std::string folder = ConnectionText_LocalPath(folderGbk.empty() ? std::string("./") : folderGbk);
  const std::string exact = folder + Text_GbkToUtf8(nameGbk);
  // The exact name wins; the folder is searched only when no regular file has it.
  if (File_IsRegular(exact)) return exact;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return exact;
  std::string found = exact;
  while (dirent* e = ::readdir(d)) {
    if (Text_EqualsNoCase(Text_Utf8ToGbk(e->d_name), nameGbk)) {
      found = folder + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

bool TextTable::Open(const std::string& path, const FieldsFit& fieldsFit) {
  Close();
  longLine_ = stopped_ = false;
  lineLimit_ = fieldsFit ? kMaxTextLineBytes : kMaxFieldValueBytes;
  fileName_ = TextPath_FileName(path);
  folder_ = TextPath_Folder(path);
  std::string error;
  if (!TextFileExtension(fileName_) || !lines_.Open(LocalFileNamed(folder_, fileName_), error)) return false;
  int rows = 0;
  while (true) {
    // The mark is noted before the line is read, so even an empty file has a marks_.front() for
    // the seek below. A file of 2048 rows gets three marks, the last at its end.
    if (rows % kRowsPerMark == 0) marks_.push_back(lines_.Offset());
    if (!lines_.Next(line_, lineLimit_)) break;
    if (line_.size() > kMaxFieldValueBytes && !fieldsFit(line_)) {
      longLine_ = true;
      break;
    }
    // The count is an int, so it stops here before the increment could overflow.
    if (rows == 2147483647) break;
    if (StopRequest_Pending()) {
      stopped_ = true;
      // Close leaves stopped_ alone, so Stopped() still tells this end from a refusal.
      Close();
      return false;
    }
    ++rows;
  }
  if (longLine_ || lines_.TooLong() || lines_.Changed()) {
    Close();
    longLine_ = true;
    return false;
  }
  rows_ = rows;
  lines_.Seek(marks_.front());
  nextRow_ = 1;
  return true;
}

void TextTable::Close() {
  lines_.Close();
  marks_.clear();
  rows_ = 0;
  nextRow_ = 1;
}

int TextTable::CountRows() const { return rows_; }


std::string TextTable::ReadRow(int row) {
  if (row < 1 || row > rows_) return {};
  if (Changed()) return {};
  // Going back, or forward by kRowsPerMark or more, restarts from a mark. From nextRow_ 1, row
  // 3000 takes mark 2999 / 1024 = 2, which starts at row 2049, and the loop then reads 952 lines.
  if (row < nextRow_ || row - nextRow_ >= kRowsPerMark) {
    const std::size_t mark = std::size_t(row - 1) / kRowsPerMark;
    if (!lines_.Seek(marks_[mark])) return {};
    nextRow_ = int(mark) * kRowsPerMark + 1;
  }
  for (; nextRow_ <= row; ++nextRow_) {
    if (!lines_.Next(line_, lineLimit_)) return {};
  }
  // A line holding the whole-line separator keeps what comes before it, as
  // the text engine's one column does.
  if (line_.find(kWholeLineSeparator[0]) == std::string::npos) return line_;
  if (!Text_SplitLine(line_, kWholeLineSeparator, fields_) || fields_.empty()) return {};
  return fields_.front();
}

bool TextTable::IsOpen() const { return lines_.IsOpen(); }

}  // namespace kv
