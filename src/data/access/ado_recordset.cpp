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

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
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

}  // namespace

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
  return Report(true);
}

bool AdoRecordset::Open(const std::string& source, int kind, int, int) {
  return RunOpen(kind != 1 ? "select * from " + source : source, {});
}

bool AdoRecordset::Close() {
  if (!object_) return false;
  if (!object_->IsOpen()) return Report(false, "the recordset is not open");
  object_->result.reset();
  object_->visible.clear();
  object_->position = 0;
  return Report(true);
}

bool AdoRecordset::IsOpen() const { return object_ && object_->IsOpen(); }

// ---- moving ----

bool AdoRecordset::MoveFirst() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  object_->position = 0;
  return Report(true);
}

bool AdoRecordset::MoveNext() {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  if (Eof()) return Report(false, "the current record is past the last one");
  ++object_->position;
  return Report(true);
}

bool AdoRecordset::Move(long count, int start) {
  if (!IsOpen()) return Report(false, "the recordset is not open");
  const long size = static_cast<long>(object_->visible.size());
  long from = start == 1 ? 0 : start == 2 ? size - 1 : object_->position;
  if (start == 0 && ((count > 0 && Eof()) || (count < 0 && Bof()))) return Report(false, "no current record");
  long target = from + count;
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
  if (r.position < 0 || r.position >= static_cast<long>(r.visible.size())) return nullptr;
  return &r.result->rows[r.visible[static_cast<std::size_t>(r.position)]][static_cast<std::size_t>(i)];
}

std::string AdoRecordset::GetFieldText(const AdoFieldKey& key) {
  const AdoFieldInfo* f = FieldInfo(key);
  const AdoValue* v = CurrentValue(key);
  Report(v != nullptr, "no such field or no current record");
  return v && f ? AdoValue_FieldText(*v, f->type) : std::string();
}

std::int64_t AdoRecordset::GetFieldInteger(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  if (!v) return 0;
  if (v->kind == AdoValue::kInteger) return v->integer;  // exact, beyond 2^53 too
  double d = 0;
  if (!v->ToDouble(d) || !std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(std::trunc(d));
}

std::string AdoRecordset::FieldName(int index) {
  const AdoFieldInfo* f = FieldInfo(AdoFieldKey(index));
  return f ? f->name : std::string();
}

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
  Report(true);
  if (direction == 1) return !Eof();
  if (direction == -1) return !Bof();
  return false;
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

}  // namespace kv
