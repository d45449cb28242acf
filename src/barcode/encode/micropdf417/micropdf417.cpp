/*
 * Turns a byte string into the codewords of a MicroPDF417 symbol. Bytes are sorted into text, byte
 * and numeric runs, short runs are absorbed by their neighbours, and each run is compacted in
 * turn. The builder then picks a variant with enough room, pads the data and appends the check
 * codewords. Runs carry lengths but no positions, so they must cover the text in order and without
 * gaps.
 */
#include "barcode/encode/micropdf417/micropdf417.h"

#include <cstdint>

#include "barcode/encode/pdf417/pdf417.h"

namespace kv {

namespace {

constexpr int kText = 900, kByte = 901, kNumeric = 902;
// The capacity of the largest variant: 4 x 44 - 50.
constexpr int kMaxData = 126;

// Columns, rows, error codewords. Within one column count the capacity rises from entry to entry;
// MicroPdf417_Build relies on this for the first fit and for the largest variant.
constexpr MicroPdf417Variant kVariants[34] = {
    {1, 11, 7},  {1, 14, 7},  {1, 17, 7},  {1, 20, 8},  {1, 24, 8},  {1, 28, 8},
    {2, 8, 8},   {2, 11, 9},  {2, 14, 9},  {2, 17, 10}, {2, 20, 11}, {2, 23, 13}, {2, 26, 15},
    {3, 6, 12},  {3, 8, 14},  {3, 10, 16}, {3, 12, 18}, {3, 15, 21}, {3, 20, 26}, {3, 26, 32},
    {3, 32, 38}, {3, 38, 44}, {3, 44, 50},
    {4, 4, 8},   {4, 6, 12},  {4, 8, 14},  {4, 10, 16}, {4, 12, 18}, {4, 15, 21}, {4, 20, 26},
    {4, 26, 32}, {4, 32, 38}, {4, 38, 44}, {4, 44, 50},
};

// Variants by rising capacity when neither columns nor rows are requested.
constexpr int kAutomatic[28] = {1,  14, 2,  7,  3,  25, 8,  16, 5,  17, 9,  6,  10, 11,
                                28, 12, 19, 13, 29, 20, 30, 21, 22, 31, 23, 32, 33, 34};

// Digits are tested first because they also lie in the printable range. The mode returned doubles
// as the latch codeword.
int ModeOf(unsigned char c) {
  if (c >= '0' && c <= '9') return kNumeric;
  if ((c >= 0x20 && c <= 0x7E) || c == 9 || c == 10 || c == 13) return kText;
  return kByte;
}

// Joins neighbouring runs of one mode, in place.
void MergeEqual(std::vector<MicroPdf417Run>& runs) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (kept > 0 && runs[kept - 1].mode == runs[i].mode)
      runs[kept - 1].length += runs[i].length;
    else
      runs[kept++] = runs[i];
  }
  runs.resize(kept);
}

// The order matters: a sub-mode is a bit number in the SubModes masks and an index into kLatches.
enum SubMode { kAlpha, kLower, kMixed, kPunct };

int ValueIn(int mode, int c) { return Pdf417_TextValue(mode, c); }

int SubModes(int c) { return Pdf417_TextModes(c); }

// Latch values from one sub-mode to another (count, then the values).
struct Latch {
  int count;
  int values[2];
};
constexpr Latch kLatches[4][4] = {
    {{0, {}}, {1, {27}}, {1, {28}}, {2, {28, 25}}},
    {{2, {28, 28}}, {0, {}}, {1, {28}}, {2, {28, 25}}},
    {{1, {28}}, {1, {27}}, {0, {}}, {1, {25}}},
    {{1, {29}}, {2, {29, 27}}, {2, {29, 28}}, {0, {}}},
};

void CompactText(const std::string& text, std::size_t start, int length, std::vector<int>& out) {
  std::vector<int> values;
  values.reserve(2 * static_cast<std::size_t>(length) + 1);
  int mode = kAlpha;
  for (int i = 0; i < length; ++i) {
    const int c = static_cast<unsigned char>(text[start + static_cast<std::size_t>(i)]);
    const bool last = i + 1 == length;
    const int next = last ? -1 : static_cast<unsigned char>(text[start + static_cast<std::size_t>(i) + 1]);
    const int own = SubModes(c);
    if (own & (1 << mode)) {
      values.push_back(ValueIn(mode, c));
      continue;
    }
    // A character that shares no sub-mode with its successor is shifted if possible, which leaves
    // the current sub-mode in force.
    if (last || (own & SubModes(next)) == 0) {
      if ((own & (1 << kAlpha)) && mode == kLower) {
        values.push_back(27);
        values.push_back(ValueIn(kAlpha, c));
        continue;
      }
      if (own & (1 << kPunct)) {
        values.push_back(29);
        values.push_back(ValueIn(kPunct, c));
        continue;
      }
      // Fits neither shift: latch below.
    }
    int choice = own;
    // Sub-modes shared with the next character take precedence, so that one latch serves both.
    if (!last && (own & SubModes(next)) != 0) choice = own & SubModes(next);
    // Takes the lowest set bit, so alpha wins over lower, mixed and punctuation. The loop needs at
    // least one bit set.
    int to = kAlpha;
    while (!(choice & (1 << to))) ++to;
    const Latch& latch = kLatches[mode][to];
    values.insert(values.end(), latch.values, latch.values + latch.count);
    values.push_back(ValueIn(to, c));
    mode = to;
  }
  // Values are packed in pairs, so an odd count gets a filler: "Ab" gives 0, 27, 1 and the filler
  // 29, hence codewords 27 and 59.
  if (values.size() % 2 == 1) values.push_back(29);
  for (std::size_t i = 0; i < values.size(); i += 2) out.push_back(30 * values[i] + values[i + 1]);
}

void CompactBytes(const std::string& text, std::size_t start, int length, std::vector<int>& out) {
  if (length == 1) {
    out.push_back(913);
    out.push_back(static_cast<unsigned char>(text[start]));
    return;
  }
  // 924 announces a byte count divisible by six, 901 one with a remainder.
  out.push_back(length % 6 == 0 ? 924 : kByte);
  Pdf417_AppendBytes(text, start, length, out);
}

}  // namespace

std::vector<MicroPdf417Run> MicroPdf417_Runs(const std::string& text) {
  std::vector<MicroPdf417Run> runs;
  for (unsigned char c : text) {
    const int mode = ModeOf(c);
    if (!runs.empty() && runs.back().mode == mode)
      ++runs.back().length;
    else
      runs.push_back({mode, 1});
  }
  // Relabels the runs of one kind: decide returns the new mode, or 0 to keep the old one. Runs are
  // joined only after the sweep, so r.length is the length before it, while p already shows a
  // change made to the left neighbour.
  const auto pass = [&](int kind, auto decide) {
    const int count = static_cast<int>(runs.size());
    for (int i = 0; i < count; ++i) {
      MicroPdf417Run& r = runs[static_cast<std::size_t>(i)];
      if (r.mode != kind) continue;
      const int p = i > 0 ? runs[static_cast<std::size_t>(i - 1)].mode : 0;
      const int n = i + 1 < count ? runs[static_cast<std::size_t>(i + 1)].mode : 0;
      const int to = decide(i == 0, i + 1 == count, p, n, r.length);
      if (to) r.mode = to;
    }
    MergeEqual(runs);
  };
  // Short digit runs go first, so that the text pass below measures text including the digits it
  // gained: "AB1234567CD" has 7 digits between text, fewer than 8, and becomes one text run of 11.
  pass(kNumeric, [&](bool first, bool last, int p, int n, int b) {
    if (first) {
      if (last) return 0;
      if (n == kText && b < 8) return kText;
      if (n == kByte && b == 1) return kByte;
      return 0;
    }
    if (last) {
      if (p == kText && b < 7) return kText;
      if (p == kByte && b == 1) return kByte;
      return 0;
    }
    if (p == kByte) {
      if (n == kByte && b < 4) return kByte;
      if (n == kText && b < 4) return kText;
    } else if (p == kText) {
      if ((n == kByte && b < 5) || (n == kText && b < 8)) return kText;
    }
    return 0;
  });
  pass(kText, [&](bool first, bool last, int p, int n, int b) {
    if (first) return 0;
    if (last) return p == kByte && b == 1 ? kByte : 0;
    if (p == kByte) {
      if ((n == kByte && b < 5) || (n != kByte && b < 3)) return kByte;
    } else if (n == kByte && b < 3) {
      return kByte;
    }
    return 0;
  });
  return runs;
}

std::optional<std::vector<int>> MicroPdf417_Compact(const std::string& text) {
  std::vector<int> out;
  out.reserve(kMaxData + 2);
  std::size_t pos = 0;
  bool first = true;
  for (const MicroPdf417Run& r : MicroPdf417_Runs(text)) {
    if (r.mode == kText) {
      // Compaction starts out in text mode, so a leading text run needs no latch. Later ones do,
      // and the latch also returns to alpha, where CompactText begins.
      if (!first) out.push_back(kText);
      CompactText(text, pos, r.length, out);
    } else if (r.mode == kByte) {
      CompactBytes(text, pos, r.length, out);
    } else {
      out.push_back(kNumeric);
      Pdf417_AppendDigits(text, pos, r.length, out);
    }
    pos += static_cast<std::size_t>(r.length);
    first = false;
    if (out.size() > static_cast<std::size_t>(kMaxData)) return std::nullopt;
  }
  return out;
}

const MicroPdf417Variant* MicroPdf417_Variant(int number) {
  return number >= 1 && number <= 34 ? &kVariants[number - 1] : nullptr;
}

std::optional<MicroPdf417Symbol> MicroPdf417_Build(const std::string& text, int columns, int rows) {
  if (text.empty()) return std::nullopt;
  if (columns < 1 || columns > 4) columns = 0;
  if (rows < 4 || rows > 44) rows = 0;
  if (columns == 0 && rows != 0) return std::nullopt;
  const auto data = MicroPdf417_Compact(text);
  if (!data) return std::nullopt;
  const int m = static_cast<int>(data->size());

  const MicroPdf417Variant* chosen = nullptr;
  if (columns == 0) {
    // The first fit is the smallest. For 12 codewords the capacities 4, 6, 7, 8, 10 are passed
    // over and variant 25 (4 columns, 6 rows) is taken.
    for (int number : kAutomatic)
      if (kVariants[number - 1].Capacity() >= m) {
        chosen = &kVariants[number - 1];
        break;
      }
  } else {
    // The capacity of the tallest variant of each column count. Passing this test means that the
    // fallback to largest below has enough room.
    static const int kMostData[4] = {20, 37, 82, 126};
    if (m > kMostData[columns - 1]) return std::nullopt;
    const MicroPdf417Variant* largest = nullptr;
    for (const auto& v : kVariants) {
      if (v.columns != columns) continue;
      largest = &v;
      if (rows == 0 && !chosen && v.Capacity() >= m) chosen = &v;
      if (rows != 0 && v.rows == rows) chosen = &v;
    }
    // A row count that does not exist for these columns, such as 9 rows with 2 columns, gets the
    // tallest variant.
    if (rows != 0 && !chosen) chosen = largest;
  }
  // An existing size that was requested but is too small is refused, not enlarged.
  if (!chosen || chosen->Capacity() < m) return std::nullopt;

  MicroPdf417Symbol symbol{*chosen, *data};
  // Padding comes before error correction because the check codewords cover the pads too.
  symbol.codewords.resize(static_cast<std::size_t>(chosen->Capacity()), kText);
  const std::vector<int> ec = Pdf417_ErrorCorrection(symbol.codewords, chosen->errorCodewords);
  symbol.codewords.insert(symbol.codewords.end(), ec.begin(), ec.end());
  return symbol;
}

}  // namespace kv
