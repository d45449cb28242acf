#include "platform/number_read.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "platform/text.h"

namespace kv {

namespace {

bool IsBlank(char c, NumberBlanks blanks) {
  switch (blanks) {
    case NumberBlanks::kNone: return false;
    case NumberBlanks::kSpace: return c == ' ';
    case NumberBlanks::kSpaceTab: return c == ' ' || c == '\t';
    case NumberBlanks::kWhitespace: return c == ' ' || (c >= '\t' && c <= '\r');
  }
  return false;
}

std::size_t SkipBlanks(std::string_view text, NumberBlanks blanks) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i], blanks)) ++i;
  return i;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

LeadingNumber Overflowed(bool negative, std::size_t end, NumberOverflow rule) {
  switch (rule) {
    case NumberOverflow::kZero: return {};
    case NumberOverflow::kLargest: {
      const double big = std::numeric_limits<double>::max();
      return {negative ? -big : big, true, end};
    }
    case NumberOverflow::kInfinite: {
      const double inf = std::numeric_limits<double>::infinity();
      return {negative ? -inf : inf, true, end};
    }
  }
  return {};
}

}  // namespace

LeadingNumber Number_LeadingRead(std::string_view text, const NumberRules& rules) {
  const std::size_t n = text.size();
  std::size_t i = SkipBlanks(text, rules.blanks);
  bool negative = false;
  if (rules.sign && i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t body = i;

  if (rules.hex && i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigit(text[i + 2]) >= 0) {
    double value = 0;
    for (i += 2; i < n && HexDigit(text[i]) >= 0; ++i) value = value * 16 + HexDigit(text[i]);
    if (value > std::numeric_limits<double>::max()) return Overflowed(negative, i, rules.overflow);
    return {negative ? -value : value, true, i};
  }

  // Digits, a fraction, an exponent; whole numbers of up to 19 digits are
  // converted here, exactly as a full conversion would.
  std::uint64_t whole = 0;
  int wholeDigits = 0;       // significant digits before the point
  int fractionZeros = 0;     // zeros after the point before the first other digit
  bool anyDigit = false, fraction = false, anyFractionDigit = false;
  for (; i < n && Text_IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (wholeDigits == 0 && text[i] == '0') continue;
    if (wholeDigits < 19) whole = whole * 10 + std::uint64_t(text[i] - '0');
    if (wholeDigits < std::numeric_limits<int>::max()) ++wholeDigits;
  }
  if (rules.decimals && i < n && text[i] == '.') {
    std::size_t j = i + 1;
    for (; j < n && Text_IsDigit(text[j]); ++j) {
      if (!anyFractionDigit && text[j] == '0' && fractionZeros < std::numeric_limits<int>::max()) {
        ++fractionZeros;
      } else {
        anyFractionDigit = true;
      }
    }
    if (anyDigit || j > i + 1) {
      anyDigit = true;
      fraction = true;
      i = j;
    }
  }
  if (!anyDigit) return {};
  long long exponent = 0;
  bool hasExponent = false;
  if (rules.exponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < n && Text_IsDigit(text[j])) {
      for (; j < n && Text_IsDigit(text[j]); ++j) {
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      hasExponent = true;
      i = j;
    }
  }
  const std::size_t end = i;

  if (!fraction && !hasExponent && wholeDigits <= 19) {
    const double value = double(whole);
    return {negative ? -value : value, true, end};
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + body, text.data() + end, value, std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // The decimal order of magnitude tells an overflow from an underflow.
    const long long order = wholeDigits > 0 ? wholeDigits + exponent : exponent - fractionZeros;
    if (order > 0) return Overflowed(negative, end, rules.overflow);
    return {negative ? -0.0 : 0.0, true, end};
  }
  if (ec != std::errc()) return {};
  return {negative ? -value : value, true, end};
}

LeadingWhole Number_LeadingWhole(std::string_view text, NumberBlanks blanks, bool sign) {
  const std::size_t n = text.size();
  std::size_t i = SkipBlanks(text, blanks);
  bool negative = false;
  if (sign && i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= n || !Text_IsDigit(text[i])) return {};
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < n && Text_IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return {negative ? -value : value, true, i};
}

std::int32_t Number_Clamp32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(value);
}

}  // namespace kv
