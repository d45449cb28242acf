// Speed of Barcode_Encode for the common linear symbologies.
#include <benchmark/benchmark.h>

#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"

namespace {

void Encode(benchmark::State& state, const std::string& text, int code, bool addCheck, const kv::Gs1Text& gs1 = {}) {
  std::string pattern;
  for (auto _ : state) {
    kv::Barcode_Encode(text, code, addCheck, pattern, false, gs1);
    benchmark::DoNotOptimize(pattern);
  }
}

void BM_Ean13(benchmark::State& state) { Encode(state, "4006381333931", 24, false); }
void BM_Code128Auto(benchmark::State& state) { Encode(state, "AB12345678cd\x01" "efGH90", 33, false); }
void BM_Gs1_128Auto(benchmark::State& state) { Encode(state, "011234567890123", 34, true); }
void BM_Gs1_128Multi(benchmark::State& state) {
  Encode(state, "0112345678901231" "10ABC123" "17250101", 43, true, {"2-14,2-6,2-6"});
}

BENCHMARK(BM_Ean13);
BENCHMARK(BM_Code128Auto);
BENCHMARK(BM_Gs1_128Auto);
BENCHMARK(BM_Gs1_128Multi);

}  // namespace
