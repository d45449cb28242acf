// Encoding speed of the two-dimensional symbologies for typical label data.
#include <benchmark/benchmark.h>

#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/two_d.h"

namespace {

const std::string kUrl = "https://example.com/item?id=47";  // 30 bytes
const std::string kText =
    "Lot 2026-12-15, line 3: 48 cartons of 24 x 0.5 l, best before 2027-06-30. Keep cool, dry & dark!! OK";  // 100 bytes

void BM_QrCodeUrlLevelM(benchmark::State& state) {
  std::vector<std::string> rows;
  for (auto _ : state) benchmark::DoNotOptimize(kv::Barcode2D_EncodeQrCode(kUrl, 1, 0, 1, -1, rows));
}
BENCHMARK(BM_QrCodeUrlLevelM);

void BM_DataMatrixText100(benchmark::State& state) {
  std::vector<std::string> rows;
  for (auto _ : state) benchmark::DoNotOptimize(kv::Barcode2D_EncodeDataMatrix(kText, -1, 0, rows));
}
BENCHMARK(BM_DataMatrixText100);

// Codewords only: compaction, shape and error correction.
void BM_Pdf417CodewordsText100(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kv::Pdf417_Build(kText, -1, -1, -1));
}
BENCHMARK(BM_Pdf417CodewordsText100);

// The whole symbol: codewords, layout and module rows.
void BM_Pdf417Text100(benchmark::State& state) {
  std::vector<std::string> rows;
  for (auto _ : state) benchmark::DoNotOptimize(kv::Barcode2D_EncodePdf417(kText, -1, -1, -1, 0, rows));
}
BENCHMARK(BM_Pdf417Text100);

}  // namespace
