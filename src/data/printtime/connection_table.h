// The print-time connection table: one entry per data source object for
// one output job (print, preview, picture export), with the source's
// connection objects and the field values of the record read last, so that
// every object bound to one source shares one connection and one read per
// record. Built by PrintData_ResetConnections (nothing opened), opened by
// the readers on first use, closed by PrintData_CloseAll.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/backend.h"
#include "data/access/text_table.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/list.h"
#include "model/label_document.h"

namespace kv {

// The records of a source's statement as the print reads them: run once and
// kept by the source's reader (DataBackend::Spool), then brought over a
// window at a time, so that what the program holds does not grow with the
// number of records.
struct RecordWindow {
  static constexpr std::size_t kRows = 256;
  std::vector<AdoFieldInfo> fields;
  std::int64_t count = -1;  // records kept; -1: not run yet
  std::int64_t first = 1;   // position of rows[0]
  std::vector<std::vector<AdoValue>> rows;

  bool Kept() const { return count >= 0; }
  // Runs the statement once; false with db's failure set.
  bool Keep(DataBackend& db, const std::string& sql);
  // Record p (from 1); nullptr past the end, or when the reader fails
  // (*failed set, db's failure says why).
  const std::vector<AdoValue>* Row(DataBackend& db, std::int64_t p, bool* failed);
  void Clear();
};

enum SourceEngine : int { kEngineAdo = 0, kEngineMysql = 1, kEngineText = 3, kEngineSqlite = 4 };
int SourceEngine_Of(int kind);

struct SourceConnection {
  Text name;
  int engine = kEngineAdo;
  int fieldCount = 0;
  AdoConnection connection;
  std::unique_ptr<DataBackend> mysqlConnection;
  TextTable textTable;
  std::unique_ptr<DataBackend> sqliteDatabase;
  RecordWindow window;  // the records of an ADO, MySQL or SQLite source, run once per job
  List<Text> values;                        // fields of cachedRecord
  int cachedRecord = 0;
  int readerCalls = 0;  // reader calls since the entry was built
  bool quiet = false;   // no message of the reader's own (the sums)
  BackendFailure failure = BackendFailure::kNone;  // why the record query failed, when a reader aborted for it
  Text failureDetail;  // the engine's words for it
  // How the last opening of the records went (PrintData_OpenRecords):
  // whether the connection failed, and the engine's failure and words.
  bool connectFailed = false;
  BackendFailure openFailure = BackendFailure::kNone;
  Text openDetail;
};

// The table (entries 1-based through PrintData_Connection).
int PrintData_ConnectionCount();
SourceConnection* PrintData_Connection(int index);
// With keepOpened, an entry already opened for the job (its records kept
// by the count) stays for the source of its name.
void PrintData_ResetConnections(LabelDocument& doc, bool keepOpened = false);
void PrintData_CloseAll();
// 1-based index of the first entry of that name; 0 when none.
int PrintData_FindConnection(const Text& name);

// Reader results (internal to the print-time layer).
enum class ReaderResult { kOk, kAbort, kNoRecord };

// Reads the source's record at position p (1-based, the range already
// applied) into the entry's values. settings is the caller's copy.
ReaderResult PrintData_ReadRecord(const std::string& folder, SourceConnection& entry, const DataSourceSettings& settings, int position,
                                  const Text& statement);

// Opens an ADO, MySQL or SQLite source's connection and runs its record
// query once (kept in the entry's window); the other engines open on their
// first read. kAbort when it fails (the entry's failure set when the job
// must end for it). A statement of the user's is checked before it runs,
// so that one that may not run is named as refused (openFailure).
ReaderResult PrintData_OpenRecords(const std::string& folder, SourceConnection& entry,
                                   const DataSourceSettings& settings, const Text& statement);

// Closes what an entry opened (by its engine).
void SourceConnection_Close(SourceConnection& entry);

// A value as the print-time layer writes it (GetFieldText's forms).
Text PrintData_ValueText(const AdoValue& value, int fieldType);
// A MySQL column value: integer types and exact decimals as their whole
// number, reals in the system's number form, a NULL number 0.
Text PrintData_MysqlValueText(const AdoValue& value, int fieldType);

}  // namespace kv

namespace kv {

// The bound field's value among a record's values: field index itself for
// text and Excel sources, field index + 1 for the others. false when the
// place lies outside the values, or the value is empty and the source is
// not a text file.
bool PrintData_PickField(const List<Text>& values, int kind, int fieldIndex, Text& out);

}  // namespace kv
