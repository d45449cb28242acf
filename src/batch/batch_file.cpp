#include "batch/batch_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/files.h"

namespace kv {

namespace {

constexpr char kMagic[4] = {'E', 'G', 'R', 'D'};
constexpr std::int32_t kCheckBoxKind = 105;
constexpr std::int32_t kCentred = 0x825;
constexpr int kMaxColumns = 16384;
constexpr std::size_t kFixedTextSize = 256;

// Settings block sizes by version (1 to 6), counted from offset 12.
constexpr std::size_t kBlockSize[7] = {0, 124, 128, 132, 136, 464, 464};

void Put32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  out.append(b, 4);
}

void Set32(std::string& out, std::size_t at, std::int32_t v) {
  std::string b;
  Put32(b, v);
  out.replace(at, 4, b);
}

// Reads the little-endian fields of the file front to back; any read past
// the end marks the whole read as failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Left() const { return bytes_.size() - at_; }
  bool ok() const { return ok_; }
  std::int32_t Int() {
    if (Left() < 4) return Fail();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    at_ += 4;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
  }
  std::string_view Bytes(std::size_t n) {
    if (Left() < n) {
      Fail();
      return {};
    }
    std::string_view v = bytes_.substr(at_, n);
    at_ += n;
    return v;
  }
  void Skip(std::size_t n) { Bytes(n); }
  // A count of records of at least minSize bytes each: not negative and not
  // more than the bytes left can hold.
  std::size_t Count(std::int32_t n, std::size_t minSize) {
    if (n < 0 || static_cast<std::size_t>(n) > Left() / minSize) {
      Fail();
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
  std::int32_t Fail() {
    ok_ = false;
    at_ = bytes_.size();
    return 0;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The text of a zero-padded field: up to its first zero byte.
std::string_view UpToZero(std::string_view field) {
  const std::size_t z = field.find('\0');
  return z == std::string_view::npos ? field : field.substr(0, z);
}

}  // namespace

std::uint64_t BatchFile_CellLimit(std::size_t fileSize) {
  return 8 * static_cast<std::uint64_t>(fileSize) + (1u << 20);
}

std::string BatchFile_Write(const BatchGrid& grid) {
  const int rows = grid.RowCount(), cols = grid.ColumnCount();
  std::string texts;
  std::string formats;
  std::int32_t textCount = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Text& t = grid.Cell(r, c);
      const bool checked = c == 0 && r > 0 && grid.Checked(r);
      if (t.empty() && !checked) continue;
      Put32(texts, r);
      Put32(texts, c);
      Put32(texts, static_cast<std::int32_t>(t.size() + 1));
      texts.append(t);
      texts.push_back('\0');
      Put32(texts, checked ? 1 : 0);
      Put32(texts, 0);  // no picture
      ++textCount;
      Put32(formats, r);
      Put32(formats, c);
      Put32(formats, kCentred);
    }
  }
  std::string out(kMagic, 4);
  Put32(out, kBatchFileVersion);
  out.append(4, '\0');  // two 16-bit zeros
  const std::size_t block = out.size();
  out.append(kBlockSize[kBatchFileVersion], '\0');
  Set32(out, 12, rows);
  Set32(out, 16, cols);
  Set32(out, 20, 1);  // fixed rows: the header
  Set32(out, 24, 0);
  Set32(out, 28, kBatchRowHeight);
  Set32(out, 32, kBatchDataColumnWidth);
  Set32(out, 36, 0xC0C0C0);  // grid lines
  Set32(out, 40, 0xFFFFFF);  // background
  Set32(out, 44, 0x000000);  // text
  Set32(out, 48, 0x000000);  // focus frame
  Set32(out, 52, 3);         // both grid lines
  Set32(out, 96, 1);         // one column kind: the check boxes of column 0
  Set32(out, 100, 0);        // no merges
  Set32(out, 104, textCount);
  Set32(out, 104 + 4 * 4, textCount);  // N5: the text formats
  const std::int32_t tail[7] = {60, 60, 40, 40, 20, 20, 20};
  for (int i = 0; i < 7; ++i) Set32(out, block + 436 + 4 * static_cast<std::size_t>(i), tail[i]);
  for (int r = 0; r < rows; ++r) Put32(out, kBatchRowHeight);
  for (int c = 0; c < cols; ++c) Put32(out, grid.ColumnWidth(c));
  Put32(out, 0);
  Put32(out, kCheckBoxKind);
  out.append(20, '\0');  // the kind's two texts
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);  // no items
  out += texts;
  out += formats;
  // Readers refuse anything shorter; a tiny empty grid is padded with zeros,
  // which no reader looks at.
  if (out.size() < kBatchFileMinSize) out.resize(kBatchFileMinSize, '\0');
  return out;
}

std::optional<BatchGrid> BatchFile_Read(std::string_view bytes) {
  if (bytes.size() < kBatchFileMinSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  Reader in(bytes);
  in.Skip(4);
  const std::int32_t version = in.Int();
  if (version < 1 || version > 6) return std::nullopt;
  in.Skip(4);
  Reader block(in.Bytes(kBlockSize[version]));
  if (!in.ok()) return std::nullopt;
  const std::int32_t rows = block.Int(), cols = block.Int();
  block.Skip(76);  // fixed rows and columns, sizes, colours and settings up to offset 96
  const std::int32_t kinds = block.Int(), merges = block.Int();
  std::int32_t lists[9] = {};
  for (int i = 0; i < 9; ++i) lists[i] = i < 8 || version >= 2 ? block.Int() : 0;
  const std::int32_t trailing1 = version >= 3 ? block.Int() : 0;
  const std::int32_t trailing2 = version >= 4 ? block.Int() : 0;
  if (!block.ok()) return std::nullopt;

  if (rows < 1 || cols < 1 || cols > kMaxColumns) return std::nullopt;
  in.Count(rows, 4);
  in.Skip(static_cast<std::size_t>(rows) * 4);  // row heights: the grid keeps one height
  std::vector<int> widths(in.Count(cols, 4));
  for (int& w : widths) w = std::clamp(in.Int(), 0, 4096);
  const auto cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
  if (!in.ok() || cells > BatchFile_CellLimit(bytes.size())) return std::nullopt;
  const std::size_t kindCount = in.Count(kinds, 40);
  for (std::size_t k = 0; k < kindCount && in.ok(); ++k) {
    in.Skip(36);
    in.Skip(in.Count(in.Int(), 100) * 100);
  }
  in.Skip(in.Count(merges, 24) * 24);
  if (!in.ok()) return std::nullopt;

  std::optional<BatchGrid> grid;
  try {
    grid.emplace();
    grid->Clear(rows, cols);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    const std::size_t texts = in.Count(lists[0], version <= 5 ? 8 + kFixedTextSize + 8 : 20);
    for (std::size_t i = 0; i < texts && in.ok(); ++i) {
      const std::int32_t r = in.Int(), c = in.Int();
      std::string_view text;
      if (version <= 5) {
        text = UpToZero(in.Bytes(kFixedTextSize));
      } else {
        text = UpToZero(in.Bytes(in.Count(in.Int(), 1)));
      }
      const std::int32_t check = in.Int();
      in.Skip(in.Count(in.Int(), 1));  // picture bytes: the batch grid shows none
      if (!in.ok() || r < 0 || r >= rows || c < 0 || c >= cols) return std::nullopt;
      grid->SetCell(r, c, Text(text));
      if (c == 0 && r > 0) grid->SetChecked(r, check == 1);
    }
    // Fonts, colours, formats and the cell values: the batch grid draws
    // every cell alike, so they are checked for room and passed over.
    in.Skip(in.Count(lists[1], 68) * 68);
    for (int i = 2; i < 9; ++i) in.Skip(in.Count(lists[i], 12) * 12);
    in.Skip(in.Count(trailing1, 16) * 16);
    in.Skip(in.Count(trailing2, 16) * 16);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!in.ok()) return std::nullopt;
  return grid;
}

bool BatchFile_Save(const std::string& path, const BatchGrid& grid) {
  try {
    const std::string bytes = BatchFile_Write(grid);
    const auto cells = static_cast<std::uint64_t>(grid.RowCount()) * static_cast<std::uint64_t>(grid.ColumnCount());
    if (cells > BatchFile_CellLimit(bytes.size())) return false;  // it would not open again
    return File_WriteAtomically(path, bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::optional<BatchGrid> BatchFile_Load(const std::string& path) {
  const std::optional<std::string> bytes = File_ReadAll(path);
  if (!bytes) return std::nullopt;
  return BatchFile_Read(*bytes);
}

}  // namespace kv
