// The linear encoding entry: dispatch by symbology code.
#include "barcode/encode/linear_encode.h"

#include <utility>

#include "barcode/encode/encode_state.h"

namespace kv {

std::string Barcode_WidthsToPattern(const std::string& widths) {
  std::string out;
  out.reserve(widths.size());
  bool bar = true;
  for (char w : widths) {
    if (w < '1' || w > '4') continue;  // not a width
    out.push_back(static_cast<char>((bar ? '5' : '0') + (w - '1')));
    bar = !bar;
  }
  return out;
}

namespace {

using Encoder = std::string (*)(EncodeState&);

// The encoder of code, or nullptr; codes 35 and 44 also set the code the
// Code 128 encoder reads.
Encoder EncoderFor(int code, EncodeState& s) {
  switch (code) {
    case 10: case 36: case 39: return Barcode_EncodeInterleaved2of5;
    case 11: return Barcode_EncodeIndustrial2of5;
    case 12: return Barcode_EncodeMatrix2of5;
    case 13: case 48: return Barcode_EncodeCode39;
    case 14: return Barcode_EncodeCode39Extended;
    case 15: case 16: case 17: case 30: case 31: case 32: return Barcode_EncodeCode128;
    case 35: s.code = 32; return Barcode_EncodeCode128;
    case 44: s.code = 17; return Barcode_EncodeCode128;
    case 33: case 45: return Barcode_EncodeCode128Auto;
    case 34: case 37: case 38: case 40: return Barcode_EncodeGs1_128Auto;
    case 43: return Barcode_EncodeGs1_128Multi;
    case 18: return Barcode_EncodeCode93;
    case 19: return Barcode_EncodeCode93Extended;
    case 20: return Barcode_EncodeMsi;
    case 21: return Barcode_EncodePostnet;
    case 22: return Barcode_EncodeCodabar;
    case 23: return Barcode_EncodeEan8;
    case 24: return Barcode_EncodeEan13;
    case 25: return Barcode_EncodeUpcA;
    case 26: return Barcode_EncodeUpcE;
    case 27: return Barcode_EncodeUpcE1;
    case 28: return Barcode_EncodeAddOn2;
    case 29: return Barcode_EncodeAddOn5;
    case 46: return Barcode_EncodeCode11;
    case 47: return Barcode_EncodeTelepen;
    default: return nullptr;
  }
}

}  // namespace

bool Barcode_Encode(const std::string& text, int code, bool addCheck, std::string& pattern,
                    bool autoA, const Gs1Text& gs1, EncodeState* work) {
  if (text.size() > kMaxLinearBarcodeBytes) return false;
  EncodeState s;
  s.text = text;
  s.addCheck = addCheck;
  s.code = code;
  s.autoA = autoA;
  s.gs1 = gs1;
  const Encoder encoder = EncoderFor(code, s);
  std::string result;
  if (encoder != nullptr) result = encoder(s);
  if (work != nullptr) *work = std::move(s);
  if (result.empty()) return false;
  pattern = result;
  return true;
}

}  // namespace kv
