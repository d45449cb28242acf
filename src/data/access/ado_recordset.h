// AdoRecordset: the rows of one statement or table, held on the client.
// It attaches to an AdoConnection, opens, moves, reads fields by name or
// 0-based index, converts them to the system's texts (GetFieldText), finds
// and filters rows, and writes rows back where the engine allows it.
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
  std::vector<std::size_t> visible;   // rows that pass the filter, in order
  long position = 0;                  // index into visible; -1 before the first, size() after the last
  std::string filter;
  std::string table;                  // the one table a statement reads, for writing rows back
  // Row being edited: a new row (adding) or a copy of the current one.
  bool editing = false, adding = false;
  std::vector<AdoValue> editRow;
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
  AdoRecordsetRef SetObject(AdoRecordsetRef object);
  AdoRecordsetRef GetObject() const { return object_; }
  AdoConnection GetConnection() const;
  // Kind 1 (or none): the source is a statement; any other kind: a table,
  // opened as "select * from " + source.
  bool Open(const std::string& source, int sourceKind = 1, int cursorType = 1, int lockType = 3);
  // A statement with "?" placeholders and the values bound to them.
  bool OpenBound(const std::string& statement, const std::vector<AdoValue>& values);
  bool OpenQuery(const std::string& tables, const std::string& fields = "", const std::string& where = "",
                 const std::string& orderBy = "", const std::string& groupBy = "", const std::string& onConditions = "",
                 int joinType = 0, int page = 0, int pageSize = 0);
  bool OpenOrdered(const std::string& table, const std::string& order, int cursorType = 1, int lockType = 3);
  bool OpenWhere(const std::string& table, const std::string& condition, int cursorType = 1, int lockType = 3);
  bool Close();
  bool AddNew();
  bool Update();
  bool Delete(int affect = 1);

  bool SetFieldText(const AdoFieldKey& key, const std::string& text);
  bool SetFieldDouble(const AdoFieldKey& key, double value);
  bool SetFieldFloat(const AdoFieldKey& key, float value);
  bool SetFieldInt(const AdoFieldKey& key, std::int32_t value);
  bool SetFieldBool(const AdoFieldKey& key, bool value);
  bool SetFieldDate(const AdoFieldKey& key, const AdoDateTime& value);
  bool SetFieldBytes(const AdoFieldKey& key, const std::string& bytes);

  std::string GetFieldText(const AdoFieldKey& key = {});
  std::string GetFieldValueText(const AdoFieldKey& key = {});
  double GetFieldDouble(const AdoFieldKey& key = {});
  float GetFieldFloat(const AdoFieldKey& key = {});
  std::int64_t GetFieldInteger(const AdoFieldKey& key = {});
  bool GetFieldBool(const AdoFieldKey& key = {});
  AdoDateTime GetFieldDate(const AdoFieldKey& key = {});
  std::string GetFieldBytes(const AdoFieldKey& key = {});
  // The raw value of a field of the current row (empty when there is none).
  AdoValue GetFieldValue(const AdoFieldKey& key = {});

  // Saves the rows in the persisted XML rowset form.
  bool SaveXml(const std::string& path);
  // The binary ADTG form is not written on this platform: false.
  bool SaveAdtg(const std::string& path);

  bool MoveFirst();
  bool MoveLast();
  bool MoveNext();
  bool MovePrevious();
  // start 1: from the first record (n - 1 makes record n current); 0: from
  // the current one; 2: from the last.
  bool Move(long count, int start = 1);

  std::string FieldName(int index);
  int FieldAttributes(const AdoFieldKey& key = {});
  long FieldDefinedSize(const AdoFieldKey& key = {});
  long FieldActualSize(const AdoFieldKey& key = {});
  int FieldType(const AdoFieldKey& key = {});
  bool FieldMissing(const AdoFieldKey& key = {});

  // Criterion "field op value" (op: = <> < > <= >= LIKE; value 'text',
  // #date# or a number); direction 1 forward, -1 backward.
  bool Find(const std::string& criterion, int direction);
  bool FindNext();
  // Criteria joined by AND / OR; "" shows every row again.
  bool SetFilter(const std::string& filter);

  bool IsOpen() const;
  int Status() const;
  long RecordCount() const;
  int FieldCount() const;
  bool Bof() const;
  bool Eof() const;
  long AbsolutePosition() const;
  int ListTables(std::vector<std::string>& names);

  std::string LastError() const;
  // Why the last Open failed (kNone after one that succeeded).
  BackendFailure LastFailure() const { return object_ ? object_->failure : BackendFailure::kNone; }

 private:
  const AdoFieldInfo* FieldInfo(const AdoFieldKey& key, int* index = nullptr) const;
  const AdoValue* CurrentValue(const AdoFieldKey& key) const;
  bool SetField(const AdoFieldKey& key, AdoValue value);
  bool Report(bool ok, const std::string& error = "");
  bool RunOpen(const std::string& statement, const std::vector<AdoValue>& values);

  AdoRecordsetRef object_;
  std::string findCriterion_;
  int findDirection_ = 0;
};

// The statement OpenQuery opens (exposed for its tests).
std::string AdoRecordset_BuildSelect(const std::string& tables, const std::string& fields, const std::string& where,
                                     const std::string& orderBy, const std::string& groupBy,
                                     const std::string& onConditions, int joinType, int page, int pageSize);

}  // namespace kv
