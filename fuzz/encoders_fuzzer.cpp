// Arbitrary text and options into every barcode encoder: the linear
// encoders by symbology code, the 2-D ones with their options as a label file
// may set them (any int32).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "barcode/encode/linear_encode.h"
#include "barcode/render/two_d_symbol.h"
#include "model/global_state.h"

// The provider takes integers and flags from the end of the input and strings from its front, so a
// mutation of the text bytes mostly leaves the chosen encoder and options alone. Encoder results
// are ignored; a run fails only by a crash, a sanitizer report or a limit of the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser runs on the first input only; later inputs share that global state.
  static const bool ready = [] {
    kv::GlobalState_InitialiseAll();
    return true;
  }();
  (void)ready;
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange(0, 5);
  if (which == 0) {
    const int code = in.ConsumeIntegralInRange(-1, 60);
    const bool check = in.ConsumeBool(), autoA = in.ConsumeBool();
    // Must come last, since it drains the provider: a number read after it would be its range's
    // minimum.
    const std::string text = in.ConsumeRemainingBytesAsString();
    std::string pattern;
    kv::Barcode_Encode(text, code, check, pattern, autoA);
    return 0;
  }
  kv::Barcode2DSettings s;
  const auto any = [&] { return in.ConsumeIntegral<std::int32_t>(); };
  // One flag picks a value in or just around the useful range, or any int32. With the input used
  // up the flag reads false and the result is -2147483648.
  const auto small = [&](int low, int high) { return in.ConsumeBool() ? in.ConsumeIntegralInRange(low, high) : any(); };
  switch (which) {
    case 1:
      s.symbology = kv::kSymbologyQrCode;
      s.qrCode.level = small(-1, 4);
      // QR versions run from 1 to 40, so -1, 0 and 41 probe both edges.
      s.qrCode.version = small(-1, 41);
      s.qrCode.autoEnlarge = in.ConsumeBool();
      s.qrCode.mask = small(-1, 8);
      break;
    case 2:
      s.symbology = kv::kSymbologyDataMatrix;
      s.dataMatrix.size = small(-3, 31);
      s.dataMatrix.encodation = small(-1, 6);
      break;
    case 3:
      s.symbology = kv::kSymbologyPdf417;
      s.pdf417.level = small(-1, 9);
      s.pdf417.rows = small(-1, 91);
      s.pdf417.columns = small(-1, 31);
      s.pdf417.truncated = in.ConsumeBool();
      break;
    case 4:
      s.symbology = kv::kSymbologyMicroPdf417;
      s.microPdf417.size.rows = small(-1, 45);
      s.microPdf417.size.columns = small(-1, 5);
      break;
    // Only 5 gets here, as 0 has already returned.
    default:
      s.symbology = kv::kSymbologyMaxiCode;
      // Each string may end before its maximum, at a backslash followed by another character,
      // which leaves more bytes for the fields and text after it.
      s.maxiCode.postalCode = in.ConsumeRandomLengthString(16);
      s.maxiCode.countryCode = in.ConsumeRandomLengthString(8);
      s.maxiCode.serviceClass = in.ConsumeRandomLengthString(8);
      s.maxiCode.mode = in.ConsumeRandomLengthString(4);
      s.maxiCode.primaryMessage = in.ConsumeRandomLengthString(64);
      s.maxiCode.secondaryMessage = in.ConsumeRandomLengthString(128);
      s.maxiCode.specialMessage = in.ConsumeRandomLengthString(64);
      break;
  }
  const kv::Text text = in.ConsumeRemainingBytesAsString();
  kv::List<kv::Text> rows;
  kv::Barcode2D_EncodeRows(s, text, rows);
  return 0;
}
