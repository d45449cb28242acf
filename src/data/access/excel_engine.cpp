#include <freexl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <pugixml.hpp>

#include "data/access/file_engines.h"
#include "platform/text.h"

namespace kv {

namespace {

// One sheet as read: rows of cells (numbers, dates, texts, booleans, nulls).
struct Sheet {
  std::string name;  // GBK, without "$"
  std::vector<std::vector<AdoValue>> cells;
};

constexpr std::size_t kMaxEntryBytes = std::size_t(256) << 20;  // one part of an .xlsx
constexpr std::size_t kMaxCells = std::size_t(64) << 20;

void Put(Sheet& sheet, std::size_t row, std::size_t col, AdoValue v, std::size_t& cells) {
  if (row >= sheet.cells.size()) sheet.cells.resize(row + 1);
  auto& r = sheet.cells[row];
  if (col >= r.size()) {
    cells += col + 1 - r.size();
    if (cells > kMaxCells) throw std::bad_alloc();
    r.resize(col + 1, AdoValue::Null());
  }
  r[col] = std::move(v);
}

AdoValue TimeValue(const char* text) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text, "%d:%d:%d", &h, &m, &s) < 2) return AdoValue::Text(Text_Utf8ToGbk(text));
  return AdoValue::Date({1899, 12, 30, h, m, s});
}

// ---- .xls ----

bool ReadXls(const std::string& path, std::vector<Sheet>& out, std::string& error) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    error = "the workbook cannot be read";
    return false;
  }
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{handle};
  unsigned int count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
    error = "the workbook cannot be read";
    return false;
  }
  std::size_t total = 0;
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK || freexl_select_active_worksheet(handle, i) != FREEXL_OK) {
      error = "the workbook cannot be read";
      return false;
    }
    Sheet sheet;
    sheet.name = Text_Utf8ToGbk(name ? name : "");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
      error = "the workbook cannot be read";
      return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
        AdoValue value;
        switch (v.type) {
          case FREEXL_CELL_INT: value = AdoValue::Double(v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: value = AdoValue::Double(v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: value = AdoValue::Text(Text_Utf8ToGbk(v.value.text_value ? v.value.text_value : "")); break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME: {
            AdoDateTime d;
            if (v.value.text_value && AdoDate_FromIso(v.value.text_value, d)) value = AdoValue::Date(d);
            else value = AdoValue::Text(Text_Utf8ToGbk(v.value.text_value ? v.value.text_value : ""));
            break;
          }
          case FREEXL_CELL_TIME: value = TimeValue(v.value.text_value ? v.value.text_value : ""); break;
          default: continue;
        }
        Put(sheet, r, c, std::move(value), total);
      }
    }
    out.push_back(std::move(sheet));
  }
  return true;
}

// ---- .xlsx ----

class Zip {
 public:
  explicit Zip(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
  ~Zip() {
    if (zip_) unzClose(zip_);
  }
  bool ok() const { return zip_ != nullptr; }
  // A part by name; false when absent or too large.
  bool Read(const std::string& name, std::string& out) {
    if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size > kMaxEntryBytes) return false;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    out.clear();
    out.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buffer[65536];
    int n;
    bool ok = true;
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      if (out.size() + static_cast<std::size_t>(n) > kMaxEntryBytes) {
        ok = false;
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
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

bool ReadXlsx(const std::string& path, std::vector<Sheet>& out, std::string& error) {
  Zip zip(path);
  std::string bytes;
  pugi::xml_document workbook, rels;
  if (!zip.ok() || !zip.Read("xl/workbook.xml", bytes) || !Parse(workbook, bytes) ||
      !zip.Read("xl/_rels/workbook.xml.rels", bytes) || !Parse(rels, bytes)) {
    error = "the workbook cannot be read";
    return false;
  }
  std::map<std::string, std::string> targets;
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  }
  pugi::xml_node wb = workbook.child("workbook");
  bool date1904 = std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "1" ||
                  std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "true";

  std::vector<std::string> shared;
  pugi::xml_document sst;
  if (zip.Read("xl/sharedStrings.xml", bytes) && Parse(sst, bytes)) {
    for (pugi::xml_node si : sst.child("sst").children("si")) shared.push_back(RunText(si));
  }
  std::vector<bool> dateStyle;
  pugi::xml_document styles;
  if (zip.Read("xl/styles.xml", bytes) && Parse(styles, bytes)) {
    std::map<int, bool> custom;
    pugi::xml_node ss = styles.child("styleSheet");
    for (pugi::xml_node f : ss.child("numFmts").children("numFmt")) {
      custom[f.attribute("numFmtId").as_int()] = IsDateFormatCode(f.attribute("formatCode").value());
    }
    for (pugi::xml_node xf : ss.child("cellXfs").children("xf")) {
      int id = xf.attribute("numFmtId").as_int();
      auto it = custom.find(id);
      dateStyle.push_back(it != custom.end() ? it->second : IsBuiltInDateFormat(id));
    }
  }

  std::size_t total = 0;
  for (pugi::xml_node s : wb.child("sheets").children("sheet")) {
    std::string rid;
    for (pugi::xml_attribute a : s.attributes()) {
      std::string_view n = a.name();
      if (n.size() >= 3 && n.substr(n.size() - 3) == ":id") rid = a.value();
    }
    Sheet sheet;
    sheet.name = Text_Utf8ToGbk(s.attribute("name").value());
    pugi::xml_document doc;
    if (targets.count(rid) == 0 || !zip.Read(ResolveTarget(targets[rid]), bytes) || !Parse(doc, bytes)) {
      error = "a sheet of the workbook cannot be read";
      return false;
    }
    std::size_t nextRow = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
      std::size_t r = row.attribute("r") ? static_cast<std::size_t>(std::max(1, row.attribute("r").as_int()) - 1) : nextRow;
      nextRow = r + 1;
      std::size_t nextCol = 0;
      for (pugi::xml_node c : row.children("c")) {
        const char* ref = c.attribute("r").value();
        std::size_t col = *ref ? ColumnOf(ref) : nextCol;
        if (*ref) r = RowOf(ref);
        nextCol = col + 1;
        if (col > 16383 || r > 1048575) continue;
        std::string_view t = c.attribute("t").value();
        const char* v = c.child("v").text().get();
        AdoValue value;
        if (t == "s") {
          long i = std::strtol(v, nullptr, 10);
          if (i < 0 || static_cast<std::size_t>(i) >= shared.size()) continue;
          value = AdoValue::Text(Text_Utf8ToGbk(shared[static_cast<std::size_t>(i)]));
        } else if (t == "inlineStr") {
          value = AdoValue::Text(Text_Utf8ToGbk(RunText(c.child("is"))));
        } else if (t == "str") {
          value = AdoValue::Text(Text_Utf8ToGbk(v));
        } else if (t == "b") {
          value = AdoValue::Boolean(std::string_view(v) == "1");
        } else if (t == "e") {
          continue;
        } else if (t == "d") {
          AdoDateTime d;
          if (!AdoDate_FromIso(v, d)) continue;
          value = AdoValue::Date(d);
        } else {
          if (!*v) continue;
          char* end = nullptr;
          double number = std::strtod(v, &end);
          if (end == v) continue;
          std::size_t style = static_cast<std::size_t>(std::max(0, c.attribute("s").as_int()));
          if (style < dateStyle.size() && dateStyle[style]) {
            double ole = date1904 ? number + 1462 : number;
            value = AdoValue::Date(AdoDate_FromOle(ole));
          } else {
            value = AdoValue::Double(number);
          }
        }
        Put(sheet, r, col, std::move(value), total);
      }
    }
    out.push_back(std::move(sheet));
  }
  return true;
}

// ---- sheets as tables ----

// Column types as the text engine of the spreadsheet driver guesses them:
// one kind throughout keeps its kind, a mixed column is text.
LoadedTable SheetTable(const Sheet& sheet, bool header) {
  LoadedTable out;
  std::vector<std::vector<AdoValue>> rows = sheet.cells;
  while (!rows.empty()) {
    bool empty = true;
    for (const AdoValue& v : rows.back()) empty = empty && v.IsNullOrEmpty();
    if (!empty) break;
    rows.pop_back();
  }
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  if (width == 0) width = 1;
  std::size_t first = header && !rows.empty() ? 1 : 0;
  for (std::size_t c = 0; c < width; ++c) {
    std::string name;
    if (first && c < rows[0].size() && !rows[0][c].IsNullOrEmpty()) {
      const AdoValue& h = rows[0][c];
      name = h.kind == AdoValue::kDouble ? AdoValue_FormatG(h.real, 15) : h.ToText();
    }
    if (name.empty()) name = "F" + std::to_string(c + 1);
    int kind = -1;  // AdoValue kind seen so far; -2 mixed
    for (std::size_t r = first; r < rows.size(); ++r) {
      if (c >= rows[r].size() || rows[r][c].IsNullOrEmpty()) continue;
      int k = rows[r][c].kind;
      if (kind == -1) kind = k;
      else if (kind != k) kind = -2;
    }
    int type = kind == AdoValue::kDouble ? kAdoDouble
               : kind == AdoValue::kDate ? kAdoDate
               : kind == AdoValue::kBoolean ? kAdoBoolean
                                            : kAdoVarWChar;
    out.fields.push_back({name, type, type == kAdoVarWChar ? 255 : 0, 0x20});
  }
  for (std::size_t r = first; r < rows.size(); ++r) {
    std::vector<AdoValue> row;
    row.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
      AdoValue v = c < rows[r].size() ? rows[r][c] : AdoValue::Null();
      if (out.fields[c].type == kAdoVarWChar && !v.IsNullOrEmpty() && v.kind != AdoValue::kText) {
        v = AdoValue::Text(v.kind == AdoValue::kDouble ? AdoValue_FormatG(v.real, 15) : v.ToText());
      }
      row.push_back(std::move(v));
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

class ExcelSource : public TableSource {
 public:
  ExcelSource(std::vector<Sheet> sheets, bool header) : sheets_(std::move(sheets)), header_(header) {}
  std::vector<AdoTableEntry> Tables() override {
    std::vector<AdoTableEntry> out;
    for (const Sheet& s : sheets_) out.push_back({s.name + "$", "SYSTEM TABLE"});
    return out;
  }
  std::vector<std::string> OtherNames(const std::string& table) override {
    return {table.substr(0, table.size() - 1)};
  }
  bool Load(const std::string& table, LoadedTable& out, std::string& error) override {
    for (const Sheet& s : sheets_) {
      if (s.name + "$" == table) {
        out = SheetTable(s, header_);
        return true;
      }
    }
    error = "no such sheet";
    return false;
  }
  std::string Provider() const override { return "Korvant.Excel"; }

 private:
  std::vector<Sheet> sheets_;
  bool header_;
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
  std::vector<Sheet> sheets;
  bool ok = false;
  try {
    ok = std::memcmp(magic, "PK\x03\x04", 4) == 0 ? ReadXlsx(path, sheets, err) : ReadXls(path, sheets, err);
  } catch (const std::bad_alloc&) {
    err = "the workbook is too large";
  }
  if (!ok) {
    if (error) *error = err;
    return nullptr;
  }
  return std::make_unique<ExcelSource>(std::move(sheets), header);
}

}  // namespace kv
