#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <pugixml.hpp>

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

// ---- .xls ----

// freexl is not safe on damaged files: the file reader child reads it.
bool ReadXls(const std::string& path, std::size_t fileBytes, std::vector<Sheet>& out, std::string& error) {
  WireResult read;
  SandboxLimits limits = SandboxLimits::ForFile(fileBytes);
  limits.outputBytes = std::min(limits.outputBytes, Source_MemoryBudget(fileBytes));
  if (!Sandbox_Read({"xls", path}, limits, read, error)) return false;
  out = std::move(read.sheets);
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

// The shared strings, read as the part inflates: each <si> element is
// parsed on its own, so that memory follows the strings kept (charged to the
// budget), not a tree of the whole part.
bool ReadSharedStrings(Zip& zip, std::size_t limit, Budget& budget, std::vector<std::string>& shared) {
  constexpr std::size_t kMaxItem = std::size_t(16) << 20;  // one string's markup
  std::string pending;
  std::size_t scanned = 0;  // pending is free of "</si>" up to here
  auto item = [&](std::string_view xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    std::string text = RunText(doc.first_child());
    budget.Charge(sizeof(std::string) + text.size());
    shared.push_back(std::move(text));
    return true;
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

bool ReadXlsx(const std::string& path, std::size_t fileBytes, std::vector<Sheet>& out, std::string& error) {
  Zip zip(path);
  std::string bytes;
  pugi::xml_document workbook, rels;
  // A part inflates to at most 100 times the workbook (ordinary parts
  // inflate ten to twenty times) and never beyond kMaxEntryBytes.
  const std::size_t partLimit = std::min(kMaxEntryBytes, (std::size_t(1) << 20) + 100 * fileBytes);
  Budget budget{Source_MemoryBudget(fileBytes)};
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
  bool date1904 = std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "1" ||
                  std::string_view(wb.child("workbookPr").attribute("date1904").value()) == "true";

  std::vector<std::string> shared;
  if (zip.Has("xl/sharedStrings.xml") && !ReadSharedStrings(zip, partLimit, budget, shared)) {
    error = "the shared strings of the workbook are too large or damaged";
    return false;
  }
  std::vector<bool> dateStyle;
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
      dateStyle.push_back(it != custom.end() ? it->second : IsBuiltInDateFormat(id));
    }
  }

  for (pugi::xml_node s : wb.child("sheets").children("sheet")) {
    std::string rid;
    for (pugi::xml_attribute a : s.attributes()) {
      std::string_view n = a.name();
      if (n.size() >= 3 && n.substr(n.size() - 3) == ":id") rid = a.value();
    }
    Sheet sheet;
    sheet.name = Text_Utf8ToGbk(s.attribute("name").value());
    pugi::xml_document doc;
    if (targets.count(rid) == 0 || !zip.Read(ResolveTarget(targets[rid]), bytes, partLimit) || !Parse(doc, bytes)) {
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
          const LeadingNumber read = Number_Leading(v, kNumberRulesLikeAtof);
          if (!read.found) continue;
          const double number = read.value;
          std::size_t style = static_cast<std::size_t>(std::max(0, c.attribute("s").as_int()));
          if (style < dateStyle.size() && dateStyle[style]) {
            double ole = date1904 ? number + 1462 : number;
            value = AdoValue::Date(AdoDate_FromOle(ole));
          } else {
            value = AdoValue::Double(number);
          }
        }
        Put(sheet, r, col, std::move(value), budget);
      }
    }
    out.push_back(std::move(sheet));
  }
  return true;
}

// ---- sheets as tables ----

// Column types as the text engine of the spreadsheet driver guesses them:
// one kind throughout keeps its kind, a mixed column is text. Every row is
// as wide as the widest: the padding counts against the budget before
// anything is made, so two far-apart cells cannot ask for a full sheet.
bool SheetTable(const Sheet& sheet, bool header, std::size_t budget, LoadedTable& out, std::string& error) {
  std::vector<const SheetCell*> cells;
  cells.reserve(sheet.cells.size());
  for (const SheetCell& c : sheet.cells) {
    if (!c.value.IsNullOrEmpty()) cells.push_back(&c);
  }
  // Row by row, column by column; of two cells at one place the later wins.
  std::stable_sort(cells.begin(), cells.end(), [](const SheetCell* a, const SheetCell* b) {
    return a->row != b->row ? a->row < b->row : a->col < b->col;
  });
  std::size_t rowCount = cells.empty() ? 0 : std::size_t(cells.back()->row) + 1;
  std::size_t width = 1;
  for (const SheetCell* c : cells) width = std::max(width, std::size_t(c->col) + 1);
  const std::size_t first = header && rowCount > 0 ? 1 : 0;
  const std::size_t perRow = sizeof(std::vector<AdoValue>) + width * sizeof(AdoValue);
  if (rowCount > first && (rowCount - first) > budget / perRow) {
    error = "the sheet is too large";
    return false;
  }
  std::vector<std::vector<AdoValue>> rows(rowCount);
  std::size_t text = 0;
  for (const SheetCell* c : cells) {
    std::vector<AdoValue>& r = rows[c->row];
    if (r.empty()) r.assign(width, AdoValue::Null());
    r[c->col] = c->value;
    text += c->value.text.size();
    if (text > budget) {
      error = "the sheet is too large";
      return false;
    }
  }
  for (std::size_t c = 0; c < width; ++c) {
    std::string name;
    if (first && !rows[0].empty() && !rows[0][c].IsNullOrEmpty()) {
      const AdoValue& h = rows[0][c];
      name = h.kind == AdoValue::kDouble ? AdoValue_FormatG(h.real, 15) : h.ToText();
    }
    if (name.empty()) name = "F" + std::to_string(c + 1);
    int kind = -1;  // AdoValue kind seen so far; -2 mixed
    for (std::size_t r = first; r < rows.size(); ++r) {
      if (rows[r].empty() || rows[r][c].IsNullOrEmpty()) continue;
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
    std::vector<AdoValue> row = std::move(rows[r]);
    if (row.empty()) row.assign(width, AdoValue::Null());
    for (std::size_t c = 0; c < width; ++c) {
      AdoValue& v = row[c];
      if (out.fields[c].type == kAdoVarWChar && !v.IsNullOrEmpty() && v.kind != AdoValue::kText) {
        v = AdoValue::Text(v.kind == AdoValue::kDouble ? AdoValue_FormatG(v.real, 15) : v.ToText());
      }
    }
    out.rows.push_back(std::move(row));
  }
  return true;
}

class ExcelSource : public TableSource {
 public:
  ExcelSource(std::vector<Sheet> sheets, bool header, std::size_t budget)
      : sheets_(std::move(sheets)), header_(header), budget_(budget) {}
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
      if (s.name + "$" == table) return SheetTable(s, header_, budget_, out, error);
    }
    error = "no such sheet";
    return false;
  }

 private:
  std::vector<Sheet> sheets_;
  bool header_;
  std::size_t budget_;  // bytes a sheet's table may take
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
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    ok = std::memcmp(magic, "PK\x03\x04", 4) == 0 ? ReadXlsx(path, size, sheets, err) : ReadXls(path, size, sheets, err);
  } catch (const std::bad_alloc&) {
    err = "the workbook is too large";
  }
  if (!ok) {
    if (error) *error = err;
    return nullptr;
  }
  return std::make_unique<ExcelSource>(std::move(sheets), header, Source_MemoryBudget(static_cast<std::size_t>(st.st_size)));
}

}  // namespace kv
