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
#include "../support/print_label.h"

namespace {

using namespace kv;

void BuildLabel() {
  bench::BuildPrintLabel();
  state().printSettings.copies.copiesPerRecord = 1;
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
