// PrintEngine::PrintLabel of a label with a text, a Code 128 and a QR Code
// object, 10,000 labels into one PDF (a page per label), standard driver at
// 300 dpi. Reports the time per label and for the whole run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdlib>

#include "../support/bench_document.h"
#include "model/global_state.h"
#include "output/label_engine.h"
#include "../support/print_label.h"

namespace {

using namespace kv;


void BM_PrintLabelsToPdf(benchmark::State& bench) {
  const int labels = int(bench.range(0));
  QTemporaryDir dir;
  for (auto _ : bench) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("labels.pdf"));
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QSizeF(60, 40), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    DeviceTarget target(printer, false);
    JobPassSettings pass;
    pass.printerDpi = target.Dpi();
    GlobalState& s = state();
    JobLabel job = JobLabel_Of(kv::bench::BenchDoc().labelObjects, kv::bench::BenchDoc().labelPage, kv::bench::BenchDoc().printSettings, kv::bench::BenchDoc().labelFilePath);
    JobLabel_SetPass(job, pass, kv::bench::BenchDoc(), s.printerResolution, s.appTitle);
    LabelContext label;
    label.job = &job;
    label.target = &target;
    for (int n = 1; n <= labels; ++n) {
      if (n > 1) printer.newPage();
      label.record = n;
      if (!PrintEngine::PrintLabel(label)) bench.SkipWithError("PrintLabel stopped");
    }
    target.End();
  }
  bench.SetItemsProcessed(bench.iterations() * labels);
  bench.counters["per_label"] =
      benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PrintLabelsToPdf)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  bench::BuildPrintLabel();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalState_ReleaseAll();
  return 0;
}
