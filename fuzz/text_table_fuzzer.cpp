// Arbitrary bytes as a GBK (or UTF-8 with a byte-order mark) text table: the
// first byte picks the separator (CSV, TAB, ";", a two-byte GBK character)
// and the header rule; the rest is the file.
#include <cstdint>
#include <string>

#include "data/access/file_engines.h"
#include "data_source_fuzz.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kSeparators[] = {"", "\t", ";", "\xA3\xAC", "||"};
  kv::TextFormat format;
  format.separator = kSeparators[(data[0] & 0x7F) % 5];
  format.header = (data[0] & 0x80) != 0;
  const std::string path = kv::fuzz::WriteScratch(data + 1, size - 1, "txt");
  kv::fuzz::DiscardingSink table;
  std::string error;
  kv::Text_ReadTable(path, format, table, error);
  return 0;
}
