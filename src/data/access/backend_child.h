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
// A reply is zero or more records, then 'Z': ok byte, failure byte, the
// error text, and for an open the identifier quote byte, for a count the
// rows (i64). The records before 'Z':
//   'G' a field: type, defined size, attributes (u32), name (text)
//   'W' a row: each value
//   'U' a table: type (text), name (text)
// Rows are sent as the engine's result is walked, each row freed once sent.
#pragma once

#include <cstddef>

namespace kv {

// What a data source reader may map: the engine, its client library and
// driver, the statement's working memory and the result it holds before
// it is sent. Past it an allocation fails, which the engines turn into a
// refusal as too large. A file source's reader may take what its engine's
// budget (Source_MemoryBudget) grows by with the files on top.
constexpr std::size_t kDataReaderMemoryBytes = std::size_t(192) << 20;

// What the program holds of a result it receives from the reader, charged
// as the engines charge theirs (AdoRow_Bytes). The reader held that result
// whole before sending it: with the program's own memory the process and
// its reader stay under 300 MB together (with a file source's growth on top).
constexpr std::size_t kReceivedResultBudget = std::size_t(112) << 20;

// The serve loop of the reader's "backend" mode; the exit status.
int BackendChild_Serve();

}  // namespace kv
