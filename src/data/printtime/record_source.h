// How every operation that opens a data source reads its settings: the
// record source text (all records, a range, or the user's statement), the
// file path against the label's folder, the connection texts of the DBF,
// Oracle and DB2 kinds, and the table each kind reads.
#pragma once

#include <string>

#include "data/access/text_table.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/list.h"
#include "model/label_document.h"

namespace kv {

struct RecordSource {
  enum Form { kAll, kRange, kStatement };
  Form form = kAll;
  Text statement;  // the text after the first "sql|"
  // A range, both ends from 1 and included. A start below 1 counts as 1,
  // an end below the start (or missing) leaves the range empty.
  int first = 1;
  int last = 0;
  // Records the range holds (0 for an empty range); -1 for the other forms.
  int RangeCount() const;
  // Position in the source of record n of the range (n + first - 1).
  int Position(int record) const { return form == kRange ? record + first - 1 : record; }
};

// Kinds whose settings hold a statement: all but text, embedded database and DBF.
bool DataSource_TakesStatement(int kind);
// The record source text of the kind's settings record; empty for kind 0.
const Text& DataSource_RecordSourceText(const DataSourceSettings& settings);
RecordSource RecordSource_Parse(const Text& text, int kind);
RecordSource RecordSource_Of(const DataSourceSettings& settings);

// A stored path (GBK) resolved against the label's folder (UTF-8, as a job's
// label carries it: LabelDocument_Folder): a path with ":" or starting with
// "/" is used as it stands; any other is put behind the folder; without a
// folder (an unnamed label, or a file name without one) it stays unchanged.
Text DataPath_Resolve(const std::string& folder, const Text& stored);
// The resolved path as a local file name (UTF-8, "/" separators).
std::string DataPath_Local(const Text& resolved);

// The resolved path of a file-based source's file when that file does not
// exist, or is there but no file to read (a folder, a pipe, a device:
// *notAFile then says so); empty for a server source or a file that is there.
Text DataSource_MissingFile(LabelDocument& doc, const DataSourceSettings& settings, bool* notAFile);

// "" when the driver or provider choice has no connection text.
Text DataSource_DbfConnectionText(const Text& resolvedPath, int driver);
Text DataSource_OracleConnectionText(const OracleSourceSettings& s);
Text DataSource_Db2ConnectionText(const Db2SourceSettings& s);

// The Excel sheet as every operation names it: "$" appended when it has none.
Text DataSource_ExcelSheet(const Text& sheet);
// The Access table: the entry of tableNames at tableIndex; false when the
// index lies outside the list.
bool DataSource_AccessTable(const AccessSourceSettings& s, Text& table);
// A table name in a statement: bracketed for the kinds that bracket it
// (Excel, Access, DBF), otherwise as it stands when it is a plain name and
// quoted for the kind's engine when it is not.
Text DataSource_TableSql(const Text& table, int kind);
// Number of names in Excel's joined allFieldNames.
int DataSource_ExcelFieldCount(const Text& joined);

// Splits a text at a separator: every occurrence ends a piece, an empty
// rest after the last one is not a piece, a separator never matches inside
// a double-byte character; an empty separator gives the whole text, an
// empty text nothing. With quotedFields, a piece that begins with a double
// quote ends at its closing quote, a doubled quote inside standing for one
// (the CSV rule, Text_QuotedField).
List<Text> Text_SplitPieces(const Text& text, const Text& separator, bool quotedFields = false);

// The fields of one line of a text source: split at the separator, or for
// delimiter kind 5 cut into the groups the separator lists.
List<Text> TextSource_SplitLine(const Text& line, const Text& separator, int delimiterKind);

// Whether every field of a text source's line, split as above, is within
// what a label uses (kMaxFieldValueBytes): what the source's table asks of
// a line longer than that (TextTable::Open).
bool TextSource_FieldsFit(const Text& line, const Text& separator, int delimiterKind);
// The check as a text source's table takes it.
TextTable::FieldsFit TextSource_LineCheck(const DataSourceSettings& settings);

}  // namespace kv
