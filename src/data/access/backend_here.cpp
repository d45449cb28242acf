/*
 * Turns a request into one open backend by one of two routes: SQLite, MySQL and ODBC openers
 * return a finished backend directly, while the file kinds first build a TableSource that
 * FileSourceBackend::Make wraps at the end. A MySQL login or SQLite path goes straight to its
 * opener; other text is first sorted by Backend_Choose. The readingFiles callback brackets the
 * building of a file source, so the caller knows when files are being read.
 */
#include "data/access/backend_here.h"

#include <sys/stat.h>

#include <new>

#include "data/access/connection_text.h"
#include "data/access/file_engines.h"
#include "data/access/server_backends.h"
#include "data/access/sqlite_engine.h"

namespace kv {

std::unique_ptr<DataBackend> Backend_OpenHere(const BackendRequest& request, const BackendOptions& options,
                                              std::string* error) {
  try {
    if (request.kind == BackendRequest::kMysql) return MysqlBackend_Open(request.login, options, error);
    if (request.kind == BackendRequest::kSqliteFile) return SqliteBackend_Open(request.text, options, error);
    BackendChoice c = Backend_Choose(request.text);
    std::unique_ptr<TableSource> source;
    // Checked before the kind, because a refused choice still carries one: a MySQL text with an
    // unaccepted key has kind kMysql and would otherwise be opened.
    if (!c.refusal.empty()) {
      if (error) *error = c.refusal;
      return nullptr;
    }
    // The file engines read their files as they open (every sheet of a
    // workbook, the catalog of an Access file).
    struct Reading {
      const BackendOptions& options;
      bool on = false;
      void Set(bool v) {
        // Calls back only on a change, so the explicit Set(false) below and the destructor
        // together report the end once, and server kinds report nothing.
        if (options.readingFiles && on != v) options.readingFiles(v);
        on = v;
      }
      // Covers the early returns and a bad_alloc thrown while a source is built, so reading is not
      // left on.
      ~Reading() { Set(false); }
    } reading{options};
    switch (c.kind) {
      case BackendKind::kText:
      case BackendKind::kDbf:
      case BackendKind::kExcel:
      case BackendKind::kAccess:
      case BackendKind::kEdb: reading.Set(true); break;
      default: break;
    }
    switch (c.kind) {
      case BackendKind::kNone:
        if (error) *error = "the connection text names no data source";
        return nullptr;
      case BackendKind::kText:
      case BackendKind::kDbf: {
        // The folder is the database: it must exist.
        struct stat st {};
        bool folder = ::stat(c.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // A DBF path may also name one regular file; a text source given a file is refused.
        bool file = !folder && c.kind == BackendKind::kDbf && ::stat(c.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (!folder && !file) {
          if (error) *error = "the folder of the data source does not exist";
          return nullptr;
        }
        if (c.kind == BackendKind::kDbf) {
          source = DbfSource_Make(c.path);
          break;
        }
        TextFormat format{c.format, c.header, c.columnNames};
        source = TextSource_Make(c.path, format);
        break;
      }
      case BackendKind::kExcel: source = ExcelSource_Make(c.path, c.header, error); break;
      case BackendKind::kAccess: source = AccessSource_Make(c.path, error); break;
      case BackendKind::kEdb: source = EdbSource_Make(c.path, c.password, error); break;
      case BackendKind::kSqlite: return SqliteBackend_Open(c.path, options, error);
      case BackendKind::kMysql:
        return MysqlBackend_Open({c.host, c.user, c.password, c.database, c.socket, c.port}, options, error);
      case BackendKind::kOdbc:
        // The SQLite driver runs whatever the statement asks, extensions
        // included: a read-only connection opens the file under the
        // authorizer and bounds of every SQLite source instead.
        if (c.sqliteDriver && options.readOnly) return SqliteBackend_Open(c.path, options, error);
        // Passes the text rebuilt from the checked keys, not request.text.
        return OdbcBackend_Open(c.odbcText, options, error);
    }
    reading.Set(false);
    if (!source) return nullptr;
    return FileSourceBackend::Make(std::move(source), options, error);
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return nullptr;
  }
}

}  // namespace kv
