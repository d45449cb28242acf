#include <cstdint>
#include <cstring>

#include "barcode/encode/pdf417/pdf417.h"

namespace kv {

namespace {

#include "barcode/encode/tables/pdf417_patterns.inc"

constexpr std::uint32_t kStart = 0x1FEA8;  // 17 modules
constexpr std::uint32_t kStop = 0x3FA29;   // 18 modules

}  // namespace

char* ModuleRow_PutRuns(char* out, std::uint32_t bits, int count) {
  int i = count - 1;
  while (i >= 0) {
    const std::uint32_t colour = bits >> i & 1;
    int run = 0;
    while (i >= 0 && (bits >> i & 1) == colour) ++run, --i;
    if (colour == 0) *out++ = '-';
    if (run >= 10) *out++ = static_cast<char>('0' + run / 10);
    *out++ = static_cast<char>('0' + run % 10);
    *out++ = ',';
  }
  return out;
}

char* Pdf417_PutCodewordRuns(char* out, int cluster, int codeword) {
  // The run text of every pattern, made once: at most 4 bars of "6," and 4
  // spaces of "-6,". Copied whole (a fixed size copies fastest), then the
  // end is moved back to the text's own length: the caller leaves room.
  struct alignas(32) RunText {
    char text[kPdf417RunsRoom];
    std::uint8_t length;
  };
  static const auto kRuns = [] {
    std::vector<RunText> table(3 * 929);
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < 929; ++v) {
        RunText& t = table[static_cast<std::size_t>(k * 929 + v)];
        t.length = static_cast<std::uint8_t>(ModuleRow_PutRuns(t.text, kPdf417Patterns[k][v], 17) - t.text);
      }
    return table;
  }();
  const RunText& r = kRuns[static_cast<std::size_t>(cluster * 929 + codeword)];
  std::memcpy(out, r.text, sizeof r.text);
  return out + r.length;
}

std::optional<std::string> Pdf417_ModuleRows(const std::string& text, int level, int rows, int columns,
                                             bool truncate) {
  const std::optional<Pdf417Symbol> shape = Pdf417_Build(text, level, rows, columns);
  if (!shape) return std::nullopt;
  const int c = shape->columns;
  // Every piece of a row starts with a bar and ends with a space (but the
  // stop pattern and the closing bar), so the row's runs are the pieces'
  // runs one after the other: at most 3 characters a module.
  const int width = 17 * (c + (truncate ? 2 : 4)) + 1;
  std::string out(static_cast<std::size_t>(shape->rows) * static_cast<std::size_t>(3 * width + 1) + kPdf417RunsRoom,
                  '\0');
  char* at = out.data();
  const int* codeword = shape->codewords.data();
  for (int r = 0; r < shape->rows; ++r) {
    at = ModuleRow_PutRuns(at, kStart, 17);
    at = Pdf417_PutCodewordRuns(at, r % 3, Pdf417_LeftIndicator(r, shape->rows, c, shape->level));
    for (int i = 0; i < c; ++i) at = Pdf417_PutCodewordRuns(at, r % 3, *codeword++);
    if (truncate) {
      at = ModuleRow_PutRuns(at, 1, 1);  // one bar stands for the right indicator and the stop pattern
    } else {
      at = Pdf417_PutCodewordRuns(at, r % 3, Pdf417_RightIndicator(r, shape->rows, c, shape->level));
      at = ModuleRow_PutRuns(at, kStop, 18);
    }
    at[-1] = '#';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

}  // namespace kv
