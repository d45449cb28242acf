// Serial counting on a 25-digit decimal serial and on the longest serial, and
// the fixed-decimals format.
#include <benchmark/benchmark.h>

#include "variable/data_format.h"
#include "variable/serial.h"

namespace {

void BM_SerialAdd25Digits(benchmark::State& state) {
  const kv::Text serial = "0999999999999999999999999";
  for (auto _ : state) benchmark::DoNotOptimize(kv::Serial_Add(serial, kv::kRadix10, 1));
}
BENCHMARK(BM_SerialAdd25Digits);

void BM_SerialAdd25DigitsPrefixed(benchmark::State& state) {
  const kv::Text serial = "SN1234567890123456789012345";
  for (auto _ : state) benchmark::DoNotOptimize(kv::Serial_Add(serial, kv::kRadix10, 7));
}
BENCHMARK(BM_SerialAdd25DigitsPrefixed);

// The longest serial counted, in radix 36 and 10: linear in the length.
void BM_SerialAddLongest(benchmark::State& state) {
  const kv::Text serial(kv::kSerialMaxLength, 'Z');
  const kv::Text decimal(kv::kSerialMaxLength, '9');
  const bool radix36 = state.range(0) == 36;
  for (auto _ : state)
    benchmark::DoNotOptimize(kv::Serial_Add(radix36 ? serial : decimal, radix36 ? kv::kRadix36 : kv::kRadix10, 1));
}
BENCHMARK(BM_SerialAddLongest)->Arg(36)->Arg(10);

void BM_DataFormatFixedDecimals(benchmark::State& state) {
  kv::DataFormat format;
  format.code = 1;
  format.decimals = 2;
  format.thousands = true;
  format.rounding = state.range(0) != 0;
  const kv::Text value = "1234567.8915";
  for (auto _ : state) benchmark::DoNotOptimize(kv::DataFormat_ApplyFormat(value, format, false));
}
BENCHMARK(BM_DataFormatFixedDecimals)->Arg(1)->Arg(0);

}  // namespace
