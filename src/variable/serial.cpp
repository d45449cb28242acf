#include "variable/serial.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// Wide enough for any step times any label index (2^31 x 2^63).
using Wide = __int128;

constexpr std::string_view kSymbols36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSymbols32 = "0123456789ABCDEFGHJKMNPRSTUVWXYZ";
constexpr std::string_view kSymbols32Alt = "0123456789ABCDEFGHJKLMNPRSTVWXYZ";

int Value16Or36(int code) { return code <= 64 ? code - 48 : code - 55; }

int Value26(int code) { return code - 65; }

int Value32(int code) {
  if (code <= 64) return code - 48;
  if (code <= 72) return code - 55;
  if (code == 74 || code == 75) return code - 56;
  if (code == 77 || code == 78) return code - 57;
  if (code == 80) return 22;
  if (code > 81) return code - 59;
  return code;  // I, L, O, Q
}

int Value32Alt(int code) {
  if (code < 65) return code - 48;
  if (code <= 72) return code - 55;
  if (code >= 74 && code <= 78) return code - 56;
  if (code == 80) return code - 57;
  if (code >= 82 && code <= 84) return code - 58;
  if (code >= 86) return code - 59;
  return code;  // I, O, Q, U
}

template <typename ValueOf>
BigInt Parse(const Text& text, int base, ValueOf valueOf) {
  BigInt value = 0;
  for (char c : text) {
    const unsigned char upper = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    value = value * base + valueOf(upper);
  }
  return value;
}

// The last count characters of text (all of it when shorter; none for count <= 0).
Text LastChars(const Text& text, std::int64_t count) {
  if (count <= 0) return Text();
  const std::size_t n = static_cast<std::size_t>(count);
  return n >= text.size() ? text : text.substr(text.size() - n);
}

// text + step in a radix, as digits without leading pad symbols ("0" or "A"
// for zero), or nullopt when the sum is negative. One pass from the last
// character with a small carry, so the work is linear in the length;
// characters outside the alphabet count by their value as the parsers do.
template <typename ValueOf>
std::optional<Text> AddDigits(const Text& text, ValueOf valueOf, std::string_view symbols, Wide step) {
  const int base = static_cast<int>(symbols.size());
  Text digits(text.size(), symbols[0]);
  Wide carry = step;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    const unsigned char upper = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const Wide t = valueOf(upper) + carry;
    Wide q = t / base, r = t % base;
    if (r < 0) {
      r += base;
      --q;
    }
    digits[i] = symbols[static_cast<std::size_t>(r)];
    carry = q;
  }
  if (carry < 0) return std::nullopt;
  Text head;
  for (; carry > 0; carry /= base) head.push_back(symbols[static_cast<std::size_t>(carry % base)]);
  std::reverse(head.begin(), head.end());
  Text all = head + digits;
  const std::size_t first = all.find_first_not_of(symbols[0]);
  return first == Text::npos ? Text(1, symbols[0]) : all.substr(first);
}

int DecimalDigit(int code) { return code - '0'; }

Text AddBig(const Text& text, std::int32_t radix, Wide step) {
  if (text.size() > kSerialMaxLength) return "-1";
  const char pad = radix == kRadix26 ? 'A' : '0';
  std::int64_t d = 0;
  if (text.size() >= 2) {
    while (static_cast<std::size_t>(d) < text.size() && text[static_cast<std::size_t>(d)] == pad) ++d;
  }
  const Text body = text.substr(static_cast<std::size_t>(d));
  std::int64_t g = 0;
  Text result;

  if (radix == kRadix10) {
    std::size_t split = body.size();
    while (split > 0 && Text_IsDigit(body[split - 1])) --split;
    const Text prefix = body.substr(0, split);
    const Text digits = body.substr(split);
    if (digits.empty() && !body.empty()) {
      result = body;  // nothing to count
    } else {
      std::int64_t zeros = 0;
      if (digits.size() >= 2) {
        while (static_cast<std::size_t>(zeros) < digits.size() && digits[static_cast<std::size_t>(zeros)] == '0')
          ++zeros;
      }
      const std::optional<Text> sum = AddDigits(digits, DecimalDigit, "0123456789", step);
      if (!sum) return "-1";
      const Text& r = *sum;
      const auto rLen = static_cast<std::int64_t>(r.size());
      const auto dLen = static_cast<std::int64_t>(digits.size());
      if (step > 0) {
        g = rLen - dLen;
        if (g > 0 && prefix.empty()) d = std::max<std::int64_t>(d - g, 0);  // new digits use up pad zeros
        if (g <= 0) g = 0;
      } else if (step < 0) {
        g = zeros + rLen - dLen;
        if (g < 0) {
          g = 0;
          ++zeros;  // one zero comes back for a lost digit
        }
      }
      result = prefix + LastChars(Text(static_cast<std::size_t>(zeros), '0') + r, dLen + g);
    }
  } else {
    std::optional<Text> sum;
    bool known = true;
    switch (radix) {
      case kRadix16: sum = AddDigits(body, Value16Or36, kSymbols36.substr(0, 16), step); break;
      case kRadix26: sum = AddDigits(body, Value26, kSymbols36.substr(10), step); break;
      case kRadix32: sum = AddDigits(body, Value32, kSymbols32, step); break;
      case kRadix36: sum = AddDigits(body, Value16Or36, kSymbols36, step); break;
      case kRadix32Alt: sum = AddDigits(body, Value32Alt, kSymbols32Alt, step); break;
      default: known = false; break;  // unknown radix: only the pad zeros remain
    }
    if (known) {
      if (!sum) return "-1";
      result = *sum;
    }
  }

  // A decimal serial that starts with a minus sign reads as negative.
  if (Number_ReadLeading(result) < 0) return "-1";
  const auto width = static_cast<std::int64_t>(text.size());
  const Text pads(static_cast<std::size_t>(d), pad);
  if (radix == kRadix26) return LastChars(pads + result, width);
  return LastChars(pads + result, width + g);
}

}  // namespace

std::int32_t Serial_RadixOfStyle(std::int32_t style) {
  switch (style) {
    case 1: return kRadix16;
    case 2: return kRadix26;
    case 3: return kRadix36;
    case 4: return kRadix32;
    case 5: return kRadix32Alt;
    default: return kRadix10;
  }
}

Text Serial_Add(const Text& text, std::int32_t radix, std::int64_t step) {
  return AddBig(text, radix, Wide(step));
}

}  // namespace kv
