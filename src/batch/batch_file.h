// The batch data file (.xdb): the batch grid's whole state, magic "EGRD",
// little-endian, written in version 6, read in versions 1 to 6. Texts are
// GBK. The reader bounds every count and length by the bytes that are left
// and reads into a new grid, so a damaged file changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_grid.h"

namespace kv {

inline constexpr int kBatchFileVersion = 6;
// Below this size no file is a batch data file.
inline constexpr std::size_t kBatchFileMinSize = 540;

// The most cells a file of this size may describe: the grid's memory grows
// with its cells, so a small file cannot ask for a huge grid.
std::uint64_t BatchFile_CellLimit(std::size_t fileSize);

std::string BatchFile_Write(const BatchGrid& grid);
// The grid of a file's bytes, or nullopt when they are not a whole batch data file.
std::optional<BatchGrid> BatchFile_Read(std::string_view bytes);

// Whole-file forms over a UTF-8 path: the save writes a temporary file and
// renames it over the target; false on any failure (also for a mostly
// empty grid too large for the reader's limit), the old file intact.
bool BatchFile_Save(const std::string& path, const BatchGrid& grid);
std::optional<BatchGrid> BatchFile_Load(const std::string& path);

}  // namespace kv
