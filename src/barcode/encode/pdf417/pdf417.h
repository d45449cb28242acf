// PDF417: segmentation, compaction, error correction and the symbol shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct Pdf417Segment {
  char kind;  // 'T' text, 'N' numeric, 'B' byte
  int start;
  int length;
};

// The segments the compaction modes are chosen from.
std::vector<Pdf417Segment> Pdf417_Segments(const std::string& text);

// Data codewords after the length descriptor (latches included), or nullopt
// when they would not leave room for the least error correction.
std::optional<std::vector<int>> Pdf417_Compact(const std::string& text);

struct Pdf417Symbol {
  int level = 0;    // 2^(level+1) error-correction codewords
  int rows = 0;     // 3..90
  int columns = 0;  // 1..30
  std::vector<int> codewords;  // rows * columns: length descriptor, data, pads, error correction
};

// Chooses level and shape from the requests (negative = automatic) and
// computes the error correction; nullopt when the text does not fit.
std::optional<Pdf417Symbol> Pdf417_Build(const std::string& text, int level, int rows, int columns);

// The symbol of Pdf417_Build as module-rows text, every row ending in "#":
// start pattern, left row indicator, the row's codewords, right row
// indicator and stop pattern, in the row's cluster; truncated rows stop after
// the last data column with a one-module bar. nullopt when the text does not
// fit.
std::optional<std::string> Pdf417_ModuleRows(const std::string& text, int level, int rows, int columns,
                                             bool truncate);

// Shared by PDF417 and MicroPDF417 layout.
// Writes the runs of the low count bits of bits (first module the highest
// bit), each followed by ","; returns the end. Pieces that start with a bar
// and end with a space join into a row without merging runs.
char* ModuleRow_PutRuns(char* out, std::uint32_t bits, int count);
// The runs of a codeword's pattern in a cluster, as ModuleRow_PutRuns writes
// them; it may write up to kPdf417RunsRoom bytes at out (what follows the
// returned end is scratch).
inline constexpr int kPdf417RunsRoom = 31;
char* Pdf417_PutCodewordRuns(char* out, int cluster, int codeword);

// Shared by PDF417 and MicroPDF417 compaction.
// Value of a character in a text sub-mode (0 alpha, 1 lower, 2 mixed,
// 3 punctuation), or -1 when it is not in it; and the set of sub-modes that
// hold it (bit n for sub-mode n). Both from one table made at compile time.
namespace pdf417_text {
struct Table {
  std::int8_t value[4][256];
  std::uint8_t modes[256];
};
constexpr Table Make() {
  Table t{};
  for (auto& row : t.value)
    for (auto& v : row) v = -1;
  for (int ch = 'A'; ch <= 'Z'; ++ch) t.value[0][ch] = static_cast<std::int8_t>(ch - 'A');
  for (int ch = 'a'; ch <= 'z'; ++ch) t.value[1][ch] = static_cast<std::int8_t>(ch - 'a');
  for (int ch = '0'; ch <= '9'; ++ch) t.value[2][ch] = static_cast<std::int8_t>(ch - '0');
  constexpr unsigned char kSpace = ' ';
  t.value[0][kSpace] = t.value[1][kSpace] = t.value[2][kSpace] = 26;
  const char mixed[] = "&\r\t,:#-.$/+%*=^";
  for (int i = 0; mixed[i]; ++i) t.value[2][static_cast<unsigned char>(mixed[i])] = static_cast<std::int8_t>(10 + i);
  const char punct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
  for (int i = 0; punct[i]; ++i) t.value[3][static_cast<unsigned char>(punct[i])] = static_cast<std::int8_t>(i);
  for (int ch = 0; ch < 256; ++ch)
    for (int m = 0; m < 4; ++m)
      if (t.value[m][ch] >= 0) t.modes[ch] = static_cast<std::uint8_t>(t.modes[ch] | 1 << m);
  return t;
}
inline constexpr Table kTable = Make();
}  // namespace pdf417_text
inline int Pdf417_TextValue(int subMode, int c) {
  if (static_cast<unsigned>(subMode) > 3 || static_cast<unsigned>(c) > 255) return -1;
  return pdf417_text::kTable.value[subMode][c];
}
inline int Pdf417_TextModes(int c) {
  return static_cast<unsigned>(c) > 255 ? 0 : pdf417_text::kTable.modes[c];
}
// Bytes in base 900: 5 codewords per full group of 6, then one per byte.
void Pdf417_AppendBytes(const std::string& text, std::size_t start, int length, std::vector<int>& out);
// Digits in groups of 44, each "1" + digits written in base 900.
void Pdf417_AppendDigits(const std::string& text, std::size_t start, int length, std::vector<int>& out);

// Reed-Solomon codewords over GF(929) for the given data (generator roots 3^1 .. 3^count).
std::vector<int> Pdf417_ErrorCorrection(const std::vector<int>& data, int count);

// Left and right row indicator codewords of a row (0-based).
int Pdf417_LeftIndicator(int row, int rows, int columns, int level);
int Pdf417_RightIndicator(int row, int rows, int columns, int level);

}  // namespace kv
