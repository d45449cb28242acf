// Arbitrary bytes as an .xlsx workbook: every sheet is read as a table, with
// and without a header row; each ends with rows or a refusal.
#include <cstdint>
#include <string>

#include "data_source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || data[0] != 'P' || data[1] != 'K') return 0;  // anything else is the .xls reader's
  const std::string path = kv::fuzz::WriteScratch(data, size, "xlsx");
  for (bool header : {true, false}) {
    std::string error;
    auto source = kv::ExcelSource_Make(path, header, &error);
    if (!source) return 0;
      kv::fuzz::LoadEveryTable(*source, 16);
  }
  return 0;
}
