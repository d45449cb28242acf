// Arbitrary bytes as a record file (an SQLite file in the engine's format):
// opening, walking every record, going to records by number, reading each
// field and summing must end, whatever the file holds.
#include <cstdint>
#include <string>

#include "scratch_file.h"
#include "platform/edb/edb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kv::fuzz::WriteScratch(data, size, "edb");
  kv::EdbEngine engine;
  if (!engine.Open(path, "f", "")) return 0;
  const int fields = engine.FieldCount();
  int walked = 0;
  for (bool more = engine.GoFirst(); more && walked < 100000; more = engine.GoNext(), ++walked) {
    for (int i = 1; i <= fields; ++i) engine.Field(i);
  }
  const int count = engine.RecordCount();
  for (int r : {1, count, count + 1}) engine.GoTo(r);
  engine.Close("f");
  return 0;
}
