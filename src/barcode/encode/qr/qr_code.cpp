#include "barcode/encode/qr/qr_code.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "barcode/encode/module_rows.h"

namespace kv {

namespace {

// Error-correction codewords per block and number of blocks, by level
// (L M Q H) and version 1..40.
constexpr std::array<std::array<std::uint8_t, 40>, 4> kEccPerBlock = {{
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};
constexpr std::array<std::array<std::uint8_t, 40>, 4> kBlocks = {{
    {1,  1,  1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8,  9,  9,  10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Count-indicator lengths by version group and mode.
constexpr int kCountBits[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
constexpr int kModeBits[4] = {0x1, 0x2, 0x4, 0x8};

int GroupOf(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

// Codewords of a version: modules left for data and error correction / 8.
int TotalCodewords(int version) {
  int bits = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int align = version / 7 + 2;
    bits -= (25 * align - 10) * align - 55;
    if (version >= 7) bits -= 36;
  }
  return bits / 8;
}

int DataCodewords(int version, int level) {
  return TotalCodewords(version) -
         kEccPerBlock[level][version - 1] * kBlocks[level][version - 1];
}

std::vector<int> AlignmentPositions(int version) {
  if (version == 1) return {};
  const int count = version / 7 + 2;
  const int size = version * 4 + 17;
  const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int> pos(static_cast<std::size_t>(count));
  pos[0] = 6;
  for (int i = count - 1, p = size - 7; i >= 1; --i, p -= step) pos[static_cast<std::size_t>(i)] = p;
  return pos;
}

bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' ||
         c == '*' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
}

int AlnumValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  static const char kRest[] = " $%*+-./:";
  for (int i = 0; kRest[i]; ++i)
    if (kRest[i] == c) return 36 + i;
  return 0;
}

bool IsKanjiPair(unsigned char b1, unsigned char b2) {
  if (!((b1 >= 0x81 && b1 <= 0x9F) || (b1 >= 0xE0 && b1 <= 0xEB))) return false;
  if (b2 < 0x40) return false;
  if (b1 == 0x9F && b2 > 0xFC) return false;
  if (b1 == 0xEB && b2 > 0xBF) return false;
  return true;
}

int Cost(QrMode mode, int n, int group) {
  const int k = kCountBits[group][static_cast<int>(mode)];
  switch (mode) {
    case QrMode::Numeric:
      return 4 + k + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
    case QrMode::Alphanumeric:
      return 4 + k + 11 * (n / 2) + 6 * (n % 2);
    case QrMode::Byte:
      return 4 + k + 8 * n;
    case QrMode::Kanji:
      return 4 + k + 13 * (n / 2);
  }
  return 0;
}

int Cost(const QrSegment& s, int group) { return Cost(s.mode, s.length, group); }

class BitBuffer {
 public:
  void Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) bits_.push_back(static_cast<std::uint8_t>((value >> i) & 1));
  }
  std::size_t Size() const { return bits_.size(); }
  std::vector<std::uint8_t>& Bits() { return bits_; }

 private:
  std::vector<std::uint8_t> bits_;
};

// Segment data in the group's count lengths; a segment longer than its count
// field holds is written as several segments.
BitBuffer BuildStream(const std::string& text, const std::vector<QrSegment>& segments, int group) {
  BitBuffer bb;
  std::size_t pos = 0;
  for (const QrSegment& seg : segments) {
    const int mode = static_cast<int>(seg.mode);
    const int countBits = kCountBits[group][mode];
    const int unit = seg.mode == QrMode::Kanji ? 2 : 1;
    const int maxChars = (1 << countBits) - 1;
    int remaining = seg.length / unit;
    while (remaining > 0) {
      const int chars = std::min(remaining, maxChars);
      remaining -= chars;
      bb.Put(static_cast<unsigned>(kModeBits[mode]), 4);
      bb.Put(static_cast<unsigned>(chars), countBits);
      const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
      switch (seg.mode) {
        case QrMode::Numeric: {
          int i = 0;
          for (; i + 3 <= chars; i += 3)
            bb.Put(static_cast<unsigned>((at(i) - '0') * 100 + (at(i + 1) - '0') * 10 + (at(i + 2) - '0')), 10);
          if (chars - i == 2) bb.Put(static_cast<unsigned>((at(i) - '0') * 10 + (at(i + 1) - '0')), 7);
          if (chars - i == 1) bb.Put(static_cast<unsigned>(at(i) - '0'), 4);
          break;
        }
        case QrMode::Alphanumeric: {
          int i = 0;
          for (; i + 2 <= chars; i += 2)
            bb.Put(static_cast<unsigned>(AlnumValue(at(i)) * 45 + AlnumValue(at(i + 1))), 11);
          if (i < chars) bb.Put(static_cast<unsigned>(AlnumValue(at(i))), 6);
          break;
        }
        case QrMode::Byte:
          for (int i = 0; i < chars; ++i) bb.Put(at(static_cast<std::size_t>(i)), 8);
          break;
        case QrMode::Kanji:
          for (int i = 0; i < chars; ++i) {
            unsigned w = at(2 * static_cast<std::size_t>(i)) * 256u + at(2 * static_cast<std::size_t>(i) + 1);
            w = (w >= 0x8140 && w <= 0x9FFC) ? w - 0x8140 : w - 0xC140;
            w &= 0xFFFF;
            bb.Put((w / 256) * 192 + (w % 256), 13);
          }
          break;
      }
      pos += static_cast<std::size_t>(chars * unit);
    }
  }
  return bb;
}

// Reed-Solomon over GF(256), field polynomial 0x11D.
struct Gf256 {
  std::array<int, 512> exp{};
  std::array<int, 256> log{};
  Gf256() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[static_cast<std::size_t>(i)] = x;
      log[static_cast<std::size_t>(x)] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i) exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
  }
  int Mul(int a, int b) const {
    if (a == 0 || b == 0) return 0;
    return exp[static_cast<std::size_t>(log[static_cast<std::size_t>(a)] + log[static_cast<std::size_t>(b)])];
  }
};

const Gf256& Field() {
  static const Gf256 field;
  return field;
}

std::vector<int> EccOf(const std::vector<int>& data, int eccCount) {
  const Gf256& gf = Field();
  // Generator: product of (x - a^i), i = 0 .. eccCount-1; highest coefficient dropped.
  std::vector<int> gen(static_cast<std::size_t>(eccCount), 0);
  gen[static_cast<std::size_t>(eccCount - 1)] = 1;
  int root = 1;
  for (int i = 0; i < eccCount; ++i) {
    for (int j = 0; j < eccCount; ++j) {
      gen[static_cast<std::size_t>(j)] = gf.Mul(gen[static_cast<std::size_t>(j)], root);
      if (j + 1 < eccCount) gen[static_cast<std::size_t>(j)] ^= gen[static_cast<std::size_t>(j + 1)];
    }
    root = gf.Mul(root, 2);
  }
  std::vector<int> rem(static_cast<std::size_t>(eccCount), 0);
  for (int d : data) {
    const int factor = d ^ rem[0];
    rem.erase(rem.begin());
    rem.push_back(0);
    for (int j = 0; j < eccCount; ++j) rem[static_cast<std::size_t>(j)] ^= gf.Mul(gen[static_cast<std::size_t>(j)], factor);
  }
  return rem;
}

class Matrix {
 public:
  explicit Matrix(int size)
      : size_(size), dark_(static_cast<std::size_t>(size * size), 0), fixed_(dark_.size(), 0) {}
  int Size() const { return size_; }
  std::uint8_t& Dark(int x, int y) { return dark_[static_cast<std::size_t>(y * size_ + x)]; }
  bool Fixed(int x, int y) const { return fixed_[static_cast<std::size_t>(y * size_ + x)] != 0; }
  void SetFixed(int x, int y, bool dark) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    dark_[static_cast<std::size_t>(y * size_ + x)] = dark ? 1 : 0;
    fixed_[static_cast<std::size_t>(y * size_ + x)] = 1;
  }
  std::vector<std::uint8_t>& Modules() { return dark_; }

 private:
  int size_;
  std::vector<std::uint8_t> dark_;
  std::vector<std::uint8_t> fixed_;
};

void DrawFinder(Matrix& m, int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int d = std::max(std::abs(dx), std::abs(dy));
      m.SetFixed(cx + dx, cy + dy, d != 2 && d != 4);
    }
}

void DrawFormat(Matrix& m, int level, int mask) {
  static const int kLevelBits[4] = {1, 0, 3, 2};
  const int data = kLevelBits[level] << 3 | mask;
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  const int bits = (data << 10 | rem) ^ 0x5412;
  const auto bit = [&](int i) { return ((bits >> i) & 1) != 0; };
  const int n = m.Size();
  for (int i = 0; i <= 5; ++i) m.SetFixed(8, i, bit(i));
  m.SetFixed(8, 7, bit(6));
  m.SetFixed(8, 8, bit(7));
  m.SetFixed(7, 8, bit(8));
  for (int i = 9; i < 15; ++i) m.SetFixed(14 - i, 8, bit(i));
  for (int i = 0; i < 8; ++i) m.SetFixed(n - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i) m.SetFixed(8, n - 15 + i, bit(i));
  m.SetFixed(8, n - 8, true);
}

void DrawFunctionPatterns(Matrix& m, int version, int level) {
  const int n = m.Size();
  for (int i = 0; i < n; ++i) {
    m.SetFixed(6, i, i % 2 == 0);
    m.SetFixed(i, 6, i % 2 == 0);
  }
  DrawFinder(m, 3, 3);
  DrawFinder(m, n - 4, 3);
  DrawFinder(m, 3, n - 4);
  const std::vector<int> pos = AlignmentPositions(version);
  const std::size_t count = pos.size();
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < count; ++j) {
      if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0)) continue;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          m.SetFixed(pos[i] + dx, pos[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }
  DrawFormat(m, level, 0);  // reserves the format areas; redrawn per mask
  if (version >= 7) {
    int rem = version;
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const long bits = static_cast<long>(version) << 12 | rem;
    for (int i = 0; i < 18; ++i) {
      const bool b = ((bits >> i) & 1) != 0;
      const int a = n - 11 + i % 3;
      const int c = i / 3;
      m.SetFixed(a, c, b);
      m.SetFixed(c, a, b);
    }
  }
}

void PlaceCodewords(Matrix& m, const std::vector<int>& codewords) {
  const int n = m.Size();
  const std::size_t totalBits = codewords.size() * 8;
  std::size_t i = 0;
  for (int right = n - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    for (int vert = 0; vert < n; ++vert)
      for (int j = 0; j < 2; ++j) {
        const int x = right - j;
        const bool upward = ((right + 1) & 2) == 0;
        const int y = upward ? n - 1 - vert : vert;
        if (m.Fixed(x, y)) continue;
        if (i < totalBits) {
          m.Dark(x, y) = static_cast<std::uint8_t>((codewords[i >> 3] >> (7 - (i & 7))) & 1);
          ++i;
        }
      }
  }
}

bool MaskBit(int mask, int y, int x) {
  switch (mask) {
    case 0: return (y + x) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (y + x) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (y * x) % 2 + (y * x) % 3 == 0;
    case 6: return ((y * x) % 2 + (y * x) % 3) % 2 == 0;
    default: return ((y + x) % 2 + (y * x) % 3) % 2 == 0;
  }
}

// The mask's condition is chosen once, outside the loops over the modules.
template <typename Condition>
void ApplyMaskWith(Matrix& m, Condition condition) {
  const int n = m.Size();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (!m.Fixed(x, y) && condition(y, x)) m.Dark(x, y) ^= 1;
}

void ApplyMask(Matrix& m, int mask) {
  switch (mask) {
    case 0: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(0, y, x); });
    case 1: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(1, y, x); });
    case 2: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(2, y, x); });
    case 3: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(3, y, x); });
    case 4: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(4, y, x); });
    case 5: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(5, y, x); });
    case 6: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(6, y, x); });
    default: return ApplyMaskWith(m, [](int y, int x) { return MaskBit(7, y, x); });
  }
}

}  // namespace

std::vector<QrSegment> QrCode_Segments(const std::string& text, int group) {
  std::vector<QrSegment> seg;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const auto b1 = static_cast<unsigned char>(text[i]);
    QrMode mode;
    int len = 1;
    if (i + 1 < n && IsKanjiPair(b1, static_cast<unsigned char>(text[i + 1]))) {
      mode = QrMode::Kanji;
      len = 2;
    } else if (b1 >= '0' && b1 <= '9') {
      mode = QrMode::Numeric;
    } else if (IsAlnum(b1)) {
      mode = QrMode::Alphanumeric;
    } else {
      mode = QrMode::Byte;
    }
    if (!seg.empty() && seg.back().mode == mode)
      seg.back().length += len;
    else
      seg.push_back({mode, len});
    i += static_cast<std::size_t>(len);
  }

  // The merging walks below step forward, or back by a segment or two after
  // a merge; the segments are a linked list so that a merge costs the same
  // however many segments there are.
  const int count = static_cast<int>(seg.size());
  std::vector<int> prev(static_cast<std::size_t>(count)), next(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    prev[static_cast<std::size_t>(i)] = i - 1;
    next[static_cast<std::size_t>(i)] = i + 1 < count ? i + 1 : -1;
  }
  const auto at = [&](int i) -> QrSegment& { return seg[static_cast<std::size_t>(i)]; };
  const auto before = [&](int i) { return i < 0 ? -1 : prev[static_cast<std::size_t>(i)]; };
  const auto after = [&](int i) { return i < 0 ? -1 : next[static_cast<std::size_t>(i)]; };
  const auto isKind = [&](int i, QrMode m) { return i >= 0 && at(i).mode == m; };
  const auto join = [&](int into, int from) {  // from follows into
    at(into).length += at(from).length;
    const int n2 = next[static_cast<std::size_t>(from)];
    next[static_cast<std::size_t>(into)] = n2;
    if (n2 >= 0) prev[static_cast<std::size_t>(n2)] = into;
  };

  // Numeric next to alphanumeric: one alphanumeric segment, or the cheaper
  // of handing one of them to a neighbouring byte segment. After a merge the
  // walk looks again at the segment now in the same place.
  for (int i = count > 0 ? 0 : -1; i >= 0 && after(i) >= 0;) {
    const int j = after(i), left1 = before(i), right2 = after(j);
    const QrMode a = at(i).mode, b = at(j).mode;
    const bool pair = (a == QrMode::Numeric && b == QrMode::Alphanumeric) ||
                      (a == QrMode::Alphanumeric && b == QrMode::Numeric);
    if (!pair) {
      i = j;
      continue;
    }
    const int s = Cost(at(i), group) + Cost(at(j), group);
    const int m = Cost(QrMode::Alphanumeric, at(i).length + at(j).length, group);
    if (s <= m) {
      i = j;
      continue;
    }
    int left = 0, right = 0;
    if (isKind(left1, QrMode::Byte)) {
      left = Cost(QrMode::Byte, at(left1).length + at(i).length, group) + Cost(at(j), group);
      if (left > Cost(QrMode::Byte, at(left1).length, group) + m) left = 0;
    }
    if (isKind(right2, QrMode::Byte)) {
      right = Cost(QrMode::Byte, at(j).length + at(right2).length, group) + Cost(at(i), group);
      if (right > Cost(QrMode::Byte, at(right2).length, group) + m) right = 0;
    }
    if (left == 0 && right == 0) {
      if (isKind(right2, QrMode::Alphanumeric)) join(j, right2);
      at(i).mode = QrMode::Alphanumeric;
      join(i, j);
      if (isKind(left1, QrMode::Alphanumeric)) {
        join(left1, i);
        i = after(left1);
      }
    } else if (right == 0 || (left != 0 && left < right)) {
      join(left1, i);
      i = j;
    } else {
      at(j).mode = QrMode::Byte;
      join(j, right2);
    }
  }

  // Neighbours that cost less as one byte segment.
  const int byteHeader = 4 + kCountBits[group][static_cast<int>(QrMode::Byte)];
  for (int i = count > 0 ? 0 : -1; i >= 0 && after(i) >= 0;) {
    const int j = after(i);
    const int s = Cost(at(i), group) + Cost(at(j), group);
    int merged = Cost(QrMode::Byte, at(i).length + at(j).length, group);
    if (isKind(before(i), QrMode::Byte)) merged -= byteHeader;
    if (isKind(after(j), QrMode::Byte)) merged -= byteHeader;
    if (s <= merged) {
      i = j;
      continue;
    }
    if (isKind(before(i), QrMode::Byte)) {
      const int p = before(i);
      join(p, i);
      i = p;
    }
    const int k = after(i);
    if (isKind(after(k), QrMode::Byte)) join(k, after(k));
    at(i).mode = QrMode::Byte;
    join(i, k);
    if (before(i) >= 0) i = before(i);
  }

  std::vector<QrSegment> out;
  for (int i = count > 0 ? 0 : -1; i >= 0; i = after(i)) out.push_back(at(i));
  return out;
}

namespace {

// A line of modules as W words of bits, module i at bit i + 4: the four bits
// before it and every bit after it stand for the light beyond the edges
// (W words hold lines of up to 64 W - 14 modules).
template <std::size_t W>
struct BitLine {
  std::array<std::uint64_t, W> w{};
};
// Bit q of the result is bit q + k (Down) or q - k (Up) of a; 0 < k < 64.
template <std::size_t W>
BitLine<W> Down(const BitLine<W>& a, int k) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = a.w[j] >> k | (j + 1 < W ? a.w[j + 1] << (64 - k) : 0);
  return r;
}
template <std::size_t W>
BitLine<W> Up(const BitLine<W>& a, int k) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = a.w[j] << k | (j > 0 ? a.w[j - 1] >> (64 - k) : 0);
  return r;
}
template <std::size_t W>
BitLine<W> operator&(const BitLine<W>& a, const BitLine<W>& b) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = a.w[j] & b.w[j];
  return r;
}
template <std::size_t W>
BitLine<W> operator|(const BitLine<W>& a, const BitLine<W>& b) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = a.w[j] | b.w[j];
  return r;
}
template <std::size_t W>
BitLine<W> operator~(const BitLine<W>& a) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = ~a.w[j];
  return r;
}
// Bits where a and b agree.
template <std::size_t W>
BitLine<W> Same(const BitLine<W>& a, const BitLine<W>& b) {
  BitLine<W> r;
  for (std::size_t j = 0; j < W; ++j) r.w[j] = ~(a.w[j] ^ b.w[j]);
  return r;
}
// Set bits of a word without a processor instruction for it (the build
// targets every x86-64).
inline int Ones(std::uint64_t x) {
  x = x - (x >> 1 & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}
template <std::size_t W>
int Count(const BitLine<W>& a) {
  int n = 0;
  for (std::size_t j = 0; j < W; ++j) n += Ones(a.w[j]);
  return n;
}

// Rules 1 and 3 of one line; pairs is the mask of the positions q whose
// module and the next are both in the line.
template <std::size_t W>
int LinePenalty(const BitLine<W>& dark, const BitLine<W>& pairs) {
  // Rule 1: a run of L >= 5 holds L - 4 windows of five equal modules and
  // scores L - 2.
  const BitLine<W> equal = Same(dark, Down(dark, 1)) & pairs;
  const BitLine<W> five = equal & Down(equal, 1) & Down(equal, 2) & Down(equal, 3);
  int score = Count(five) + 2 * Count(five & ~Up(five, 1));
  // Rule 3: dark-light-dark-dark-dark-light-dark with a light module on
  // each side and four light modules (or the edge) on at least one.
  const BitLine<W> light = ~dark;
  const BitLine<W> core = dark & Down(light, 1) & Down(dark, 2) & Down(dark, 3) & Down(dark, 4) & Down(light, 5) &
                          Down(dark, 6) & Up(light, 1) & Down(light, 7);
  const BitLine<W> before = Up(light, 4) & Up(light, 3) & Up(light, 2);
  const BitLine<W> after = Down(light, 8) & Down(light, 9) & Down(light, 10);
  score += 40 * Count(core & (before | after));
  return score;
}

template <std::size_t W>
int PenaltyOf(const std::uint8_t* m, int n) {
  std::array<BitLine<W>, 177> rows{}, columns{};
  for (int y = 0; y < n; ++y) {
    const std::size_t word = static_cast<std::size_t>((y + 4) >> 6);
    const int bit = (y + 4) & 63;
    BitLine<W>& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < n; ++x) {
      const std::uint64_t on = m[y * n + x] != 0;
      row.w[static_cast<std::size_t>((x + 4) >> 6)] |= on << ((x + 4) & 63);
      columns[static_cast<std::size_t>(x)].w[word] |= on << bit;
    }
  }
  BitLine<W> pairs;
  for (int i = 4; i + 1 < n + 4; ++i) pairs.w[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63);
  int score = 0, dark = 0;
  for (int i = 0; i < n; ++i) {
    const BitLine<W>& row = rows[static_cast<std::size_t>(i)];
    score += LinePenalty(row, pairs) + LinePenalty(columns[static_cast<std::size_t>(i)], pairs);
    dark += Count(row);
    if (i + 1 == n) continue;
    // Rule 2: 2 x 2 blocks of one colour.
    const BitLine<W>& below = rows[static_cast<std::size_t>(i + 1)];
    score += 3 * Count(Same(row, Down(row, 1)) & Same(row, below) & Same(row, Down(below, 1)) & pairs);
  }
  const long light = static_cast<long>(n) * n - dark;
  const long percent = light * 100 / (static_cast<long>(n) * n);
  return score + static_cast<int>(10 * (std::labs(50 - percent) / 5));
}

}  // namespace

int QrCode_Penalty(const std::vector<std::uint8_t>& modules, int size) {
  if (size <= 0 || size > 177 || modules.size() < static_cast<std::size_t>(size) * static_cast<std::size_t>(size))
    return 0;
  if (size <= 64 - 14) return PenaltyOf<1>(modules.data(), size);
  if (size <= 128 - 14) return PenaltyOf<2>(modules.data(), size);
  return PenaltyOf<3>(modules.data(), size);
}

std::optional<QrSymbol> QrCode_Build(int level, int version, bool autoEnlarge, int mask,
                                     const std::string& text) {
  if (level < 0 || level > 3 || version < 0 || version > 40 || mask < -1 || mask > 7) return std::nullopt;
  if (text.empty()) return std::nullopt;

  constexpr std::size_t kMaxBits = 23648;
  // No byte costs less than the 10 bits of three digits, so a text longer
  // than that measure of version 40 is refused before it is segmented.
  const std::size_t mostBits = static_cast<std::size_t>(DataCodewords(40, level)) * 8;
  if (text.size() > (mostBits + 3) * 3 / 10) return std::nullopt;
  int found = 0;
  BitBuffer stream;
  for (int group = version == 0 ? 0 : GroupOf(version); group < 3 && found == 0; ++group) {
    stream = BuildStream(text, QrCode_Segments(text, group), group);
    if (stream.Size() > kMaxBits) continue;
    const int first = group == 0 ? 1 : group == 1 ? 10 : 27;
    const int last = group == 0 ? 9 : group == 1 ? 26 : 40;
    const int bytes = static_cast<int>((stream.Size() + 7) / 8);
    for (int v = first; v <= last; ++v)
      if (DataCodewords(v, level) >= bytes) {
        found = v;
        break;
      }
  }
  if (found == 0) return std::nullopt;
  int chosen = found;
  if (version != 0) {
    if (version >= found)
      chosen = version;
    else if (!autoEnlarge)
      return std::nullopt;
  }

  // Terminator, byte alignment and pad bytes.
  const std::size_t capacity = static_cast<std::size_t>(DataCodewords(chosen, level)) * 8;
  stream.Put(0, static_cast<int>(std::min<std::size_t>(4, capacity - stream.Size())));
  stream.Put(0, static_cast<int>((8 - stream.Size() % 8) % 8));
  for (unsigned pad = 0xEC; stream.Size() < capacity; pad ^= 0xEC ^ 0x11) stream.Put(pad, 8);
  std::vector<int> data(capacity / 8, 0);
  for (std::size_t i = 0; i < stream.Size(); ++i) data[i >> 3] |= stream.Bits()[i] << (7 - (i & 7));

  // Blocks: the short ones first, each with its error correction; then interleave.
  const int blocks = kBlocks[level][chosen - 1];
  const int ecc = kEccPerBlock[level][chosen - 1];
  const int total = TotalCodewords(chosen);
  const int shortBlocks = blocks - total % blocks;
  const int shortLen = total / blocks;
  std::vector<std::vector<int>> dataBlocks, eccBlocks;
  for (int b = 0, k = 0; b < blocks; ++b) {
    const int len = shortLen - ecc + (b < shortBlocks ? 0 : 1);
    std::vector<int> block(data.begin() + k, data.begin() + k + len);
    k += len;
    eccBlocks.push_back(EccOf(block, ecc));
    dataBlocks.push_back(std::move(block));
  }
  std::vector<int> codewords;
  codewords.reserve(static_cast<std::size_t>(total));
  for (int i = 0; i <= shortLen - ecc; ++i)
    for (const auto& block : dataBlocks)
      if (i < static_cast<int>(block.size())) codewords.push_back(block[static_cast<std::size_t>(i)]);
  for (int i = 0; i < ecc; ++i)
    for (const auto& block : eccBlocks) codewords.push_back(block[static_cast<std::size_t>(i)]);

  Matrix base(chosen * 4 + 17);
  DrawFunctionPatterns(base, chosen, level);
  PlaceCodewords(base, codewords);

  QrSymbol symbol;
  symbol.version = chosen;
  symbol.size = base.Size();
  int bestScore = -1;
  for (int m = mask < 0 ? 0 : mask; m <= (mask < 0 ? 7 : mask); ++m) {
    Matrix trial = base;
    ApplyMask(trial, m);
    DrawFormat(trial, level, m);
    const int score = mask < 0 ? QrCode_Penalty(trial.Modules(), trial.Size()) : 0;
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      symbol.mask = m;
      symbol.modules = trial.Modules();
    }
  }
  return symbol;
}

std::optional<std::string> QrCode_ModuleRows(int level, int version, bool autoEnlarge, int mask,
                                             const std::string& text) {
  const auto symbol = QrCode_Build(level, version, autoEnlarge, mask, text);
  if (!symbol) return std::nullopt;
  return ModuleRows_FromGrid(symbol->modules.data(), symbol->size, symbol->size);
}

}  // namespace kv
