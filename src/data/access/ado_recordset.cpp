#include "data/access/ado_recordset.h"

#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "data/access/sql_text.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kv {

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::vector<std::string> SplitBar(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0, bar;
  while ((bar = s.find('|', start)) != std::string::npos) {
    out.push_back(s.substr(start, bar - start));
    start = bar + 1;
  }
  out.push_back(s.substr(start));
  return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// The one table of "select * from T" (T bare or quoted), for writing rows back.
std::string SingleTable(const std::string& sql) {
  std::vector<std::string> words = Sql_NameCandidates(sql);
  std::string lower = Text_AsciiLower(sql);
  if (lower.find(" join ") != std::string::npos || lower.find(" where ") != std::string::npos ||
      lower.find(',') != std::string::npos || lower.find('(') != std::string::npos) {
    return {};
  }
  std::size_t from = lower.find(" from ");
  if (lower.rfind("select ", 0) != 0 || from == std::string::npos) return {};
  std::string rest = Trim(sql.substr(from + 6));
  std::vector<std::string> names = Sql_NameCandidates(rest);
  if (names.empty()) return {};
  return names.front();
}

// ---- criteria of Find and Filter ----

struct Criterion {
  std::string field, op;
  AdoValue value;
};

bool ParseCriterion(const std::string& text, Criterion& out) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip();
  if (i < text.size() && text[i] == '[') {
    std::size_t close = text.find(']', i);
    if (close == std::string::npos) return false;
    out.field = text.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '=' && text[i] != '<' && text[i] != '>') {
      i += Gbk_CharLength(text, i);
    }
    out.field = text.substr(start, i - start);
  }
  skip();
  static const char* kOps[] = {"<=", ">=", "<>", "=", "<", ">"};
  out.op.clear();
  for (const char* op : kOps) {
    if (text.compare(i, std::strlen(op), op) == 0) {
      out.op = op;
      i += out.op.size();
      break;
    }
  }
  if (out.op.empty()) {
    if (Text_EqualsNoCase(text.substr(i, 4), "like")) {
      out.op = "like";
      i += 4;
    } else {
      return false;
    }
  }
  skip();
  if (i >= text.size() || out.field.empty()) return false;
  std::string rest = text.substr(i);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  if (rest.size() >= 2 && (rest[0] == '\'' || rest[0] == '"') && rest.back() == rest[0]) {
    out.value = AdoValue::Text(ReplaceAll(rest.substr(1, rest.size() - 2), std::string(2, rest[0]), std::string(1, rest[0])));
  } else if (rest.size() >= 2 && rest[0] == '#' && rest.back() == '#') {
    AdoDateTime d;
    if (!AdoDate_FromIso(rest.substr(1, rest.size() - 2), d)) return false;
    out.value = AdoValue::Date(d);
  } else if (Text_EqualsNoCase(rest, "null")) {
    out.value = AdoValue::Null();
  } else {
    AdoValue n = AdoValue::Text(rest);
    double d = 0;
    if (!n.ToDouble(d)) return false;
    out.value = AdoValue::Double(d);
  }
  return true;
}

// "*" and "%" match any run of characters (ASCII case ignored).
bool Like(const std::string& text, const std::string& pattern) {
  std::string t = Text_AsciiLower(text), p = Text_AsciiLower(pattern);
  std::size_t ti = 0, pi = 0, star = std::string::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
      star = pi++;
      mark = ti;
    } else if (pi < p.size() && (p[pi] == t[ti] || p[pi] == '_' || p[pi] == '?')) {
      ++pi;
      ++ti;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) ++pi;
  return pi == p.size();
}

bool Matches(const AdoValue& v, const Criterion& c) {
  if (c.value.kind == AdoValue::kNull) return c.op == "=" ? v.IsNullOrEmpty() : c.op == "<>" && !v.IsNullOrEmpty();
  if (v.IsNullOrEmpty()) return false;
  if (c.op == "like") return Like(v.ToText(), c.value.ToText());
  int cmp;
  double a = 0, b = 0;
  if (c.value.kind == AdoValue::kDate) {
    AdoDateTime d;
    if (!v.ToDate(d)) return false;
    a = AdoDate_ToOle(d);
    b = AdoDate_ToOle(c.value.date);
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else if (c.value.kind == AdoValue::kDouble) {
    if (!v.ToDouble(a)) return false;
    b = c.value.real;
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else {
    std::string x = v.ToText(), y = c.value.text;
    cmp = x < y ? -1 : x > y ? 1 : 0;
  }
  if (c.op == "=") return cmp == 0;
  if (c.op == "<>") return cmp != 0;
  if (c.op == "<") return cmp < 0;
  if (c.op == ">") return cmp > 0;
  if (c.op == "<=") return cmp <= 0;
  return cmp >= 0;
}

int FieldIndex(const AdoResult& r, const std::string& name) {
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    if (Text_EqualsNoCase(r.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Splits a filter at AND / OR outside quotes.
bool ParseFilter(const std::string& text, std::vector<Criterion>& criteria, std::vector<bool>& ors) {
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && quote) {
      if (text[i] == quote) quote = 0;
      continue;
    }
    if (i < text.size() && (text[i] == '\'' || text[i] == '#')) {
      quote = text[i];
      continue;
    }
    bool atAnd = i + 5 <= text.size() && Text_EqualsNoCase(text.substr(i, 5), " and ");
    bool atOr = i + 4 <= text.size() && Text_EqualsNoCase(text.substr(i, 4), " or ");
    if (i == text.size() || atAnd || atOr) {
      Criterion c;
      if (!ParseCriterion(text.substr(start, i - start), c)) return false;
      criteria.push_back(c);
      if (i == text.size()) break;
      ors.push_back(atOr);
      i += atAnd ? 4 : 3;
      start = i + 1;
    }
  }
  return true;
}

std::string XmlType(int type) {
  switch (type) {
    case kAdoSmallInt: case kAdoTinyInt: return "i2";
    case kAdoInteger: return "int";
    case kAdoBigInt: return "i8";
    case kAdoSingle: return "r4";
    case kAdoDouble: return "float";
    case kAdoCurrency: return "number";
    case kAdoDate: case kAdoDBDate: case kAdoDBTimeStamp: return "dateTime";
    case kAdoBoolean: return "boolean";
    case kAdoNumeric: case kAdoDecimal: return "number";
    case kAdoBinary: case kAdoVarBinary: case kAdoLongVarBinary: return "bin.hex";
    default: return "string";
  }
}

}  // namespace

std::string AdoRecordset_BuildSelect(const std::string& T, const std::string& Fin, const std::string& W,
                                     const std::string& O, const std::string& G, const std::string& N, int J, int P,
                                     int S) {
  const std::string F = Blank(Fin) ? "*" : Fin;
  const bool hasW = !Blank(W), hasO = !Blank(O), hasG = !Blank(G);
  const bool several = T.find('|') != std::string::npos;
  const std::string groupPart = hasG ? " group by " + G : "";
  const std::string orderPart = hasO ? " order by " + O : "";
  std::vector<std::string> tables = SplitBar(T);
  std::vector<std::string> conditions = SplitBar(N);
  static const char* kJoins[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN "};

  std::string chain = tables[0];
  if (J >= 0 && J <= 3) {
    for (std::size_t k = 1; k < tables.size(); ++k) {
      chain = "(" + chain + kJoins[J] + tables[k] + " ON " + (k - 1 < conditions.size() ? conditions[k - 1] : "") + ")";
    }
  }
  const std::string tableList = ReplaceAll(T, "|", ",");
  const std::string commaConditions = ReplaceAll(N, "|", " and ");
  const std::string from = J == 4 ? tableList : chain;

  if (P == 0) {
    if (!several) return "select " + F + " from " + T + (hasW ? " where " + W : "") + groupPart + orderPart;
    if (J != 4) return "select " + F + " from " + chain + (hasW ? " where " + W : "") + groupPart + orderPart;
    return "select " + F + " from " + tableList +
           (hasW ? " where (" + commaConditions + ") and " + W : " where " + commaConditions) + groupPart + orderPart;
  }
  const std::string size = std::to_string(S);
  const std::string skip = std::to_string(static_cast<long long>(P - 1) * S);
  const std::string orderTail = hasO ? "," + O : "";
  if (!several) {
    if (P == 1) {
      return "select TOP " + size + " " + F + " from " + T + (hasW ? " where " + W : "") + groupPart + " order by ID" +
             orderTail;
    }
    return "select TOP " + size + " " + F + " from " + T + " Where ID >(select max(ID) from (select top " + skip +
           " ID from " + T + (hasW ? " where " + W : "") + " order by ID" + orderTail + " ) as temp) " +
           (hasW ? " and " + W : "") + groupPart + " order by ID" + orderTail;
  }
  std::string alias = Trim(tables[0]);
  if (std::size_t sp = alias.rfind(' '); sp != std::string::npos) alias = alias.substr(sp + 1);
  std::vector<std::string> parts;
  if (P > 1) {
    std::string inner;
    if (J == 4) inner = hasW ? " where (" + commaConditions + ") and " + W : " where " + commaConditions;
    else inner = hasW ? " where " + W : "";
    parts.push_back(alias + ".ID>(select max(ID) from (select Top " + skip + " " + alias + ".ID from " + from + inner +
                    " order by " + alias + ".ID" + orderTail + ") as temp)");
  }
  if (J == 4) parts.push_back(hasW ? " (" + commaConditions + ") and " + W : commaConditions);
  else if (hasW) parts.push_back(W);
  std::string where;
  for (std::size_t i = 0; i < parts.size(); ++i) where += (i ? " and " : " where ") + parts[i];
  return "select TOP " + size + " " + F + " from " + from + where + groupPart + " order by " + alias + ".ID" + orderTail;
}

AdoRecordset::AdoRecordset() : object_(std::make_shared<AdoRecordsetObject>()) {}

bool AdoRecordset::Report(bool ok, const std::string& error) {
  if (!object_) return false;
  object_->lastCallOk = ok;
  if (!ok) object_->errors = {error.empty() ? std::string("the operation failed") : error};
  return ok;
}

std::string AdoRecordset::LastError() const {
  if (!object_ || object_->errors.empty()) return {};
  return object_->errors.back();
}

bool AdoRecordset::SetConnection(const AdoConnection& connection) {
  if (!object_ || object_->IsOpen()) return Report(false, "the recordset is open");
  object_->connection = connection.GetObject();
  return Report(object_->connection != nullptr, "no connection");
}

AdoRecordsetRef AdoRecordset::SetObject(AdoRecordsetRef object) {
  if (object && object_) Close();
  object_ = object;
  return object;
}

AdoConnection AdoRecordset::GetConnection() const {
  AdoConnection c;
  c.SetObject(object_ ? object_->connection : nullptr);
  return c;
}

bool AdoRecordset::RunOpen(const std::string& statement, const std::vector<AdoValue>& values) {
  if (!object_) return false;
  AdoRecordsetObject& r = *object_;
  if (r.IsOpen()) return Report(false, "the recordset is already open");
  if (!r.connection || !r.connection->IsOpen()) return Report(false, "the connection is not open");
  DataBackend& backend = *r.connection->backend;
  r.result = backend.QueryBound(statement, values);
  r.failure = r.result ? BackendFailure::kNone : backend.LastFailure();
  r.connection->Report(r.result != nullptr, backend.LastError());
  if (!r.result) return Report(false, backend.LastError());
  r.visible.clear();
  for (std::size_t i = 0; i < r.result->rows.size(); ++i) r.visible.push_back(i);
  r.position = 0;
  r.filter.clear();
  r.editing = r.adding = false;
  r.table = SingleTable(statement);
  return Report(true);
}

bool AdoRecordset::Open(const std::string& source, int kind, int, int) {
  return RunOpen(kind != 1 ? "select * from " + source : source, {});
}

bool AdoRecordset::OpenBound(const std::string& statement, const std::vector<AdoValue>& values) {
  return RunOpen(statement, values);
}

bool AdoRecordset::OpenQuery(const std::string& tables, const std::string& fields, const std::string& where,
                             const std::string& orderBy, const std::string& groupBy, const std::string& on, int join,
                             int page, int pageSize) {
  return Open(AdoRecordset_BuildSelect(tables, fields, where, orderBy, groupBy, on, join, page, pageSize), 1);
}

bool AdoRecordset::OpenOrdered(const std::string& table, const std::string& order, int, int) {
  RunOpen("select * from " + table + " order by " + order, {});
  return IsOpen();
}

bool AdoRecordset::OpenWhere(const std::string& table, const std::string& condition, int, int) {
  RunOpen("select * from " + table + " where " + condition, {});
  return IsOpen();
}

bool AdoRecordset::Close() {
  if (!object_) return false;
  if (!object_->IsOpen()) return Report(false, "the recordset is not open");
  object_->result.reset();
  object_->visible.clear();
  object_->position = 0;
  object_->editing = object_->adding = false;
  return Report(true);
}

bool AdoRecordset::IsOpen() const { return object_ && object_->IsOpen(); }

// ---- moving ----

bool AdoRecordset::MoveFirst() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  object_->position = 0;
  object_->editing = false;
  return Report(true);
}

bool AdoRecordset::MoveLast() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  object_->position = static_cast<long>(object_->visible.size()) - 1;
  if (object_->visible.empty()) object_->position = 0;
  object_->editing = false;
  return Report(true);
}

bool AdoRecordset::MoveNext() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  if (Eof()) return Report(false, "the current record is past the last one");
  ++object_->position;
  object_->editing = false;
  return Report(true);
}

bool AdoRecordset::MovePrevious() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  if (Bof()) return Report(false, "the current record is before the first one");
  --object_->position;
  object_->editing = false;
  return Report(true);
}

bool AdoRecordset::Move(long count, int start) {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  const long size = static_cast<long>(object_->visible.size());
  long from = start == 1 ? 0 : start == 2 ? size - 1 : object_->position;
  if (start == 0 && ((count > 0 && Eof()) || (count < 0 && Bof()))) return Report(false, "no current record");
  long target = from + count;
  object_->editing = false;
  if (size == 0 && count != 0) return Report(false, "the recordset is empty");
  if (target < 0) {
    object_->position = -1;
  } else if (target >= size) {
    object_->position = size;
  } else {
    object_->position = target;
  }
  return Report(true);
}

bool AdoRecordset::Bof() const {
  if (!IsOpen()) return true;
  return object_->position < 0 || object_->visible.empty();
}

bool AdoRecordset::Eof() const {
  if (!IsOpen()) return true;
  return object_->position >= static_cast<long>(object_->visible.size());
}

long AdoRecordset::RecordCount() const { return IsOpen() ? static_cast<long>(object_->visible.size()) : -1; }

long AdoRecordset::AbsolutePosition() const {
  if (!IsOpen()) return -1;
  if (object_->visible.empty() || object_->position < 0) return -2;
  if (Eof()) return -3;
  return object_->position + 1;
}

int AdoRecordset::Status() const {
  if (!IsOpen()) return 0;
  if (object_->adding) return 1;       // adRecNew
  if (object_->editing) return 2;      // adRecModified
  return 8;                            // adRecUnmodified
}

int AdoRecordset::FieldCount() const { return IsOpen() ? static_cast<int>(object_->result->fields.size()) : 0; }

// ---- fields ----

const AdoFieldInfo* AdoRecordset::FieldInfo(const AdoFieldKey& key, int* index) const {
  if (!IsOpen()) return nullptr;
  const AdoResult& r = *object_->result;
  int i = key.byName ? FieldIndex(r, key.name) : key.index;
  if (i < 0 || i >= static_cast<int>(r.fields.size())) return nullptr;
  if (index) *index = i;
  return &r.fields[static_cast<std::size_t>(i)];
}

const AdoValue* AdoRecordset::CurrentValue(const AdoFieldKey& key) const {
  int i = 0;
  if (!FieldInfo(key, &i)) return nullptr;
  const AdoRecordsetObject& r = *object_;
  if (r.editing) return &r.editRow[static_cast<std::size_t>(i)];
  if (r.position < 0 || r.position >= static_cast<long>(r.visible.size())) return nullptr;
  return &r.result->rows[r.visible[static_cast<std::size_t>(r.position)]][static_cast<std::size_t>(i)];
}

AdoValue AdoRecordset::GetFieldValue(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  Report(v != nullptr, "no such field or no current record");
  return v ? *v : AdoValue();
}

std::string AdoRecordset::GetFieldText(const AdoFieldKey& key) {
  const AdoFieldInfo* f = FieldInfo(key);
  const AdoValue* v = CurrentValue(key);
  Report(v != nullptr, "no such field or no current record");
  return v && f ? AdoValue_FieldText(*v, f->type) : std::string();
}

std::string AdoRecordset::GetFieldValueText(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  Report(v != nullptr, "no such field or no current record");
  return v ? v->ToText() : std::string();
}

double AdoRecordset::GetFieldDouble(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  double d = 0;
  if (!v || !v->ToDouble(d)) return 0;
  return d;
}

float AdoRecordset::GetFieldFloat(const AdoFieldKey& key) { return static_cast<float>(GetFieldDouble(key)); }

std::int64_t AdoRecordset::GetFieldInteger(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  if (!v) return 0;
  if (v->kind == AdoValue::kInteger) return v->integer;  // exact, beyond 2^53 too
  double d = 0;
  if (!v->ToDouble(d) || !std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(std::trunc(d));
}

bool AdoRecordset::GetFieldBool(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  bool b = false;
  return v && v->ToBoolean(b) && b;
}

AdoDateTime AdoRecordset::GetFieldDate(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  AdoDateTime d;
  if (!v || !v->ToDate(d)) return AdoDateTime{};
  return d;
}

std::string AdoRecordset::GetFieldBytes(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  return v && v->kind == AdoValue::kBytes ? v->text : std::string();
}

std::string AdoRecordset::FieldName(int index) {
  const AdoFieldInfo* f = FieldInfo(AdoFieldKey(index));
  return f ? f->name : std::string();
}

int AdoRecordset::FieldAttributes(const AdoFieldKey& key) {
  const AdoFieldInfo* f = FieldInfo(key);
  return f ? f->attributes : 0;
}

long AdoRecordset::FieldDefinedSize(const AdoFieldKey& key) {
  const AdoFieldInfo* f = FieldInfo(key);
  return f ? f->definedSize : 0;
}

long AdoRecordset::FieldActualSize(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  if (!v || v->IsNullOrEmpty()) return 0;
  return static_cast<long>(v->kind == AdoValue::kText || v->kind == AdoValue::kBytes ? v->text.size() : v->ToText().size());
}

int AdoRecordset::FieldType(const AdoFieldKey& key) {
  const AdoFieldInfo* f = FieldInfo(key);
  return f ? f->type : 0;
}

bool AdoRecordset::FieldMissing(const AdoFieldKey& key) { return FieldInfo(key) == nullptr; }

// ---- writing ----

bool AdoRecordset::SetField(const AdoFieldKey& key, AdoValue value) {
  int i = 0;
  if (!FieldInfo(key, &i)) return Report(false, "no such field");
  AdoRecordsetObject& r = *object_;
  if (!r.editing) {
    if (r.position < 0 || r.position >= static_cast<long>(r.visible.size())) return Report(false, "no current record");
    r.editRow = r.result->rows[r.visible[static_cast<std::size_t>(r.position)]];
    r.editing = true;
    r.adding = false;
  }
  r.editRow[static_cast<std::size_t>(i)] = std::move(value);
  return Report(true);
}

bool AdoRecordset::SetFieldText(const AdoFieldKey& k, const std::string& t) { return SetField(k, AdoValue::Text(t)); }
bool AdoRecordset::SetFieldDouble(const AdoFieldKey& k, double v) { return SetField(k, AdoValue::Double(v)); }
bool AdoRecordset::SetFieldFloat(const AdoFieldKey& k, float v) { return SetField(k, AdoValue::Single(v)); }
bool AdoRecordset::SetFieldInt(const AdoFieldKey& k, std::int32_t v) { return SetField(k, AdoValue::Integer(v)); }
bool AdoRecordset::SetFieldBool(const AdoFieldKey& k, bool v) { return SetField(k, AdoValue::Boolean(v)); }
bool AdoRecordset::SetFieldDate(const AdoFieldKey& k, const AdoDateTime& v) { return SetField(k, AdoValue::Date(v)); }
bool AdoRecordset::SetFieldBytes(const AdoFieldKey& k, const std::string& b) { return SetField(k, AdoValue::Bytes(b)); }

bool AdoRecordset::AddNew() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  AdoRecordsetObject& r = *object_;
  r.editRow.assign(r.result->fields.size(), AdoValue::Null());
  r.editing = r.adding = true;
  return Report(true);
}

namespace {

// Column = ? for every column of the original row (IS NULL for nulls).
std::string WhereRow(const AdoResult& result, const std::vector<AdoValue>& row, SqlDialect d,
                     std::vector<AdoValue>& params) {
  std::string where;
  for (std::size_t i = 0; i < result.fields.size(); ++i) {
    where += (i ? " AND " : " WHERE ") + Sql_QuoteIdentifier(result.fields[i].name, d);
    if (row[i].IsNullOrEmpty()) {
      where += " IS NULL";
    } else {
      where += " = ?";
      params.push_back(row[i]);
    }
  }
  return where;
}

SqlDialect DialectOf(const DataBackend& b) {
  int q = b.IdentifierQuote();
  return q == '[' ? SqlDialect::kBrackets : q == '`' ? SqlDialect::kBackticks : SqlDialect::kAnsi;
}

}  // namespace

bool AdoRecordset::Update() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  AdoRecordsetObject& r = *object_;
  if (!r.editing) return Report(true);
  if (r.table.empty() || !r.connection || !r.connection->IsOpen()) {
    return Report(false, "the rows of this statement cannot be written back");
  }
  DataBackend& backend = *r.connection->backend;
  SqlDialect d = DialectOf(backend);
  const AdoResult& result = *r.result;
  std::vector<AdoValue> params;
  std::string sql;
  const std::string table = Sql_QuoteIdentifier(r.table, d);
  if (r.adding) {
    std::string cols, marks;
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
      if (r.editRow[i].kind == AdoValue::kNull) continue;
      cols += (cols.empty() ? "" : ", ") + Sql_QuoteIdentifier(result.fields[i].name, d);
      marks += marks.empty() ? "?" : ", ?";
      params.push_back(r.editRow[i]);
    }
    sql = cols.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                       : "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
  } else {
    const auto& original = result.rows[r.visible[static_cast<std::size_t>(r.position)]];
    std::string set;
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
      set += (i ? ", " : "") + Sql_QuoteIdentifier(result.fields[i].name, d) + " = ?";
      params.push_back(r.editRow[i]);
    }
    sql = "UPDATE " + table + " SET " + set + WhereRow(result, original, d, params);
  }
  if (!backend.QueryBound(sql, params)) return Report(false, backend.LastError());
  if (r.adding) {
    r.result->rows.push_back(r.editRow);
    r.visible.push_back(r.result->rows.size() - 1);
    r.position = static_cast<long>(r.visible.size()) - 1;
  } else {
    r.result->rows[r.visible[static_cast<std::size_t>(r.position)]] = r.editRow;
  }
  r.editing = r.adding = false;
  return Report(true);
}

bool AdoRecordset::Delete(int) {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  AdoRecordsetObject& r = *object_;
  if (r.position < 0 || r.position >= static_cast<long>(r.visible.size())) return Report(false, "no current record");
  if (r.table.empty()) return Report(false, "the rows of this statement cannot be written back");
  DataBackend& backend = *r.connection->backend;
  SqlDialect d = DialectOf(backend);
  std::vector<AdoValue> params;
  const auto& row = r.result->rows[r.visible[static_cast<std::size_t>(r.position)]];
  std::string sql = "DELETE FROM " + Sql_QuoteIdentifier(r.table, d) + WhereRow(*r.result, row, d, params);
  if (!backend.QueryBound(sql, params)) return Report(false, backend.LastError());
  r.visible.erase(r.visible.begin() + r.position);
  r.editing = false;
  return Report(true);
}

// ---- find and filter ----

bool AdoRecordset::Find(const std::string& criterion, int direction) {
  findCriterion_ = criterion;
  findDirection_ = direction;
  if (!IsOpen()) return Report(false, "the recordset is not open");
  Criterion c;
  if (!ParseCriterion(criterion, c)) return Report(false, "the criterion cannot be read");
  int field = FieldIndex(*object_->result, c.field);
  if (field < 0) return Report(false, "no such field");
  AdoRecordsetObject& r = *object_;
  const long size = static_cast<long>(r.visible.size());
  long step = direction == -1 ? -1 : 1;
  long p = r.position;
  if (p < 0) p = 0;
  if (p >= size) p = size - 1;
  for (; p >= 0 && p < size; p += step) {
    if (Matches(r.result->rows[r.visible[static_cast<std::size_t>(p)]][static_cast<std::size_t>(field)], c)) break;
  }
  r.position = p < 0 ? -1 : p >= size ? size : p;
  r.editing = false;
  Report(true);
  if (direction == 1) return !Eof();
  if (direction == -1) return !Bof();
  return false;
}

bool AdoRecordset::FindNext() {
  if (!IsOpen()) return false;
  long step = findDirection_ == -1 ? -1 : 1;
  if ((step > 0 && Eof()) || (step < 0 && Bof())) return false;
  object_->position += step;
  std::string criterion = findCriterion_;
  int direction = findDirection_;
  return Find(criterion, direction);
}

bool AdoRecordset::SetFilter(const std::string& filter) {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  AdoRecordsetObject& r = *object_;
  std::vector<std::size_t> visible;
  if (Blank(filter) || filter == "0") {
    for (std::size_t i = 0; i < r.result->rows.size(); ++i) visible.push_back(i);
  } else {
    std::vector<Criterion> criteria;
    std::vector<bool> ors;
    if (!ParseFilter(filter, criteria, ors)) return Report(false, "the filter cannot be read");
    std::vector<int> fields;
    for (const Criterion& c : criteria) {
      fields.push_back(FieldIndex(*r.result, c.field));
      if (fields.back() < 0) return Report(false, "no such field");
    }
    for (std::size_t i = 0; i < r.result->rows.size(); ++i) {
      const auto& row = r.result->rows[i];
      bool pass = Matches(row[static_cast<std::size_t>(fields[0])], criteria[0]);
      for (std::size_t k = 1; k < criteria.size(); ++k) {
        bool m = Matches(row[static_cast<std::size_t>(fields[k])], criteria[k]);
        pass = ors[k - 1] ? (pass || m) : (pass && m);
      }
      if (pass) visible.push_back(i);
    }
  }
  r.visible = std::move(visible);
  r.filter = filter;
  r.position = 0;
  r.editing = false;
  return Report(true);
}

int AdoRecordset::ListTables(std::vector<std::string>& names) {
  if (!object_ || !object_->connection || !object_->connection->IsOpen()) return static_cast<int>(names.size());
  std::vector<AdoTableEntry> tables;
  if (object_->connection->backend->ListTables(tables)) {
    for (const AdoTableEntry& t : tables) names.push_back(t.name);
  }
  return static_cast<int>(names.size());
}

// ---- saving ----

bool AdoRecordset::SaveXml(const std::string& path) {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  const AdoResult& r = *object_->result;
  pugi::xml_document doc;
  pugi::xml_node xml = doc.append_child("xml");
  xml.append_attribute("xmlns:s") = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
  xml.append_attribute("xmlns:dt") = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
  xml.append_attribute("xmlns:rs") = "urn:schemas-microsoft-com:rowset";
  xml.append_attribute("xmlns:z") = "#RowsetSchema";
  pugi::xml_node schema = xml.append_child("s:Schema");
  schema.append_attribute("id") = "RowsetSchema";
  pugi::xml_node type = schema.append_child("s:ElementType");
  type.append_attribute("name") = "row";
  type.append_attribute("content") = "eltOnly";
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    pugi::xml_node a = type.append_child("s:AttributeType");
    a.append_attribute("name") = ("c" + std::to_string(i)).c_str();
    a.append_attribute("rs:name") = Text_GbkToUtf8(r.fields[i].name).c_str();
    a.append_attribute("rs:number") = static_cast<int>(i + 1);
    pugi::xml_node dt = a.append_child("s:datatype");
    dt.append_attribute("dt:type") = XmlType(r.fields[i].type).c_str();
  }
  type.append_child("s:extends").append_attribute("type") = "rs:rowbase";
  pugi::xml_node data = xml.append_child("rs:data");
  for (std::size_t v : object_->visible) {
    pugi::xml_node row = data.append_child("z:row");
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      const AdoValue& value = r.rows[v][i];
      if (value.IsNullOrEmpty()) continue;
      std::string text;
      if (value.kind == AdoValue::kDate) {
        text = AdoDate_ToIso(value.date);
        text[10] = 'T';
      } else if (value.kind == AdoValue::kBytes) {
        static const char* kHex = "0123456789abcdef";
        for (unsigned char c : value.text) text += {kHex[c >> 4], kHex[c & 15]};
      } else {
        text = Text_GbkToUtf8(value.ToText());
      }
      row.append_attribute(("c" + std::to_string(i)).c_str()) = text.c_str();
    }
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return Report(File_WriteAtomically(path, out.str()), "the file cannot be written");
}

bool AdoRecordset::SaveAdtg(const std::string&) { return Report(false, "the ADTG format is not written here"); }

}  // namespace kv
