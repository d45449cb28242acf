/*
 * Turns a byte string into the codewords of a PDF417 symbol and supplies the row indicators. The
 * text is cut into text, byte and numeric segments, which are merged where a mode change would not
 * pay, then compacted into base-900 codewords. The builder settles level, rows and columns
 * together, because each limits the others, and puts a length descriptor before the data and pads
 * and check codewords after it. The byte, digit and Reed-Solomon routines work on their own and
 * write no latches, so a caller must emit the mode codeword first.
 */
#include "barcode/encode/pdf417/pdf417.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

constexpr int kMaxBytes = 5420;
constexpr int kMaxCodewords = 928;
constexpr int kLatchText = 900, kLatchByte = 901, kLatchNumeric = 902, kShiftByte = 913, kLatchByte6 = 924;

bool IsTextByte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == 9 || c == 10 || c == 13; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Text sub-modes and the value of a character in each (-1: not in it).
enum SubMode { kAlpha, kLower, kMixed, kPunct };

int ValueIn(SubMode mode, int c) { return Pdf417_TextValue(mode, c); }

// Accepts -1, the lookahead's mark for the end of the segment, as a character of no sub-mode.
bool In(SubMode mode, int c) { return c >= 0 && ValueIn(mode, c) >= 0; }
bool InAny(int c) { return In(kAlpha, c) || In(kLower, c) || In(kMixed, c) || In(kPunct, c); }

// Text compaction of one segment: values 0..29 paired, byte shifts whole.
void CompactText(const std::string& text, int start, int length, std::vector<int>& out) {
  std::vector<int> values;  // value items; >= 1000 marks a whole codeword (1000 + cw)
  // Counts only values that are paired, not whole codewords, so an odd count means a pair is still
  // open.
  int valueCount = 0;
  const auto put = [&](int v) {
    values.push_back(v);
    ++valueCount;
  };
  const auto at = [&](int i) { return i < length ? static_cast<unsigned char>(text[static_cast<std::size_t>(start + i)]) : -1; };
  SubMode mode = kAlpha;
  for (int i = 0; i < length;) {
    const int c = at(i);
    const int n1 = at(i + 1), n2 = at(i + 2);
    // A punctuation latch pays from three characters on: from alpha it costs 28, 25 and three
    // values, five in all, against six for three shifts.
    const bool nextPunct = In(kPunct, n1) && In(kPunct, n2);
    if (In(mode, c)) {
      put(ValueIn(mode, c));
    } else if (!InAny(c)) {
      // A whole codeword cannot stand inside a pair, so an open pair is closed with 29 first. In
      // punctuation 29 is the latch to alpha, hence the change of mode.
      if (valueCount % 2 == 1) {
        put(29);
        if (mode == kPunct) mode = kAlpha;
      }
      values.push_back(1000 + kShiftByte);
      values.push_back(1000 + c);
    } else if (mode == kAlpha) {
      if (In(kLower, c)) {
        put(27), put(ValueIn(kLower, c)), mode = kLower;
      } else if (In(kMixed, c)) {
        put(28), put(ValueIn(kMixed, c)), mode = kMixed;
      } else if (nextPunct) {
        put(28), put(25), put(ValueIn(kPunct, c)), mode = kPunct;
      } else {
        put(29), put(ValueIn(kPunct, c));
      }
    } else if (mode == kLower) {
      if (In(kAlpha, c)) {
        // Three capitals cost five values with the latch 28, 28 but six with a shift each; for two
        // the costs are equal and the shift is kept.
        if (In(kAlpha, n1) && In(kAlpha, n2))
          put(28), put(28), put(ValueIn(kAlpha, c)), mode = kAlpha;
        else
          put(27), put(ValueIn(kAlpha, c));
      } else if (In(kMixed, c)) {
        put(28), put(ValueIn(kMixed, c)), mode = kMixed;
      } else if (nextPunct) {
        put(28), put(25), put(ValueIn(kPunct, c)), mode = kPunct;
      } else {
        put(29), put(ValueIn(kPunct, c));
      }
    } else if (mode == kMixed) {
      if (In(kLower, c)) {
        put(27), put(ValueIn(kLower, c)), mode = kLower;
      } else if (In(kAlpha, c)) {
        put(28), put(ValueIn(kAlpha, c)), mode = kAlpha;
      } else if (nextPunct) {
        put(25), put(ValueIn(kPunct, c)), mode = kPunct;
      } else {
        put(29), put(ValueIn(kPunct, c));
      }
    } else {  // punctuation: back to alpha, then the same character again
      // The index stays put, so the character is examined again in alpha. That ends the detour,
      // since InAny has already found a sub-mode for it.
      put(29);
      mode = kAlpha;
      continue;
    }
    ++i;
  }
  if (valueCount % 2 == 1) put(29);
  // Pairs are complete here because every whole codeword was preceded by an even number of values.
  // "A", byte 200, "B" gives 0, 29, 1913, 1200, 1, 29 and so the codewords 29, 913, 200, 59.
  for (std::size_t i = 0; i < values.size();) {
    if (values[i] >= 1000) {
      out.push_back(values[i] - 1000);
      ++i;
    } else {
      out.push_back(30 * values[i] + values[i + 1]);
      i += 2;
    }
  }
}

// The highest level whose 2^(level + 1) check codewords fit: room 20 gives level 3 with 16. Level
// 0 is also returned for a room below two, so callers must have kept two free.
int MaxLevel(int room) {
  for (int level = 8; level >= 1; --level)
    if ((2 << level) <= room) return level;
  return 0;
}

}  // namespace

// Six bytes become five codewords, most significant first, which works because 256^6 is less than
// 900^5. Leftover bytes take a codeword each: 8 bytes give 5 + 2 codewords.
void Pdf417_AppendBytes(const std::string& text, std::size_t start, int length, std::vector<int>& out) {
  const auto byte = [&](int i) { return static_cast<unsigned char>(text[start + static_cast<std::size_t>(i)]); };
  int i = 0;
  for (; i + 6 <= length; i += 6) {
    std::uint64_t v = 0;
    for (int k = 0; k < 6; ++k) v = v << 8 | byte(i + k);
    int digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<int>(v % 900);
      v /= 900;
    }
    out.insert(out.end(), digits, digits + 5);
  }
  for (; i < length; ++i) out.push_back(byte(i));
}

void Pdf417_AppendDigits(const std::string& text, std::size_t start, int length, std::vector<int>& out) {
  for (int g = 0; g < length; g += 44) {
    const int n = std::min(44, length - g);
    // The leading 1 preserves leading zeros of the group: "999" is converted as 1999, giving 2 and
    // 199. With 44 digits the number stays below 900^15, so a group takes at most 15 codewords.
    std::vector<int> dec{1};
    for (int k = 0; k < n; ++k) dec.push_back(text[start + static_cast<std::size_t>(g + k)] - '0');
    std::vector<int> base900;
    while (!dec.empty()) {  // long division of the decimal digits by 900
      std::vector<int> quotient;
      int rem = 0;
      for (int d : dec) {
        rem = rem * 10 + d;
        const int q = rem / 900;
        rem %= 900;
        // Leading zeros are dropped, so the quotient ends up empty and the loop stops.
        if (!quotient.empty() || q != 0) quotient.push_back(q);
      }
      // Remainders appear least significant first, hence the insertion at the front.
      base900.insert(base900.begin(), rem);
      dec = std::move(quotient);
    }
    out.insert(out.end(), base900.begin(), base900.end());
  }
}

// Segments cover the text in order without gaps, and merging keeps it so. 'N' segments are fixed
// first; the loops after that join only 'T' and 'B'.
std::vector<Pdf417Segment> Pdf417_Segments(const std::string& text) {
  const int n = static_cast<int>(text.size());
  const auto byte = [&](int i) { return static_cast<unsigned char>(text[static_cast<std::size_t>(i)]); };
  std::vector<Pdf417Segment> seg;
  const auto addRuns = [&](int from, int to) {
    for (int i = from; i < to;) {
      const bool t = IsTextByte(byte(i));
      int j = i;
      while (j < to && IsTextByte(byte(j)) == t) ++j;
      seg.push_back({t ? 'T' : 'B', i, j - i});
      i = j;
    }
  };
  // Start of the text not yet put into a segment. Digit runs shorter than 13 stay in it and count
  // as text.
  int stretch = 0;
  for (int i = 0; i < n;) {
    if (!IsDigit(byte(i))) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && IsDigit(byte(j))) ++j;
    if (j - i >= 13) {
      addRuns(stretch, i);
      seg.push_back({'N', i, j - i});
      stretch = j;
    }
    i = j;
  }
  addRuns(stretch, n);

  const auto size = [&] { return static_cast<int>(seg.size()); };
  const auto merge = [&](int first, int last, char kind) {  // segments first..last into one
    // Both references point into seg, so the new length must be computed before the erase.
    Pdf417Segment& s = seg[static_cast<std::size_t>(first)];
    const Pdf417Segment& e = seg[static_cast<std::size_t>(last)];
    s.length = e.start + e.length - s.start;
    s.kind = kind;
    seg.erase(seg.begin() + first + 1, seg.begin() + last + 1);
  };
  // Yields '\0' beyond either end, so tests on neighbours fail there. len has no such guard and
  // may only be called once kind has matched.
  const auto kind = [&](int i) { return i >= 0 && i < size() ? seg[static_cast<std::size_t>(i)].kind : '\0'; };
  const auto len = [&](int i) { return seg[static_cast<std::size_t>(i)].length; };

  // A single odd byte inside text is shifted rather than latched.
  for (bool again = true; again;) {
    again = false;
    // Merging shifts the indexes, so the scan restarts each time. Lengths 2, 1, 1 become one text
    // segment of 4; from here on a 'T' segment can hold a non-text byte, which CompactText writes
    // with 913.
    for (int i = 1; i + 1 < size(); ++i)
      if (kind(i) == 'B' && len(i) == 1 && kind(i - 1) == 'T' && kind(i + 1) == 'T' && len(i - 1) + len(i + 1) >= 3) {
        merge(i - 1, i + 1, 'T');
        again = true;
        break;
      }
  }
  // Long text takes in neighbouring text and single bytes.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < size() && !again; ++i) {
      if (kind(i) != 'T' || len(i) < 5) continue;
      if (kind(i - 1) == 'T' || (kind(i - 1) == 'B' && len(i - 1) == 1)) {
        merge(i - 1, i, 'T');
        again = true;
      } else if (kind(i + 1) == 'T' || (kind(i + 1) == 'B' && len(i + 1) == 1)) {
        merge(i, i + 1, 'T');
        again = true;
      }
    }
  }
  // Bytes take in neighbouring bytes and short text.
  for (bool again = true; again;) {
    again = false;
    // Text of five or more has had its turn, so only short pieces are left to give up: 3 text
    // characters beside 2 bytes become one byte segment of 5.
    for (int i = 0; i < size() && !again; ++i) {
      if (kind(i) != 'B') continue;
      if (kind(i - 1) == 'B' || (kind(i - 1) == 'T' && len(i - 1) < 5)) {
        merge(i - 1, i, 'B');
        again = true;
      } else if (kind(i + 1) == 'B' || (kind(i + 1) == 'T' && len(i + 1) < 5)) {
        merge(i, i + 1, 'B');
        again = true;
      }
    }
  }
  // Catches texts of 8 to 12 digits only, as longer ones are numeric already. Eight digits take 4
  // codewords with the numeric latch, against 5 as text.
  if (size() == 1 && kind(0) == 'T' && len(0) >= 8) {
    bool digits = true;
    for (int i = 0; i < n && digits; ++i) digits = IsDigit(byte(i));
    if (digits) seg[0].kind = 'N';
  }
  return seg;
}

// An empty text has no segments and gives an empty list, not nullopt.
std::optional<std::vector<int>> Pdf417_Compact(const std::string& text) {
  if (text.size() > static_cast<std::size_t>(kMaxBytes)) return std::nullopt;
  std::vector<int> out;
  bool first = true;
  for (const Pdf417Segment& s : Pdf417_Segments(text)) {
    if (s.kind == 'B') {
      out.push_back(s.length % 6 == 0 ? kLatchByte6 : kLatchByte);
      Pdf417_AppendBytes(text, static_cast<std::size_t>(s.start), s.length, out);
    } else if (s.kind == 'N') {
      out.push_back(kLatchNumeric);
      Pdf417_AppendDigits(text, static_cast<std::size_t>(s.start), s.length, out);
    } else {
      if (!first) out.push_back(kLatchText);
      CompactText(text, s.start, s.length, out);
    }
    first = false;
    // The length descriptor and two error-correction codewords must still fit.
    if (static_cast<int>(out.size()) + 1 + 2 > kMaxCodewords) return std::nullopt;
  }
  return out;
}

namespace {

// Generator: product of (x - 3^i), i = 1..count; coefficients highest first.
std::vector<int> Generator(int count) {
  // Each round multiplies by one more factor. For count 2 the roots are 3 and 9, and {1} becomes
  // {1, 926}, then {1, 917, 27}.
  std::vector<int> gen{1};
  int root = 1;
  for (int i = 1; i <= count; ++i) {
    root = root * 3 % 929;
    std::vector<int> next(gen.size() + 1, 0);
    for (std::size_t j = 0; j < gen.size(); ++j) {
      next[j] = (next[j] + gen[j]) % 929;
      // 929 is added before the subtraction so that the remainder cannot turn negative.
      next[j + 1] = (next[j + 1] + 929 - gen[j] * root % 929) % 929;
    }
    gen = std::move(next);
  }
  return gen;
}

// The generators of the PDF417 levels (2..512 codewords) and of the
// MicroPDF417 variants (7..50), made once.
const std::vector<int>& CachedGenerator(int count, std::vector<int>& scratch) {
  static const auto kCache = [] {
    std::vector<std::vector<int>> cache(513);
    for (int n = 2; n <= 512; n *= 2) cache[static_cast<std::size_t>(n)] = Generator(n);
    for (int n = 7; n <= 50; ++n) cache[static_cast<std::size_t>(n)] = Generator(n);
    return cache;
  }();
  // An empty entry marks a count that was not prepared. Such a generator is built in the caller's
  // scratch, which must outlive the returned reference.
  if (count >= 0 && count <= 512 && !kCache[static_cast<std::size_t>(count)].empty())
    return kCache[static_cast<std::size_t>(count)];
  scratch = Generator(count);
  return scratch;
}

}  // namespace

std::vector<int> Pdf417_ErrorCorrection(const std::vector<int>& data, int count) {
  std::vector<int> scratch;
  const std::vector<int>& gen = CachedGenerator(count, scratch);
  // Remainder of data * x^count divided by the generator, negated; each
  // step shifts the remainder by one and subtracts factor x the generator
  // (adds its negation; a spare zero after the remainder keeps the shift
  // free of tests). A term takes at most count products below 929 x 929
  // before it leaves the remainder (at most 512 x 863041 < 2^32), so the
  // terms are reduced only where they are read: the leading one each step,
  // all of them at the end.
  std::vector<std::uint32_t> rem(static_cast<std::size_t>(count) + 1, 0);
  std::uint32_t* const r = rem.data();
  // The leading 1 is left out, as the shift of the remainder already accounts for it.
  std::vector<std::uint32_t> g(gen.begin() + 1, gen.end());
  for (int d : data) {
    const std::uint32_t factor = (static_cast<std::uint32_t>(d) + r[0] % 929) % 929;
    const std::uint32_t negated = factor == 0 ? 0 : 929 - factor;
    for (int j = 0; j < count; ++j) r[j] = r[j + 1] + negated * g[static_cast<std::size_t>(j)];
  }
  std::vector<int> out(static_cast<std::size_t>(count));
  // The negation makes data and checks together divisible by the generator: data {1} with count 2
  // yields {917, 27}. The outer modulo turns 929 back into 0.
  for (int j = 0; j < count; ++j) out[static_cast<std::size_t>(j)] = static_cast<int>((929 - r[j] % 929) % 929);
  return out;
}

std::optional<Pdf417Symbol> Pdf417_Build(const std::string& text, int level, int rows, int columns) {
  const auto data = Pdf417_Compact(text);
  if (!data) return std::nullopt;
  // Data plus the length descriptor.
  const int k = static_cast<int>(data->size()) + 1;

  // A negative level picks one by data size; either way it is lowered until the check codewords
  // fit into 928.
  int l = level >= 0 ? level : k <= 40 ? 2 : k <= 160 ? 3 : k <= 320 ? 4 : 5;
  l = std::max(0, std::min(l, MaxLevel(kMaxCodewords - k)));

  int c = std::max(1, std::min(columns, 30));
  int r = std::max(3, std::min(rows, 90));
  // The fewest codewords the symbol must hold; the divisions below round up so that rows x columns
  // never falls short of it.
  const int e = (2 << l) + k;
  const auto rowsFromColumns = [&] {
    r = (e - 1) / c + 1;
    if (r < 3) r = 3;
    if (r > 90) {
      r = 90;
      c = (e - 1) / 90 + 1;
    }
  };
  // A row request wins over a column request, and the other dimension follows from it. Beyond 30
  // columns the rows grow instead.
  if (rows >= 0) {
    c = (e - 1) / r + 1;
    if (c > 30) {
      c = 30;
      r = (e - 1) / 30 + 1;
    }
  } else if (columns >= 0) {
    rowsFromColumns();
  } else {
    // With neither given, this solves 8.5c^2 + 32.5c = 3e for c and rounds to the nearest integer,
    // which makes 8.5c + 32.5 roughly equal to 3 times the rows. For e = 50 the root is about 2.7,
    // so 3 columns and 17 rows.
    const double a = 0.5, y = 3.0, h = 73 * a - 4;
    c = static_cast<int>(std::floor((std::sqrt(68 * e * y * a + h * h) - h) / (34 * a) + 0.5));
    c = std::max(1, std::min(c, 30));
    rowsFromColumns();
  }
  int n = r * c;
  // Rounding up can pass the limit. Both replacement shapes hold exactly 928 codewords, so the
  // requested rows or columns may be overridden.
  if (n > kMaxCodewords) {
    if (c < 22)
      c = 16, r = 58;
    else
      c = 29, r = 32;
    n = kMaxCodewords;
  }
  // Spare cells go to error correction first. With k = 10, level 2 and 10 columns, three rows give
  // n = 30, and the room of 20 raises the level to 3.
  l = MaxLevel(n - k);
  const int ecc = 2 << l;

  Pdf417Symbol symbol;
  symbol.level = l;
  symbol.rows = r;
  symbol.columns = c;
  symbol.codewords.reserve(static_cast<std::size_t>(n));
  // The descriptor counts itself, the data and the pads but not the checks: 30 - 16 = 14 in that
  // case, with 4 pads. It must be in place before error correction, which covers it.
  symbol.codewords.push_back(n - ecc);
  symbol.codewords.insert(symbol.codewords.end(), data->begin(), data->end());
  symbol.codewords.resize(static_cast<std::size_t>(n - ecc), kLatchText);
  const std::vector<int> ec = Pdf417_ErrorCorrection(symbol.codewords, ecc);
  symbol.codewords.insert(symbol.codewords.end(), ec.begin(), ec.end());
  return symbol;
}

// Rows count from 0. Three successive rows carry the row count, the level with the row remainder,
// and the column count; row 4 of 10 rows, 3 columns and level 2 gives 30 + 6 + 0 = 36.
int Pdf417_LeftIndicator(int row, int rows, int columns, int level) {
  const int base = row / 3 * 30;
  switch (row % 3) {
    case 0: return base + (rows - 1) / 3;
    case 1: return base + level * 3 + (rows - 1) % 3;
    default: return base + columns - 1;
  }
}

// Carries the left side's three values one row later, so the two indicators of a row tell
// different things. Row 4 of the same symbol gives 30 + 3 = 33.
int Pdf417_RightIndicator(int row, int rows, int columns, int level) {
  const int base = row / 3 * 30;
  switch (row % 3) {
    case 0: return base + columns - 1;
    case 1: return base + (rows - 1) / 3;
    default: return base + level * 3 + (rows - 1) % 3;
  }
}

}  // namespace kv
