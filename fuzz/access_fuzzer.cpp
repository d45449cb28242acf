// Arbitrary bytes as an Access database, read as the program reads it: the
// catalog and each table by the file reader child (korvant-file-reader)
// under its limits. Whatever the child does must end as tables or a refusal
// in this process.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data_source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] { return setenv("KORVANT_HELPER_DIR", kv::fuzz::kReaderDir, 0) == 0; }();
  (void)set;
  const std::string path = kv::fuzz::WriteScratch(data, size, "mdb");
  std::string error;
  auto source = kv::AccessSource_Make(path, &error);
  if (!source) return 0;
  kv::fuzz::LoadEveryTable(*source, 4);  // each table is a child of its own
  return 0;
}
