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

bool AdoRow_TooLarge(const std::vector<AdoValue>& row) { return AdoRow_Bytes(row) > kRowMemoryLimit; }

bool DataBackend::Spool(const std::string& sql, const std::vector<AdoValue>& params, std::vector<AdoFieldInfo>& fields,
                        std::int64_t& rows) {
  spooled_.clear();
  rows = 0;
  auto result = QueryBound(sql, params);
  if (!result) return false;
  fields = result->fields;
  spooled_ = std::move(result->rows);
  rows = static_cast<std::int64_t>(spooled_.size());
  return true;
}

bool DataBackend::SpooledRows(std::int64_t first, std::size_t maxRows, std::vector<std::vector<AdoValue>>& out) {
  out.clear();
  for (std::int64_t at = first; at >= 1 && at <= static_cast<std::int64_t>(spooled_.size()) && out.size() < maxRows; ++at)
    out.push_back(spooled_[static_cast<std::size_t>(at - 1)]);
  return true;
}

}  // namespace kv
