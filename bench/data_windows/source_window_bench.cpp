// The text data source window on a CSV file of 100,000 lines: from the
// comma option's click (which reads the file) to the preview and count
// shown, and the whole window from opening to OK. Offscreen Qt.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/bench_document.h"
#include "data_windows/source_windows.h"
#include "model/global_state.h"
#include "platform/text.h"

namespace {

std::string g_csv;

void WriteCsv(int lines) {
  g_csv = (std::filesystem::temp_directory_path() / "kv_source_window_bench.csv").string();
  std::ofstream out(g_csv, std::ios::binary);
  for (int i = 1; i <= lines; ++i)
    out << "CODE-" << i << "," << kv::Text_Utf8ToGbk("名称") << i << "," << i * 3 << "\r\n";
}

void AddSource() {
  kv::LabelObject o;
  o.caption = "csv";
  o.body.kind = kv::kKindDataSource;
  kv::bench::BenchDoc().labelObjects.Append(o);
  kv::bench::BenchDoc().currentObjectIndex = kv::bench::BenchDoc().labelObjects.Count();
}

// One run of the window: type the path, click the comma option, OK.
void RunWindow(benchmark::State& st, bool timeReadOnly) {
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    d->findChild<QLineEdit*>(QStringLiteral("文件名编辑框"))->setText(QString::fromStdString(g_csv));
    if (timeReadOnly) st.ResumeTiming();
    d->findChild<QAbstractButton*>(QStringLiteral("逗号单选框3"))->click();
    if (timeReadOnly) st.PauseTiming();
    d->findChild<QAbstractButton*>(QStringLiteral("确认"))->click();
  });
  kv::DataSourceWindow_Open(kv::bench::BenchDoc(), kv::kSourceText);
}

void BM_TextWindowCommaRead(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    AddSource();
    RunWindow(st, true);
    st.ResumeTiming();
  }
  st.counters["records"] = kv::Objects_At(kv::bench::BenchDoc(), kv::bench::BenchDoc().currentObjectIndex)->body.dataSource().recordCount;
}
BENCHMARK(BM_TextWindowCommaRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TextWindowOpenReadOk(benchmark::State& st) {
  for (auto _ : st) {
    AddSource();
    RunWindow(st, false);
  }
}
BENCHMARK(BM_TextWindowOpenReadOk)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kv::GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  WriteCsv(100000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(g_csv.c_str());
  kv::GlobalState_ReleaseAll();
  return 0;
}
