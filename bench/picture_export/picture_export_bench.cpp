// PictureExport_Run of a 60 x 40 mm label with a text, a Code 128 (a serial
// counted per label) and a QR Code, at 300 dpi in 24 bits, into a folder
// (KV_BENCH_DIR, else the temporary folder; emptied after each count).
// Reports labels per second of wall time and the peak resident memory of the
// run (the peak is reset before each run), so that flat memory shows as the
// same figure at every count, and splits the run's wall time into processor
// time in the program (user_s) and in the kernel (sys_s), time runnable but
// waiting for the processor (runq_s: other work on the core) and the rest,
// time asleep (idle_s: mostly waiting on the disk). KV_BENCH_LABELS=n runs one count only (for
// callgrind).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "../support/bench_document.h"
#include "model/global_state.h"
#include "picture_export/picture_export_run.h"
#include "../support/print_label.h"

namespace {

using namespace kv;

void BuildLabel() {
  bench::BuildPrintLabel();
  kv::bench::BenchDoc().printSettings.copies.copiesPerRecord = 1;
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

// The process's processor times and its time waiting on a run queue, in seconds.
struct Times {
  double user = 0, sys = 0, runq = 0;
};
Times TimesNow() {
  Times t;
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  t.user = double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) * 1e-6;
  t.sys = double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) * 1e-6;
  // One thread draws and writes: its scheduler line is run, wait, slices in ns.
  std::ifstream sched("/proc/thread-self/schedstat");
  double run = 0, wait = 0;
  if (sched >> run >> wait) t.runq = wait * 1e-9;
  return t;
}

std::string Folder() {
  const char* dir = std::getenv("KV_BENCH_DIR");
  return dir ? dir : std::filesystem::temp_directory_path().string();
}

void BM_ExportPictures(benchmark::State& bench) {
  const int labels = int(bench.range(0));
  kv::bench::BenchDoc().printSettings.quantity = labels;
  const std::string folder = Folder() + "/korvant-picture-bench-" + std::to_string(::getpid());
  long peak = 0;
  Times spent;
  double wall = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ResetPeak();
    const Times before = TimesNow();
    const auto start = std::chrono::steady_clock::now();
    bench.ResumeTiming();
    PictureExportJob job;
    job.folder = folder;
    job.startName = "label";
    job.bits = 24;
    const PictureExportResult r = PictureExport_Run(kv::bench::BenchDoc(), job);
    if (r.end != PictureExportEnd::kCompleted || r.written != labels) bench.SkipWithError("the export did not complete");
    bench.PauseTiming();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Times after = TimesNow();
    spent.user += after.user - before.user;
    spent.sys += after.sys - before.sys;
    spent.runq += after.runq - before.runq;
    peak = PeakKib();
    std::filesystem::remove_all(folder);
    bench.ResumeTiming();
  }
  bench.SetItemsProcessed(bench.iterations() * labels);
  bench.counters["labels_per_s"] =
      benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
  bench.counters["peak_MiB"] = double(peak) / 1024.0;
  const double n = double(bench.iterations());
  bench.counters["user_s"] = spent.user / n;
  bench.counters["sys_s"] = spent.sys / n;
  bench.counters["runq_s"] = spent.runq / n;
  bench.counters["idle_s"] = (wall - spent.user - spent.sys - spent.runq) / n;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  BuildLabel();
  if (const char* one = std::getenv("KV_BENCH_LABELS")) {
    benchmark::RegisterBenchmark("BM_ExportPictures", BM_ExportPictures)
        ->Arg(std::atoi(one))
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  } else {
    benchmark::RegisterBenchmark("BM_ExportPictures", BM_ExportPictures)
        ->Arg(250)
        ->Arg(1000)
        ->Arg(4000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalState_ReleaseAll();
  return 0;
}
