// The embedded record-file engine: files of numbered records with numbered,
// named fields, searched in record order. The program opens a file under an
// alias (or under its path when the alias is empty), makes one open file the
// current one, walks its records with a cursor and reads fields of the record
// under the cursor.
//
// File format (version 1), carried in an SQLite 3 database:
//
//   CREATE TABLE edb_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);
//     ('format', 'korvant-edb'), ('version', '1'), and, for a file with a
//     password, ('password', <libsodium crypto_pwhash_str of the password>).
//   CREATE TABLE edb_fields(number INTEGER PRIMARY KEY,   -- 1, 2, 3 ...
//                           name TEXT NOT NULL,           -- unique, any case
//                           type TEXT NOT NULL);          -- 'text' or 'number'
//   CREATE TABLE edb_records(recno INTEGER PRIMARY KEY, f1, f2, ...);
//     one column fN per field N; text fields hold BLOBs (the bytes exactly as
//     the program wrote them, GBK for label texts), number fields REAL or
//     INTEGER; NULL is an empty field. Record order is recno ascending.
//
// A file that is not an SQLite database, lacks these tables or names another
// format is refused on open. Nothing throws; every failure is a false result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct EdbField {
  std::string name;
  bool number = false;  // false: a text field
};

// One stored value: text bytes, a number, or empty.
struct EdbValue {
  enum Kind { kEmpty, kText, kNumber } kind = kEmpty;
  std::string text;
  double number = 0;

  static EdbValue Text(std::string bytes) { return {kText, std::move(bytes), 0}; }
  static EdbValue Number(double value) { return {kNumber, {}, value}; }
  // As text: the bytes, a number in its shortest decimal form, or "".
  std::string AsText() const;
  // As a number: the number, the leading decimal number of a text, or 0.
  double AsNumber() const;
};

// Read access to the record under the cursor, for search conditions.
class EdbRecord {
 public:
  explicit EdbRecord(const std::vector<EdbValue>* values) : values_(values) {}
  // Field by 1-based number; an empty value when out of range.
  const EdbValue& Field(int number) const;

 private:
  const std::vector<EdbValue>* values_;
};

using EdbCondition = std::function<bool(const EdbRecord&)>;

// Makes a new record file (replacing nothing: false when the path exists).
// An empty password makes a file that opens with any password.
bool Edb_Create(const std::string& path, const std::vector<EdbField>& fields, const std::string& password = "");

// The engine: a set of open files, one of them current.
class EdbEngine {
 public:
  EdbEngine();
  ~EdbEngine();
  EdbEngine(const EdbEngine&) = delete;
  EdbEngine& operator=(const EdbEngine&) = delete;

  // Whether a file is open under this name (its alias, or its path when it
  // was opened without one).
  bool IsOpen(std::string_view name) const;
  // Opens a file under an alias (empty: under its path). Refuses a missing
  // file, a damaged or foreign file, a wrong password and a name in use.
  // The opened file becomes current with its cursor on the first record.
  bool Open(const std::string& path, const std::string& alias = "", const std::string& password = "");
  // Opens a file as Open does, only to read it: the file is never written
  // (a hot journal stays as it is, and the file then does not open), and
  // no value of it may be longer than valueLimit bytes.
  bool OpenToRead(const std::string& path, const std::string& alias, const std::string& password, int valueLimit);
  // Makes an open file current; false when no file has that name.
  bool Select(std::string_view name);
  bool Close(std::string_view name);

  // Cursor of the current file. Record numbers count from 1; the cursor is
  // past the end (Eof) in an empty file or after the last record.
  bool GoFirst();
  bool GoNext();
  // Makes record n (from 1) current; false (and past the end) when there is none.
  bool GoTo(int number);
  bool Eof() const;
  // From the record under the cursor on (that record included), moves to the
  // first record for which the condition holds. Not found: past the end, false.
  bool FindForward(const EdbCondition& condition);
  // Fields of the record under the cursor (empty when past the end).
  EdbValue Field(int number) const;
  // Fields of the current file (empty when none).
  std::vector<EdbField> Fields() const;
  int FieldCount() const;
  int RecordCount() const;
  // Why the last Open or RecordCount failed, or why the last move of the
  // cursor did not reach a record ("" after one that did not fail);
  // WrongPassword(): the file is sound and its password was not given.
  const std::string& LastError() const { return lastError_; }
  bool WrongPassword() const { return lastError_ == kWrongPassword; }
  static constexpr const char* kWrongPassword = "the password is wrong";

  // Appends a record to the current file (values by field number from 1;
  // fewer values leave the rest empty); the cursor stays where it is.
  bool Append(const std::vector<EdbValue>& values);
  // Replaces field n (from 1) of the record under the cursor; false past the
  // end, for a field that does not exist or when the file cannot be written.
  bool SetField(int number, const EdbValue& value);

 private:
  struct OpenFile;
  OpenFile* Current() const;
  bool LoadRecord(OpenFile& file, std::int64_t fromRecno);
  bool OpenWith(const std::string& path, const std::string& alias, const std::string& password, bool readOnly,
                int valueLimit);

  void CloseEverything();

  std::vector<std::unique_ptr<OpenFile>> files_;
  OpenFile* current_ = nullptr;
  mutable std::string lastError_;
};

// The engine of the process, as the program's callers share it.
EdbEngine& Edb_Engine();

}  // namespace kv
