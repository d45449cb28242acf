// Arbitrary bytes as a DBF table with its memo file: the first two bytes give
// the length of the table part (little-endian), the rest is the memo file,
// a FoxPro .fpt when the third byte is odd, else a dBase .dbt. Reading must
// end with the table or a refusal, within the reader's memory budget.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "data/access/file_engines.h"
#include "data_source_fuzz.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t tableBytes = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  const std::uint8_t* table = data + 2;
  const std::uint8_t* memo = table + tableBytes;
  const std::size_t memoBytes = size - 2 - tableBytes;
  const bool fox = memoBytes > 0 && (memo[0] & 1);
  const std::string path = kv::fuzz::WriteScratch(table, tableBytes, "dbf");
  const std::string memoPath = kv::fuzz::WriteScratch(memo, memoBytes, fox ? "fpt" : "dbt");
  kv::fuzz::DiscardingSink out;
  std::string error;
  kv::Dbf_ReadTable(path, out, error);
  unlink(memoPath.c_str());
  return 0;
}
