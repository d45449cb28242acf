// Recording and restoring an undo snapshot of a 200-object label (texts,
// barcodes, paragraphs, embedded pictures, two-dimensional barcodes with
// their cached rows), in memory; then recording one, restoring one and
// rebuilding the layer list (what every label open does) at 100 (or 1,000)
// to 20,000 objects.
#include <benchmark/benchmark.h>

#include "../support/bench_document.h"
#include "model/global_state.h"
#include "model/layer_list.h"
#include "../support/bench_label.h"
#include "storage/stored_label.h"
#include "undo/undo_history.h"

namespace kv {
namespace {

void MakeLabel(int count = 200) {
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  kv::bench::BenchDoc().labelOpen = true;
  kv::bench::BenchDoc().undo.undoLimit = 11;
  for (int i = 0; i < count; ++i) {
    // Mixed objects, every fourth and fifth of five replaced by a picture and a 2-D barcode.
    LabelObject o = bench::MixedObject(i);
    switch (i % 5) {
      case 3:
        o.body.kind = kKindPicture;
        o.body.picture().source = kPictureEmbedded;
        o.body.picture().pictureBytes = std::string(20000, char(i % 7));  // seven distinct pictures
        break;
      case 4: {
        o.body.kind = kKindBarcode2D;
        o.body.barcode2D().symbology = kSymbologyQrCode;
        o.body.barcode2D().data = "https://example.org/" + std::to_string(i);
        List<Text> rows;
        for (int r = 0; r < 25; ++r) rows.Append("3,-1,1,-2,5,-1,1,-3,2,-1,1");
        o.body.barcode2D().moduleRows = rows;
        break;
      }
      default: break;
    }
    kv::bench::BenchDoc().labelObjects.Append(o);
  }
}

void BM_RecordSnapshot(benchmark::State& st) {
  MakeLabel();
  UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
  for (auto _ : st) UndoHistory::RecordSnapshot(kv::bench::BenchDoc());
  st.counters["snapshot_bytes"] = double(kv::bench::BenchDoc().undo.snapshots.At(1)->size());
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_RecordSnapshot)->Unit(benchmark::kMicrosecond);

// The snapshot every edit takes, at growing object counts: it should grow
// linearly. Each round starts from the first snapshot, as an edit after an open.
void BM_RecordSnapshotOf(benchmark::State& st) {
  MakeLabel(int(st.range(0)));
  UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
  for (auto _ : st) {
    UndoHistory::RecordSnapshot(kv::bench::BenchDoc());
    st.PauseTiming();
    kv::bench::BenchDoc().undo.snapshotPosition = 1;  // the next one replaces this one, as after an undo
    st.ResumeTiming();
  }
  st.counters["snapshot_bytes"] = double(kv::bench::BenchDoc().undo.snapshots.At(1)->size());
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_RecordSnapshotOf)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshot(benchmark::State& st) {
  MakeLabel();
  UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
  for (auto _ : st) UndoHistory::RestoreSnapshot(kv::bench::BenchDoc(), 1);
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshotOf(benchmark::State& st) {
  MakeLabel(int(st.range(0)));
  UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
  for (auto _ : st) UndoHistory::RestoreSnapshot(kv::bench::BenchDoc(), 1);
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_RestoreSnapshotOf)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The first restore of a label just made, as the first undo after an open:
// no object list of an earlier read is there to be read over.
void BM_FirstRestoreSnapshotOf(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    MakeLabel(int(st.range(0)));
    UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
    st.ResumeTiming();
    UndoHistory::RestoreSnapshot(kv::bench::BenchDoc(), 1);
    st.PauseTiming();
    GlobalState_ReleaseAll();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_FirstRestoreSnapshotOf)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_RebuildLayerList(benchmark::State& st) {
  MakeLabel(int(st.range(0)));
  for (auto _ : st) LabelEditor::RebuildLayerCombo(kv::bench::BenchDoc());
  benchmark::DoNotOptimize(state().layerList.entries.size());
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_RebuildLayerList)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv
