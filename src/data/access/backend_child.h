// The data source reader: `korvant-file-reader backend` opens one backend
// (Backend_OpenHere) and serves its calls over its standard input and
// output, a socket to the program (sandboxed_backend.cpp). Requests and
// replies are records of reader_wire.h:
//   'O' open:   kind byte, readOnly byte, connect and command seconds (u32),
//               then texts: the connection text or path, or the MySQL login
//               (host, user, password, database, socket) and its port (u32)
//   'Q' query:  the statement (text), the count of values (u32), each value
//   'K' check:  the statement        'N' count rows: the statement
//   'L' list tables
//   'P' spool: as 'Q', the rows kept by the reader in a file of its own
//   'H' spooled rows: the first (i64, from 1) and at most how many (u32)
// A reply is zero or more records, then 'Z': ok byte, failure byte, the
// error text, and for an open the identifier quote byte and whether the
// reader ends a server's statement as its socket closes (a byte), for a count or a
// spool the rows (i64). The records before 'Z':
//   'G' a field: type, defined size, attributes (u32), name (text)
//   'W' a row: each value
//   'U' a table: type (text), name (text)
//   '+' progress (empty), before any other record of a call, while a file
//       source reads its files: the program's bound counts from the last
// Rows are sent as the engine's result is walked, each row freed once sent;
// a spool sends its fields, and 'H' the rows asked for.
#pragma once

#include <cstddef>

namespace kv {

// What a data source reader may map, whatever the source and its size: the
// engine, its client library and driver, the statement's working memory,
// the page caches of the file engines' working database and of the spool,
// and a held result before it is sent. Past it an allocation fails, which
// the engines turn into a refusal as too large. The file engines and the
// spool keep their rows in files, so nothing here grows with the records.
constexpr std::size_t kDataReaderMemoryBytes = std::size_t(192) << 20;

// The reader's limit: kDataReaderMemoryBytes, or KORVANT_READER_MEMORY_MB
// when that is set (16 to 4096), which the tests lower to show that what a
// job reads is never held whole.
std::size_t Reader_MemoryBytes();

// What the program holds of a result it receives from the reader whole
// (QueryBound: the data windows' previews and lists), charged as the
// engines charge theirs (AdoRow_Bytes). The print reads spooled rows a
// window at a time instead, which no budget of records limits.
constexpr std::size_t kReceivedResultBudget = std::size_t(112) << 20;

// The serve loop of the reader's "backend" mode; the exit status.
int BackendChild_Serve();

}  // namespace kv
