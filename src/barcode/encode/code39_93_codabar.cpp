// Code 39 (and extended), Code 93 (and extended), Codabar.
#include <array>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

namespace {

template <typename Rows>
int IndexOf(const Rows& rows, const std::string& character) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].character == character) return static_cast<int>(i) + 1;
  return -1;
}

// Maps every byte 1..127 through an extended table; other bytes are dropped.
std::string MapExtended(const std::string& text, const std::array<std::string, 128>& table) {
  std::string mapped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = Barcode_CharCode(text, i);
    if (c >= 1 && c <= 127) mapped += table[c];
  }
  return mapped;
}

// Runs encode over the mapped text and puts the given text back.
std::string EncodeMapped(EncodeState& s, const std::array<std::string, 128>& table,
                         std::string (*encode)(EncodeState&)) {
  const std::string given = s.text;
  s.text = MapExtended(given, table);
  std::string pattern = encode(s);
  s.text = given;
  return pattern;
}

}  // namespace

int Code39_IndexOf(const std::string& character) {
  return IndexOf(Symbology_Tables().code39, character);
}

int Code93_IndexOf(const std::string& character) {
  return IndexOf(Symbology_Tables().code93, character);
}

int Codabar_IndexOf(const std::string& character) {
  return IndexOf(Symbology_Tables().codabar, character);
}

std::string Barcode_EncodeCode39(EncodeState& s) {
  const std::vector<Code39Row>& table = Symbology_Tables().code39;
  const std::string& text = s.text;
  // Row of every one-byte character, the first row that holds it.
  std::array<int, 256> rowOf;
  rowOf.fill(-1);
  for (std::size_t i = table.size(); i-- > 0;)
    if (table[i].character.size() == 1) rowOf[static_cast<unsigned char>(table[i].character[0])] = static_cast<int>(i);
  const std::string& star = table[static_cast<std::size_t>(rowOf['*'])].pattern;
  std::string out;
  out.reserve((text.size() + 2) * (star.size() + 1));
  out += star;
  out += '0';
  for (char c : text) {
    const int row = rowOf[static_cast<unsigned char>(c)];
    if (row < 0) continue;
    out += table[static_cast<std::size_t>(row)].pattern;
    out += '0';
  }
  out += star;
  return out;
}

std::string Barcode_EncodeCode39Extended(EncodeState& s) {
  return EncodeMapped(s, Symbology_Tables().code39Extended, Barcode_EncodeCode39);
}

std::string Barcode_EncodeCode93(EncodeState& s) {
  const std::vector<WidthRow>& table = Symbology_Tables().code93;
  const std::string& text = s.text;
  std::string widths = "111141";
  std::vector<int> values;
  for (char c : text) {
    const int row = Code93_IndexOf(std::string(1, c));
    if (row <= 0) continue;
    widths += table[row - 1].widths;
    values.push_back(row - 1);
  }
  // Weighted sums from the rightmost character: C weights 1..20, K weights 1..15
  // with C itself at weight 1.
  int c = 0;
  int k = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[values.size() - 1 - i];
    c += v * static_cast<int>(i % 20 + 1);
    k += v * static_cast<int>((i + 1) % 15 + 1);
  }
  c %= 47;
  k = (k + c) % 47;
  widths += table[c].widths + table[k].widths + "1111411";
  return Barcode_WidthsToPattern(widths);
}

std::string Barcode_EncodeCode93Extended(EncodeState& s) {
  return EncodeMapped(s, Symbology_Tables().code93Extended, Barcode_EncodeCode93);
}

std::string Barcode_EncodeCodabar(EncodeState& s) {
  const std::vector<PatternRow>& table = Symbology_Tables().codabar;
  const std::string& text = s.text;
  std::string out;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int row = Codabar_IndexOf(std::string(1, text[i]));
    if (row > 0) out += table[row - 1].pattern;
    if (row > 0 && i + 1 < n) out += "0";
  }
  // A one-character text is both its own start and stop.
  if (n == 1 && !out.empty()) out += "0" + out;
  return out;
}

}  // namespace kv
