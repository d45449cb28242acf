// The leading number of a text, read the same way everywhere: the rules a
// reader needs (blanks before it, a sign, decimals, an exponent, a
// hexadecimal form, what a number beyond the double range reads as) are
// parameters. Independent of the C locale, which the window system sets from
// the environment at start-up (a decimal comma would otherwise stop "1.5" at
// the point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

// Which blanks are skipped before the number.
enum class NumberBlanks : std::uint8_t {
  kNone,
  kSpace,       // ' '
  kSpaceTab,    // ' ' and '\t'
  kWhitespace,  // ' ', '\t', '\n', '\v', '\f', '\r' (what atof skips)
};

// What a number beyond the double range reads as. A number too small for a
// double reads as 0 (of its sign) under every rule.
enum class NumberOverflow : std::uint8_t {
  kZero,      // 0, and not found
  kLargest,   // the largest double of its sign
  kInfinite,  // an infinity of its sign (what atof gives)
};

struct NumberRules {
 private:
  // Defined before its callers: clang 14 evaluates no member template in a
  // constant that is called above its definition.
  template <typename T>
  constexpr NumberRules Set(T NumberRules::*member, T value) const {
    NumberRules r = *this;
    r.*member = value;
    return r;
  }

 public:
  NumberBlanks blanks = NumberBlanks::kSpaceTab;
  bool sign = true;      // one '+' or '-' before the digits
  bool decimals = true;  // a point with digits after it (".5" and "5." count)
  bool exponent = true;  // 'e' or 'E', an optional sign and digits; without digits the 'e' is not read
  bool hex = false;      // "0x" or "0X" and hexadecimal digits (a whole number)
  NumberOverflow overflow = NumberOverflow::kLargest;

  // These rules with one of them changed.
  constexpr NumberRules Blanks(NumberBlanks b) const { return Set(&NumberRules::blanks, b); }
  constexpr NumberRules NoSign() const { return Set(&NumberRules::sign, false); }
  constexpr NumberRules NoDecimals() const { return Set(&NumberRules::decimals, false); }
  constexpr NumberRules NoExponent() const { return Set(&NumberRules::exponent, false); }
  constexpr NumberRules Hex() const { return Set(&NumberRules::hex, true); }
  constexpr NumberRules Overflow(NumberOverflow o) const { return Set(&NumberRules::overflow, o); }
};

// The rules of atof and strtod in the C locale, without "inf" and "nan".
inline constexpr NumberRules kNumberRulesLikeAtof =
    NumberRules{}.Blanks(NumberBlanks::kWhitespace).Hex().Overflow(NumberOverflow::kInfinite);

// The rules of a number a person types or a data field holds: atof's blanks,
// no hexadecimal form, and a number beyond the range is no number.
inline constexpr NumberRules kNumberRulesTyped =
    NumberRules{}.Blanks(NumberBlanks::kWhitespace).Overflow(NumberOverflow::kZero);

struct LeadingNumber {
  double value = 0;
  bool found = false;    // a number starts the text (after the blanks)
  std::size_t end = 0;   // the position just after the number; 0 when none was found
};

// Number_Leading beyond a text that is all a plain whole number.
LeadingNumber Number_LeadingRead(std::string_view text, const NumberRules& rules);

// The leading number of text by the rules; trailing characters are ignored.
// A text that is nothing but a whole number of up to 18 digits (the module
// runs of a 2-D symbol, most counts) is read here without a call.
inline LeadingNumber Number_Leading(std::string_view text, const NumberRules& rules = {}) {
  std::size_t i = rules.sign && !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const std::size_t first = i;
  std::int64_t whole = 0;
  for (; i < text.size() && i - first < 18 && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
  if (i == text.size() && i > first) {
    const double value = double(whole);
    return {text[0] == '-' ? -value : value, true, i};
  }
  return Number_LeadingRead(text, rules);
}

// Number_Leading's value alone: 0 when the text does not start with a number.
inline double Number_ReadLeading(std::string_view text, const NumberRules& rules = {}) {
  return Number_Leading(text, rules).value;
}

// The number a person typed in a box or a data field holds: Number_Leading's
// value under kNumberRulesTyped.
inline double Number_ReadTyped(std::string_view text) { return Number_ReadLeading(text, kNumberRulesTyped); }

struct LeadingWhole {
  std::int64_t value = 0;
  bool found = false;
  std::size_t end = 0;
};

// The leading whole decimal number (the blanks, then an optional sign if
// allowed, then digits), saturated to the 64-bit range; what follows the
// digits (a point, a fraction) is not read.
LeadingWhole Number_LeadingWhole(std::string_view text, NumberBlanks blanks = NumberBlanks::kSpaceTab,
                                 bool sign = true);

// Number_LeadingWhole's value alone: 0 when the text does not start with one.
inline std::int64_t Number_ReadLeadingInteger(std::string_view text, NumberBlanks blanks = NumberBlanks::kSpaceTab) {
  return Number_LeadingWhole(text, blanks).value;
}

// A whole number clamped to the 32-bit range.
std::int32_t Number_Clamp32(std::int64_t value);

}  // namespace kv
