/*
 * Takes a shared connection object from a connection text to an open backend and back to closed.
 * The Access and Excel openers build a text, OpenText() turns it into a backend, and statement
 * checks and table listing go through that backend. Having a backend is the open state itself.
 * Report() records how these calls ended, and LastError() returns the stored description.
 */
#include "data/access/ado_connection.h"


namespace kv {

// Success leaves the old errors in place, so only lastCallOk tells whether the latest reported
// call worked. A failure replaces them and always leaves a non-empty text.
void AdoConnectionObject::Report(bool ok, const std::string& error) {
  lastCallOk = ok;
  if (!ok) errors = {error.empty() ? std::string("the operation failed") : error};
}

std::string AdoConnection_ExtensionOf(const std::string& path) {
  // Letter case is kept: "list.mdb" gives "mdb" and "list.MDB" gives "MDB", and the comparisons
  // below are case-sensitive.
  std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

AdoConnection::AdoConnection() : object_(std::make_shared<AdoConnectionObject>()) {}

// A copy passed by value therefore closes the connection for the original when it goes out of
// scope.
AdoConnection::~AdoConnection() {
  if (object_) Close();
}

bool AdoConnection::OpenText(const std::string& connectionText) {
  if (!object_) return false;
  AdoConnectionObject& c = *object_;
  if (c.IsOpen()) {
    c.Report(false, "the connection is already open");
    return true;  // the open test looks at the state, which is open
  }
  BackendOptions options;
  // The low two bits hold read and write access, so sharing flags above them do not count: 1 and
  // 17 both ask for read-only, 3 and 16 do not.
  options.readOnly = (c.mode & 3) == kAdoModeRead;
  options.connectTimeout = c.connectionTimeout;
  options.commandTimeout = c.commandTimeout;
  std::string error;
  c.backend = Backend_Open(connectionText, options, &error, &c.openFailure);
  c.Report(c.backend != nullptr, error);
  return c.IsOpen();
}

bool AdoConnection::OpenWithMode(const std::string& connectionText, int mode, int cursorLocation) {
  // The mode must be set before opening, since OpenText() reads it and SetMode() refuses once a
  // backend exists. On an open connection that refusal is ignored and the old mode stays.
  SetMode(mode);
  SetCursorLocation(cursorLocation);
  return OpenText(connectionText);
}

BackendFailure AdoConnection::CheckStatement(const std::string& statement) {
  if (!object_ || !object_->IsOpen()) return BackendFailure::kFailed;
  DataBackend& backend = *object_->backend;
  const bool ok = backend.CheckStatement(statement);
  object_->Report(ok, backend.LastError());
  return ok ? BackendFailure::kNone : backend.LastFailure();
}

std::string AdoConnection::AccessText(const std::string& path, const std::string& password) {
  if (AdoConnection_ExtensionOf(path) == "mdb") {
    return "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + path + ";Password=" + password + ";";
  }
  return "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + path + ";Password=" + password + ";";
}

std::string AdoConnection::ExcelText(const std::string& path) {
  if (AdoConnection_ExtensionOf(path) == "xls") {
    // HDR=Yes takes the first row as column names, and IMEX=1 asks for columns of mixed types to
    // be read as text.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties='Excel 8.0;HDR=Yes;IMEX=1';";
  }
  return "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + path + ";";
}

std::string AdoConnection::EdbText(const std::string& path, const std::string& password) {
  return "Provider=Edb;Data Source=" + path + ";Password=" + password;
}

std::string AdoConnection::SqlServerOdbcText(const std::string& server, const std::string& database,
                                             const std::string& user, const std::string& password) {
  return "driver={sql server};server=" + server + ";database=" + database + ";uid=" + user + ";pwd=" + password;
}

bool AdoConnection::OpenAccess(const std::string& path, const std::string& password) {
  return OpenText(AccessText(path, password));
}

bool AdoConnection::OpenExcel(const std::string& path) { return OpenText(ExcelText(path)); }

bool AdoConnection::Close() {
  if (!object_) return false;
  // Closing a closed connection succeeds as well. The errors list is kept, so LastError() can
  // still be read afterwards.
  object_->backend.reset();
  object_->lastCallOk = true;
  return true;
}

bool AdoConnection::SetMode(int mode) {
  // The mode can only change while the connection is closed.
  if (!object_ || object_->IsOpen()) return false;
  object_->mode = mode;
  return true;
}

bool AdoConnection::SetCursorLocation(int location) {
  // In ADO numbering 2 is a server-side cursor and 3 a client-side one.
  if (!object_ || (location != 2 && location != 3)) return false;
  object_->cursorLocation = location;
  return true;
}

bool AdoConnection::SetTimeout(int seconds, bool command) {
  if (!object_ || seconds < 0) return false;
  // The connection timeout matters only while opening, so it is refused on an open connection; the
  // command timeout is stored in either state. Zero is accepted for both.
  if (command) object_->commandTimeout = seconds;
  else if (object_->IsOpen()) return false;
  else object_->connectionTimeout = seconds;
  return true;
}

std::string AdoConnection::LastError() const {
  if (!object_ || object_->errors.empty()) return {};
  return object_->errors.back();
}

bool AdoConnection::IsOpen() const { return object_ && object_->IsOpen(); }

int AdoConnection::ListTables(std::vector<std::string>& names, bool includeSystemTables) {
  names.clear();
  if (!object_ || !object_->IsOpen()) return 0;
  std::vector<AdoTableEntry> tables;
  bool ok = object_->backend->ListTables(tables);
  object_->Report(ok, object_->backend->LastError());
  for (const AdoTableEntry& t : tables) {
    // An entry without a type ends the list, and whatever follows it is dropped; other types, such
    // as views, are just skipped.
    if (t.type.empty()) break;
    if (t.type == "TABLE" || (t.type == "SYSTEM TABLE" && includeSystemTables)) names.push_back(t.name);
  }
  return static_cast<int>(names.size());
}

}  // namespace kv
