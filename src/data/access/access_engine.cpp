/*
 * Offers an Access database as a TableSource whose parsing is left to a sandboxed reader. The
 * factory checks the file, has the catalog read once and keeps that list; each Load() then asks
 * for a separate read of its one table.
 */
#include <sys/stat.h>

#include <new>

#include "data/access/file_engines.h"
#include "data/access/sandbox.h"
#include "platform/text.h"

namespace kv {

namespace {

// mdbtools is not safe on damaged files: the catalog and each table are
// read by the file reader child (sandbox.h).
class AccessSource : public TableSource {
 public:
  AccessSource(std::string path, std::size_t size, std::vector<AdoTableEntry> tables)
      : path_(std::move(path)), size_(size), tables_(std::move(tables)) {}

  std::vector<AdoTableEntry> Tables() override { return tables_; }

  bool Load(const std::string& table, TableSink& out, std::string& error) override {
    return Sandbox_ReadTable({"mdb-table", path_, table}, SandboxLimits::ForFile(size_), out, error);
  }


 private:
  std::string path_;
  // Size at the time of opening; later loads take their limits from it, even if the file has
  // changed since.
  std::size_t size_;
  std::vector<AdoTableEntry> tables_;
};

}  // namespace

std::unique_ptr<TableSource> AccessSource_Make(const std::string& path, std::string* error) {
  struct stat st {};
  // stat() follows links, and a directory or device gets the same message as a missing file.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "the database file does not exist";
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  if (size > kMaxSourceFileBytes) {
    if (error) *error = "the database file is too large";
    return nullptr;
  }
  WireResult read;
  std::string err;
  if (!Sandbox_Read({"mdb-tables", path}, SandboxLimits::ForFile(size), read, err)) {
    if (error) *error = err;
    return nullptr;
  }
  return std::make_unique<AccessSource>(path, size, std::move(read.tables));
}

}  // namespace kv
