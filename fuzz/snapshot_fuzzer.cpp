// Arbitrary bytes as an undo snapshot with a small picture pool: reading
// must end with a document or a refusal.
#include <cstdint>
#include <string>

#include "storage/stored_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kv::Bytes bytes(reinterpret_cast<const char*>(data), size);
  kv::List<kv::SharedBytes> pool;
  pool.Append(kv::Bytes("BM", 2));
  kv::StoredLabel doc;
  kv::LabelSnapshot_Read(bytes, pool, doc);
  return 0;
}
