// Filling a 1000 x 700 24-bit drawing surface and writing it as BMP bytes
// (and as a file), the label picture export's inner loop.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "render/drawing_surface.h"

namespace {

void BM_FillAndWriteBmp(benchmark::State& state) {
  kv::DrawingSurface surface;
  surface.Create(1000, 700, 0xFFFFFF);
  for (auto _ : state) {
    surface.FillColour(0x336699);
    surface.FillRect(0, 0, 1000, 700);
    surface.FillGradient(100, 100, 600, 400, 3, {0x0000FF, 0x00FF00, 0xFF0000});
    kv::SurfacePixels picture = surface.GetPicture();
    benchmark::DoNotOptimize(picture.bytes.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 2100054);
}
BENCHMARK(BM_FillAndWriteBmp)->Unit(benchmark::kMillisecond);

void BM_FillAndWriteBmpFile(benchmark::State& state) {
  kv::DrawingSurface surface;
  surface.Create(1000, 700, 0xFFFFFF);
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kv_bench.bmp";
  for (auto _ : state) {
    surface.FillColour(0x336699);
    surface.FillRect(0, 0, 1000, 700);
    kv::File_WriteAtomically(path, surface.GetPicture().bytes);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_FillAndWriteBmpFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
