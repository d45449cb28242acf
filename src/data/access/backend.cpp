#include "data/access/backend.h"

namespace kv {

std::size_t AdoRow_Bytes(const std::vector<AdoValue>& row) {
  // The allocator's header of each block, and the row's place in the list
  // of rows three times: while that list grows it holds its old block and
  // the new one of twice the size.
  constexpr std::size_t kBlockHeader = 16;
  std::size_t bytes = 3 * sizeof row + kBlockHeader + row.capacity() * sizeof(AdoValue);
  for (const AdoValue& v : row) {
    if (v.text.capacity() > sizeof(std::string)) bytes += v.text.capacity() + kBlockHeader;
  }
  return bytes;
}

}  // namespace kv
