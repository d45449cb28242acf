// Arbitrary bytes as a batch data file (.xdb): the reader refuses them or
// gives a grid that writes and reads back to the same grid (unless the save
// would refuse it).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "batch/batch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<kv::BatchGrid> grid = kv::BatchFile_Read(bytes);
  if (!grid) return 0;
  const std::string written = kv::BatchFile_Write(*grid);
  // The save refuses a mostly empty grid beyond the reader's limit.
  const auto cells = static_cast<std::uint64_t>(grid->RowCount()) * static_cast<std::uint64_t>(grid->ColumnCount());
  if (cells > kv::BatchFile_CellLimit(written.size())) return 0;
  const std::optional<kv::BatchGrid> again = kv::BatchFile_Read(written);
  if (!again || !(*again == *grid)) std::abort();
  return 0;
}
