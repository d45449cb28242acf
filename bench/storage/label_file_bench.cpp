// Load and save of a label with 200 objects through the label store, on a
// real file in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/global_state.h"
#include "platform/paths.h"
#include "storage/label_store.h"

namespace kv {
namespace {

// 200 objects: texts, barcodes, paragraphs and rectangles in turn.
void MakeLabel() {
  GlobalState_InitialiseAll();
  for (int i = 0; i < 200; ++i) {
    LabelObject o;
    o.caption = "obj" + std::to_string(i + 1);
    o.body.points = {LabelPoint{float(i), 0}, LabelPoint{float(i) + 1000, 500}};
    switch (i % 4) {
      case 0:
        o.body.kind = kKindText;
        o.body.text.content = "Text number " + std::to_string(i);
        break;
      case 1:
        o.body.kind = kKindBarcode;
        o.body.barcode.symbology = 20;
        o.body.barcode.data = "690123456789" + std::to_string(i);
        break;
      case 2:
        o.body.kind = kKindParagraph;
        o.body.paragraph.lines = {"first line", "second line", "third line"};
        o.body.paragraph.typedText = "first line second line third line";
        break;
      default:
        o.body.kind = kKindRectangle;
        o.body.rectangle.penType = 1;
        break;
    }
    state().labelObjects.Append(o);
  }
}

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/kv_bench_XXXXXX";
    path = mkdtemp(tmpl);
    Paths_SetOverrides(path, path);
  }
  ~Folder() {
    Paths_SetOverrides("", "");
    std::filesystem::remove_all(path);
  }
  std::string path;
};

void BM_Save200(benchmark::State& st) {
  Folder dir;
  MakeLabel();
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  for (auto _ : st) benchmark::DoNotOptimize(store.Save(file));
  st.counters["bytes"] = static_cast<double>(state().store.buffer.size());
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_Save200)->Unit(benchmark::kMicrosecond);

void BM_Load200(benchmark::State& st) {
  Folder dir;
  MakeLabel();
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  store.Save(file);
  for (auto _ : st) {
    std::string path = file;
    std::int32_t flag = 0;
    benchmark::DoNotOptimize(store.Load(path, flag, 0));
  }
  if (state().labelObjects.Count() != 200) st.SkipWithError("label not read back");
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_Load200)->Unit(benchmark::kMicrosecond);

// A save of the 200-object label right after 100 of its objects were locked
// with a password each (distinct passwords, or all the same one): every
// iteration hashes the newly set passwords.
void BM_SaveNewlyLocked100(benchmark::State& st) {
  Folder dir;
  MakeLabel();
  const std::string file = dir.path + "/bench.kvz";
  const bool distinct = st.range(0) != 0;
  LabelStore store;
  for (auto _ : st) {
    st.PauseTiming();
    for (int i = 1; i <= 100; ++i) {
      LabelObject& o = *state().labelObjects.At(i);
      o.locked = true;
      o.lockPassword = distinct ? "lock" + std::to_string(i) : "lock";
    }
    st.ResumeTiming();
    if (store.Save(file) != 1) st.SkipWithError("save failed");
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_SaveNewlyLocked100)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The label password alone, at its interactive strength.
void BM_SaveWithLabelPassword(benchmark::State& st) {
  Folder dir;
  MakeLabel();
  state().labelFileInfo.password = "label password";
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  for (auto _ : st) {
    if (store.Save(file) != 1) st.SkipWithError("save failed");
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_SaveWithLabelPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kv
