// Arbitrary bytes as an .xls workbook, read as the program reads it: by the
// file reader child (korvant-file-reader) under its limits, the sheets
// handed back through the pipe. Whatever the child does (a crash included)
// must end as sheets or a refusal in this process.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data_source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] { return setenv("KORVANT_HELPER_DIR", kv::fuzz::kReaderDir, 0) == 0; }();
  (void)set;
  if (size >= 2 && data[0] == 'P' && data[1] == 'K') return 0;  // the .xlsx reader's
  const std::string path = kv::fuzz::WriteScratch(data, size, "xls");
  std::string error;
  auto source = kv::ExcelSource_Make(path, true, &error);
  if (!source) return 0;
  kv::fuzz::LoadEveryTable(*source, 16);
  return 0;
}
