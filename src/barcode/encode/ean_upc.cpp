// EAN-8, EAN-13, UPC-A, UPC-E and the 2- and 5-digit add-ons.
#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

namespace {

// The digits of text from begin to end (0-based, end exclusive) from one set.
std::string DigitsFrom(const std::string& text, std::size_t begin, std::size_t end,
                       const std::array<std::string, 10>& set) {
  std::string out;
  for (std::size_t i = begin; i < end; ++i) out += set[Barcode_DigitAt(text, i)];
  return out;
}

// Left-half digits by parity letters: odd (letter oddLetter) from set A, else set B.
std::string DigitsByParity(const std::string& text, std::size_t begin, const std::string& parity,
                           char setALetter, const std::string& separator) {
  const SymbologyTables& t = Symbology_Tables();
  std::string out;
  for (std::size_t k = 0; k < parity.size(); ++k) {
    if (k > 0) out += separator;
    const int d = Barcode_DigitAt(text, begin + k);
    out += parity[k] == setALetter ? t.eanSetA[d] : t.eanSetB[d];
  }
  return out;
}

std::string EncodeUpcE(const std::string& given, bool numberSystem1) {
  const std::string text = Barcode_PadLeftZeros(given, 7);
  const std::string& parity = Symbology_Tables().upceParity[Barcode_DigitAt(text, 6)];
  // Number system 0 takes set A for "o"; number system 1 exchanges the parities.
  return "505" + DigitsByParity(text, 0, parity, numberSystem1 ? 'E' : 'o', "") + "050505";
}

}  // namespace

std::string Barcode_PadLeftZeros(const std::string& text, std::size_t length) {
  return text.size() >= length ? text : std::string(length - text.size(), '0') + text;
}

std::string Barcode_AppendAddOn5Check(const std::string& text) {
  const std::string rest = text.empty() ? text : text.substr(0, text.size() - 1);
  int sum = 0;
  for (std::size_t k = 0; k < rest.size(); ++k)
    sum += (k % 2 == 0 ? 3 : 9) * Barcode_DigitAt(rest, rest.size() - 1 - k);
  return rest + static_cast<char>('0' + sum % 10);
}

std::string Barcode_EncodeEan8(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string text = Barcode_PadLeftZeros(s.text, 8);
  return "505" + DigitsFrom(text, 0, 4, t.eanSetA) + "05050" + DigitsFrom(text, 4, 8, t.eanSetC) +
         "505";
}

std::string Barcode_EncodeEan13(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string text = Barcode_PadLeftZeros(s.text, 13);
  const std::string& parity = t.ean13Parity[Barcode_DigitAt(text, 0)];
  return "505" + DigitsByParity(text, 1, parity, 'A', "") + "05050" +
         DigitsFrom(text, 7, 13, t.eanSetC) + "505";
}

std::string Barcode_EncodeUpcA(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string text = Barcode_PadLeftZeros(s.text, 12);
  return "505" + DigitsFrom(text, 0, 6, t.eanSetA) + "05050" + DigitsFrom(text, 6, 12, t.eanSetC) +
         "505";
}

std::string Barcode_EncodeUpcE(EncodeState& s) { return EncodeUpcE(s.text, false); }

std::string Barcode_EncodeUpcE1(EncodeState& s) { return EncodeUpcE(s.text, true); }

std::string Barcode_EncodeAddOn2(EncodeState& s) {
  static const char* const kParity[4] = {"oo", "oE", "Eo", "EE"};
  const std::string text = Barcode_PadLeftZeros(s.text, 2);
  const int value = Barcode_DigitAt(text, 0) * 10 + Barcode_DigitAt(text, 1);
  return "506" + DigitsByParity(text, 0, kParity[value % 4], 'o', "05");
}

std::string Barcode_EncodeAddOn5(EncodeState& s) {
  const std::string text = Barcode_PadLeftZeros(s.text, 5);
  const std::string checked = Barcode_AppendAddOn5Check(text.substr(0, 5) + "0");
  const std::string parity = Symbology_Tables().upceParity[Barcode_DigitAt(checked, 5)].substr(1);
  return "506" + DigitsByParity(text, 0, parity, 'o', "05");
}

}  // namespace kv
