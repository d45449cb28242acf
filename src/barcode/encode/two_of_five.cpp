// Interleaved, industrial and matrix 2 of 5.
#include "barcode/encode/barcode_base.h"
#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

namespace {

// Gives the five wide/narrow flags of the digit at i, '1' for wide, as a reference into the shared
// table, so nothing is copied per digit.
const std::string& DigitFlags(const std::string& text, std::size_t i) {
  return Symbology_Tables().twoOfFive[Barcode_DigitAt(text, i)];
}

}  // namespace

bool Barcode_IsOdd(int n) { return n % 2 == 1; }

// Makes the length even, as interleaving takes digits in pairs. Without a check digit "123"
// becomes "0123"; with one, "1234" becomes "01234" plus the check digit, so the zero goes in
// before the check digit is computed.
std::string Barcode_PrepareTwoOfFiveText(const std::string& text, bool addCheck) {
  const bool odd = text.size() % 2 == 1;
  if (!addCheck) return odd ? "0" + text : text;
  const std::string digits = odd ? text : "0" + text;
  return digits + BarcodeBase().Mod10CheckDigit(digits);
}

// Bars (5 narrow, 6 wide) carry the first digit of a pair and spaces (0, 1) the second. Flags
// 10001 and 01001 give "6051505061". An unpaired last digit would be skipped.
std::string Barcode_EncodeInterleaved2of5(EncodeState& s) {
  const std::string& text = s.text;
  std::string out = "5050";
  for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
    const std::string& a = DigitFlags(text, k);
    const std::string& b = DigitFlags(text, k + 1);
    for (int j = 0; j < 5; ++j) {
      out.push_back(a[j] == '1' ? '6' : '5');
      out.push_back(b[j] == '1' ? '1' : '0');
    }
  }
  out += "605";
  return out;
}

std::string Barcode_EncodeIndustrial2of5(EncodeState& s) {
  const std::string& text = s.text;
  std::string out = "606050";
  for (std::size_t i = 0; i < text.size(); ++i)
    for (char flag : DigitFlags(text, i)) out += flag == '1' ? "60" : "50";
  out += "605060";
  return out;
}

std::string Barcode_EncodeMatrix2of5(EncodeState& s) {
  const std::string& text = s.text;
  std::string out = "705050";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string& flags = DigitFlags(text, i);
    for (int j = 1; j <= 5; ++j) {
      // Odd positions are bars, even ones spaces: flags 00110 give "50615", then the narrow gap.
      const char element = flags[j - 1] == '1' ? '1' : '0';
      out.push_back(Barcode_IsOdd(j) ? static_cast<char>(element + 5) : element);
    }
    out.push_back('0');
  }
  out += "70505";
  return out;
}

}  // namespace kv
