// AdoConnection: the program's one way of talking to a database. An
// instance holds a reference to a connection object; copies share it. The
// connection text picks the engine (connection_text.h). Texts are GBK.
// Nothing throws: failures give false, 0, "" or an empty reference, and
// LastError() tells why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/access/backend.h"

namespace kv {

class AdoRecordset;

// ADO mode and cursor location numbers.
constexpr int kAdoModeRead = 1;           // read-only: the engine refuses every write
constexpr int kAdoModeShareDenyNone = 16;  // the default of OpenWithMode
constexpr int kAdoUseClient = 3;

// The connection object that AdoConnection instances refer to.
struct AdoConnectionObject {
  int mode = 0;
  int cursorLocation = 2;
  int connectionTimeout = 15;
  int commandTimeout = 30;
  std::unique_ptr<DataBackend> backend;  // set while open
  std::vector<std::string> errors;       // descriptions of the last failed call
  bool lastCallOk = true;
  BackendFailure openFailure = BackendFailure::kNone;  // why the last open failed

  bool IsOpen() const { return backend != nullptr; }
  void Report(bool ok, const std::string& error);
};
using AdoConnectionRef = std::shared_ptr<AdoConnectionObject>;

class AdoConnection {
 public:
  AdoConnection();
  // Releasing an instance closes the connection object (as the design's
  // wrapper does), whoever else still refers to it.
  ~AdoConnection();
  AdoConnection(const AdoConnection&) = default;
  AdoConnection& operator=(const AdoConnection&) = default;

  bool OpenWithMode(const std::string& connectionText, int mode = kAdoModeShareDenyNone,
                    int cursorLocation = kAdoUseClient);
  bool OpenAccess(const std::string& path, const std::string& password = "");
  bool OpenExcel(const std::string& path);
  bool Close();
  bool SetMode(int mode);
  bool SetCursorLocation(int location);
  bool SetTimeout(int seconds, bool command = false);
  std::string LastError() const;
  // Why the last open failed (kNone after one that did not).
  BackendFailure OpenFailure() const { return object_ ? object_->openFailure : BackendFailure::kFailed; }
  // Whether the open connection would run the statement, found without
  // running it (DataBackend::CheckStatement): kNone, or why not.
  BackendFailure CheckStatement(const std::string& statement);
  bool IsOpen() const;
  AdoConnectionRef GetObject() const { return object_; }
  int ListTables(std::vector<std::string>& names, bool includeSystemTables = false);

  // The connection texts the open operations build (tested as they stand).
  static std::string AccessText(const std::string& path, const std::string& password);
  static std::string ExcelText(const std::string& path);
  // A record file of platform/edb (path and password as connection-text values).
  static std::string EdbText(const std::string& path, const std::string& password);
  static std::string SqlServerOdbcText(const std::string& server, const std::string& database, const std::string& user,
                                       const std::string& password);

 private:
  bool OpenText(const std::string& connectionText);
  AdoConnectionRef object_;
};

// The extension of a path as the open operations compare it: the text after
// the last "."; the whole path when it has none.
std::string AdoConnection_ExtensionOf(const std::string& path);

}  // namespace kv
