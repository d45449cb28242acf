/*
 * Stores typed records in a single SQLite file and steps through them with a cursor. Edb_Create
 * writes three tables: edb_info with format, version and an optional password hash, edb_fields
 * with names and types, and edb_records with an integer key recno and columns f1, f2 and so on.
 * EdbEngine keeps several such files open under names; Open or Select makes one current, and the
 * moving, reading and writing methods act on that one. Each open file has its own cursor, whose
 * position is 0 when it is past the end. Read failures leave their reason in lastError_, which the
 * next successful read clears.
 */
#include "platform/edb/edb.h"

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

// A prepared statement that finalises itself; outside the unnamed namespace,
// since EdbEngine::OpenFile (of the header's class) holds two.
class EdbStatement {
 public:
  EdbStatement(sqlite3* db, const std::string& sql) {
    // A failed prepare leaves a null statement, so callers test ok() before stepping. Finalising
    // null does nothing, which lets the destructor run in either case.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~EdbStatement() { sqlite3_finalize(stmt_); }
  EdbStatement(const EdbStatement&) = delete;
  EdbStatement& operator=(const EdbStatement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// OpenWith compares both strings exactly; changing either one makes existing files unreadable to
// this code.
constexpr const char* kFormatName = "korvant-edb";
constexpr const char* kFormatVersion = "1";

// One shared static object, so functions that return a reference have something lasting to refer
// to when there is no value.
const EdbValue& EmptyValue() {
  static const EdbValue empty;
  return empty;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The pointer is fetched before the size, the order SQLite asks for, since the first call may
// convert the value. Copying by size keeps zero bytes inside the text. NULL and zero-length values
// both give an empty string.
std::string ColumnBytes(sqlite3_stmt* stmt, int col) {
  const void* data = sqlite3_column_blob(stmt, col);
  int size = sqlite3_column_bytes(stmt, col);
  return (data && size > 0) ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

// The stored type decides the kind, not the type declared in edb_fields. Integers become doubles
// and are exact up to 2^53.
EdbValue ColumnValue(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return EdbValue::Number(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT:
    case SQLITE_BLOB: return EdbValue::Text(ColumnBytes(stmt, col));
    default: return EdbValue();
  }
}

// Fields 1..count of a row whose column 0 is recno.
void RowValues(sqlite3_stmt* stmt, std::size_t count, std::vector<EdbValue>& values) {
  values.clear();
  // Field i + 1 sits in result column i + 1, because column 0 holds recno. Queries passed here
  // must select recno first.
  for (std::size_t i = 0; i < count; ++i) values.push_back(ColumnValue(stmt, static_cast<int>(i + 1)));
}

// The record columns are declared without a type, so SQLite converts nothing; this function makes
// the value match the field's type instead. Text is stored as a blob, which keeps its bytes
// without assuming an encoding. An empty text becomes a zero-length blob and stays distinct from
// NULL.
bool BindValue(sqlite3_stmt* stmt, int index, const EdbValue& value, bool numberField) {
  switch (value.kind) {
    case EdbValue::kEmpty: return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case EdbValue::kNumber:
      if (!numberField) {
        std::string text = value.AsText();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local string is gone before the
        // statement is stepped.
        return sqlite3_bind_blob(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
      }
      return sqlite3_bind_double(stmt, index, value.number) == SQLITE_OK;
    case EdbValue::kText:
      if (numberField) return sqlite3_bind_double(stmt, index, value.AsNumber()) == SQLITE_OK;
      return sqlite3_bind_blob(stmt, index, value.text.data(), static_cast<int>(value.text.size()),
                               SQLITE_TRANSIENT) == SQLITE_OK;
  }
  return false;
}

// For 3 fields this gives ", f1, f2, f3". The leading comma lets it follow "recno" directly, and
// Append cuts it off.
std::string ColumnList(std::size_t count) {
  std::string cols;
  for (std::size_t i = 1; i <= count; ++i) cols += ", f" + std::to_string(i);
  return cols;
}

}  // namespace

std::string EdbValue::AsText() const {
  if (kind == kText) return text;
  if (kind == kEmpty) return {};
  // Whole numbers print without a point or exponent: 12.0 gives "12". The bound of 1e15 also keeps
  // the cast within long long. Other values take the shortest form that reads back to the same
  // double, such as "0.1", or "1e+15" at the bound itself.
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<long long>(number));
  }
  char buffer[64];
  auto res = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, res.ptr);
}

double EdbValue::AsNumber() const {
  if (kind == kNumber) return number;
  // An empty value counts as 0 in arithmetic, while its kind still tells it from a stored 0.
  if (kind == kEmpty) return 0;
  return Number_ReadLeading(text, NumberRules{}.Blanks(NumberBlanks::kSpace).NoExponent().Overflow(NumberOverflow::kZero));
}

// Field numbers start at 1, so field 1 is element 0. A number outside the record, or a record
// without values, gives the shared empty value. Otherwise the reference points into the record's
// vector and lasts only as long as that does.
const EdbValue& EdbRecord::Field(int number) const {
  if (!values_ || number < 1 || number > static_cast<int>(values_->size())) return EmptyValue();
  return (*values_)[static_cast<std::size_t>(number - 1)];
}

// An existing path is refused, never overwritten. That also means the removals on failure below
// can only concern a file created by this call.
bool Edb_Create(const std::string& path, const std::vector<EdbField>& fields, const std::string& password) {
  if (path.empty() || PathExists(path) || fields.empty()) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name.empty()) return false;
    for (std::size_t j = 0; j < i; ++j) {
      // Names differing only in case count as duplicates, so "Name" and "NAME" cannot both be
      // fields.
      if (Text_EqualsNoCase(fields[i].name, fields[j].name)) return false;
    }
  }
  std::string hash;
  // The hash is made before the database is opened, so a failure here leaves no file behind. Its
  // string carries its own salt and cost. OpenWith accepts only these same two limits, so changing
  // them here alone locks out the new files, and changing them in both places locks out the old
  // ones.
  if (!password.empty()) {
    if (sodium_init() < 0) return false;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
      return false;
    }
    hash = out;
    sodium_memzero(out, sizeof out);
  }

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    std::remove(path.c_str());
    return false;
  }
  // All tables and header rows are written in one transaction.
  bool ok = Exec(db, "BEGIN") &&
            Exec(db, "CREATE TABLE edb_info(name TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
            Exec(db, "CREATE TABLE edb_fields(number INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL)") &&
            Exec(db, ("CREATE TABLE edb_records(recno INTEGER PRIMARY KEY" + ColumnList(fields.size()) + ")").c_str());
  if (ok) {
    EdbStatement info(db, "INSERT INTO edb_info(name, value) VALUES (?, ?)");
    auto put = [&](const char* name, const std::string& value) {
      // A statement that has been stepped must be reset before it takes new bindings; on its first
      // use the reset does nothing.
      sqlite3_reset(info.get());
      sqlite3_bind_text(info.get(), 1, name, -1, SQLITE_STATIC);
      sqlite3_bind_text(info.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
      return sqlite3_step(info.get()) == SQLITE_DONE;
    };
    // The password row is written only when there is a hash; OpenWith takes its absence to mean
    // that no password is needed.
    ok = info.ok() && put("format", kFormatName) && put("version", kFormatVersion) &&
         (hash.empty() || put("password", hash));
    EdbStatement field(db, "INSERT INTO edb_fields(number, name, type) VALUES (?, ?, ?)");
    ok = ok && field.ok();
    for (std::size_t i = 0; ok && i < fields.size(); ++i) {
      sqlite3_reset(field.get());
      // Numbered from 1 without gaps, which OpenWith checks, since the number is also the column
      // name: field 2 lives in f2.
      sqlite3_bind_int(field.get(), 1, static_cast<int>(i + 1));
      sqlite3_bind_text(field.get(), 2, fields[i].name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(field.get(), 3, fields[i].number ? "number" : "text", -1, SQLITE_STATIC);
      ok = sqlite3_step(field.get()) == SQLITE_DONE;
    }
  }
  ok = ok && Exec(db, "COMMIT");
  // Both statements ended with the block above; sqlite3_close refuses to close a connection that
  // still has live ones.
  sqlite3_close(db);
  if (!ok) std::remove(path.c_str());
  return ok;
}

// One open file with its connection, its two prepared queries and its cursor. recno is the table
// key and position the count from the start: with keys 5, 9 and 12, the record with key 9 has
// position 2. The values are a copy of the record under the cursor.
struct EdbEngine::OpenFile {
  std::string name;
  sqlite3* db = nullptr;
  std::vector<EdbField> fields;
  std::unique_ptr<EdbStatement> next;  // first record with recno > ?
  std::unique_ptr<EdbStatement> scan;  // every record with recno >= ?, in order
  std::int64_t recno = 0;           // recno of the record under the cursor
  int position = 0;                 // its 1-based number; 0 past the end
  std::vector<EdbValue> values;

  ~OpenFile() {
    // Members are destroyed only after this body, so the statements are released by hand first;
    // otherwise the connection would still be in use when it is closed.
    next.reset();
    scan.reset();
    sqlite3_close(db);
  }
};

EdbEngine::EdbEngine() = default;
EdbEngine::~EdbEngine() { CloseEverything(); }

bool EdbEngine::IsOpen(std::string_view name) const {
  for (const auto& f : files_) {
    if (f->name == name) return true;
  }
  return false;
}

bool EdbEngine::Open(const std::string& path, const std::string& alias, const std::string& password) {
  return OpenWith(path, alias, password, false, 0);
}

bool EdbEngine::OpenToRead(const std::string& path, const std::string& alias, const std::string& password,
                           int valueLimit) {
  return OpenWith(path, alias, password, true, valueLimit);
}

bool EdbEngine::OpenWith(const std::string& path, const std::string& alias, const std::string& password,
                         bool readOnly, int valueLimit) {
  std::string name = alias.empty() ? path : alias;
  // The message is set before the checks it belongs to, so each plain return false already carries
  // its reason. Until the file is added to files_ at the end, a failure leaves the open files and
  // the current one unchanged.
  lastError_ = "the file is not there or its name is in use";
  if (name.empty() || IsOpen(name) || !PathExists(path)) return false;
  lastError_ = "the file is no record file or is damaged";
  auto file = std::make_unique<OpenFile>();
  file->name = name;
  // A read-only request skips the first attempt, and closing the null handle then does nothing. A
  // read-write attempt that fails is repeated read-only, so Open can succeed on a file whose later
  // writes fail.
  if (readOnly || sqlite3_open_v2(path.c_str(), &file->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(file->db);
    file->db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &file->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  }
  // Waits up to 2 seconds for a lock held by another connection before a statement reports busy.
  sqlite3_busy_timeout(file->db, 2000);
  if (readOnly) {
    sqlite3_exec(file->db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    // A string, blob or row longer than valueLimit bytes then makes the step fail instead of being
    // loaded. Zero or less keeps SQLite's own limit.
    if (valueLimit > 0) sqlite3_limit(file->db, SQLITE_LIMIT_LENGTH, valueLimit);
  }

  // The header: format, version, password.
  std::string format, version, hash;
  {
    EdbStatement info(file->db, "SELECT name, value FROM edb_info");
    if (!info.ok()) return false;
    int rc;
    // Unknown names are skipped. A missing format or version stays empty and fails the comparison
    // after the loop.
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      std::string key = ColumnBytes(info.get(), 0);
      std::string value = ColumnBytes(info.get(), 1);
      if (key == "format") format = value;
      else if (key == "version") version = value;
      else if (key == "password") hash = value;
    }
    if (rc != SQLITE_DONE) lastError_ += std::string(" (") + sqlite3_errmsg(file->db) + ")";
    if (rc != SQLITE_DONE || format != kFormatName || version != kFormatVersion) return false;
  }
  if (!hash.empty()) {
    if (sodium_init() < 0) return false;
    hash.push_back('\0');
    // Only hashes made with the cost this program writes are checked: a file
    // cannot make the check take gigabytes or seconds.
    if (crypto_pwhash_str_needs_rehash(hash.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return false;
    if (crypto_pwhash_str_verify(hash.data(), password.data(), password.size()) != 0) {
      // A separate text lets the caller tell a wrong password from a file that cannot be used.
      lastError_ = kWrongPassword;
      return false;
    }
  }
  {
    EdbStatement fields(file->db, "SELECT number, name, type FROM edb_fields ORDER BY number");
    if (!fields.ok()) return false;
    int rc;
    while ((rc = sqlite3_step(fields.get())) == SQLITE_ROW) {
      // Field numbers must run 1, 2, 3 ... for the column names to hold.
      if (sqlite3_column_int64(fields.get(), 0) != static_cast<std::int64_t>(file->fields.size() + 1)) return false;
      // Only the exact word "number" makes a number field; any other type is read as text.
      file->fields.push_back({ColumnBytes(fields.get(), 1), ColumnBytes(fields.get(), 2) == "number"});
    }
    if (rc != SQLITE_DONE || file->fields.empty()) return false;
  }
  {
    // Records are stepped by recno: it must be the table's integer key, or a
    // text recno (always above every number) would never be passed.
    EdbStatement key(file->db,
                  "SELECT (SELECT count(*) FROM pragma_table_info('edb_records') "
                  "WHERE name = 'recno' AND pk = 1 AND upper(type) = 'INTEGER') + "
                  "(SELECT count(*) FROM pragma_table_list('edb_records') WHERE type = 'table' AND wr = 0)");
    // The two counts must add up to 2: one for recno being the integer primary key, one for
    // edb_records being an ordinary table with a rowid, not a view.
    if (!key.ok() || sqlite3_step(key.get()) != SQLITE_ROW || sqlite3_column_int64(key.get(), 0) != 2) return false;
  }
  // Prepared once and reused for every move. A column missing from edb_records makes the prepare
  // fail, so such a file is refused here and not at its first record.
  file->next = std::make_unique<EdbStatement>(
      file->db, "SELECT recno" + ColumnList(file->fields.size()) + " FROM edb_records WHERE recno > ? ORDER BY recno LIMIT 1");
  file->scan = std::make_unique<EdbStatement>(
      file->db, "SELECT recno" + ColumnList(file->fields.size()) + " FROM edb_records WHERE recno >= ? ORDER BY recno");
  if (!file->next->ok() || !file->scan->ok()) return false;

  files_.push_back(std::move(file));
  current_ = files_.back().get();
  lastError_.clear();
  // The result is not checked: a file without records opens successfully and stands at Eof. If the
  // first record does not read, the open still succeeds and lastError_ holds the reason.
  GoFirst();
  return true;
}

bool EdbEngine::Select(std::string_view name) {
  for (const auto& f : files_) {
    if (f->name == name) {
      // Each file keeps its own cursor, so selecting it again continues where it was left. An
      // unknown name leaves the selection as it is.
      current_ = f.get();
      return true;
    }
  }
  return false;
}

bool EdbEngine::Close(std::string_view name) {
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if ((*it)->name == name) {
      // Cleared before the erase, since current_ would otherwise point to a destroyed file. No
      // other file takes its place; the caller has to Select one.
      if (current_ == it->get()) current_ = nullptr;
      files_.erase(it);
      return true;
    }
  }
  return false;
}

void EdbEngine::CloseEverything() {
  current_ = nullptr;
  files_.clear();
}

EdbEngine::OpenFile* EdbEngine::Current() const { return current_; }

// Loads the record with the smallest recno above fromRecno. On success the caller sets position,
// since only it knows the number; on failure the cursor is past the end and its values are empty.
bool EdbEngine::LoadRecord(OpenFile& file, std::int64_t fromRecno) {
  sqlite3_stmt* stmt = file.next->get();
  sqlite3_reset(stmt);
  sqlite3_bind_int64(stmt, 1, fromRecno);
  file.values.clear();
  lastError_.clear();
  if (const int rc = sqlite3_step(stmt); rc != SQLITE_ROW) {
    // Past the last record, or a record that does not read.
    if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(file.db);
    file.position = 0;
    sqlite3_reset(stmt);
    return false;
  }
  file.recno = sqlite3_column_int64(stmt, 0);
  if (file.recno <= fromRecno) {
    // Pages that lead back to earlier records: the walk would never end.
    lastError_ = "the records' pages are damaged";
    file.position = 0;
    sqlite3_reset(stmt);
    return false;
  }
  RowValues(stmt, file.fields.size(), file.values);
  // Reset only after the values are copied out, as it invalidates the columns. It also ends the
  // read, so no lock stays on the file between moves.
  sqlite3_reset(stmt);
  return true;
}

bool EdbEngine::GoFirst() {
  OpenFile* file = Current();
  if (!file) return false;
  // Starts from the lowest 64-bit number, so negative recnos are found too.
  if (!LoadRecord(*file, INT64_MIN)) return false;
  file->position = 1;
  return true;
}

bool EdbEngine::GoNext() {
  OpenFile* file = Current();
  if (!file || file->position == 0) return false;
  int position = file->position;
  // Moves by key, so gaps do not matter: from key 5 the next may be 9, while the position goes
  // from 1 to 2. Once past the end, further calls return false until GoFirst or GoTo sets the
  // cursor again.
  if (!LoadRecord(*file, file->recno)) return false;
  file->position = position + 1;
  return true;
}

bool EdbEngine::GoTo(int number) {
  OpenFile* file = Current();
  if (!file) return false;
  // Emptied first, so each failure below leaves the cursor past the end.
  file->values.clear();
  file->position = 0;
  if (number < 1) return false;
  // The n-th record in recno order (recnos need not run without gaps).
  EdbStatement at(file->db, "SELECT recno" + ColumnList(file->fields.size()) +
                             " FROM edb_records ORDER BY recno LIMIT 1 OFFSET ?");
  if (!at.ok()) return false;
  // Record 3 is found by skipping 2. SQLite walks over the skipped rows, so the cost grows with
  // the number; GoNext is cheaper for going through in order.
  sqlite3_bind_int64(at.get(), 1, number - 1);
  if (sqlite3_step(at.get()) != SQLITE_ROW) return false;
  file->recno = sqlite3_column_int64(at.get(), 0);
  RowValues(at.get(), file->fields.size(), file->values);
  file->position = number;
  return true;
}

bool EdbEngine::Eof() const { return !Current() || Current()->position == 0; }

// The record under the cursor is tested too, so a caller looking for the next match must call
// GoNext first. Without a match the cursor ends past the end.
bool EdbEngine::FindForward(const EdbCondition& condition) {
  OpenFile* file = Current();
  if (!file || !condition || file->position == 0) return false;
  // One pass over the records from the cursor on.
  sqlite3_stmt* stmt = file->scan->get();
  sqlite3_reset(stmt);
  sqlite3_bind_int64(stmt, 1, file->recno);
  std::vector<EdbValue> values;
  int position = file->position;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    RowValues(stmt, file->fields.size(), values);
    // The record only points to the local values, which the next row overwrites; a condition must
    // not keep it.
    if (condition(EdbRecord(&values))) {
      file->recno = sqlite3_column_int64(stmt, 0);
      file->values = std::move(values);
      file->position = position;
      sqlite3_reset(stmt);
      return true;
    }
    // Counts each record passed: starting at position 4, a match two records further on gets
    // position 6.
    ++position;
  }
  sqlite3_reset(stmt);
  file->values.clear();
  file->position = 0;
  return false;
}

EdbValue EdbEngine::Field(int number) const {
  OpenFile* file = Current();
  if (!file || file->position == 0) return {};
  return EdbRecord(&file->values).Field(number);
}

std::vector<EdbField> EdbEngine::Fields() const { return Current() ? Current()->fields : std::vector<EdbField>{}; }

int EdbEngine::FieldCount() const { return Current() ? static_cast<int>(Current()->fields.size()) : 0; }

int EdbEngine::RecordCount() const {
  OpenFile* file = Current();
  if (!file) return 0;
  EdbStatement count(file->db, "SELECT COUNT(*) FROM edb_records");
  if (!count.ok() || sqlite3_step(count.get()) != SQLITE_ROW) {
    // A return of 0 can mean no records or a failed read. lastError_ tells them apart, being
    // cleared after a successful count.
    lastError_ = std::string("the records cannot be read: ") + sqlite3_errmsg(file->db);
    return 0;
  }
  lastError_.clear();
  return sqlite3_column_int(count.get(), 0);
}

bool EdbEngine::Append(const std::vector<EdbValue>& values) {
  OpenFile* file = Current();
  // Fewer values than fields are allowed and the rest are stored as NULL; more are refused.
  if (!file || values.size() > file->fields.size()) return false;
  std::string placeholders;
  for (std::size_t i = 0; i < file->fields.size(); ++i) placeholders += i ? ", ?" : "?";
  // Drops the leading ", " of the column list. recno is left out of the insert, so SQLite assigns
  // the key. The cursor does not move to the new record.
  std::string cols = ColumnList(file->fields.size()).substr(2);
  EdbStatement insert(file->db, "INSERT INTO edb_records(" + cols + ") VALUES (" + placeholders + ")");
  if (!insert.ok()) return false;
  for (std::size_t i = 0; i < file->fields.size(); ++i) {
    const EdbValue& v = i < values.size() ? values[i] : EmptyValue();
    if (!BindValue(insert.get(), static_cast<int>(i + 1), v, file->fields[i].number)) return false;
  }
  return sqlite3_step(insert.get()) == SQLITE_DONE;
}

bool EdbEngine::SetField(int number, const EdbValue& value) {
  OpenFile* file = Current();
  // The range check must come before the SQL is built, because the number becomes part of the
  // column name; the value itself is bound.
  if (!file || file->position == 0 || number < 1 || number > static_cast<int>(file->fields.size())) return false;
  EdbStatement update(file->db, "UPDATE edb_records SET f" + std::to_string(number) + " = ? WHERE recno = ?");
  if (!update.ok()) return false;
  if (!BindValue(update.get(), 1, value, file->fields[std::size_t(number - 1)].number)) return false;
  if (sqlite3_bind_int64(update.get(), 2, file->recno) != SQLITE_OK) return false;
  // No changed row means the record was removed after the cursor loaded it. The copy in values is
  // updated only after the database has taken the change.
  if (sqlite3_step(update.get()) != SQLITE_DONE || sqlite3_changes(file->db) != 1) return false;
  if (file->values.size() < file->fields.size()) file->values.resize(file->fields.size());
  file->values[std::size_t(number - 1)] = value;
  return true;
}

// Created on first use and shared by all callers, and so are its current file, cursors and
// lastError_. Code that opens or selects a file here changes what the others see as current.
EdbEngine& Edb_Engine() {
  static EdbEngine engine;
  return engine;
}

}  // namespace kv
