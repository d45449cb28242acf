// Shared state of the linear encoders (the byte reader they all use in char_codes.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "barcode/encode/char_codes.h"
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

}  // namespace kv
