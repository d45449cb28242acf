/*
 * Runs a statement through the attached connection's backend, keeps the whole result in memory and
 * walks it with a cursor. A connection must be attached first; a successful open then fills the
 * result, and moving and reading work until it is closed. The cursor indexes a list of row
 * numbers, and field reads go through that list to the row. The state sits in one shared object,
 * so a move or close made through one copy shows in the others.
 */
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

// Case is ignored and the first match wins, so the second of two columns with the same name can be
// reached only by index.
int FieldIndex(const AdoResult& r, const std::string& name) {
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    if (Text_EqualsNoCase(r.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

AdoRecordset::AdoRecordset() : object_(std::make_shared<AdoRecordsetObject>()) {}

// A failure replaces the stored error but a success leaves it in place, so LastError describes the
// last failure, not necessarily the last call.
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
  // Three rows give 0, 1, 2. With no rows, position 0 equals the size, so Bof and Eof both hold
  // right after opening.
  for (std::size_t i = 0; i < r.result->rows.size(); ++i) r.visible.push_back(i);
  r.position = 0;
  return Report(true);
}

bool AdoRecordset::Open(const std::string& source, int sourceKind, int, int) {
  return RunOpen(sourceKind != 1 ? "select * from " + source : source, {});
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

// Stepping off the last record succeeds and only the next call fails: with three records, position
// 2 becomes 3 and the result is true.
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
  // Only a move further out is refused. From past the end of five records, a count of -1 starts at
  // 5 and lands on the last one, 4.
  if (start == 0 && ((count > 0 && Eof()) || (count < 0 && Bof()))) return Report(false, "no current record");
  long target = from + count;
  if (size == 0 && count != 0) return Report(false, "the recordset is empty");
  // Overshooting is not an error: with five records, Move(7) stops at 5 and Move(-2) at -1.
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


int AdoRecordset::FieldCount() const { return IsOpen() ? static_cast<int>(object_->result->fields.size()) : 0; }

// ---- fields ----

const AdoFieldInfo* AdoRecordset::FieldInfo(const AdoFieldKey& key, int* index) const {
  if (!IsOpen()) return nullptr;
  const AdoResult& r = *object_->result;
  int i = key.byName ? FieldIndex(r, key.name) : key.index;
  // Catches both the -1 of a failed name lookup and a bad index. The returned pointer refers into
  // the held result and dies with Close.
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
  // A NULL field also reads as "", but it counts as a success here; a missing field or record is
  // recorded as an error.
  Report(v != nullptr, "no such field or no current record");
  return v && f ? AdoValue_FieldText(*v, f->type) : std::string();
}

std::int64_t AdoRecordset::GetFieldInteger(const AdoFieldKey& key) {
  const AdoValue* v = CurrentValue(key);
  if (!v) return 0;
  if (v->kind == AdoValue::kInteger) return v->integer;  // exact, beyond 2^53 too
  double d = 0;
  // The bound lies just under 2^63, about 9.22e18, so the cast stays in range. Failures give 0
  // without recording an error.
  if (!v->ToDouble(d) || !std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(std::trunc(d));
}

std::string AdoRecordset::FieldName(int index) {
  const AdoFieldInfo* f = FieldInfo(AdoFieldKey(index));
  return f ? f->name : std::string();
}

}  // namespace kv
