#include "variable/data_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/number_read.h"
#include "platform/text.h"
#include "variable/number_text.h"

namespace kv {

namespace {

// Decimals beyond this are padding only; the cap keeps a damaged field from
// asking for gigabytes of zeros.
constexpr int kMaxDecimals = 255;

struct NumeralTables {
  std::array<Text, 10> digits;
  std::array<Text, 13> units;  // units[k]: position k above the ones (units[0] unused)
};

NumeralTables MakeTables(const char* digits, const char* units) {
  NumeralTables tables;
  const Text d = Text_Utf8ToGbk(digits);
  const Text u = Text_Utf8ToGbk(units);
  for (std::size_t i = 0; i < 10; ++i) tables.digits[i] = d.substr(i * 2, 2);
  for (std::size_t k = 1; k <= 12; ++k) tables.units[k] = u.substr((k - 1) * 2, 2);
  return tables;
}

const NumeralTables& Tables(bool capital) {
  static const NumeralTables capitalTables = MakeTables("零壹贰叁肆伍陆柒捌玖", "拾佰仟万拾佰仟亿拾佰仟万");
  static const NumeralTables simpleTables = MakeTables("零一二三四五六七八九", "十百千万十百千亿十百千万");
  return capital ? capitalTables : simpleTables;
}

struct Words {
  Text negative = Text_Utf8ToGbk("负");
  Text overflow = Text_Utf8ToGbk("溢出");
  Text point = Text_Utf8ToGbk("点");
  Text wan = Text_Utf8ToGbk("万");
  Text yi = Text_Utf8ToGbk("亿");
  Text yuan = Text_Utf8ToGbk("元");
  Text jiao = Text_Utf8ToGbk("角");
  Text fen = Text_Utf8ToGbk("分");
  Text whole = Text_Utf8ToGbk("整");
};

const Words& W() {
  static const Words words;
  return words;
}

// Decimal digits of a whole number, ones first.
std::string DigitsOnesFirst(std::uint64_t value) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

bool AllZero(const std::string& digits, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k <= to && k < digits.size(); ++k)
    if (digits[k] != '0') return false;
  return true;
}

// The lowest non-zero position in [from, to], or npos.
std::size_t LowestNonZero(const std::string& digits, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k <= to && k < digits.size(); ++k)
    if (digits[k] != '0') return k;
  return std::string::npos;
}

// Chinese numerals of a whole number; "零" for 0.
Text WholeNumerals(std::uint64_t value, const NumeralTables& t) {
  if (value == 0) return t.digits[0];
  const std::string digits = DigitsOnesFirst(value);
  const std::size_t lowestWan = LowestNonZero(digits, 4, 7);
  const std::size_t lowestYi = LowestNonZero(digits, 8, 11);
  Text out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const int digit = digits[k] - '0';
    Text part;
    if (digit == 0) {
      if (k > 0 && digits[k - 1] != '0') part = t.digits[0];
    } else {
      part = t.digits[static_cast<std::size_t>(digit)];
      if (k > 0) part += t.units[k];
      if (k == lowestWan && k != 4) part += W().wan;
      if (k == lowestYi && k != 8) part += W().yi;
      if (k == 12 && AllZero(digits, 8, 11)) part += W().yi;
    }
    out = part + out;
  }
  return out;
}

}  // namespace

Text Number_ToChineseNumerals(double value, bool capital) {
  const NumeralTables& t = Tables(capital);
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  if (!(magnitude <= 9999999999999.0)) return W().overflow;  // NaN included
  auto whole = static_cast<std::uint64_t>(std::floor(magnitude));
  const double hundredths = (magnitude - std::floor(magnitude)) * 100.0;
  auto fraction = static_cast<int>(std::floor(hundredths));
  if (hundredths - fraction + 1e-12 >= 0.5) ++fraction;
  if (fraction == 100) {
    ++whole;
    fraction = 0;
  }
  Text out = WholeNumerals(whole, t);
  if (fraction != 0) {
    out += W().point + t.digits[static_cast<std::size_t>(fraction / 10)];
    if (fraction % 10 != 0) out += t.digits[static_cast<std::size_t>(fraction % 10)];
  }
  if (whole == 0 && fraction == 0) return out;  // rounds to zero: no minus word
  return negative ? W().negative + out : out;
}

Text Number_ToChineseMoney(double value, bool capital) {
  const NumeralTables& t = Tables(capital);
  const bool negative = value < 0;
  const double scaled = std::fabs(value) * 100.0;
  if (!(scaled < 1e16)) return W().overflow;
  double cents = std::floor(scaled);
  if (scaled - cents + 1e-12 >= 0.5) cents += 1.0;
  if (cents > 999999999999999.0) return W().overflow;
  const auto amount = static_cast<std::uint64_t>(cents);
  if (amount == 0) return t.digits[0];
  const std::string digits = DigitsOnesFirst(amount);
  const std::size_t lowestWan = LowestNonZero(digits, 6, 9);
  const std::size_t lowestYi = LowestNonZero(digits, 10, 13);
  Text out = digits[0] == '0' ? W().whole : Text();
  bool yuanWritten = false;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const int digit = digits[k] - '0';
    Text part;
    if (digit == 0) {
      if (k > 0 && digits[k - 1] != '0') part = t.digits[0];
    } else if (k == 0) {
      part = t.digits[static_cast<std::size_t>(digit)] + W().fen;
    } else if (k == 1) {
      part = t.digits[static_cast<std::size_t>(digit)] + W().jiao;
    } else {
      part = t.digits[static_cast<std::size_t>(digit)];
      if (k >= 3) part += t.units[k - 2];
      if (k == lowestWan && k != 6) part += W().wan;
      if (k == lowestYi && k != 10) part += W().yi;
      if (k == 14 && AllZero(digits, 10, 13)) part += W().yi;
      if (!yuanWritten) {
        part += W().yuan;
        yuanWritten = true;
      }
    }
    out = part + out;
  }
  return negative ? W().negative + out : out;
}

namespace {

// Inserts "," every three digits of the integer part of a plain number.
Text GroupThousands(const Text& number) {
  const std::size_t start = (!number.empty() && number[0] == '-') ? 1 : 0;
  for (std::size_t i = start; i < number.size(); ++i)
    if (!((number[i] >= '0' && number[i] <= '9') || number[i] == '.')) return number;
  const std::size_t point = number.find('.');
  const std::size_t intEnd = point == Text::npos ? number.size() : point;
  Text out = number.substr(0, start);
  const Text integer = number.substr(start, intEnd - start);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  return out + number.substr(intEnd);
}

// The number rounded to n decimals and written with exactly n of them.
Text WriteFixed(double value, int decimals, bool thousands) {
  Text written = Number_Write13g(Number_RoundHalfAway(value, decimals));
  if (decimals > 0) {
    std::size_t point = written.find('.');
    if (point == Text::npos) {
      written.push_back('.');
      point = written.size() - 1;
    }
    const std::size_t have = written.size() - point - 1;
    if (have < static_cast<std::size_t>(decimals)) written.append(static_cast<std::size_t>(decimals) - have, '0');
  }
  return thousands ? GroupThousands(written) : written;
}

Text FixedDecimals(const Text& text, const DataFormat& format) {
  const int decimals = format.decimals < 0 ? 0 : (format.decimals > kMaxDecimals ? kMaxDecimals : format.decimals);
  const double value = Number_ReadLeading(Text_ToHalfWidth(text));
  if (format.rounding) return WriteFixed(value, decimals, format.thousands);
  // Cut: written with as many decimals as the text has bytes, so no digit is
  // lost, then the decimals beyond the chosen ones are dropped.
  const int all = text.size() > static_cast<std::size_t>(kMaxDecimals) ? kMaxDecimals : static_cast<int>(text.size());
  const Text written = Number_Write13g(Number_RoundHalfAway(value, all));
  const std::size_t point = written.find('.');
  Text integer = written.substr(0, point);
  Text fraction = point == Text::npos ? Text() : written.substr(point + 1);
  if (format.thousands) integer = GroupThousands(integer);
  if (decimals == 0) return integer;
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  return integer + "." + fraction;
}

// At most keep bytes of whole characters: a double-byte character that would
// be cut in half is left out.
Text KeepLength(const Text& text, std::int32_t keep) {
  if (keep <= 0) return Text();
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t len = Gbk_CharLength(text, end);
    if (end + len > static_cast<std::size_t>(keep)) break;
    end += len;
  }
  return text.substr(0, end);
}

Text ChangeCase(const Text& text, bool toUpper) {
  Text out = text;
  for (std::size_t pos = 0; pos < out.size();) {
    const std::size_t len = Gbk_CharLength(out, pos);
    if (len == 1) {
      char& c = out[pos];
      if (toUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!toUpper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    pos += len;
  }
  return out;
}

}  // namespace

bool Text_HasDoubleByte(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

Text DataFormat_ApplyFormat(const Text& text, const DataFormat& format, bool forParagraph) {
  switch (format.code) {
    case 0: return text;
    case 1:
      if (forParagraph && Text_HasDoubleByte(text)) return text;
      return FixedDecimals(text, format);
    case 2: return KeepLength(text, format.keepLength);
    case 3: return ChangeCase(text, true);
    case 4: return ChangeCase(text, false);
    case 5:
    case 6:
    case 7:
    case 8: {
      if (Text_HasDoubleByte(text)) return text;
      const double value = Number_ReadLeading(text);
      const bool capital = format.code == 5 || format.code == 7;
      return format.code <= 6 ? Number_ToChineseNumerals(value, capital) : Number_ToChineseMoney(value, capital);
    }
    default: return Text();
  }
}

Text DataFormat_Apply(LabelDocument& doc, const Text& text, int objectIndex) { return DataFormat_Apply(text, Objects_At(doc, objectIndex)); }

Text DataFormat_Apply(const Text& text, const LabelObject* object) {
  if (!object) return text;
  if (object->body.kind == kKindParagraph) return DataFormat_ApplyFormat(text, object->body.paragraph().format, true);
  return DataFormat_ApplyFormat(text, object->body.text().format, false);
}

}  // namespace kv
