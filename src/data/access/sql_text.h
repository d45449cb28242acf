// Small SQL text helpers shared by the statement builders and the engines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SqlDialect {
  kBrackets,  // Jet, SQL Server and the in-memory engine of the file sources: [name], "]" doubled
  kBackticks, // MySQL: `name`, "`" doubled
  kAnsi,      // SQLite files, Oracle, DB2, ODBC in general: "name", '"' doubled
};

// An identifier (table, column) quoted so that no character of it can end
// the quotes; NUL bytes are dropped.
std::string Sql_QuoteIdentifier(std::string_view name, SqlDialect dialect);

// "select top N ..." (any case, also inside sub-selects) as SQLite and
// MySQL write it: the TOP clause removed and " limit N" put at the end of
// that select. Texts in quotes and brackets are left alone.
std::string Sql_RewriteTop(std::string_view sql);

// A statement that only reads: it begins with SELECT, WITH, SHOW, DESCRIBE
// or EXPLAIN, holds no INTO and no second statement. Read-only connections
// to servers run nothing else, whatever the server itself would allow.
bool Sql_IsReadingStatement(std::string_view sql);

// [name] identifiers as "name" ("]]" inside read as "]"): SQLite takes
// brackets but not a doubled "]" inside them.
std::string Sql_BracketsToQuotes(std::string_view sql);

// Every name the statement could mean as a table: the contents of [..],
// "..", `..`, and bare words (letters, digits, '_', '$', '#', '.', bytes >= 0x80).
std::vector<std::string> Sql_NameCandidates(std::string_view sql);

}  // namespace kv
