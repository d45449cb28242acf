// The one opener of a backend in this process, above the engines it makes
// (SQLite, MariaDB, ODBC, the file engines).
#pragma once

#include <memory>
#include <string>

#include "data/access/backend.h"

namespace kv {

// Opens the backend in this process; nullptr with *error set when it
// cannot. Only the data source reader (korvant-file-reader) calls it: the
// program opens through Backend_Open and its siblings (backend.h).
std::unique_ptr<DataBackend> Backend_OpenHere(const BackendRequest& request, const BackendOptions& options,
                                              std::string* error);

}  // namespace kv
