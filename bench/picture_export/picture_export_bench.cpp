// PictureExport_Run of a 60 x 40 mm label with a text, a Code 128 (a serial
// counted per label) and a QR Code, at 300 dpi in 24 bits, into a folder
// (KV_BENCH_DIR, else the temporary folder; emptied after each count).
// Reports labels per second and the peak resident memory of the run (the
// peak is reset before each run), so that flat memory shows as the same
// figure at every count. KV_BENCH_LABELS=n runs one count only (for
// callgrind).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "model/global_state.h"
#include "picture_export/picture_export_run.h"
#include "platform/text.h"

namespace {

using namespace kv;

LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  state().labelObjects.Append(o);
  return *Objects_At(state().labelObjects.Count());
}

void BuildLabel() {
  GlobalState& s = state();
  s.labelObjects.Clear();
  s.labelPage = LabelPage{};
  s.labelPage.width = 60;
  s.labelPage.height = 40;
  s.labelPage.backgroundColour = 0xFFFFFF;
  s.labelPage.hatchStyle = 1;
  s.printSettings.copies.copiesPerRecord = 1;
  LabelObject& text = Add(kKindText, 300, 300, 3000, 800);
  text.body.text.content = Text_Utf8ToGbk("批号 Lot 2026-12");
  text.body.text.charHeight = 400;
  text.body.text.backColour = kNoColour;
  LabelObject& code = Add(kKindBarcode, 300, 1000, 3500, 2500);
  code.body.barcode.symbology = 33;
  code.body.barcode.dataKind = kBarcodeSerial;
  code.body.barcode.data = "KV000001";
  code.body.barcode.serial.step = 1;
  code.body.barcode.showText = true;
  code.body.barcode.font.face = "Arial";
  code.body.barcode.options.narrowModule = 10;
  code.body.barcode.options.ratio = 2.5f;
  code.body.barcode.backgroundColour = kNoColour;
  LabelObject& qr = Add(kKindBarcode2D, 4000, 1000, 5800, 2800);
  qr.body.barcode2D.symbology = kSymbologyQrCode;
  qr.body.barcode2D.data = "https://korvant.example/lot/2026-12";
  qr.body.barcode2D.moduleWidth = 15;
  qr.body.barcode2D.qrCode.mask = -1;
  qr.body.barcode2D.backgroundColour = kNoColour;
}

// Peak resident memory in KiB, and its reset.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string Folder() {
  const char* dir = std::getenv("KV_BENCH_DIR");
  return dir ? dir : std::filesystem::temp_directory_path().string();
}

void BM_ExportPictures(benchmark::State& bench) {
  const int labels = int(bench.range(0));
  state().printSettings.quantity = labels;
  const std::string folder = Folder() + "/korvant-picture-bench-" + std::to_string(::getpid());
  long peak = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ResetPeak();
    bench.ResumeTiming();
    PictureExportJob job;
    job.folder = folder;
    job.startName = "label";
    job.bits = 24;
    const PictureExportResult r = PictureExport_Run(job);
    if (r.end != PictureExportEnd::kCompleted || r.written != labels) bench.SkipWithError("the export did not complete");
    bench.PauseTiming();
    peak = PeakKib();
    std::filesystem::remove_all(folder);
    bench.ResumeTiming();
  }
  bench.SetItemsProcessed(bench.iterations() * labels);
  bench.counters["labels_per_s"] =
      benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
  bench.counters["peak_MiB"] = double(peak) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  GlobalState_InitialiseAll();
  BuildLabel();
  if (const char* one = std::getenv("KV_BENCH_LABELS")) {
    benchmark::RegisterBenchmark("BM_ExportPictures", BM_ExportPictures)
        ->Arg(std::atoi(one))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  } else {
    benchmark::RegisterBenchmark("BM_ExportPictures", BM_ExportPictures)
        ->Arg(250)
        ->Arg(1000)
        ->Arg(4000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalState_ReleaseAll();
  return 0;
}
