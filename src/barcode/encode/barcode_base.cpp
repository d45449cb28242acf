#include "barcode/encode/barcode_base.h"

#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

int BarcodeBase::CheckDigitForType(int code, const std::string& text) const {
  switch (code) {
    case 23: return Ean13CheckDigit(std::string("00000").append(text, 0, 7));
    case 24: return Ean13CheckDigit(text);
    case 25: return Ean13CheckDigit(std::string("0").append(text, 0, 11));
    // UPC-E: the UPC-A form carries the number system, 0 for code 26 and 1 for code 27.
    case 26: return Ean13CheckDigit("00" + UpcEToUpcA(text));
    case 27: return Ean13CheckDigit("01" + UpcEToUpcA(text));
    case 10: case 11: case 12: case 36: case 39: return Mod10CheckDigit(text)[0] - '0';
    default: return -1;
  }
}

std::string BarcodeBase::UpcEToUpcA(const std::string& text) const {
  std::string d;
  for (std::size_t i = 0; i < 6; ++i) d.push_back(static_cast<char>('0' + Barcode_DigitAt(text, i)));
  switch (d[5]) {
    case '0': case '1': case '2': return d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3': return d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4': return d.substr(0, 4) + "00000" + d[4];
    default: return d.substr(0, 5) + "0000" + d[5];
  }
}

int BarcodeBase::Ean13CheckDigit(const std::string& text) const {
  int s = 0;
  for (std::size_t i = 0; i < 12; ++i) s += (i % 2 == 0 ? 1 : 3) * Barcode_DigitAt(text, i);
  return (10 - s % 10) % 10;
}

void BarcodeBase::SwapBoxAboutCentre(float& left, float& top, float& right, float& bottom) const {
  const float d = static_cast<float>(((bottom - top) - (right - left)) / 2.0);
  left -= d;
  top += d;
  right += d;
  bottom -= d;
}

std::string BarcodeBase::Code39CheckChar(const std::string& text) const {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  int sum = 0;
  for (char c : text) {
    const int row = c == '*' ? -1 : Code39_IndexOf(std::string(1, c));
    if (row > 0) sum += Symbology_Tables().code39[row - 1].value;
  }
  return std::string(1, kChars[sum % 43]);
}

std::string BarcodeBase::Mod10CheckDigit(const std::string& text) const {
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    sum += (i % 2 == 0 ? 3 : 1) * Barcode_DigitAt(text, i);
  return std::string(1, static_cast<char>('0' + (10 - sum % 10) % 10));
}

std::string BarcodeBase::UpuS10CheckDigit(const std::string& text) const {
  static const int kWeights[8] = {8, 6, 4, 2, 3, 5, 9, 7};
  int s = 0;
  for (std::size_t i = 0; i < 8; ++i) s += kWeights[i] * Barcode_DigitAt(text, i);
  const int r = 11 - s % 11;
  if (r == 10) return "0";
  if (r == 11) return "5";
  return std::string(1, static_cast<char>('0' + r));
}

}  // namespace kv
