// The server backends: MySQL through libmariadb, everything else through
// unixODBC.
#pragma once

#include <memory>
#include <string>

#include "data/access/backend.h"

namespace kv {

// Connects with the character set gbk and local infile off; a read-only
// connection runs in a read-only session and takes only reading statements.
std::unique_ptr<DataBackend> MysqlBackend_Open(const MysqlLogin& login, const BackendOptions& options, std::string* error);

// Connects through the driver manager with a driver connection text (never
// prompting); read-only connections ask for the read-only access mode.
std::unique_ptr<DataBackend> OdbcBackend_Open(const std::string& odbcTextGbk, const BackendOptions& options,
                                              std::string* error);

}  // namespace kv
