// Our encoders side by side with libzint's for the same data, in one
// process: each pair is BM_<symbology>/ours and BM_<symbology>/libzint; the
// ratio of their times is the figure to watch (ours / libzint <= 1).
// libzint lays out a symbol into its own module matrix; ours ends in the
// module rows or bar pattern the program draws.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <string>
#include <vector>

#include "barcode/encode/linear_encode.h"
#include "barcode/encode/two_d.h"

namespace {

const std::string kUrl = "https://example.com/item?id=47";  // 30 bytes
const std::string kText100 =
    "Lot 2026-12-15, line 3: 48 cartons of 24 x 0.5 l, best before 2027-06-30. Keep cool, dry & dark!! OK";
const std::string kText37 = "Lot 2026-12-15 line 3, 48 cartons OK";  // 37 bytes with the line end
const std::string kMicro = kText37 + "\n";

void Linear(benchmark::State& state, const std::string& text, int code, bool addCheck) {
  std::string pattern;
  for (auto _ : state) {
    kv::Barcode_Encode(text, code, addCheck, pattern, false);
    benchmark::DoNotOptimize(pattern.data());
  }
}

// libzint from a fresh symbol each time, as one encoding call would need.
void Zint(benchmark::State& state, int symbology, const std::string& text, int option1 = -1, int option2 = 0,
          const char* primary = nullptr, int inputMode = DATA_MODE) {
  for (auto _ : state) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->input_mode = inputMode;
    z->option_1 = option1;
    z->option_2 = option2;
    if (primary != nullptr) std::strcpy(z->primary, primary);
    const int rc =
        ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (rc >= ZINT_ERROR) state.SkipWithError("libzint refused the data");
    benchmark::DoNotOptimize(z->encoded_data);
    ZBarcode_Delete(z);
  }
}

void BM_Ean13_ours(benchmark::State& s) { Linear(s, "4006381333931", 24, false); }
void BM_Ean13_libzint(benchmark::State& s) { Zint(s, BARCODE_EANX, "4006381333931"); }
void BM_Code128_ours(benchmark::State& s) { Linear(s, "AB12345678cd\x01" "efGH90", 33, false); }
void BM_Code128_libzint(benchmark::State& s) { Zint(s, BARCODE_CODE128, "AB12345678cd\x01" "efGH90"); }
void BM_Gs1_128_ours(benchmark::State& s) { Linear(s, "011234567890123", 34, true); }
void BM_Gs1_128_libzint(benchmark::State& s) { Zint(s, BARCODE_GS1_128, "[01]12345678901231", -1, 0, nullptr, GS1_MODE); }
void BM_Code39_ours(benchmark::State& s) { Linear(s, "CODE39 TEST 123", 13, false); }
void BM_Code39_libzint(benchmark::State& s) { Zint(s, BARCODE_CODE39, "CODE39 TEST 123"); }

void BM_QrUrlLevelM_ours(benchmark::State& s) {
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeQrCode(kUrl, 1, 0, 1, -1, rows));
}
void BM_QrUrlLevelM_libzint(benchmark::State& s) { Zint(s, BARCODE_QRCODE, kUrl, 2); }

void BM_DataMatrix100_ours(benchmark::State& s) {
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeDataMatrix(kText100, -1, 0, rows));
}
void BM_DataMatrix100_libzint(benchmark::State& s) { Zint(s, BARCODE_DATAMATRIX, kText100); }

void BM_Pdf417_100_ours(benchmark::State& s) {
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodePdf417(kText100, -1, -1, -1, 0, rows));
}
void BM_Pdf417_100_libzint(benchmark::State& s) { Zint(s, BARCODE_PDF417, kText100); }

void BM_MaxiCodeMode2_ours(benchmark::State& s) {
  const kv::MaxiCodeFields m{"152382802", "840", "001", "2", "", "Parcel 7 of 9, rack B-4", ""};
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeMaxiCode("", m, rows));
}
void BM_MaxiCodeMode2_libzint(benchmark::State& s) {
  Zint(s, BARCODE_MAXICODE, "Parcel 7 of 9, rack B-4", 2, 0, "152382802840001");
}

void BM_MicroPdf417_37_ours(benchmark::State& s) {
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeMicroPdf417(kMicro, 0, 0, rows));
}
void BM_MicroPdf417_37_libzint(benchmark::State& s) { Zint(s, BARCODE_MICROPDF417, kMicro); }

BENCHMARK(BM_Ean13_ours);
BENCHMARK(BM_Ean13_libzint);
BENCHMARK(BM_Code128_ours);
BENCHMARK(BM_Code128_libzint);
BENCHMARK(BM_Gs1_128_ours);
BENCHMARK(BM_Gs1_128_libzint);
BENCHMARK(BM_Code39_ours);
BENCHMARK(BM_Code39_libzint);
BENCHMARK(BM_QrUrlLevelM_ours);
BENCHMARK(BM_QrUrlLevelM_libzint);
BENCHMARK(BM_DataMatrix100_ours);
BENCHMARK(BM_DataMatrix100_libzint);
BENCHMARK(BM_Pdf417_100_ours);
BENCHMARK(BM_Pdf417_100_libzint);
BENCHMARK(BM_MaxiCodeMode2_ours);
BENCHMARK(BM_MaxiCodeMode2_libzint);
BENCHMARK(BM_MicroPdf417_37_ours);
BENCHMARK(BM_MicroPdf417_37_libzint);

// Work that grows with the input: both must stay linear.
void BM_Code128AutoRepeated(benchmark::State& s) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(s.range(0))) text += "1234a";
  Linear(s, text, 33, false);
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Code128AutoRepeated)->Arg(4000)->Arg(40000)->Arg(400000);

void BM_QrRefusesLongText(benchmark::State& s) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(s.range(0))) text += "ab1CD ";
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeQrCode(text, 0, 0, 1, -1, rows));
}
BENCHMARK(BM_QrRefusesLongText)->Arg(400000);

void BM_QrSegmentsMixedText(benchmark::State& s) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(s.range(0))) text += "12A" "b1" "\x88\x9F" "AB";
  std::vector<std::string> rows;
  for (auto _ : s) benchmark::DoNotOptimize(kv::Barcode2D_EncodeQrCode(text, 0, 0, 1, -1, rows));
}
BENCHMARK(BM_QrSegmentsMixedText)->Arg(500)->Arg(2000);

}  // namespace
