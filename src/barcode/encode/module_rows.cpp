#include "barcode/encode/module_rows.h"

namespace kv {

void ModuleRows_AppendRuns(std::string& text, const std::uint8_t* modules, int count) {
  if (count <= 0) return;
  // A run of n modules takes at most 3n characters ("-1," for n = 1), so the
  // row is written in place and the text cut to what was written.
  const std::size_t start = text.size();
  text.resize(start + 3 * static_cast<std::size_t>(count));
  char* out = text.data() + start;
  int i = 0;
  while (i < count) {
    const bool dark = modules[i] != 0;
    int run = 1;
    while (i + run < count && (modules[i + run] != 0) == dark) ++run;
    i += run;
    if (!dark) *out++ = '-';
    char digits[12];
    int at = sizeof digits;
    for (int v = run; v > 0; v /= 10) digits[--at] = static_cast<char>('0' + v % 10);
    while (at < static_cast<int>(sizeof digits)) *out++ = digits[at++];
    *out++ = i < count ? ',' : '#';
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}

std::string ModuleRows_FromGrid(const std::uint8_t* modules, int rows, int columns) {
  std::string text;
  if (rows > 0 && columns > 0) text.reserve(static_cast<std::size_t>(rows) * 3 * static_cast<std::size_t>(columns));
  for (int r = 0; r < rows; ++r) ModuleRows_AppendRuns(text, modules + r * columns, columns);
  return text;
}

}  // namespace kv
