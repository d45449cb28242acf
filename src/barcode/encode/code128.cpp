// Code 128 with fixed and automatic code sets.
#include "barcode/encode/code128.h"

#include "barcode/encode/encode_state.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

#include <vector>

namespace kv {

namespace {

enum Set { kSetA = 0, kSetB = 1, kSetC = 2 };

// Active set of a set code (15/30 A, 17/32 C, anything else B).
Set SetOf(int code) {
  if (code == 15 || code == 30) return kSetA;
  if (code == 17 || code == 32) return kSetC;
  return kSetB;
}

bool IsControl(int c) { return c >= 0 && c <= 31; }
// Characters only set B holds: 96..127. DEL is set-B value 95, so it needs
// neither set A nor a Shift and every walk ends.
bool IsSetBOnly(int c) { return c >= 96 && c <= 127; }
bool IsWideLower(int c) { return c >= 97 && c <= 127; }

std::size_t DigitRun(const std::string& text, std::size_t from) {
  std::size_t n = 0;
  while (from + n < text.size() && Barcode_IsDigitCode(Barcode_CharCode(text, from + n))) ++n;
  return n;
}

// Value of one character in set A or B; a character the set lacks is the blank.
int CharValue(int c, Set set) {
  const SymbologyTables& t = Symbology_Tables();
  const int v = (set == kSetA ? t.code128ByA : t.code128ByB)[static_cast<unsigned char>(c)];
  return v < 0 ? 0 : v;
}

// Value of a set-C pair; anything but two digits is "00".
int PairValue(int hi, int lo) {
  if (!Barcode_IsDigitCode(hi) || !Barcode_IsDigitCode(lo)) return 0;
  return (hi - '0') * 10 + (lo - '0');
}

const std::string& SymbolWidths(int value) {
  if (value >= kCode128StartA) return Code128_StartWidths(value);
  return Symbology_Tables().code128[value].widths;
}

// For every position from 0 to the end: whether the rest of the text from
// there is to be walked in set A. With automatic set A, when no lower-case
// letter follows; otherwise when a control character followed by a
// character of set B alone follows. One pass from the end, so the walk stays
// linear however often it leaves set C.
std::vector<bool> NeedsSetAFrom(const std::string& text, bool autoA) {
  const std::size_t n = text.size();
  std::vector<bool> needs(n + 1, autoA);
  for (std::size_t i = n; i-- > 0;) {
    const int c = Barcode_CharCode(text, i);
    if (autoA)
      needs[i] = needs[i + 1] && !IsWideLower(c);
    else
      needs[i] = needs[i + 1] || (i + 1 < n && IsControl(c) && IsSetBOnly(Barcode_CharCode(text, i + 1)));
  }
  return needs;
}

}  // namespace

bool Code128_StartsWithDigitPair(const std::string& text) {
  return Barcode_IsDigitCode(Barcode_CharCode(text, 0)) &&
         Barcode_IsDigitCode(Barcode_CharCode(text, 1));
}

bool Code128_NeedsSetA(const std::string& text, bool autoA) { return NeedsSetAFrom(text, autoA)[0]; }

void Code128_EmitValue(EncodeState& s, int value) {
  s.code128Values.push_back(value);
  s.pattern += SymbolWidths(value);
}

void Code128_SwitchTo(EncodeState& s, int setCode) {
  static const int kSwitch[3] = {kCode128CodeA, kCode128CodeB, kCode128CodeC};
  Code128_EmitValue(s, kSwitch[SetOf(setCode)]);
  s.code = setCode;
}

void Code128_EmitAutoStart(EncodeState& s, const std::string& text, int base) {
  Set set = kSetB;
  if (Code128_StartsWithDigitPair(text)) set = kSetC;
  else if (Code128_NeedsSetA(text, s.autoA)) set = kSetA;
  s.code = base + set;
  Code128_EmitValue(s, kCode128StartA + set);
}

void Code128_WalkAuto(EncodeState& s, const std::string& text, int base) {
  Set set = SetOf(s.code);
  auto switchTo = [&](Set next) {
    Code128_SwitchTo(s, base + next);
    set = next;
  };
  const std::size_t n = text.size();
  const std::vector<bool> needsSetA = NeedsSetAFrom(text, s.autoA);
  std::size_t i = 0;
  while (i < n) {
    if (set == kSetC) {
      const std::size_t digits = DigitRun(text, i);
      const std::size_t paired = digits - digits % 2;
      for (std::size_t k = 0; k < paired; k += 2)
        Code128_EmitValue(s, 
            PairValue(Barcode_CharCode(text, i + k), Barcode_CharCode(text, i + k + 1)));
      i += paired;
      if (i >= n) break;
      if (digits % 2 == 0 && IsControl(Barcode_CharCode(text, i))) switchTo(kSetA);
      else switchTo(needsSetA[i] ? kSetA : kSetB);
      continue;
    }
    const int c = Barcode_CharCode(text, i);
    if (Barcode_IsDigitCode(c)) {
      const std::size_t digits = DigitRun(text, i);
      if (digits >= 4) {
        if (digits % 2 != 0) {
          Code128_EmitValue(s, CharValue(c, set));
          ++i;
        }
        switchTo(kSetC);
        continue;
      }
    }
    const int next = Barcode_CharCode(text, i + 1);  // 0, a control, past the end
    if (set == kSetA && IsSetBOnly(c)) {
      if (IsControl(next)) {
        Code128_EmitValue(s, kCode128Shift);
        Code128_EmitValue(s, CharValue(c, kSetB));
        ++i;
      } else {
        switchTo(kSetB);
      }
      continue;
    }
    if (set == kSetB && IsControl(c)) {
      if (i + 1 < n && IsSetBOnly(next)) {
        Code128_EmitValue(s, kCode128Shift);
        Code128_EmitValue(s, CharValue(c, kSetA));
        ++i;
      } else {
        switchTo(kSetA);
      }
      continue;
    }
    Code128_EmitValue(s, CharValue(c, set));
    ++i;
  }
  s.code = base + set;
}

std::string Code128_Finish(EncodeState& s) {
  long sum = s.code128Values.empty() ? 0 : s.code128Values.front();
  for (std::size_t i = 1; i < s.code128Values.size(); ++i)
    sum += static_cast<long>(s.code128Values[i]) * static_cast<long>(i);
  const int check = static_cast<int>(sum % 103);
  s.code128Values.push_back(check);
  s.pattern += SymbolWidths(check);
  s.pattern += kCode128Stop;
  s.pattern = Barcode_WidthsToPattern(s.pattern);
  return s.pattern;
}

std::string Barcode_EncodeCode128(EncodeState& s) {
  const Set set = SetOf(s.code);
  const bool gs1 = s.code >= 30 && s.code <= 32;
  s.pattern.clear();
  s.code128Values.clear();
  Code128_EmitValue(s, kCode128StartA + set);
  if (gs1) {
    Code128_EmitValue(s, kCode128Fnc1);
    if (s.addCheck) s.text = Gs1_WithDataCheckDigit(s.text);
  }
  const std::string& text = s.text;
  if (set == kSetC) {
    const std::string even = text.size() % 2 != 0 ? "0" + text : text;
    for (std::size_t i = 0; i + 1 < even.size(); i += 2)
      Code128_EmitValue(s, PairValue(Barcode_CharCode(even, i), Barcode_CharCode(even, i + 1)));
  } else {
    for (std::size_t i = 0; i < text.size(); ++i)
      Code128_EmitValue(s, CharValue(Barcode_CharCode(text, i), set));
  }
  return Code128_Finish(s);
}

std::string Barcode_EncodeCode128Auto(EncodeState& s) {
  s.pattern.clear();
  s.code128Values.clear();
  Code128_EmitAutoStart(s, s.text, kCode128Base);
  Code128_WalkAuto(s, s.text, kCode128Base);
  return Code128_Finish(s);
}

// GS1-128: Code 128 with the set codes 30..32, FNC1 after the start and
// between variable-length groups.
void Gs1_128_EncodeAutoRun(EncodeState& s, const std::string& text) { Code128_WalkAuto(s, text, kGs1_128Base); }

std::string Barcode_EncodeGs1_128Auto(EncodeState& s) {
  s.pattern.clear();
  s.code128Values.clear();
  Code128_EmitAutoStart(s, s.text, kGs1_128Base);  // chosen before the check digit is added
  Code128_EmitValue(s, kCode128Fnc1);
  if (s.addCheck) s.text = Gs1_WithDataCheckDigit(s.text);
  Gs1_128_EncodeAutoRun(s, s.text);
  return Code128_Finish(s);
}

std::string Barcode_EncodeGs1_128Multi(EncodeState& s) {
  s.pattern.clear();
  s.code128Values.clear();
  std::string rest = s.text;
  const std::string data = Gs1_FormatText(rest, true, s.gs1);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t gs = data.find(kGs1GroupSeparator, start);
    segments.push_back(data.substr(start, gs == std::string::npos ? std::string::npos : gs - start));
    if (gs == std::string::npos) break;
    start = gs + 1;
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    std::string& segment = segments[k];
    if (k == 0) {
      Code128_EmitAutoStart(s, segment, kGs1_128Base);
      Code128_EmitValue(s, kCode128Fnc1);
      if (s.addCheck) segment = Barcode_AppendGs1CheckDigit(segment);
    } else {
      const int active = s.code;
      if (Code128_StartsWithDigitPair(segment)) {
        if (active != kGs1_128Base + 2) Code128_SwitchTo(s, kGs1_128Base + 2);
      } else if (Code128_NeedsSetA(segment, s.autoA)) {
        if (active != kGs1_128Base) Code128_SwitchTo(s, kGs1_128Base);
      } else if (active != kGs1_128Base + 1) {
        Code128_SwitchTo(s, kGs1_128Base + 1);
      }
      Code128_EmitValue(s, kCode128Fnc1);
    }
    Gs1_128_EncodeAutoRun(s, segment);
  }
  return Code128_Finish(s);
}

}  // namespace kv
