/*
 * Serves the delimited text files of a folder as tables, streaming each file through a 64 KiB
 * buffer instead of loading it whole. TextLines cuts the bytes into lines, Text_SplitLine cuts a
 * line into fields, and Text_ReadTable runs both twice over one open file: once to learn the
 * columns, once to hand rows to the sink. Size and times taken at opening are compared after each
 * read, and a difference ends reading until the next Open. Since Next returns false both at the
 * end and on a change, Changed() has to be asked after the last line.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "data/access/file_engines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kv {

// Expects the opening quote at `at` and returns the index just past the closing one, or npos. With
// a comma as separator, "a""b",c read from 0 gives the field a"b and returns 6, the comma's index.
// On npos, field may hold a partial value that the caller must discard.
std::size_t Text_QuotedField(std::string_view line, std::size_t at, const std::string& separator,
                             std::string& field) {
  // A quoted field counts as one only when its closing quote is followed
  // by the separator or the end of the line; otherwise the bytes are kept.
  const std::size_t n = line.size();
  std::size_t j = at + 1;
  field.clear();
  while (j < n) {
    if (line[j] == '"') {
      if (j + 1 < n && line[j + 1] == '"') {
        field.push_back('"');
        j += 2;
        continue;
      }
      ++j;
      if (j == n || line.compare(j, separator.size(), separator) == 0) return j;
      return std::string::npos;
    }
    const std::size_t len = Gbk_CharLength(line, j);
    field.append(line, j, len);
    j += len;
  }
  return std::string::npos;
}

// false at the first field longer than kMaxFieldValueBytes: no label uses
// it, and reading on would hold and copy the whole of it.
bool Text_SplitLine(std::string_view line, const std::string& sep, std::vector<std::string>& fields) {
  fields.clear();
  // An empty separator would match everywhere without moving i, and the loop below would never
  // end.
  const std::string s = sep.empty() ? std::string(",") : sep;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    std::string field;
    bool quoted = false;
    if (i < n && line[i] == '"' && s != kWholeLineSeparator) {
      const std::size_t end = Text_QuotedField(line, i, s, field);
      if (end != std::string::npos) {
        if (field.size() > kMaxFieldValueBytes) return false;
        i = end;
        quoted = true;
      } else {
        // i still stands on the opening quote, so the field is read again as plain text: "a"b,c
        // gives "a"b with its quotes, then c.
        field.clear();
      }
    }
    if (!quoted) {
      while (i < n && line.compare(i, s.size(), s) != 0) {
        // Steps by whole characters, because the second byte of a GBK character can equal a
        // separator such as "|" and must not split the field.
        std::size_t len = Gbk_CharLength(line, i);
        if (field.size() + len > kMaxFieldValueBytes) return false;
        field.append(line, i, len);
        i += len;
      }
    }
    // An empty field between separators is kept, one after the last is not: "a,,b" gives three
    // fields, "a,," gives two. An empty line would give one empty field.
    fields.push_back(std::move(field));
    if (i >= n) break;
    i += s.size();  // past the separator; an empty rest after it is no field
    if (i >= n) break;
  }
  return true;
}

namespace {

constexpr std::size_t kLineBufferBytes = std::size_t(64) << 10;

// Asks the open handle, not the path, so the answer concerns the file being read. The change time
// also reveals a rewrite whose modification time was set back.
bool IdentityOf(std::FILE* file, std::int64_t& size, std::int64_t& modified, std::int64_t& changed) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0) return false;
  size = std::int64_t(st.st_size);
  modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

}  // namespace

TextLines::~TextLines() { Close(); }

bool TextLines::Open(const std::string& path, std::string& error) {
  Close();
  struct stat st {};
  // Checked before fopen, which on a named pipe would block until a writer came.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the file does not exist";
    return false;
  }
  if (std::uint64_t(st.st_size) > kMaxSourceFileBytes) {
    error = "the file cannot be read or is too large";
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error = "the file cannot be read or is too large";
    return false;
  }
  if (!IdentityOf(file_, opened_.size, opened_.modified, opened_.changed)) {
    Close();
    error = "the file cannot be read or is too large";
    return false;
  }
  buffer_.resize(kLineBufferBytes);
  at_ = end_ = 0;
  bufferStart_ = 0;
  // Has to precede Fill, which reads nothing while changed_ is set.
  tooLong_ = changed_ = false;
  Fill();
  utf8_ = end_ >= 3 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0;
  // The mark is skipped but utf8_ stays set, so lines read after a later Seek are still converted.
  if (utf8_) at_ = 3;
  return true;
}

void TextLines::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Swapping with an empty string releases the memory, which clear() need not do.
  std::string().swap(buffer_);
  at_ = end_ = 0;
  bufferStart_ = 0;
}

// Moves what is left of the buffer to its start and reads on after it;
// false when nothing more arrived.
bool TextLines::Fill() {
  if (!file_) return false;
  if (at_ > 0) {
    buffer_.erase(0, at_);
    // bufferStart_ is the file offset of buffer_[0], so it advances by exactly the bytes dropped.
    bufferStart_ += std::int64_t(at_);
    end_ -= at_;
    at_ = 0;
    buffer_.resize(kLineBufferBytes);
  }
  if (end_ == buffer_.size() || changed_) return false;
  const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  // Looked at after the read, so that what was read before a change is
  // never taken for the file as it was opened.
  if (!StillAsOpened()) {
    // Drops the unread bytes too, so Next has nothing left to take from a changed file.
    end_ = at_;
    return false;
  }
  end_ += got;
  return got > 0;
}

// Once set, changed_ holds even if the file's identity matches again; a failing fstat counts as a
// change.
bool TextLines::StillAsOpened() {
  Identity now;
  if (!changed_ && (!IdentityOf(file_, now.size, now.modified, now.changed) || !(now == opened_))) changed_ = true;
  return !changed_;
}

// Returns false with an empty line at the end, on a change, or when a line passes maxBytes, which
// counts bytes before conversion and without the line end. After an overlong line, reading resumes
// only through Seek or Open.
bool TextLines::Next(std::string& line, std::size_t maxBytes) {
  line.clear();
  if (!file_ || tooLong_ || changed_) return false;
  if (at_ == end_ && !Fill()) return false;
  while (true) {
    const char* begin = buffer_.data() + at_;
    const std::size_t left = end_ - at_;
    // The first line end: a "\r" is looked for only before the first "\n".
    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', left));
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', lf ? std::size_t(lf - begin) : left));
    const char* stop = cr ? cr : lf;
    const std::size_t take = stop ? std::size_t(stop - begin) : left;
    if (line.size() + take > maxBytes) {
      tooLong_ = true;
      line.clear();
      return false;
    }
    line.append(begin, take);
    at_ += take;
    if (!stop) {
      if (!Fill()) break;  // the last line has no line end
      continue;
    }
    // Noted before Fill, which moves the buffer's contents and leaves stop pointing at other
    // bytes.
    const bool carriage = *stop == '\r';
    ++at_;
    // A "\r" may be the buffer's last byte with its "\n" still unread; without this Fill the pair
    // would count as two line ends and add an empty line.
    if (carriage && at_ == end_) Fill();
    if (carriage && at_ < end_ && buffer_[at_] == '\n') ++at_;
    break;
  }
  if (changed_) {
    line.clear();
    return false;
  }
  // Converted only once the line is complete, since a character may straddle two reads.
  if (utf8_) line = Text_Utf8ToGbk(line);
  return true;
}

// Discards the buffer and lifts the overlong state, but not changed_: a changed file stays
// unreadable.
bool TextLines::Seek(std::int64_t offset) {
  if (!file_ || std::fseek(file_, long(offset), SEEK_SET) != 0) return false;
  bufferStart_ = offset;
  at_ = end_ = 0;
  tooLong_ = false;
  buffer_.resize(kLineBufferBytes);
  Fill();
  return !changed_;
}

namespace {

class TextSource : public TableSource {
 public:
  TextSource(std::string folder, TextFormat format) : folder_(std::move(folder)), format_(std::move(format)) {}

  std::vector<AdoTableEntry> Tables() override {
    return Folder_TablesWithExtension(folder_, {"txt", "csv", "tab", "asc"});
  }
  // Offers the spelling with "#" for the last dot: "a.b.txt" becomes "a.b#txt".
  std::vector<std::string> OtherNames(const std::string& table) override {
    std::string other = table;
    std::size_t dot = other.rfind('.');
    if (dot == std::string::npos) return {};
    other[dot] = '#';
    return {other};
  }
  bool Load(const std::string& table, TableSink& out, std::string& error) override {
    return Text_ReadTable(folder_ + "/" + Text_GbkToUtf8(table), format_, out, error);
  }

 private:
  std::string folder_;
  TextFormat format_;
};

}  // namespace

std::vector<AdoTableEntry> Folder_TablesWithExtension(const std::string& folder,
                                                      std::initializer_list<std::string_view> exts) {
  std::vector<AdoTableEntry> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) continue;
    // The name's extension is lowered before comparing, so exts must be given in lower case.
    const std::string ext = Text_AsciiLower(name.substr(dot + 1));
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back({Text_Utf8ToGbk(name), "TABLE"});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const AdoTableEntry& a, const AdoTableEntry& b) { return a.name < b.name; });
  return out;
}

std::size_t Source_MemoryBudget(std::size_t fileBytes) {
  constexpr std::size_t kBase = std::size_t(64) << 20;
  // 64 MiB plus 64 bytes for each byte of the file, so a 1 MiB file gets 128 MiB. The size is
  // capped first, which bounds the result.
  return kBase + 64 * std::min(fileBytes, kMaxSourceFileBytes);
}

bool Source_ReadFile(const std::string& path, std::string& out, std::string& error) {
  if (!File_IsRegular(path)) {
    error = "the file does not exist";
    return false;
  }
  std::optional<std::string> bytes = File_ReadAll(path, kMaxSourceFileBytes);
  if (!bytes) {
    error = "the file cannot be read or is too large";
    return false;
  }
  out = std::move(*bytes);
  return true;
}

// When the sink refuses the columns or a row, this returns false without setting error itself.
bool Text_ReadTable(const std::string& path, const TextFormat& format, TableSink& out, std::string& error) {
  TextLines reader;
  if (!reader.Open(path, error)) return false;
  const std::int64_t start = reader.Offset();  // after a byte-order mark
  // Two passes: the first finds the widest line (every row is as wide)
  // and the header's names, the second hands over the rows; neither keeps
  // more than a line.
  std::vector<std::string> fields, header;
  std::size_t width = 0, lines = 0;
  std::string line;
  auto split = [&](std::size_t number) {
    if (Text_SplitLine(line, format.separator, fields)) return true;
    error = "line " + std::to_string(number) + " holds a field longer than 1 MB";
    return false;
  };
  // The limit equals the largest file Open accepts, so no line of an unchanged file can exceed it.
  while (reader.Next(line, kMaxSourceFileBytes)) {
    ++lines;
    fields.clear();
    // Splitting here also finds an overlong field before the sink has received anything. Empty
    // lines are skipped and do not widen the table.
    if (!line.empty() && !split(lines)) return false;
    if (lines == 1 && format.header) header = fields;
    width = std::max(width, fields.size());
  }
  if (reader.Changed()) {
    error = "the file changed while it was read";
    return false;
  }
  std::vector<std::string> names(width);
  // A configured name wins over the header's, and a column with neither is numbered: header id,,x
  // with "y" configured for the third gives id, F2, y.
  for (std::size_t c = 0; c < width; ++c) {
    if (c < header.size()) names[c] = header[c];
    if (c < format.columnNames.size() && !format.columnNames[c].empty()) names[c] = format.columnNames[c];
    if (names[c].empty()) names[c].assign(1, 'F').append(std::to_string(c + 1));
  }
  std::vector<AdoFieldInfo> columns;
  // A file of empty lines still has its one column.
  if (width == 0) columns.push_back({format.columnNames.empty() ? "F1" : format.columnNames[0], kAdoLongVarWChar, 0, 0x20});
  for (std::size_t c = 0; c < width; ++c) columns.push_back({names[c], kAdoLongVarWChar, 0, 0x20});
  if (!out.Fields(columns)) return false;
  if (!reader.Seek(start)) {
    error = "the file changed while it was read";
    return false;
  }
  std::vector<AdoValue> row;
  for (std::size_t number = 1; reader.Next(line, kMaxSourceFileBytes); ++number) {
    fields.clear();
    if (!line.empty() && !split(number)) return false;
    if (number == 1 && format.header) continue;
    // Each row starts as all nulls, so short lines are padded and an empty line becomes a row of
    // nulls. Empty fields stay null, even quoted ones.
    row.assign(columns.size(), AdoValue::Null());
    for (std::size_t c = 0; c < fields.size() && c < row.size(); ++c) {
      if (!fields[c].empty()) row[c] = AdoValue::Text(std::move(fields[c]));
    }
    if (!out.Row(row)) return false;
  }
  if (reader.Changed()) {
    error = "the file changed while it was read";
    return false;
  }
  return true;
}

std::unique_ptr<TableSource> TextSource_Make(const std::string& folder, const TextFormat& format) {
  return std::make_unique<TextSource>(folder, format);
}

}  // namespace kv
