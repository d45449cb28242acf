#include <expat.h>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <sqlite3.h>

#include "data/access/file_engines.h"
#include "data/access/sandbox.h"
#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

namespace {

using Sheet = WireSheet;

constexpr std::size_t kMaxEntryBytes = std::size_t(256) << 20;  // one part of an .xlsx

// What a workbook's reading may hold: charged for every cell and text kept.
struct Budget {
  std::size_t left;
  void Charge(std::size_t n) {
    if (n > left) throw std::bad_alloc();
    left -= n;
  }
};

void Put(Sheet& sheet, std::size_t row, std::size_t col, AdoValue v, Budget& budget) {
  budget.Charge(sizeof(SheetCell) + v.text.size());
  sheet.cells.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col), std::move(v)});
}

// ---- .xlsx ----

class Zip {
 public:
  explicit Zip(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
  ~Zip() {
    if (zip_) unzClose(zip_);
  }
  bool ok() const { return zip_ != nullptr; }
  bool Has(const std::string& name) { return unzLocateFile(zip_, name.c_str(), 0) == UNZ_OK; }
  // A part by name, whole; false when absent or beyond limit bytes.
  bool Read(const std::string& name, std::string& out, std::size_t limit) {
    out.clear();
    return Stream(name, limit, [&](const char* data, std::size_t n) {
      out.append(data, n);
      return true;
    });
  }
  // A part by name in pieces, handed to take as they inflate; false when
  // absent, beyond limit bytes, damaged or when take says stop.
  template <typename Take>
  bool Stream(const std::string& name, std::size_t limit, Take take) {
    if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size > limit) return false;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    char buffer[65536];
    int n;
    bool ok = true;
    std::size_t total = 0;
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      total += static_cast<std::size_t>(n);
      if (total > limit || !take(buffer, static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
    if (n < 0) ok = false;
    unzCloseCurrentFile(zip_);
    return ok;
  }

 private:
  unzFile zip_;
};

bool Parse(pugi::xml_document& doc, const std::string& bytes) {
  return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size()));
}

// Text of a shared string or inline string: every <t>, phonetic runs left out.
std::string RunText(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node child : node.children()) {
    std::string_view name = child.name();
    if (name == "t") out += child.text().get();
    else if (name == "r") out += RunText(child);
  }
  return out;
}

bool IsDateFormatCode(const std::string& code) {
  bool inQuote = false;
  int bracket = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (inQuote) {
      if (c == '"') inQuote = false;
      continue;
    }
    if (c == '"') inQuote = true;
    else if (c == '[') ++bracket;
    else if (c == ']') bracket = std::max(0, bracket - 1);
    else if (c == '\\' || c == '_' || c == '*') ++i;
    else if (bracket == 0) {
      char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
    }
  }
  return false;
}

bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

std::size_t ColumnOf(const char* ref) {
  std::size_t col = 0;
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref) col = col * 26 + static_cast<std::size_t>(*ref - 'A' + 1);
  return col == 0 ? 0 : col - 1;
}

std::size_t RowOf(const char* ref) {
  while (*ref >= 'A' && *ref <= 'Z') ++ref;
  long r = std::strtol(ref, nullptr, 10);
  return r > 0 ? static_cast<std::size_t>(r - 1) : 0;
}

std::string ResolveTarget(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

// The shared strings, kept in a private SQLite file of their own (deleted as
// it opens, with a page cache of 2 MiB) and looked up by their number, so
// that what they take in memory does not grow with the workbook.
class SharedStrings {
 public:
  SharedStrings() = default;
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;
  ~SharedStrings() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }

  bool Add(std::string_view text) {
    if (!db_ && !Open()) return false;
    sqlite3_reset(insert_);
    sqlite3_bind_blob(insert_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(insert_) != SQLITE_DONE) return false;
    ++count_;
    return true;
  }
  bool Finish() {
    return !db_ || (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db_, "SELECT s FROM sst WHERE rowid = ?", -1, &select_, nullptr) == SQLITE_OK);
  }
  std::size_t Count() const { return count_; }
  // String i (from 0) as UTF-8; false when there is none.
  bool At(std::size_t i, std::string& out) const {
    out.clear();
    if (!select_ || i >= count_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_int64(select_, 1, static_cast<sqlite3_int64>(i) + 1);
    if (sqlite3_step(select_) != SQLITE_ROW) return false;
    const auto* data = static_cast<const char*>(sqlite3_column_blob(select_, 0));
    out.assign(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
    return true;
  }

 private:
  bool Open() {
    if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return false;
    for (const char* sql : {"PRAGMA cache_size=-2048", "PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                            "CREATE TABLE sst(s BLOB)", "BEGIN"}) {
      if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return sqlite3_prepare_v2(db_, "INSERT INTO sst(s) VALUES (?)", -1, &insert_, nullptr) == SQLITE_OK;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  mutable sqlite3_stmt* select_ = nullptr;
  std::size_t count_ = 0;
};

// The shared strings, read as the part inflates: each <si> element is
// parsed on its own, so that memory follows one string, not a tree of the
// whole part.
bool ReadSharedStrings(Zip& zip, std::size_t limit, SharedStrings& shared) {
  constexpr std::size_t kMaxItem = std::size_t(16) << 20;  // one string's markup
  std::string pending;
  std::size_t scanned = 0;  // pending is free of "</si>" up to here
  auto item = [&](std::string_view xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    return shared.Add(RunText(doc.first_child()));
  };
  return zip.Stream("xl/sharedStrings.xml", limit, [&](const char* data, std::size_t n) {
    pending.append(data, n);
    std::size_t done = 0;
    while (true) {
      const std::size_t open = pending.find("<si", done);
      if (open == std::string::npos) {
        done = pending.size() > 3 ? pending.size() - 3 : 0;  // "<si" may straddle the pieces
        break;
      }
      const std::size_t close = pending.find("</si>", std::max(open, scanned));
      if (close == std::string::npos) {
        done = open;
        break;
      }
      if (!item(std::string_view(pending).substr(open, close + 5 - open))) return false;
      done = close + 5;
    }
    pending.erase(0, done);
    scanned = pending.size() > 4 ? pending.size() - 4 : 0;
    return pending.size() <= kMaxItem;
  });
}

// What a workbook's sheets are read with: the shared strings, the styles
// that show dates and the date system.
struct WorkbookParts {
  SharedStrings shared;
  std::vector<bool> dateStyle;
  bool date1904 = false;
};

using CellTake = std::function<bool(std::size_t row, std::size_t col, AdoValue value)>;

// One sheet's cells, parsed as its part inflates (expat, no tree of the
// part): worksheet > sheetData > row > c, each cell's value handed to take
// with its place. A document type declaration is refused (no entities).
class SheetParser {
 public:
  SheetParser(const WorkbookParts& parts, const CellTake& take) : parts_(parts), take_(take) {
    parser_ = XML_ParserCreate(nullptr);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &SheetParser::Start, &SheetParser::End);
    XML_SetCharacterDataHandler(parser_, &SheetParser::Characters);
    XML_SetStartDoctypeDeclHandler(parser_, &SheetParser::Doctype);
  }
  ~SheetParser() { XML_ParserFree(parser_); }
  SheetParser(const SheetParser&) = delete;
  SheetParser& operator=(const SheetParser&) = delete;

  bool Feed(const char* data, std::size_t n, bool last) {
    if (failed_) return false;
    if (XML_Parse(parser_, data, static_cast<int>(n), last ? 1 : 0) != XML_STATUS_OK) failed_ = true;
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kMaxCellText = std::size_t(16) << 20;

  static std::string_view Attribute(const XML_Char** atts, const char* name) {
    for (int i = 0; atts[i]; i += 2) {
      if (std::strcmp(atts[i], name) == 0) return atts[i + 1];
    }
    return {};
  }

  static void XMLCALL Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<SheetParser*>(self)->Stop();
  }

  void Stop() {
    failed_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  static void XMLCALL Start(void* me, const XML_Char* name, const XML_Char** atts) {
    auto* self = static_cast<SheetParser*>(me);
    const std::string_view n = name;
    const std::size_t depth = self->path_.size();
    // The element is followed only where a cell's parts lie.
    const bool followed = depth == 0 ? n == "worksheet"
                          : depth == 1 ? self->path_[0] && n == "sheetData"
                          : depth == 2 ? self->path_[1] && n == "row"
                          : depth == 3 ? self->path_[2] && n == "c"
                          : depth >= 4 && self->path_[depth - 1];
    self->path_.push_back(followed);
    if (!followed) return;
    if (depth == 2) self->StartRow(Attribute(atts, "r"));
    else if (depth == 3) self->StartCell(atts);
    else if (depth == 4) {
      // The cell's first <v>, or its inline string <is>.
      self->inValue_ = n == "v" && !self->haveValue_;
      self->inInline_ = n == "is";
    } else if (self->inInline_) {
      // Inside <is>: every <t>, also those of rich runs <r><t>, phonetic runs left out.
      const bool run = depth == 5 && n == "r";
      const bool text = n == "t" && (depth == 5 || (depth == 6 && self->runDepth_));
      if (run) self->runDepth_ = true;
      self->inText_ = text;
      if (!run && !text) self->path_.back() = false;
    }
  }

  static void XMLCALL End(void* me, const XML_Char*) {
    auto* self = static_cast<SheetParser*>(me);
    const std::size_t depth = self->path_.size() - 1;
    const bool followed = self->path_.back();
    self->path_.pop_back();
    if (!followed) return;
    if (depth == 3) self->EndCell();
    else if (depth == 4) {
      if (self->inValue_) self->haveValue_ = true;
      self->inValue_ = self->inInline_ = false;
    } else if (depth == 5 && self->runDepth_) {
      self->runDepth_ = false;
    } else if (depth >= 5) {
      self->inText_ = false;
    }
  }

  static void XMLCALL Characters(void* me, const XML_Char* s, int len) {
    auto* self = static_cast<SheetParser*>(me);
    std::string* into = self->inValue_ ? &self->value_ : self->inText_ ? &self->inline_ : nullptr;
    if (!into) return;
    if (into->size() + static_cast<std::size_t>(len) > kMaxCellText) return self->Stop();
    into->append(s, static_cast<std::size_t>(len));
  }

  void StartRow(std::string_view r) {
    const long number = r.empty() ? 0 : std::strtol(std::string(r).c_str(), nullptr, 10);
    row_ = !r.empty() ? static_cast<std::size_t>(std::max(1L, number) - 1) : nextRow_;
    nextRow_ = row_ + 1;
    nextCol_ = 0;
  }

  void StartCell(const XML_Char** atts) {
    const std::string ref(Attribute(atts, "r"));
    col_ = !ref.empty() ? ColumnOf(ref.c_str()) : nextCol_;
    if (!ref.empty()) row_ = RowOf(ref.c_str());
    nextCol_ = col_ + 1;
    type_ = std::string(Attribute(atts, "t"));
    const std::string style(Attribute(atts, "s"));
    style_ = style.empty() ? 0 : static_cast<std::size_t>(std::max(0L, std::strtol(style.c_str(), nullptr, 10)));
    value_.clear();
    inline_.clear();
    haveValue_ = false;
  }

  void EndCell() {
    if (col_ > 16383 || row_ > 1048575) return;
    const std::string_view t = type_;
    const char* v = value_.c_str();
    AdoValue value;
    if (t == "s") {
      long i = std::strtol(v, nullptr, 10);
      if (i < 0 || !parts_.shared.At(static_cast<std::size_t>(i), text_)) return;
      value = AdoValue::Text(Text_Utf8ToGbk(text_));
    } else if (t == "inlineStr") {
      value = AdoValue::Text(Text_Utf8ToGbk(inline_));
    } else if (t == "str") {
      value = AdoValue::Text(Text_Utf8ToGbk(value_));
    } else if (t == "b") {
      value = AdoValue::Boolean(value_ == "1");
    } else if (t == "e") {
      return;
    } else if (t == "d") {
      AdoDateTime d;
      if (!AdoDate_FromIso(value_, d)) return;
      value = AdoValue::Date(d);
    } else {
      if (!*v) return;
      const LeadingNumber read = Number_Leading(v, kNumberRulesLikeAtof);
      if (!read.found) return;
      const double number = read.value;
      if (style_ < parts_.dateStyle.size() && parts_.dateStyle[style_]) {
        double ole = parts_.date1904 ? number + 1462 : number;
        value = AdoValue::Date(AdoDate_FromOle(ole));
      } else {
        value = AdoValue::Double(number);
      }
    }
    if (!take_(row_, col_, std::move(value))) Stop();
  }

  const WorkbookParts& parts_;
  const CellTake& take_;
  XML_Parser parser_ = nullptr;
  std::vector<bool> path_;  // per open element: whether it is followed
  std::size_t row_ = 0, nextRow_ = 0, col_ = 0, nextCol_ = 0, style_ = 0;
  std::string type_, value_, inline_, text_;
  bool inValue_ = false, inInline_ = false, inText_ = false, runDepth_ = false, haveValue_ = false;
  bool failed_ = false;
};

// An .xlsx sheet as the workbook lists it: its name and its part.
struct XlsxSheet {
  std::string name;  // GBK, without "$"
  std::string part;
};

struct Xlsx {
  std::string path;
  std::size_t partLimit = 0;
  WorkbookParts parts;
  std::vector<XlsxSheet> sheets;
};

// Every cell of an .xlsx sheet in the order of its part; false when the
// part is missing or damaged, or when take says stop.
bool XlsxCells(const Xlsx& book, const XlsxSheet& sheet, const CellTake& take) {
  Zip zip(book.path);
  if (!zip.ok()) return false;
  SheetParser parser(book.parts, take);
  return zip.Stream(sheet.part, book.partLimit,
                    [&](const char* data, std::size_t n) { return parser.Feed(data, n, false); }) &&
         parser.Feed(nullptr, 0, true);
}

// ---- .xls ----

// freexl is not safe on damaged files: the file reader child reads it and
// sends each sheet's cells row by row ('S' a sheet, 'C' its cells), which
// are handed on as they arrive: take gets the cells of sheet `only` (every
// sheet's when it is npos) with the sheet's index, sheet each sheet's name.
bool XlsCells(const std::string& path, std::size_t fileBytes, std::size_t only,
              const std::function<void(const std::string&)>& sheet,
              const std::function<bool(std::size_t, std::size_t, std::size_t, AdoValue)>& take, std::string& error) {
  std::size_t index = 0;
  bool begun = false;
  auto record = [&](char tag, std::string_view p) {
    if (tag == 'S') {
      if (begun) ++index;
      begun = true;
      if (sheet) sheet(std::string(p));
      return true;
    }
    if (tag != 'C' || !begun || p.size() < 9) return false;
    WireCursor c(p);
    const std::uint32_t row = c.U32(), col = c.U32();
    AdoValue v;
    if (!Wire_ReadValue(p.substr(8), v)) return false;
    if (only != std::string::npos && index != only) return true;
    return take(index, row, col, std::move(v));
  };
  return Sandbox_ReadEach({"xls", path}, SandboxLimits::ForFile(fileBytes), record, error);
}

bool ReadXlsx(const std::string& path, std::size_t fileBytes, Xlsx& out, std::string& error) {
  Zip zip(path);
  std::string bytes;
  pugi::xml_document workbook, rels;
  out.path = path;
  // A part inflates to at most 100 times the workbook (ordinary parts
  // inflate ten to twenty times) and never beyond kMaxEntryBytes.
  out.partLimit = std::min(kMaxEntryBytes, (std::size_t(1) << 20) + 100 * fileBytes);
  const std::size_t partLimit = out.partLimit;
  if (!zip.ok() || !zip.Read("xl/workbook.xml", bytes, partLimit) || !Parse(workbook, bytes) ||
      !zip.Read("xl/_rels/workbook.xml.rels", bytes, partLimit) || !Parse(rels, bytes)) {
    error = "the workbook cannot be read";
    return false;
  }
  std::map<std::string, std::string> targets;
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  }
  pugi::xml_node wb = workbook.child("workbook");
  out.parts.date1904 = std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "1" ||
                       std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "true";

  if (zip.Has("xl/sharedStrings.xml") &&
      (!ReadSharedStrings(zip, partLimit, out.parts.shared) || !out.parts.shared.Finish())) {
    error = "the shared strings of the workbook are too large or damaged";
    return false;
  }
  pugi::xml_document styles;
  if (zip.Read("xl/styles.xml", bytes, partLimit) && Parse(styles, bytes)) {
    std::map<int, bool> custom;
    pugi::xml_node ss = styles.child("styleSheet");
    for (pugi::xml_node f : ss.child("numFmts").children("numFmt")) {
      custom[f.attribute("numFmtId").as_int()] = IsDateFormatCode(f.attribute("formatCode").value());
    }
    for (pugi::xml_node xf : ss.child("cellXfs").children("xf")) {
      int id = xf.attribute("numFmtId").as_int();
      auto it = custom.find(id);
      out.parts.dateStyle.push_back(it != custom.end() ? it->second : IsBuiltInDateFormat(id));
    }
  }

  for (pugi::xml_node s : wb.child("sheets").children("sheet")) {
    std::string rid;
    for (pugi::xml_attribute a : s.attributes()) {
      std::string_view n = a.name();
      if (n.size() >= 3 && n.substr(n.size() - 3) == ":id") rid = a.value();
    }
    if (targets.count(rid) == 0 || !zip.Has(ResolveTarget(targets[rid]))) {
      error = "a sheet of the workbook cannot be read";
      return false;
    }
    out.sheets.push_back({Text_Utf8ToGbk(s.attribute("name").value()), ResolveTarget(targets[rid])});
  }
  return true;
}

// ---- sheets as tables ----

// What a sheet's table is, found in one pass over its cells: how many rows
// and columns, the header row's names and each column's kind (as the text
// engine of the spreadsheet driver guesses them: one kind throughout keeps
// its kind, a mixed column is text), and whether the cells came row by row,
// column by column, each place once (else they are sorted before use).
struct SheetShape {
  bool header = false;
  std::size_t rowCount = 0, width = 1;
  std::vector<AdoValue> names;  // the header row's cells
  std::vector<int> kinds;       // AdoValue kind seen so far; -1 none, -2 mixed
  bool ordered = true;
  bool any = false;
  std::size_t lastRow = 0, lastCol = 0;

  void Take(std::size_t r, std::size_t c, const AdoValue& v) {
    if (v.IsNullOrEmpty()) return;
    if (any && (r < lastRow || (r == lastRow && c <= lastCol))) ordered = false;
    any = true;
    lastRow = r;
    lastCol = c;
    rowCount = std::max(rowCount, r + 1);
    width = std::max(width, c + 1);
    if (header && r == 0) {
      if (names.size() <= c) names.resize(c + 1);
      names[c] = v;
      return;
    }
    if (kinds.size() <= c) kinds.resize(c + 1, -1);
    int& kind = kinds[c];
    if (kind == -1) kind = v.kind;
    else if (kind != v.kind) kind = -2;
  }
  std::size_t First() const { return header && rowCount > 0 ? 1 : 0; }

  std::vector<AdoFieldInfo> Fields() const {
    std::vector<AdoFieldInfo> out;
    for (std::size_t c = 0; c < width; ++c) {
      std::string name;
      if (First() && c < names.size() && !names[c].IsNullOrEmpty()) {
        const AdoValue& h = names[c];
        name = h.kind == AdoValue::kDouble ? AdoValue_FormatG(h.real, 15) : h.ToText();
      }
      if (name.empty()) name = "F" + std::to_string(c + 1);
      const int kind = c < kinds.size() ? kinds[c] : -1;
      const int type = kind == AdoValue::kDouble ? kAdoDouble
                       : kind == AdoValue::kDate ? kAdoDate
                       : kind == AdoValue::kBoolean ? kAdoBoolean
                                                    : kAdoVarWChar;
      out.push_back({name, type, type == kAdoVarWChar ? 255 : 0, 0x20});
    }
    return out;
  }
};

// Hands a sheet's table to out, its cells given row by row, column by
// column by each (which calls the function it is given for every cell).
// Every row is as wide as the widest and the rows between cells are empty:
// that padding is bounded before anything is made, so two far-apart cells
// cannot ask for a full sheet.
bool SheetTable(const SheetShape& shape, std::size_t budget, const std::function<bool(const CellTake&)>& each,
                TableSink& out, std::string& error) {
  const std::size_t first = shape.First();
  const std::size_t width = shape.width;
  const std::size_t perRow = sizeof(std::vector<AdoValue>) + width * sizeof(AdoValue);
  if (shape.rowCount > first && (shape.rowCount - first) > budget / perRow) {
    error = "the sheet is too large";
    return false;
  }
  const std::vector<AdoFieldInfo> fields = shape.Fields();
  if (!out.Fields(fields)) return false;
  std::vector<AdoValue> row(width, AdoValue::Null());
  std::size_t at = first;
  auto emit = [&] {
    for (std::size_t c = 0; c < width; ++c) {
      AdoValue& v = row[c];
      if (fields[c].type == kAdoVarWChar && !v.IsNullOrEmpty() && v.kind != AdoValue::kText)
        v = AdoValue::Text(v.kind == AdoValue::kDouble ? AdoValue_FormatG(v.real, 15) : v.ToText());
    }
    const bool ok = out.Row(row);
    row.assign(width, AdoValue::Null());
    ++at;
    return ok;
  };
  const bool read = each([&](std::size_t r, std::size_t c, AdoValue v) {
    if (v.IsNullOrEmpty() || r < first || c >= width) return true;
    while (at < r) {
      if (!emit()) return false;
    }
    row[c] = std::move(v);
    return true;
  });
  if (!read) {
    if (error.empty()) error = out.error.empty() ? "a sheet of the workbook cannot be read" : out.error;
    return false;
  }
  while (at < shape.rowCount) {
    if (!emit()) return false;
  }
  return true;
}

// A sheet's cells held and put in order: of two cells at one place the
// later wins.
std::function<bool(const CellTake&)> SortedCells(Sheet& sheet) {
  std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const SheetCell& a, const SheetCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return [&sheet](const CellTake& take) {
    const std::vector<SheetCell>& cells = sheet.cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].col == cells[i].col) continue;
      if (!take(cells[i].row, cells[i].col, cells[i].value)) return false;
    }
    return true;
  };
}

SheetShape ShapeOf(const std::function<bool(const CellTake&)>& each, bool header, bool& read) {
  SheetShape shape;
  shape.header = header;
  read = each([&](std::size_t r, std::size_t c, AdoValue v) {
    shape.Take(r, c, v);
    return true;
  });
  return shape;
}

// The cells of sheet i of a workbook, in the order of its file.
using SheetCells = std::function<bool(std::size_t sheet, const CellTake& take)>;

class ExcelSource : public TableSource {
 public:
  ExcelSource(std::vector<std::string> names, std::vector<SheetShape> shapes, SheetCells cells, bool header,
              std::size_t budget)
      : names_(std::move(names)), shapes_(std::move(shapes)), cells_(std::move(cells)), header_(header),
        budget_(budget) {}
  std::vector<AdoTableEntry> Tables() override {
    std::vector<AdoTableEntry> out;
    for (const std::string& n : names_) out.push_back({n + "$", "SYSTEM TABLE"});
    return out;
  }
  std::vector<std::string> OtherNames(const std::string& table) override {
    return {table.substr(0, table.size() - 1)};
  }
  bool Load(const std::string& table, TableSink& out, std::string& error) override {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] + "$" != table) continue;
      if (shapes_[i].ordered) {
        // Read again from the file: no cell is held.
        return SheetTable(shapes_[i], budget_, [&](const CellTake& take) { return cells_(i, take); }, out, error);
      }
      // Cells out of order are held (charged to the budget) and sorted.
      Sheet held;
      Budget budget{budget_};
      if (!cells_(i, [&](std::size_t r, std::size_t c, AdoValue v) {
            Put(held, r, c, std::move(v), budget);
            return true;
          })) {
        error = "a sheet of the workbook cannot be read";
        return false;
      }
      const auto each = SortedCells(held);
      bool read = true;
      return SheetTable(ShapeOf(each, header_, read), budget_, each, out, error);
    }
    error = "no such sheet";
    return false;
  }

 private:
  std::vector<std::string> names_;  // GBK, without "$"
  std::vector<SheetShape> shapes_;
  SheetCells cells_;
  bool header_;
  std::size_t budget_;  // bytes a sheet's held cells may take
};

}  // namespace

std::unique_ptr<TableSource> ExcelSource_Make(const std::string& path, bool header, std::string* error) {
  struct stat st {};
  std::string err;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "the workbook does not exist";
    return nullptr;
  }
  if (static_cast<std::size_t>(st.st_size) > kMaxSourceFileBytes) {
    if (error) *error = "the workbook is too large";
    return nullptr;
  }
  // The content decides, not the extension: an .xlsx is a zip file.
  char magic[4] = {};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    if (std::fread(magic, 1, 4, f) != 4) magic[0] = 0;
    std::fclose(f);
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t budget = Source_MemoryBudget(size);
  // Every sheet is read through once now: a damaged one fails the
  // workbook's opening, and each sheet's table is known before a statement
  // reads it.
  try {
    if (std::memcmp(magic, "PK\x03\x04", 4) != 0) {
      std::vector<std::string> names;
      std::vector<SheetShape> shapes;
      const bool read = XlsCells(
          path, size, std::string::npos,
          [&](const std::string& name) {
            names.push_back(name);
            shapes.emplace_back().header = header;
          },
          [&](std::size_t i, std::size_t r, std::size_t c, AdoValue v) {
            if (i < shapes.size()) shapes[i].Take(r, c, v);
            return true;
          },
          err);
      if (read) {
        SheetCells cells = [path, size](std::size_t i, const CellTake& take) {
          std::string ignored;
          return XlsCells(
              path, size, i, nullptr,
              [&take](std::size_t, std::size_t r, std::size_t c, AdoValue v) { return take(r, c, std::move(v)); },
              ignored);
        };
        return std::make_unique<ExcelSource>(std::move(names), std::move(shapes), std::move(cells), header, budget);
      }
    } else if (auto book = std::make_shared<Xlsx>(); ReadXlsx(path, size, *book, err)) {
      std::vector<std::string> names;
      std::vector<SheetShape> shapes;
      for (const XlsxSheet& s : book->sheets) {
        bool read = true;
        names.push_back(s.name);
        shapes.push_back(ShapeOf([&](const CellTake& take) { return XlsxCells(*book, s, take); }, header, read));
        if (!read) {
          err = "a sheet of the workbook cannot be read";
          break;
        }
      }
      if (err.empty()) {
        SheetCells cells = [book](std::size_t i, const CellTake& take) {
          return XlsxCells(*book, book->sheets[i], take);
        };
        return std::make_unique<ExcelSource>(std::move(names), std::move(shapes), std::move(cells), header, budget);
      }
    }
  } catch (const std::bad_alloc&) {
    err = "the workbook is too large";
  }
  if (error) *error = err;
  return nullptr;
}

}  // namespace kv
