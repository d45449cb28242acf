#include "barcode/encode/maxicode/maxicode.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "barcode/encode/maxicode/countries.h"

namespace kv {

namespace {

constexpr int kPad = 33;
constexpr int kNumericShift = 31;
constexpr std::size_t kMostSecondary = 68;  // characters of a secondary text that is encoded

// Diagnostics go to standard error as fixed texts; user data is never the format.
void Diagnose(const char* what) { std::fputs(what, stderr); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Code set A value of a character, or -1.
int ValueA(int c) {
  if (c == '\r') return 0;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 28 && c <= 30) return c;  // FS, GS, RS
  if (c >= '0' && c <= '9') return c - '0' + 48;
  switch (c) {
    case ' ': return 32;
    case '"': return 34;
    case '#': return 35;
    case '$': return 36;
    case '%': return 37;
    case '&': return 38;
    case '\'': return 39;
    case '(': return 40;
    case ')': return 41;
    case '*': return 42;
    case '+': return 43;
    case ',': return 44;
    case '-': return 45;
    case '.': return 46;
    case '/': return 47;
    case ':': return 58;
    default: return -1;
  }
}

// Code set B value of a character, or -1.
int ValueB(int c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c >= 28 && c <= 30) return c;
  static const char kB32[] = "{\x01}~\x01;<=>?[\\]^_ ,./:@!|";  // values 32..54; \x01 marks no character
  for (int i = 0; kB32[i]; ++i)
    if (kB32[i] != '\x01' && kB32[i] == c) return 32 + i;
  return -1;
}

// Code set E holds these control characters at their own codes.
int ValueE(int c) { return c == 4 || c == 9 || c == 10 ? c : -1; }

constexpr int kShiftB = 59, kLatchB = 63;   // from set A
constexpr int kShiftA = 59, kLatchA = 63;   // from set B
constexpr int kShiftE = 62;

struct Gf64 {
  std::array<int, 128> exp{};
  std::array<int, 64> log{};
  Gf64() {
    int x = 1;
    for (int i = 0; i < 63; ++i) {
      exp[static_cast<std::size_t>(i)] = x;
      log[static_cast<std::size_t>(x)] = i;
      x <<= 1;
      if (x & 0x40) x ^= 0x43;
    }
    for (int i = 63; i < 128; ++i) exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 63)];
    MakeProducts();
  }
  std::array<std::array<std::uint8_t, 64>, 64> product{};
  void MakeProducts() {
    for (int a = 1; a < 64; ++a)
      for (int b = 1; b < 64; ++b)
        product[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(
            exp[static_cast<std::size_t>(log[static_cast<std::size_t>(a)] + log[static_cast<std::size_t>(b)])]);
  }
  int Mul(int a, int b) const { return product[static_cast<std::size_t>(a & 63)][static_cast<std::size_t>(b & 63)]; }
};

const Gf64& Gf64Field() {
  static const Gf64 field;
  return field;
}

// Blank padding or truncation to a fixed width.
std::string Fit(const std::string& s, std::size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::optional<int> CountryCode(const std::string& field) {
  if (field.empty()) return std::nullopt;
  const char first = field[0];
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
    for (const auto& c : maxicode::kCountries)
      if (field == c.name) return c.code;
    return std::nullopt;
  }
  if (field.size() > 3) return std::nullopt;
  int code = 0;
  for (char c : field) {
    if (!IsDigit(c)) return std::nullopt;
    code = code * 10 + (c - '0');
  }
  return code;
}

std::optional<int> ServiceClass(const std::string& field) {
  if (field.empty() || field.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (c == ' ') continue;
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool PostalFieldValid(const std::string& field) {
  if (field.empty() || field.size() > 9) return false;
  bool digitsOrBlanks = true;
  for (char c : field) digitsOrBlanks = digitsOrBlanks && (IsDigit(c) || c == ' ');
  return digitsOrBlanks || field.size() <= 6;
}

}  // namespace

std::vector<int> MaxiCode_Unescape(const std::string& text) {
  std::vector<int> out;
  const auto starts = [&](std::size_t i, const char* name) { return text.compare(i, std::strlen(name), name) == 0; };
  for (std::size_t i = 0; i < text.size();) {
    const int c = static_cast<unsigned char>(text[i]);
    if (c != '\\') {
      out.push_back(c);
      ++i;
      continue;
    }
    static const struct {
      const char* name;
      const char* replacement;
    } kEscapes[] = {{"LF", "\n"}, {"CR", "\r"}, {"BS", "\\"}, {"NL", "\r\n"},
                    {"EOT", "\x04"}};
    bool done = false;
    for (const auto& e : kEscapes)
      if (starts(i + 1, e.name)) {
        for (const char* r = e.replacement; *r; ++r) out.push_back(static_cast<unsigned char>(*r));
        i += 1 + std::strlen(e.name);
        done = true;
        break;
      }
    if (!done && starts(i + 1, "NS")) {
      std::size_t j = i + 3;
      long number = 0;
      while (j < text.size() && j < i + 12 && IsDigit(text[j])) number = number * 10 + (text[j++] - '0');
      if (j > i + 3) {
        out.push_back(kNumericShift);
        for (int shift = 24; shift >= 0; shift -= 6) out.push_back(256 + static_cast<int>((number >> shift) & 63));
        i = j;
        done = true;
      }
    }
    if (!done) {
      static const struct {
        const char* name;
        int code;
      } kSeparators[] = {{"GS", 29}, {"FS", 28}, {"RS", 30}};
      for (const auto& e : kSeparators)
        if (starts(i + 1, e.name)) {
          out.push_back(e.code);
          i += 3;
          done = true;
          break;
        }
    }
    if (!done) {
      Diagnose("Warning text string has single backslash \n Use \\BS if you want a back slash \n");
      out.push_back('\\');
      ++i;
    }
  }
  return out;
}

std::vector<int> MaxiCode_EncodeSecondary(const std::vector<int>& text) {
  std::vector<int> out;
  bool inB = false;
  const auto only = [&](int c, bool b) { return b ? (ValueB(c) >= 0 && ValueA(c) < 0) : (ValueA(c) >= 0 && ValueB(c) < 0); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = text[i];
    const int next = i + 1 < text.size() ? text[i + 1] : -1;
    if (c >= 256) {  // a numeric-shift block, copied as it stands
      out.push_back(c - 256);
      continue;
    }
    if (c == kNumericShift) {
      out.push_back(kNumericShift);
      continue;
    }
    const int here = inB ? ValueB(c) : ValueA(c);
    if (here >= 0) {
      out.push_back(here);
      continue;
    }
    const int other = inB ? ValueA(c) : ValueB(c);
    if (other >= 0) {
      if (only(next, !inB)) {
        out.push_back(inB ? kLatchA : kLatchB);
        inB = !inB;
      } else {
        out.push_back(inB ? kShiftA : kShiftB);
      }
      out.push_back(other);
      continue;
    }
    if (ValueE(c) >= 0) {
      out.push_back(kShiftE);
      out.push_back(ValueE(c));
      continue;
    }
    // Characters of no code set here are left out, as in every encoder.
    if (c < 0x7F) Diagnose("Internal error: unknown character in the secondary message\n");
  }
  return out;
}

namespace {

// Generator: product of (x - a^i), i = 1..count; highest coefficient first.
std::vector<int> Gf64Generator(int count) {
  const Gf64& gf = Gf64Field();
  std::vector<int> gen{1};
  for (int i = 1; i <= count; ++i) {
    const int root = gf.exp[static_cast<std::size_t>(i)];
    std::vector<int> next(gen.size() + 1, 0);
    for (std::size_t j = 0; j < gen.size(); ++j) {
      next[j] ^= gen[j];
      next[j + 1] ^= gf.Mul(gen[j], root);
    }
    gen = std::move(next);
  }
  return gen;
}

}  // namespace

namespace {

// For each factor, the factor times the generator's coefficients after its
// leading 1 (zeros beyond the count): one step of the division is then a
// shift of the remainder and one row XORed in.
using ProductRows = std::array<std::array<std::uint8_t, 32>, 64>;

struct Generators {
  ProductRows g10{}, g20{}, g28{};
  Generators() {
    const Gf64& gf = Gf64Field();
    const auto fill = [&](ProductRows& to, int count) {
      const std::vector<int> gen = Gf64Generator(count);
      for (int f = 0; f < 64; ++f)
        for (int j = 0; j < count; ++j)
          to[static_cast<std::size_t>(f)][static_cast<std::size_t>(j)] =
              static_cast<std::uint8_t>(gf.Mul(f, gen[static_cast<std::size_t>(j + 1)]));
    };
    fill(g10, 10);
    fill(g20, 20);
    fill(g28, 28);
  }
};

const Generators& Gens() {
  static const Generators gens;
  return gens;
}

// Check codewords of n data codewords taken every stride from data, written
// every stride into out (count of 10, 20 or 28).
void Check(const int* data, int n, int stride, int count, int* out) {
  const Generators& g = Gens();
  const ProductRows& rows = count == 10 ? g.g10 : count == 20 ? g.g20 : g.g28;
  std::array<std::uint8_t, 33> r{};  // r[count..32] stay zero
  for (int i = 0; i < n; ++i) {
    const std::array<std::uint8_t, 32>& row = rows[static_cast<std::size_t>((data[i * stride] ^ r[0]) & 63)];
    for (std::size_t j = 0; j < 32; ++j) r[j] = r[j + 1] ^ row[j];
  }
  for (int j = 0; j < count; ++j) out[j * stride] = r[static_cast<std::size_t>(j)];
}

}  // namespace

std::vector<int> MaxiCode_ErrorCorrection(const std::vector<int>& data, int count) {
  std::vector<int> rem(static_cast<std::size_t>(count), 0);
  if (count == 10 || count == 20 || count == 28) {
    Check(data.data(), static_cast<int>(data.size()), 1, count, rem.data());
    return rem;
  }
  const Gf64& gf = Gf64Field();
  const std::vector<int> gen = Gf64Generator(count);
  rem.push_back(0);
  for (int d : data) {
    const int factor = d ^ rem[0];
    for (int j = 0; j < count; ++j)
      rem[static_cast<std::size_t>(j)] = rem[static_cast<std::size_t>(j + 1)] ^ gf.Mul(factor, gen[static_cast<std::size_t>(j + 1)]);
  }
  rem.pop_back();
  return rem;
}

namespace {

// The check codewords of the 144: the primary's after its ten, the two
// interleaved halves of the secondary's data after them.
void Finish(std::vector<int>& all, int secondaryData) {
  int* const cw = all.data();
  Check(cw, 10, 1, 10, cw + 10);
  const int count = (124 - secondaryData) / 2;
  for (int half = 0; half < 2; ++half) Check(cw + 20 + half, secondaryData / 2, 2, count, cw + 20 + secondaryData + half);
}

// Modes 4 to 6: one message over the primary's nine data codewords after the
// mode and then the secondary's (84 data codewords, 68 in mode 5). Mode 4
// carries the secondary text; modes 5 and 6 the extra text before it.
std::optional<std::vector<int>> MessageCodewords(const MaxiCodeFields& message, int mode, MaxiCodeEncoded* resolved) {
  std::vector<int> text = MaxiCode_Unescape(mode == 4 ? message.secondary : message.extra + message.secondary);
  std::vector<int> encoded = MaxiCode_EncodeSecondary(text);
  const int secondaryData = mode == 5 ? 68 : 84;
  const std::size_t room = static_cast<std::size_t>(9 + secondaryData);
  if (encoded.size() > room && !message.secondary.empty()) {
    // A secondary message longer than its codewords is left out: the symbol
    // carries the rest of the message.
    Diagnose("Secondary message too long\n");
    text = mode == 4 ? std::vector<int>() : MaxiCode_Unescape(message.extra);
    encoded = MaxiCode_EncodeSecondary(text);
  }
  if (encoded.size() > room) {
    Diagnose("Message too long for the symbol\n");
    return std::nullopt;
  }
  std::vector<int> all(144, kPad);
  all[0] = mode;
  for (std::size_t i = 0; i < encoded.size(); ++i) all[i < 9 ? 1 + i : 20 + (i - 9)] = encoded[i];
  Finish(all, secondaryData);
  if (resolved != nullptr) *resolved = {mode, std::string(), 0, 0, text};
  return all;
}

}  // namespace

std::optional<std::vector<int>> MaxiCode_Codewords(const MaxiCodeFields& message, MaxiCodeEncoded* resolved) {
  if (message.extra.size() >= 256 || message.secondary.size() >= 256 || message.special.size() >= 256)
    return std::nullopt;
  if (message.mode.size() != 1 || !PostalFieldValid(message.postalCode)) return std::nullopt;
  const int mode = message.mode[0] - '0';
  if (mode < 2 || mode > 6) return std::nullopt;
  const std::optional<int> country = CountryCode(message.country);
  std::optional<int> serviceClass = ServiceClass(message.serviceClass);
  if (!country || !serviceClass) return std::nullopt;
  if (mode >= 4) return MessageCodewords(message, mode, resolved);

  std::string postal = message.postalCode;
  if (!message.extra.empty()) postal = message.extra.size() > 5 ? message.extra.substr(0, 6) : message.extra;
  std::vector<int> secondary = MaxiCode_Unescape(message.secondary);

  if (!message.special.empty()) {
    // Two characters, postal code, country text, service class, message word.
    const std::string& s = message.special;
    const std::size_t postalEnd = s.find(' ', 2);
    if (s.size() < 2 || postalEnd == std::string::npos || postalEnd - 2 > 10) {
      Diagnose("Bad special message string\n");
      return std::nullopt;
    }
    const std::size_t countryEnd = s.find(' ', postalEnd + 1);
    const std::size_t classEnd = countryEnd == std::string::npos ? std::string::npos : s.find(' ', countryEnd + 1);
    if (classEnd == std::string::npos) {
      Diagnose("Bad special message string\n");
      return std::nullopt;
    }
    postal = s.substr(2, postalEnd - 2);
    serviceClass = ServiceClass(s.substr(countryEnd + 1, classEnd - countryEnd - 1));
    if (!serviceClass) return std::nullopt;
    const std::string word = "[)>\x1E" "01\x1D" + s.substr(classEnd + 1);
    secondary.assign(word.begin(), word.end());
  }

  // Primary message: 60 bits, least significant first, six per codeword.
  std::uint64_t bits = static_cast<std::uint64_t>(mode);
  std::string encodedPostal;
  if (mode == 2) {
    std::string digits = postal;
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : digits) {
      if (!IsDigit(c)) return std::nullopt;  // a mode-2 postal code is numeric
      number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    bits |= number << 4;
    bits |= static_cast<std::uint64_t>(digits.size()) << 34;
    encodedPostal = digits;
  } else {
    const std::string six = Fit(postal, 6);
    encodedPostal = six;
    for (int i = 0; i < 6; ++i) {
      const int v = ValueA(static_cast<unsigned char>(six[static_cast<std::size_t>(i)]));
      if (v < 0 || v > 63 || (v >= 28 && v <= 30)) return std::nullopt;  // not a postal character
      bits |= static_cast<std::uint64_t>(v) << (34 - 6 * i);
    }
  }
  bits |= static_cast<std::uint64_t>(*country & 0x3FF) << 40;
  bits |= static_cast<std::uint64_t>(*serviceClass & 0x3FF) << 50;
  if (*country > 999 || *serviceClass > 999) return std::nullopt;

  std::vector<int> primary(10);
  for (int i = 0; i < 10; ++i) primary[static_cast<std::size_t>(i)] = static_cast<int>((bits >> (6 * i)) & 63);

  // A longer secondary text is left out: the symbol carries the primary
  // message alone.
  if (secondary.size() > kMostSecondary) secondary.clear();
  std::vector<int> encoded = MaxiCode_EncodeSecondary(secondary);
  if (encoded.size() > 84) {
    // Codewords beyond the room (shifts between the code sets): the
    // message is left out as well.
    Diagnose("Secondary message too long\n");
    secondary.clear();
    encoded.clear();
  }
  std::vector<int> all(144, kPad);
  std::copy(primary.begin(), primary.end(), all.begin());
  std::copy(encoded.begin(), encoded.end(), all.begin() + 20);
  Finish(all, 84);
  if (resolved != nullptr) *resolved = {mode, encodedPostal, *country, *serviceClass, secondary};
  return all;
}

}  // namespace kv
