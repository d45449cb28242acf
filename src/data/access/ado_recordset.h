// AdoRecordset: the rows of one statement or table, held on the client.
// It attaches to an AdoConnection, opens, moves, reads fields by name or
// 0-based index, converts them to the system's texts (GetFieldText) and
// finds rows.
// Copies share the recordset object. Texts are GBK; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/access/ado_connection.h"
#include "data/access/ado_value.h"
#include "data/access/backend.h"

namespace kv {

// A field chosen by name when one is given, else by 0-based index.
struct AdoFieldKey {
  AdoFieldKey() = default;
  AdoFieldKey(const char* n) : name(n), byName(true) {}  // NOLINT: keys are written as names or numbers
  AdoFieldKey(std::string n) : name(std::move(n)), byName(true) {}  // NOLINT
  AdoFieldKey(int i) : index(i) {}  // NOLINT
  std::string name;
  int index = 0;
  bool byName = false;
};

// The recordset object that AdoRecordset instances refer to.
struct AdoRecordsetObject {
  AdoConnectionRef connection;
  std::unique_ptr<AdoResult> result;  // set while open
  std::vector<std::size_t> visible;   // the rows, in order
  long position = 0;                  // index into visible; -1 before the first, size() after the last
  std::vector<std::string> errors;
  bool lastCallOk = true;
  BackendFailure failure = BackendFailure::kNone;  // why the last open failed

  bool IsOpen() const { return result != nullptr; }
};
using AdoRecordsetRef = std::shared_ptr<AdoRecordsetObject>;

class AdoRecordset {
 public:
  AdoRecordset();
  AdoRecordset(const AdoRecordset&) = default;
  AdoRecordset& operator=(const AdoRecordset&) = default;

  bool SetConnection(const AdoConnection& connection);
  AdoRecordsetRef GetObject() const { return object_; }
  // Kind 1 (or none): the source is a statement; any other kind: a table,
  // opened as "select * from " + source.
  bool Open(const std::string& source, int sourceKind = 1, int cursorType = 1, int lockType = 3);
  bool Close();

  std::string GetFieldText(const AdoFieldKey& key = {});
  std::int64_t GetFieldInteger(const AdoFieldKey& key = {});

  bool MoveFirst();
  bool MoveNext();
  // start 1: from the first record (n - 1 makes record n current); 0: from
  // the current one; 2: from the last.
  bool Move(long count, int start = 1);

  std::string FieldName(int index);

  bool IsOpen() const;
  int FieldCount() const;
  bool Bof() const;
  bool Eof() const;

  std::string LastError() const;
  // Why the last Open failed (kNone after one that succeeded).
  BackendFailure LastFailure() const { return object_ ? object_->failure : BackendFailure::kNone; }

 private:
  const AdoFieldInfo* FieldInfo(const AdoFieldKey& key, int* index = nullptr) const;
  const AdoValue* CurrentValue(const AdoFieldKey& key) const;
  bool Report(bool ok, const std::string& error = "");
  bool RunOpen(const std::string& statement, const std::vector<AdoValue>& values);

  AdoRecordsetRef object_;
};

}  // namespace kv
