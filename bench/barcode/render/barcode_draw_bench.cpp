// Laying out and drawing 1000 Code 128 objects and 1000 QR Code objects on
// a 300-dpi page canvas (A4, 2480 x 3508 pixels), the redraw's and the
// printer's inner loop.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <vector>

#include "barcode/encode/two_d.h"
#include "barcode/render/barcode_drawers.h"
#include "barcode/render/barcode_engine.h"
#include "model/global_state.h"
#include "platform/gdi/canvas.h"
#include "render/canvas_target.h"

namespace {

constexpr double kZoom = 300.0 / 2540.0;  // hundredths of a millimetre to 300-dpi pixels

void BM_DrawCode128(benchmark::State& state) {
  kv::gdi::Canvas canvas(2480, 3508);
  kv::CanvasBarcodeTarget target(canvas);
  kv::BarcodeEngine e(kZoom);
  kv::BarcodeSettings s;
  s.symbology = 33;
  s.backgroundColour = kv::kNoColour;
  s.showText = true;
  s.font.face = "Arial";
  s.characterSpacing = 0.2f;
  s.options.ratio = 2;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const float x = float((i % 10) * 2000), y = float((i / 10) * 290);
      float right = 0, bottom = 0, narrow = 10;
      s.data = "KV" + std::to_string(100000 + i);
      s.options.narrowModule = 10;
      e.ComputeSize(s, x, y, right, bottom, narrow, false, kv::PrintResolution{});
      s.options.narrowModule = narrow;
      e.Draw(target, s, s.data, float(x * kZoom), float(y * kZoom), float(right * kZoom), float((y + 250) * kZoom));
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_DrawCode128)->Unit(benchmark::kMillisecond);

void BM_DrawQrCode(benchmark::State& state) {
  kv::gdi::Canvas canvas(2480, 3508);
  canvas.SetFillColour(0);
  // The rows stay in the objects between redraws; the drawing never encodes.
  std::vector<std::vector<std::string>> rows(1000);
  for (int i = 0; i < 1000; ++i) kv::Barcode2D_EncodeQrCode("https://example.com/" + std::to_string(i), 1, 0, 0, -1, rows[i]);
  kv::Barcode2DSettings qr;
  qr.symbology = kv::kSymbologyQrCode;
  qr.moduleWidth = 10;
  qr.moduleColour = 0;
  qr.backgroundColour = kv::kNoColour;
  kv::CanvasTarget target(canvas);
  const kv::DrawFrame frame{target, kZoom, nullptr, 0, nullptr};
  const float module = kv::Barcode2D_ModuleSize(qr.moduleWidth, kZoom);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const float x = float((i % 30) * 700 * kZoom), y = float((i / 30) * 700 * kZoom);
      kv::Barcode2D_Draw(frame, qr, rows[i], {x, y, x + 600, y + 600}, module);
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_DrawQrCode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  kv::GlobalState_InitialiseAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::GlobalState_ReleaseAll();
  return 0;
}
