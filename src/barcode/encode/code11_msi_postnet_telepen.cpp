// Code 11, MSI, PostNet and Telepen.
#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {

namespace {

int Code11Value(int c) { return c == '-' ? 10 : (Barcode_IsDigitCode(c) ? c - '0' : 0); }

// Code 11 check character over text, weights 1..maxWeight from the right.
char Code11Check(const std::string& text, int maxWeight) {
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int weight = static_cast<int>(i % static_cast<std::size_t>(maxWeight)) + 1;
    sum += weight * Code11Value(Barcode_CharCode(text, text.size() - 1 - i));
  }
  const int check = sum % 11;
  return check == 10 ? '-' : static_cast<char>('0' + check);
}

enum TelepenPair { kFullAscii = 0, kNumericFirst = 1, kNumericLast = 2 };

void SetTelepenPair(EncodeState& s, TelepenPair pair) {
  const SymbologyTables& t = Symbology_Tables();
  s.telepenStart = t.telepenStarts[pair];
  s.telepenStop = t.telepenStops[pair];
}

void TelepenAppendCode(EncodeState& s, int code, std::string& modules) {
  modules += Symbology_Tables().telepen[code].modules;
  s.telepenSum += code;
}

void Telepen_EncodeDigitPairs(EncodeState& s, const std::string& digits, std::string& modules) {
  if (digits.size() % 2 != 0) return;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    TelepenAppendCode(s, Barcode_DigitAt(digits, i) * 10 + Barcode_DigitAt(digits, i + 1) + 27,
                      modules);
}

void Telepen_AppendModeSwitch(EncodeState& s, std::string& modules) { TelepenAppendCode(s, 16, modules); }

void Telepen_EncodeAscii(EncodeState& s, const std::string& text, std::string& modules) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = Barcode_CharCode(text, i);
    if (c >= 1) TelepenAppendCode(s, c, modules);  // NUL and bytes of 128 and above are dropped
  }
}

}  // namespace

std::string Barcode_EncodeCode11(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string given = s.text;
  std::string text = given + Code11Check(given, 10);
  if (!given.empty()) text += Code11Check(text, 9);
  std::string widths = t.code11[11] + "1";
  for (std::size_t i = 0; i < text.size(); ++i)
    widths += t.code11[Code11Value(Barcode_CharCode(text, i))] + "1";
  widths += t.code11[11];
  return Barcode_WidthsToPattern(widths);
}

int Msi_SumOfDigits(const std::string& digits) {
  int sum = 0;
  for (std::size_t i = 0; i < digits.size() && i < 2; ++i) sum += Barcode_DigitAt(digits, i);
  return sum;
}

std::string Barcode_EncodeMsi(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string& text = s.text;
  std::string out = "60";
  for (std::size_t i = 0; i < text.size(); ++i) out += t.msi[Barcode_DigitAt(text, i)];
  int sum = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int d = Barcode_DigitAt(text, text.size() - 1 - k);
    sum += k % 2 == 0 ? Msi_SumOfDigits(std::to_string(2 * d)) : d;
  }
  out += t.msi[(10 - sum % 10) % 10];
  out += "515";
  return out;
}

std::string Barcode_EncodePostnet(EncodeState& s) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string& text = s.text;
  std::string out = "51";
  for (std::size_t i = 0; i < text.size(); ++i) out += t.postnet[Barcode_DigitAt(text, i)];
  out += "5";
  return out;
}

void Telepen_ChooseMode(EncodeState& s) {
  const std::string& text = s.text;
  const std::size_t n = text.size();
  SetTelepenPair(s, kFullAscii);
  s.telepenSplit = static_cast<int>(n);
  std::size_t i = 0;
  while (i < n && Barcode_IsDigitCode(Barcode_CharCode(text, i))) ++i;
  if (i == n) {
    SetTelepenPair(s, kNumericFirst);
    s.telepenSplit = static_cast<int>(n % 2 == 0 ? n : n - 1);
    return;
  }
  std::size_t j = 0;
  while (j < n && Barcode_IsDigitCode(Barcode_CharCode(text, n - 1 - j))) ++j;
  if (i > 3 || j > 3) {
    if (j >= i) {
      SetTelepenPair(s, kNumericLast);
      s.telepenSplit = static_cast<int>(j % 2 == 0 ? n - j : n - j + 1);
    } else {
      SetTelepenPair(s, kNumericFirst);
      s.telepenSplit = static_cast<int>(i % 2 == 0 ? i : i - 1);
    }
  }
}

std::string Telepen_CheckChar(int sum) { return std::string(1, static_cast<char>(127 - sum % 127)); }

std::string Telepen_BitsToWidths(const std::string& modules) {
  std::string widths;
  std::size_t i = 0;
  while (i < modules.size()) {
    std::size_t run = 1;
    while (i + run < modules.size() && modules[i + run] == modules[i]) ++run;
    widths += std::to_string(run);
    i += run;
  }
  return widths;
}

std::string Barcode_EncodeTelepen(EncodeState& s) {
  s.telepenSum = 0;
  Telepen_ChooseMode(s);
  const std::string& text = s.text;
  const std::size_t split = static_cast<std::size_t>(s.telepenSplit);
  std::string modules = s.telepenStart;
  const SymbologyTables& t = Symbology_Tables();
  if (s.telepenStart == t.telepenStarts[kNumericFirst]) {
    Telepen_EncodeDigitPairs(s, text.substr(0, split), modules);
    if (split < text.size()) {
      Telepen_AppendModeSwitch(s, modules);
      Telepen_EncodeAscii(s, text.substr(split), modules);
    }
  } else if (s.telepenStart == t.telepenStarts[kNumericLast]) {
    Telepen_EncodeAscii(s, text.substr(0, split), modules);
    Telepen_AppendModeSwitch(s, modules);
    Telepen_EncodeDigitPairs(s, text.substr(split), modules);
  } else {
    Telepen_EncodeAscii(s, text, modules);
  }
  modules += t.telepen[static_cast<unsigned char>(Telepen_CheckChar(s.telepenSum)[0])].modules;
  modules += s.telepenStop;
  return Barcode_WidthsToPattern(Telepen_BitsToWidths(modules));
}

}  // namespace kv
