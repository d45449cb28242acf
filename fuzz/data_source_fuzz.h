// Shared by the data file fuzz targets: every table of a file source read.
#pragma once

#include <string>
#include <vector>

#include "data/access/file_engines.h"
#include "scratch_file.h"

namespace kv::fuzz {

// The folder of the build's file reader child, from a file generated at
// configure time (fuzz/targets.cmake), so the fuzz targets' own compiles
// name no folder of the build.
extern const char* const kReaderDir;

// Takes a table's fields and rows as a reader hands them over and keeps
// none: the reader's own bounds are what a target exercises.
class DiscardingSink : public TableSink {
 public:
  bool Fields(const std::vector<AdoFieldInfo>&) override { return true; }
  bool Row(std::vector<AdoValue>&) override { return true; }
};

// Loads each table the source lists, up to limit tables; every load ends
// with rows or a refusal.
inline void LoadEveryTable(TableSource& source, int limit) {
  int loads = 0;
  for (const AdoTableEntry& t : source.Tables()) {
    if (++loads > limit) break;
    DiscardingSink table;
    std::string error;
    source.Load(t.name, table, error);
  }
}

}  // namespace kv::fuzz
