// Rebuilds the symbol layout tables of PDF417, MicroPDF417 and MaxiCode from
// symbols that libzint lays out for codewords chosen here. Not part of the
// product: run it (target kv_learn_tables) with the output folder as its
// argument, then compare or commit the three files it writes.
//
// Every table is checked before it is written: each learnt codeword pattern,
// row address pattern and cell is confirmed by all the symbols it was seen in,
// and every symbol read back with the learnt tables passes its Reed-Solomon
// check (GF(929) for the PDF417 family, GF(64) for MaxiCode).
#include <zint.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "learn_tables: %s\n", what.c_str());
  std::exit(1);
}

std::mt19937 g_random(20261215);
int Random(int n) { return static_cast<int>(g_random() % static_cast<unsigned>(n)); }

struct Symbol {
  explicit Symbol(int symbology) : z(ZBarcode_Create()) {
    z->symbology = symbology;
    z->input_mode = DATA_MODE;
    z->warn_level = WARN_FAIL_ALL;  // a symbol other than the one asked for is an error
  }
  ~Symbol() { ZBarcode_Delete(z); }
  bool Encode(const std::string& data) {
    return ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 0;
  }
  int At(int row, int column) const { return z->encoded_data[row][column >> 3] >> (column & 7) & 1; }
  // Modules [x, x + n) of a row, the first module in the highest bit.
  std::uint32_t Bits(int row, int x, int n) const {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | static_cast<std::uint32_t>(At(row, x + i));
    return v;
  }
  zint_symbol* z;
};

bool Gf929Sound(const std::vector<int>& codewords, int count) {
  int x = 1;
  for (int i = 1; i <= count; ++i) {
    x = x * 3 % 929;
    long acc = 0;
    for (int c : codewords) acc = (acc * x + c) % 929;
    if (acc != 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------- PDF417

using Clusters = std::array<std::map<std::uint32_t, int>, 3>;  // pattern -> codeword, rows 0, 1, 2 mod 3

void Learn(Clusters& clusters, int cluster, std::uint32_t pattern, int value) {
  auto [it, fresh] = clusters[static_cast<std::size_t>(cluster)].emplace(pattern, value);
  if (!fresh && it->second != value)
    Fail("PDF417 pattern seen for codewords " + std::to_string(it->second) + " and " + std::to_string(value));
}

// Decimal digits of "1" + 14 base-900 digits given, without the leading 1.
std::string GroupDigits(const std::vector<int>& base900) {
  std::vector<int> number(base900);  // base 900, most significant first
  std::string digits;
  while (!number.empty()) {
    std::vector<int> quotient;
    int rem = 0;
    for (int d : number) {
      rem = rem * 900 + d;
      const int q = rem / 10;
      rem %= 10;
      if (!quotient.empty() || q != 0) quotient.push_back(q);
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rem));
    number = std::move(quotient);
  }
  if (digits.size() != 45 || digits[0] != '1') Fail("numeric group out of range");
  return digits.substr(1);
}

// Reads a PDF417 symbol's codewords with the learnt patterns; false when a
// pattern is unknown or of another row's cluster.
bool ReadPdf417(const Symbol& s, int columns, const Clusters& clusters, std::vector<int>& codewords,
                std::vector<int>* indicators = nullptr) {
  codewords.clear();
  for (int r = 0; r < s.z->rows; ++r) {
    const auto& table = clusters[static_cast<std::size_t>(r % 3)];
    for (int c = -1; c <= columns; ++c) {
      const auto it = table.find(s.Bits(r, 34 + 17 * c, 17));
      if (it == table.end()) return false;
      if (c >= 0 && c < columns)
        codewords.push_back(it->second);
      else if (indicators != nullptr)
        indicators->push_back(it->second);
    }
  }
  return true;
}

Clusters LearnPdf417() {
  Clusters clusters;
  // Numeric compaction: 902, then groups of 15 codewords, the first of a
  // group 438..873 and the other 14 any base-900 digit; the digits are
  // chosen to run through 0..899 in every cluster. Codewords 900..928 come
  // from the 512 error-correction codewords of level 8, so symbols are made
  // until every cluster has shown all 929.
  constexpr int kColumns = 30, kRows = 30, kLevel = 8, kGroups = 25;
  std::array<int, 3> counter{};
  std::vector<Symbol*> kept;
  const auto complete = [&] {
    for (const auto& c : clusters)
      if (c.size() < 929) return false;
    return true;
  };
  for (int sample = 0; !complete(); ++sample) {
    if (sample == 200) Fail("PDF417 clusters still incomplete after 200 symbols");
    std::vector<int> codewords{0, 902};
    std::string digits;
    for (int g = 0; g < kGroups; ++g) {
      std::vector<int> group;
      for (int j = 0; j < 15; ++j) {
        const int index = static_cast<int>(codewords.size());
        const int cluster = index / kColumns % 3;
        const int v = j == 0 ? 438 + Random(436) : counter[static_cast<std::size_t>(cluster)]++ % 900;
        group.push_back(v);
        codewords.push_back(v);
      }
      digits += GroupDigits(group);
    }
    const int n = kColumns * kRows, ecc = 2 << kLevel;
    codewords[0] = n - ecc;
    codewords.resize(static_cast<std::size_t>(n - ecc), 900);
    const std::vector<int> ec = kv::Pdf417_ErrorCorrection(codewords, ecc);
    codewords.insert(codewords.end(), ec.begin(), ec.end());

    auto* s = new Symbol(BARCODE_PDF417);
    s->z->option_1 = kLevel;
    s->z->option_2 = kColumns;
    s->z->option_3 = kRows;
    if (!s->Encode(digits) || s->z->rows != kRows || s->z->width != 17 * (kColumns + 4) + 1)
      Fail("PDF417 learning symbol not laid out as asked");
    for (int r = 0; r < kRows; ++r) {
      if (s->Bits(r, 0, 17) != 0x1FEA8 || s->Bits(r, s->z->width - 18, 18) != 0x3FA29) Fail("PDF417 start/stop");
      Learn(clusters, r % 3, s->Bits(r, 17, 17), kv::Pdf417_LeftIndicator(r, kRows, kColumns, kLevel));
      Learn(clusters, r % 3, s->Bits(r, 34 + 17 * kColumns, 17),
            kv::Pdf417_RightIndicator(r, kRows, kColumns, kLevel));
      for (int c = 0; c < kColumns; ++c)
        Learn(clusters, r % 3, s->Bits(r, 34 + 17 * c, 17), codewords[static_cast<std::size_t>(r * kColumns + c)]);
    }
    kept.push_back(s);
  }
  for (int k = 0; k < 3; ++k) {
    std::set<int> values;
    for (const auto& [pattern, value] : clusters[static_cast<std::size_t>(k)]) {
      values.insert(value);
      // Four bars and four spaces of one to six modules, of this cluster.
      int runs[8] = {}, run = 0;
      for (int i = 16; i >= 0; --i) {
        if (i < 16 && ((pattern >> i & 1) != (pattern >> (i + 1) & 1))) ++run;
        if (run > 7) Fail("PDF417 pattern with more than eight elements");
        ++runs[run];
      }
      if (run != 7 || !(pattern >> 16 & 1)) Fail("PDF417 pattern not four bars and four spaces");
      if ((runs[0] - runs[2] + runs[4] - runs[6] + 9) % 9 != 3 * k) Fail("PDF417 pattern of another cluster");
    }
    if (values.size() != 929 || clusters[static_cast<std::size_t>(k)].size() != 929)
      Fail("PDF417 cluster " + std::to_string(k) + " incomplete");
  }
  // The learning symbols and symbols of libzint's own codewords, in other
  // shapes, read back with the table and checked by their error correction.
  const char* texts[] = {"PDF417", "Korvant label 2026-12-15", "\x80\x81\x82 bytes \xFF", "12345678901234567890"};
  for (int level = 0; level <= 8; ++level)
    for (int columns : {1, 3, 7, 13, 30})
      for (const char* text : texts) {
        auto* s = new Symbol(BARCODE_PDF417);
        s->z->option_1 = level;
        s->z->option_2 = columns;
        if (!s->Encode(text)) {
          delete s;
          continue;
        }
        kept.push_back(s);
      }
  for (Symbol* s : kept) {
    const int columns = (s->z->width - 1) / 17 - 4;
    std::vector<int> codewords, indicators;
    if (!ReadPdf417(*s, columns, clusters, codewords, &indicators)) Fail("PDF417 symbol with an unknown pattern");
    const int ecc = static_cast<int>(codewords.size()) - codewords[0];
    if (ecc < 2 || !Gf929Sound(codewords, ecc)) Fail("PDF417 symbol fails its error correction");
    int level = 0;
    while ((2 << level) < ecc) ++level;
    for (int r = 0; r < s->z->rows; ++r)
      if (indicators[static_cast<std::size_t>(2 * r)] != kv::Pdf417_LeftIndicator(r, s->z->rows, columns, level) ||
          indicators[static_cast<std::size_t>(2 * r + 1)] !=
              kv::Pdf417_RightIndicator(r, s->z->rows, columns, level))
        Fail("PDF417 row indicator");
    delete s;
  }
  return clusters;
}

void WritePdf417(const Clusters& clusters, const std::string& folder) {
  std::ofstream out(folder + "/pdf417_patterns.inc");
  out << "// Bar and space patterns of the 929 PDF417 codewords in the clusters of\n"
         "// rows 0, 1 and 2 (mod 3), 17 modules each, the first module in bit 16.\n"
         "// Generated by learn_tables.cpp; do not edit.\n";
  out << "constexpr std::uint32_t kPdf417Patterns[3][929] = {\n";
  for (int k = 0; k < 3; ++k) {
    std::vector<std::uint32_t> byValue(929);
    for (const auto& [pattern, value] : clusters[static_cast<std::size_t>(k)])
      byValue[static_cast<std::size_t>(value)] = pattern;
    out << "  {";
    for (int v = 0; v < 929; ++v) {
      if (v % 10 == 0) out << "\n   ";
      char buf[16];
      std::snprintf(buf, sizeof buf, " 0x%05X,", byValue[static_cast<std::size_t>(v)]);
      out << buf;
    }
    out << "\n  },\n";
  }
  out << "};\n";
}

// ----------------------------------------------------------- MicroPDF417

struct MicroLearnt {
  int columns, rows;
  std::vector<std::uint32_t> left, centre, right;  // per row
  int cluster;                                     // of the first row: 0, 3 or 6
};

int CentreAt(int columns) { return columns == 3 ? 27 : 44; }

std::vector<MicroLearnt> LearnMicro(const Clusters& clusters) {
  std::map<std::pair<int, int>, MicroLearnt> variants;
  for (int columns = 1; columns <= 4; ++columns)
    for (int length = 1; length <= 400; ++length) {
      std::string text;
      for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + Random(26)));
      Symbol s(BARCODE_MICROPDF417);
      s.z->option_2 = columns;
      if (!s.Encode(text)) break;
      const int rows = s.z->rows;
      if (s.z->width != (columns == 1 ? 38 : columns == 2 ? 55 : columns == 3 ? 82 : 99))
        Fail("MicroPDF417 width");
      // Codewords read with the PDF417 patterns of each row's cluster.
      std::vector<int> codewords;
      int firstCluster = -1;
      for (int r = 0; r < rows; ++r) {
        int x = 10;
        for (int c = 0; c < columns; ++c) {
          const std::uint32_t p = s.Bits(r, x, 17);
          int found = -1;
          for (int k = 0; k < 3; ++k) {
            const auto it = clusters[static_cast<std::size_t>(k)].find(p);
            if (it != clusters[static_cast<std::size_t>(k)].end()) {
              found = k;
              codewords.push_back(it->second);
            }
          }
          if (found < 0) Fail("MicroPDF417 codeword pattern unknown");
          if (r == 0 && c == 0) firstCluster = found;
          if (found != (firstCluster + r) % 3) Fail("MicroPDF417 clusters do not cycle");
          x += 17;
          if ((columns == 3 && c == 0) || (columns == 4 && c == 1)) x += 10;
        }
        if (s.At(r, s.z->width - 1) != 1) Fail("MicroPDF417 closing bar");
      }
      const kv::MicroPdf417Variant* variant = nullptr;
      for (int v = 1; v <= 34; ++v) {
        const kv::MicroPdf417Variant* w = kv::MicroPdf417_Variant(v);
        if (w->columns == columns && w->rows == rows) variant = w;
      }
      if (variant == nullptr) Fail("MicroPDF417 symbol of no variant");
      if (!Gf929Sound(codewords, variant->errorCodewords)) Fail("MicroPDF417 symbol fails its error correction");
      if (variants.count({columns, rows})) continue;
      MicroLearnt learnt{columns, rows, {}, {}, {}, 3 * firstCluster};
      for (int r = 0; r < rows; ++r) {
        learnt.left.push_back(s.Bits(r, 0, 10));
        learnt.right.push_back(s.Bits(r, s.z->width - 11, 10));
        if (columns >= 3) learnt.centre.push_back(s.Bits(r, CentreAt(columns), 10));
      }
      variants.emplace(std::make_pair(columns, rows), learnt);
    }
  if (variants.size() != 34) Fail("MicroPDF417: " + std::to_string(variants.size()) + " of 34 variants seen");
  std::vector<MicroLearnt> out;
  for (int v = 1; v <= 34; ++v) {
    const kv::MicroPdf417Variant* w = kv::MicroPdf417_Variant(v);
    out.push_back(variants.at({w->columns, w->rows}));
  }
  return out;
}

// Orders row address patterns by their successors in the symbols: pattern
// number n + 1 follows n from one row to the next, 52 wraps to 1. Numbers
// start at the given first pattern.
std::vector<std::uint32_t> Cycle(const std::vector<std::vector<std::uint32_t>>& sequences, std::uint32_t first) {
  std::map<std::uint32_t, std::uint32_t> next;
  for (const auto& seq : sequences)
    for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
      auto [it, fresh] = next.emplace(seq[i], seq[i + 1]);
      if (!fresh && it->second != seq[i + 1]) Fail("row address pattern with two successors");
    }
  std::vector<std::uint32_t> cycle{first};
  while (cycle.size() < 53) {
    const auto it = next.find(cycle.back());
    if (it == next.end()) Fail("row address cycle broken");
    cycle.push_back(it->second);
  }
  if (cycle[52] != first) Fail("row address patterns do not form one cycle of 52");
  cycle.pop_back();
  if (std::set<std::uint32_t>(cycle.begin(), cycle.end()).size() != 52) Fail("row address cycle repeats");
  return cycle;
}

int NumberIn(const std::vector<std::uint32_t>& cycle, std::uint32_t pattern) {
  for (std::size_t i = 0; i < cycle.size(); ++i)
    if (cycle[i] == pattern) return static_cast<int>(i) + 1;
  Fail("row address pattern outside its cycle");
}

void WriteMicro(const std::vector<MicroLearnt>& variants, const std::string& folder) {
  // Left and right patterns share one cycle, the centre ones have their own.
  std::vector<std::vector<std::uint32_t>> sides, centres;
  for (const auto& v : variants) {
    sides.push_back(v.left);
    sides.push_back(v.right);
    if (!v.centre.empty()) centres.push_back(v.centre);
  }
  // Numbered from the first left pattern of the 1 x 11 symbol, and the
  // first centre pattern of the 3 x 6 symbol.
  const std::vector<std::uint32_t> side = Cycle(sides, variants[0].left[0]);
  const std::vector<std::uint32_t> centre = Cycle(centres, variants[13].centre[0]);
  std::ofstream out(folder + "/micropdf417_addresses.inc");
  out << "// MicroPDF417 row address patterns (10 modules, the first in bit 9),\n"
         "// numbered 1..52 in the order they follow from row to row, and per\n"
         "// variant the numbers of its first row and the cluster of that row.\n"
         "// Generated by learn_tables.cpp; do not edit.\n";
  const auto writeCycle = [&](const char* name, const std::vector<std::uint32_t>& cycle) {
    out << "constexpr std::uint16_t " << name << "[52] = {";
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      if (i % 13 == 0) out << "\n   ";
      char buf[16];
      std::snprintf(buf, sizeof buf, " 0x%03X,", cycle[i]);
      out << buf;
    }
    out << "\n};\n";
  };
  writeCycle("kSideAddress", side);
  writeCycle("kCentreAddress", centre);
  out << "// columns, rows, first left, centre (0: none) and right numbers, cluster\n";
  out << "constexpr MicroPdf417Start kStarts[34] = {\n";
  for (const auto& v : variants) {
    const int l = NumberIn(side, v.left[0]), r = NumberIn(side, v.right[0]);
    const int c = v.centre.empty() ? 0 : NumberIn(centre, v.centre[0]);
    for (int row = 0; row < v.rows; ++row) {
      const auto at = [&](int start, int offset) { return (start - 1 + offset) % 52; };
      if (side[static_cast<std::size_t>(at(l, row))] != v.left[static_cast<std::size_t>(row)] ||
          side[static_cast<std::size_t>(at(r, row))] != v.right[static_cast<std::size_t>(row)] ||
          (c != 0 && centre[static_cast<std::size_t>(at(c, row))] != v.centre[static_cast<std::size_t>(row)]))
        Fail("row address numbers do not rise by one per row");
    }
    out << "    {" << v.columns << ", " << v.rows << ", " << l << ", " << c << ", " << r << ", " << v.cluster
        << "},\n";
  }
  out << "};\n";
}

// -------------------------------------------------------------- MaxiCode

bool Gf64Sound(const std::vector<int>& data, const std::vector<int>& check) {
  return kv::MaxiCode_ErrorCorrection(data, static_cast<int>(check.size())) == check;
}

void LearnMaxiCode(const std::string& folder) {
  constexpr int kSamples = 400;
  const char kSet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  std::vector<std::vector<int>> codewords;
  std::vector<std::vector<int>> cells;  // 990 per sample
  for (int sample = 0; sample < kSamples; ++sample) {
    kv::MaxiCodeFields fields;
    const bool mode2 = sample % 2 == 0;
    fields.mode = mode2 ? "2" : "3";
    if (mode2) {
      const int digits = 1 + Random(9);
      for (int i = 0; i < digits; ++i) fields.postalCode.push_back(static_cast<char>('0' + Random(10)));
    } else {
      for (int i = 0; i < 6; ++i) fields.postalCode.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[Random(36)]);
    }
    fields.country = std::to_string(Random(1000));
    fields.serviceClass = std::to_string(Random(1000));
    const int length = sample % 4 == 3 ? 93 : 1 + Random(68);
    int digitRun = 0;
    while (static_cast<int>(fields.secondary.size()) < length) {
      const char c = kSet[Random(37)];
      digitRun = c >= '0' && c <= '9' ? digitRun + 1 : 0;
      if (digitRun >= 6) continue;  // no run libzint would shift to numeric
      fields.secondary.push_back(c);
    }
    Symbol s(BARCODE_MAXICODE);
    std::optional<std::vector<int>> ours;
    if (sample % 4 == 3) {
      // Mode 4 (the message alone, its first nine codewords in the primary
      // part) sets the mode bits that modes 2 and 3 leave constant.
      std::vector<int> text(fields.secondary.begin(), fields.secondary.end());
      std::vector<int> data = kv::MaxiCode_EncodeSecondary(text);
      data.resize(93, 33);
      std::vector<int> primary{4};
      primary.insert(primary.end(), data.begin(), data.begin() + 9);
      std::vector<int> all = primary;
      const std::vector<int> check = kv::MaxiCode_ErrorCorrection(primary, 10);
      all.insert(all.end(), check.begin(), check.end());
      all.insert(all.end(), data.begin() + 9, data.end());
      std::vector<int> even, odd;
      for (int i = 9; i < 93; ++i) ((i - 9) % 2 ? odd : even).push_back(data[static_cast<std::size_t>(i)]);
      const std::vector<int> evenCheck = kv::MaxiCode_ErrorCorrection(even, 20);
      const std::vector<int> oddCheck = kv::MaxiCode_ErrorCorrection(odd, 20);
      for (int i = 0; i < 20; ++i) {
        all.push_back(evenCheck[static_cast<std::size_t>(i)]);
        all.push_back(oddCheck[static_cast<std::size_t>(i)]);
      }
      ours = all;
      s.z->option_1 = 4;
    } else {
      kv::MaxiCodeEncoded resolved;
      ours = kv::MaxiCode_Codewords(fields, &resolved);
      if (!ours) Fail("MaxiCode learning message refused");
      s.z->option_1 = resolved.mode;
      char primary[32];
      std::snprintf(primary, sizeof primary, "%s%03d%03d", resolved.postalCode.c_str(), resolved.country,
                    resolved.serviceClass);
      std::snprintf(s.z->primary, sizeof s.z->primary, "%s", primary);
    }
    if (!s.Encode(fields.secondary) || s.z->rows != 33 || s.z->width != 30) Fail("MaxiCode learning symbol");
    std::vector<int> grid;
    for (int r = 0; r < 33; ++r)
      for (int c = 0; c < 30; ++c) grid.push_back(s.At(r, c));
    codewords.push_back(*ours);
    cells.push_back(grid);
  }
  // A cell holds the codeword bit whose values over the samples are its own.
  std::map<std::vector<int>, int> bitByValues;
  for (int cw = 0; cw < 144; ++cw)
    for (int bit = 0; bit < 6; ++bit) {
      std::vector<int> values;
      for (const auto& c : codewords) values.push_back(c[static_cast<std::size_t>(cw)] >> bit & 1);
      if (std::set<int>(values.begin(), values.end()).size() == 1) continue;  // placed below, by elimination
      if (!bitByValues.emplace(values, cw * 6 + bit).second)
        Fail("MaxiCode bits " + std::to_string(bitByValues[values]) + " and " + std::to_string(cw * 6 + bit) +
             " not told apart");
    }
  std::vector<int> table(990);
  std::set<int> placed;
  for (int i = 0; i < 990; ++i) {
    std::vector<int> values;
    for (const auto& g : cells) values.push_back(g[static_cast<std::size_t>(i)]);
    bool all0 = true, all1 = true;
    for (int v : values) all0 = all0 && v == 0, all1 = all1 && v == 1;
    if (all1) {
      table[static_cast<std::size_t>(i)] = -2;  // always dark: orientation and corner cells
      continue;
    }
    if (all0) {
      table[static_cast<std::size_t>(i)] = -1;
      continue;
    }
    const auto it = bitByValues.find(values);
    if (it == bitByValues.end()) Fail("MaxiCode cell of no codeword bit");
    if (!placed.insert(it->second).second) Fail("MaxiCode codeword bit in two cells");
    table[static_cast<std::size_t>(i)] = it->second;
  }
  // Every bit but one has its cell. The fourth bit of the first codeword is
  // 0 in every mode (2 to 6), so no symbol shows where it lies: its cell is
  // among the never-dark ones, and stays light in every symbol.
  for (int b = 0; b < 864; ++b)
    if (!placed.count(b) && b != 3) Fail("MaxiCode bit " + std::to_string(b) + " not placed");
  for (const auto& c : codewords)
    if (c[0] & 8) Fail("MaxiCode: the fourth mode bit is set");
  // Read back: every sample's cells give its codewords, and they pass the
  // primary and both secondary checks.
  for (std::size_t s = 0; s < cells.size(); ++s) {
    std::vector<int> read(144, 0);
    for (int i = 0; i < 990; ++i) {
      const int t = table[static_cast<std::size_t>(i)];
      if (t >= 0 && cells[s][static_cast<std::size_t>(i)]) read[static_cast<std::size_t>(t / 6)] |= 1 << (t % 6);
    }
    if (read != codewords[s]) Fail("MaxiCode read back");
    const std::vector<int> primary(read.begin(), read.begin() + 10), primaryCheck(read.begin() + 10, read.begin() + 20);
    std::vector<int> even, odd, evenCheck, oddCheck;
    for (int i = 0; i < 84; ++i) (i % 2 ? odd : even).push_back(read[static_cast<std::size_t>(20 + i)]);
    for (int i = 0; i < 40; ++i) (i % 2 ? oddCheck : evenCheck).push_back(read[static_cast<std::size_t>(104 + i)]);
    if (!Gf64Sound(primary, primaryCheck) || !Gf64Sound(even, evenCheck) || !Gf64Sound(odd, oddCheck))
      Fail("MaxiCode symbol fails its error correction");
  }
  std::ofstream out(folder + "/maxicode_grid.inc");
  out << "// MaxiCode cells, 33 rows of 30, top row first: the codeword bit a cell\n"
         "// holds as 6 x codeword (0..143) + bit (0 the least significant), or\n"
         "// kDark for the fixed dark cells and kLight for cells that are never dark.\n"
         "// Generated by learn_tables.cpp; do not edit.\n";
  out << "constexpr std::int16_t kMaxiCodeGrid[33][30] = {\n";
  for (int r = 0; r < 33; ++r) {
    out << "    {";
    for (int c = 0; c < 30; ++c) {
      const int t = table[static_cast<std::size_t>(r * 30 + c)];
      out << (t == -2 ? "kDark" : t == -1 ? "kLight" : std::to_string(t)) << (c < 29 ? ", " : "");
    }
    out << "},\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: learn_tables OUTPUT-FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Clusters clusters = LearnPdf417();
  WritePdf417(clusters, folder);
  WriteMicro(LearnMicro(clusters), folder);
  LearnMaxiCode(folder);
  std::puts("learn_tables: all tables learnt and checked");
  return 0;
}
