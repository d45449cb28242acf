// The record of a data source object (kind 9): which kind of source it is,
// one settings record per kind (all eleven always present, only the one of
// `kind` means anything), the names of the fields chosen for binding and the
// printable record count. The label file stores only the record of the
// source's own kind, each in the member order below.
//
// Range texts (`range`, `rangeOrStatement`): empty for all records; "first-last"
// for a range of record numbers from 1; "sql|" followed by the user's
// statement (not for text, embedded database and DBF sources).
//
// `fieldPositions` runs parallel to DataSourceSettings::fieldNames: 1-based
// column numbers for Excel, 0-based field positions for every other kind.
#pragma once

#include <cstdint>

#include "model/common_records.h"

namespace kv {

enum DataSourceKind : std::int32_t {
  kSourceNone = 0,  // not connected
  kSourceText = 1,  // text or CSV file
  kSourceExcel = 2,
  kSourceAccess = 3,
  kSourceMySql = 4,
  kSourceSqlServer = 5,
  kSourceEdb = 6,  // embedded record-file database (.edb)
  kSourceDbf = 7,
  kSourceOracle = 8,
  kSourceSqlite = 9,
  kSourceDb2 = 10,
  kSourceCustom = 11,  // connection text typed by the user
};

// Token that joins ExcelSourceSettings::allFieldNames.
inline constexpr char kExcelFieldNameJoin[] = "Korvant2008";

struct TextSourceSettings {
  Text filePath;   // relative to the label file's folder when it holds no ":"
  Text separator;  // by delimiterKind: empty, " ", "/", ",", typed, group sizes, TAB
  Text range;
  std::int32_t delimiterKind = 0;  // 0 whole line, 1 blank, 2 slash, 3 comma, 4 other, 5 fixed groups, 6 TAB
  std::int32_t reserved = 0;       // nothing sets or reads it; kept with the record
  bool operator==(const TextSourceSettings&) const = default;
};

struct ExcelSourceSettings {
  Text filePath;
  Text sheetNumber;  // as typed, from 1
  Text sheetName;
  List<std::int32_t> fieldPositions;  // 1-based columns
  Text allFieldNames;  // every column name, joined by kExcelFieldNameJoin
  Text rangeOrStatement;
  std::int32_t totalRecords = 0;  // as counted when the source was set up
  bool operator==(const ExcelSourceSettings&) const = default;
};

struct AccessSourceSettings {
  Text filePath;
  Text password;
  List<Text> tableNames;
  std::int32_t tableIndex = 0;  // 1-based position in tableNames
  List<Text> allFieldNames;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const AccessSourceSettings&) const = default;
};

struct MysqlSourceSettings {
  Text server;
  Text user;
  Text password;
  Text database;
  std::int32_t port = 0;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const MysqlSourceSettings&) const = default;
};

struct SqlServerSourceSettings {
  Text server;
  Text database;
  Text user;
  Text password;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const SqlServerSourceSettings&) const = default;
};

struct EdbSourceSettings {
  Text filePath;
  Text password;
  List<Text> allFieldNames;
  List<std::int32_t> fieldPositions;
  Text range;  // no statement form
  bool operator==(const EdbSourceSettings&) const = default;
};

struct DbfSourceSettings {
  Text filePath;  // resolved against the label file's folder when stored
  Text password;
  List<Text> allFieldNames;
  List<std::int32_t> fieldPositions;
  Text range;  // no statement form
  std::int32_t driver = 0;  // index 0..4 of the DBF window's driver list
  bool operator==(const DbfSourceSettings&) const = default;
};

struct OracleSourceSettings {
  std::int32_t provider = 0;  // 0 "Oracle 8.05", 1 8i, 2 9i, 3 10g, 4 11g
  Text server;
  Text database;
  Text user;
  Text password;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  std::int32_t tableFieldCount = 0;  // columns of the chosen table when set up
  bool operator==(const OracleSourceSettings&) const = default;
};

struct SqliteSourceSettings {
  Text filePath;
  Text password;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const SqliteSourceSettings&) const = default;
};

struct Db2SourceSettings {
  Text server;
  Text database;
  Text user;
  Text password;
  Text port;  // as typed
  Text protocol;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const Db2SourceSettings&) const = default;
};

struct CustomSourceSettings {
  Text connectionText;
  Text table;
  List<std::int32_t> fieldPositions;
  Text rangeOrStatement;
  bool operator==(const CustomSourceSettings&) const = default;
};

struct DataSourceSettings {
  std::int32_t kind = 0;  // DataSourceKind
  TextSourceSettings text;
  ExcelSourceSettings excel;
  AccessSourceSettings access;
  MysqlSourceSettings mysql;
  SqlServerSourceSettings sqlServer;
  EdbSourceSettings edb;
  DbfSourceSettings dbf;
  OracleSourceSettings oracle;
  SqliteSourceSettings sqlite;
  Db2SourceSettings db2;
  CustomSourceSettings custom;
  List<Text> fieldNames;  // fields chosen for binding, in window order
  std::int32_t recordCount = 0;   // printable records as last counted
  bool operator==(const DataSourceSettings&) const = default;
};

}  // namespace kv
