#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "data/access/file_engines.h"
#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::string TrimSpaces(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  return std::string(s.substr(b, e - b));
}

struct DbfField {
  std::string name;
  char type;
  std::size_t offset, length;
  int decimals;
  int flags = 0;  // Visual FoxPro: 0x01 system field, 0x02 may be null
  // Visual FoxPro's bits of the field in _NullFlags: the value shorter than
  // the field (its length in the field's last byte), and null; -1 none.
  int shortBit = -1, nullBit = -1;
};

// Whether bit n of the record's _NullFlags bytes is set.
bool FlagSet(std::string_view flags, int n) {
  return n >= 0 && std::size_t(n / 8) < flags.size() && (static_cast<unsigned char>(flags[std::size_t(n / 8)]) >> (n % 8)) & 1;
}

// Julian day number (FoxPro datetime) to a date.
AdoDateTime FromJulian(std::uint32_t jd, std::uint32_t ms) {
  // 2415019 is 1899-12-30, the automation epoch.
  double ole = static_cast<double>(static_cast<std::int64_t>(jd) - 2415019) + ms / 86400000.0;
  return AdoDate_FromOle(ole);
}

AdoValue FieldValue(const DbfField& f, const unsigned char* p, std::string_view nullFlags) {
  std::string_view raw(reinterpret_cast<const char*>(p), f.length);
  if (FlagSet(nullFlags, f.nullBit)) return AdoValue::Null();
  switch (f.type) {
    case 'V': {
      // A shorter value gives its length in the field's last byte.
      std::size_t n = raw.size();
      if (FlagSet(nullFlags, f.shortBit) && n > 0) n = std::min<std::size_t>(static_cast<unsigned char>(raw[n - 1]), n - 1);
      if (n == 0) return AdoValue::Null();
      return AdoValue::Text(std::string(raw.substr(0, n)));
    }
    case '+': {
      // An autoincrement number as dBASE stores its long integers:
      // big-endian with the sign bit inverted.
      if (f.length != 4) return AdoValue::Null();
      const std::uint32_t v = (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]) ^ 0x80000000u;
      return AdoValue::Integer(static_cast<std::int32_t>(v));
    }
    case 'C': {
      // Trailing blanks are padding; leading ones belong to the text.
      std::size_t e = raw.size();
      while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
      if (e == 0) return AdoValue::Null();
      return AdoValue::Text(std::string(raw.substr(0, e)));
    }
    case 'N':
    case 'F': {
      std::string t = TrimSpaces(raw);
      if (t.empty() || t[0] == '*') return AdoValue::Null();
      char* end = nullptr;
      if (f.decimals == 0 && f.type == 'N') {
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (*end == '\0') return AdoValue::Integer(v);
      }
      const LeadingNumber d = Number_Leading(t, kNumberRulesLikeAtof);
      return d.found ? AdoValue::Double(d.value) : AdoValue::Null();
    }
    case 'D': {
      std::string t = TrimSpaces(raw);
      if (t.size() != 8) return AdoValue::Null();
      AdoDateTime d;
      if (!AdoDate_FromIso(t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2), d)) return AdoValue::Null();
      return AdoValue::Date(d);
    }
    case 'L': {
      char c = raw.empty() ? '?' : raw[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return AdoValue::Boolean(true);
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return AdoValue::Boolean(false);
      return AdoValue::Null();
    }
    case 'I':
      if (f.length != 4) return AdoValue::Null();
      return AdoValue::Integer(static_cast<std::int32_t>(U32(p)));
    case 'B':
    case 'O': {
      if (f.length != 8) return AdoValue::Null();
      double d;
      std::memcpy(&d, p, 8);
      return AdoValue::Double(d);
    }
    case 'Y': {
      if (f.length != 8) return AdoValue::Null();
      std::int64_t v;
      std::memcpy(&v, p, 8);
      return AdoValue::Double(static_cast<double>(v) / 10000.0);
    }
    case 'T':
    case '@': {
      if (f.length != 8) return AdoValue::Null();
      std::uint32_t jd = U32(p), ms = U32(p + 4);
      if (jd == 0) return AdoValue::Null();
      return AdoValue::Date(FromJulian(jd, ms));
    }
    default: return AdoValue::Null();  // general and picture fields are not carried
  }
}

int AdoTypeOf(const DbfField& f) {
  switch (f.type) {
    case 'C':
    case 'V': return kAdoVarWChar;
    case '+': return kAdoInteger;
    case 'N': return f.decimals == 0 ? (f.length > 9 ? kAdoBigInt : kAdoInteger) : kAdoDouble;
    case 'F':
    case 'B':
    case 'O': return kAdoDouble;
    case 'D':
    case 'T':
    case '@': return kAdoDate;
    case 'L': return kAdoBoolean;
    case 'I': return kAdoInteger;
    case 'Y': return kAdoCurrency;
    default: return kAdoLongVarWChar;
  }
}

std::uint32_t U32BigEndian(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The memo file beside a table: "x.fpt" (FoxPro) or "x.dbt" (dBase), any case.
struct MemoFile {
  std::string bytes;
  bool fox = false;
  std::size_t blockSize = 512;

  bool Load(const std::string& dbfPath) {
    std::string base = dbfPath.substr(0, dbfPath.size() - 4);
    for (const char* ext : {".fpt", ".FPT", ".dbt", ".DBT"}) {
      std::string error;
      if (!Source_ReadFile(base + ext, bytes, error)) continue;
      fox = ext[1] == 'f' || ext[1] == 'F';
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
      if (fox && bytes.size() >= 8) blockSize = (b[6] << 8) | b[7];
      else if (!fox && bytes.size() >= 22 && (b[20] | (b[21] << 8)) != 0) blockSize = b[20] | (b[21] << 8);
      if (blockSize == 0) blockSize = 512;
      return true;
    }
    return false;
  }

  // The text of a memo block; null when the block lies outside the file.
  AdoValue Text(std::uint64_t block) const {
    std::uint64_t start = block * blockSize;
    if (block == 0 || start >= bytes.size()) return AdoValue::Null();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    std::size_t left = bytes.size() - static_cast<std::size_t>(start);
    std::size_t begin = 0, length = 0;
    if (fox) {
      if (left < 8) return AdoValue::Null();
      begin = 8;
      length = std::min<std::size_t>(U32BigEndian(b + 4), left - 8);
    } else if (left >= 8 && b[0] == 0xFF && b[1] == 0xFF && b[2] == 0x08 && b[3] == 0x00) {
      begin = 8;  // dBase IV: a length that counts the 8 header bytes
      std::size_t stored = U32(b + 4);
      length = std::min<std::size_t>(stored >= 8 ? stored - 8 : 0, left - 8);
    } else {
      // dBase III: the text runs to the first 0x1A.
      while (length < left && b[length] != 0x1A) ++length;
    }
    std::string text(reinterpret_cast<const char*>(b + begin), length);
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    return text.empty() ? AdoValue::Null() : AdoValue::Text(std::move(text));
  }
};

AdoValue MemoValue(const DbfField& f, const unsigned char* p, const MemoFile* memo) {
  if (!memo) return AdoValue::Null();
  if (f.length == 4) return memo->Text(U32(p));  // Visual FoxPro: a binary block number
  std::string digits = TrimSpaces(std::string_view(reinterpret_cast<const char*>(p), f.length));
  if (digits.empty()) return AdoValue::Null();
  char* end = nullptr;
  unsigned long long block = std::strtoull(digits.c_str(), &end, 10);
  return *end == '\0' ? memo->Text(block) : AdoValue::Null();
}

class DbfSource : public TableSource {
 public:
  explicit DbfSource(std::string folder) : folder_(std::move(folder)) {}
  std::vector<AdoTableEntry> Tables() override { return Folder_TablesWithExtension(folder_, {"dbf"}); }
  std::vector<std::string> OtherNames(const std::string& table) override { return {table.substr(0, table.size() - 4)}; }
  bool Load(const std::string& table, TableSink& out, std::string& error) override {
    return Dbf_ReadTable(folder_ + "/" + Text_GbkToUtf8(table), out, error);
  }

 private:
  std::string folder_;
};

}  // namespace

namespace {

// A DBF file read from its start: the header whole, then one record at a
// time, so that what is held does not grow with the records.
struct DbfFile {
  std::FILE* file = nullptr;
  ~DbfFile() {
    if (file) std::fclose(file);
  }
  bool Read(std::string& into, std::size_t n) {
    into.resize(n);
    return n == 0 || std::fread(into.data(), 1, n, file) == n;
  }
};

}  // namespace

bool Dbf_ReadTable(const std::string& path, TableSink& out, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the file does not exist";
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  DbfFile in;
  in.file = size <= kMaxSourceFileBytes ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!in.file) {
    error = "the file cannot be read or is too large";
    return false;
  }
  std::string bytes;
  if (size < 33 || !in.Read(bytes, 32)) {
    error = "not a DBF file";
    return false;
  }
  std::size_t records = U32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4);
  const std::size_t headerLength = U16(reinterpret_cast<const unsigned char*>(bytes.data()) + 8);
  const std::size_t recordLength = U16(reinterpret_cast<const unsigned char*>(bytes.data()) + 10);
  if (headerLength < 33 || headerLength > size || recordLength < 1) {
    error = "not a DBF file";
    return false;
  }
  std::string rest;
  if (!in.Read(rest, headerLength - 32)) {
    error = "not a DBF file";
    return false;
  }
  bytes += rest;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<DbfField> fields;
  std::size_t offset = 1;  // byte 0 of a record is the deletion flag
  std::size_t p = 32;
  for (; p + 32 <= headerLength && b[p] != 0x0D; p += 32) {
    // Every field is of a type some dBASE or FoxPro writes: other bytes
    // here are no DBF header, whatever its sizes say.
    if (!std::strchr("CNFDLMBGPYTIVXO@+0WQ", b[p + 11]) || b[p + 11] == 0) {
      error = "not a DBF file";
      return false;
    }
    DbfField fd;
    fd.name = TrimSpaces(std::string_view(reinterpret_cast<const char*>(b + p), strnlen(reinterpret_cast<const char*>(b + p), 11)));
    fd.type = static_cast<char>(b[p + 11]);
    fd.length = b[p + 16];
    fd.decimals = b[p + 17];
    fd.flags = b[p + 18];
    if (fd.type == 'C') fd.length |= static_cast<std::size_t>(b[p + 17]) << 8, fd.decimals = 0;  // long character fields
    fd.offset = offset;
    offset += fd.length;
    if (offset > recordLength) {
      error = "the DBF header is damaged";
      return false;
    }
    fields.push_back(fd);
  }
  if (fields.empty()) {
    error = "the DBF file has no fields";
    return false;
  }
  // Visual FoxPro's _NullFlags: a bit for each varchar's shorter value,
  // then one for each field that may be null, in field order.
  const DbfField* nullFlagsField = nullptr;
  int bit = 0;
  for (DbfField& fd : fields) {
    if (fd.type == '0') {
      nullFlagsField = &fd;
      continue;
    }
    if (fd.type == 'V' || fd.type == 'Q') fd.shortBit = bit++;
    if (fd.flags & 0x02) fd.nullBit = bit++;
  }
  if (!nullFlagsField) {
    for (DbfField& fd : fields) fd.shortBit = fd.nullBit = -1;
  }
  if (p >= headerLength || b[p] != 0x0D) {
    error = "the DBF header is damaged";  // the field list ends with 0x0D inside the header
    return false;
  }
  // Never more records than the file holds.
  records = std::min(records, (size - headerLength) / recordLength);
  std::vector<AdoFieldInfo> columns;
  for (const DbfField& fd : fields) {
    columns.push_back({fd.name, AdoTypeOf(fd), static_cast<long>(fd.length), fd.type == 'C' ? 0x30 : 0x20});
  }
  if (!out.Fields(columns)) return false;
  MemoFile memoFile;
  bool hasMemo = false;
  for (const DbfField& fd : fields) hasMemo = hasMemo || fd.type == 'M';
  const MemoFile* memo = hasMemo && memoFile.Load(path) ? &memoFile : nullptr;
  // Each row goes to the sink as it is read; a row is bounded as every
  // engine's is. The texts handed over are charged too: records that all
  // name one large memo would otherwise make far more than the files hold.
  // The table's allowance grows with its own records; the memo file adds
  // its bytes once, for the one read of each block that distinct records
  // make.
  const std::size_t budget = Source_MemoryBudget(size) + (memo ? memo->bytes.size() : 0);
  std::size_t spent = 0;
  std::string record;
  std::vector<AdoValue> row;
  for (std::size_t r = 0; r < records; ++r) {
    if (!in.Read(record, recordLength)) break;
    const auto* rec = reinterpret_cast<const unsigned char*>(record.data());
    if (rec[0] == '*') continue;
    if (rec[0] == 0x1A) break;
    row.clear();
    const std::string_view nullFlags =
        nullFlagsField ? std::string_view(reinterpret_cast<const char*>(rec + nullFlagsField->offset), nullFlagsField->length)
                       : std::string_view();
    for (const DbfField& fd : fields) {
      row.push_back(fd.type == 'M' ? MemoValue(fd, rec + fd.offset, memo) : FieldValue(fd, rec + fd.offset, nullFlags));
      spent += row.back().text.size();
    }
    if (spent > budget || AdoRow_TooLarge(row)) {
      error = "the DBF file is too large or damaged";
      return false;
    }
    if (!out.Row(row)) return false;
  }
  return true;
}

std::unique_ptr<TableSource> DbfSource_Make(const std::string& folderOrFile) {
  struct stat st {};
  std::string folder = folderOrFile;
  if (::stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return std::make_unique<DbfSource>(folder);
}

}  // namespace kv
