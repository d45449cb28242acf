// Helpers shared by the encoder tests.
#pragma once

#include <string>
#include <vector>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"

namespace kv::test {

// Pattern of text in code, or "<fail>" when the entry reports failure.
inline std::string Encode(const std::string& text, int code, bool addCheck = false,
                          bool autoA = false, const Gs1Text& gs1 = {}) {
  std::string pattern;
  return Barcode_Encode(text, code, addCheck, pattern, autoA, gs1) ? pattern : "<fail>";
}

// The working state one encoding leaves.
inline EncodeState EncodeWork(const std::string& text, int code, bool addCheck = false,
                              bool autoA = false, const Gs1Text& gs1 = {}) {
  std::string pattern;
  EncodeState work;
  Barcode_Encode(text, code, addCheck, pattern, autoA, gs1, &work);
  return work;
}

// Code 128 symbol values of the encoding, start first and check last.
inline std::vector<int> Code128Values(const std::string& text, int code, bool addCheck = false,
                                      bool autoA = false, const Gs1Text& gs1 = {}) {
  return EncodeWork(text, code, addCheck, autoA, gs1).code128Values;
}

}  // namespace kv::test
