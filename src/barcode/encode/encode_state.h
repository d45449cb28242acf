// Shared state of the linear encoders and the byte reader they all use.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "barcode/encode/gs1.h"

namespace kv {

// The working state of one linear encoding: Barcode_Encode makes it and
// passes it to the encoder it calls.
struct EncodeState {
  std::string text;                // copy of the text being encoded; encoders may rewrite it
  bool addCheck = false;           // the barcode's add-check-character option
  int code = 0;                    // symbology code; Code 128 encoders keep the active set here
  bool autoA = false;              // automatic Code 128: prefer set A
  std::string pattern;             // pattern under construction
  std::vector<int> code128Values;  // Code 128 symbol values emitted, start first
  Gs1Text gs1;                      // the GS1 rules of the text being encoded
  int telepenSum = 0;
  int telepenSplit = 0;
  std::string telepenStart;
  std::string telepenStop;
};

// Character code of the byte at index (0-based) read as a signed 8-bit number,
// so bytes 0x80..0xFF are negative and fall outside every character class;
// 0 at or past the end.
inline int Barcode_CharCode(const std::string& text, std::size_t index) {
  return index < text.size() ? static_cast<int>(static_cast<signed char>(text[index])) : 0;
}

// Digit value of the byte at index; a non-digit or a position past the end is 0.
inline int Barcode_DigitAt(const std::string& text, std::size_t index) {
  const int c = Barcode_CharCode(text, index);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

inline bool Barcode_IsDigitCode(int c) { return c >= '0' && c <= '9'; }

}  // namespace kv
