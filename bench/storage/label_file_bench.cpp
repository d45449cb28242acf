// Load and save of a label with 200 objects through the label store, on a
// real file in a temporary folder; load (again, and first in the process)
// and save at 100 to 20,000 objects.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <zlib.h>

#include "../support/bench_document.h"
#include "model/global_state.h"
#include "../support/bench_label.h"
#include "platform/paths.h"
#include "storage/label_file_io.h"
#include "storage/label_password.h"
#include "storage/label_store.h"

namespace kv {
namespace {

// Texts, barcodes, paragraphs and rectangles in turn (200 unless told).
void MakeLabel(int count = 200) {
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  for (int i = 0; i < count; ++i) kv::bench::BenchDoc().labelObjects.Append(bench::MixedObject(i));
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
  for (auto _ : st) benchmark::DoNotOptimize(store.Save(kv::bench::BenchDoc(), file));
  st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_Save200)->Unit(benchmark::kMicrosecond);

// Loads a label of `count` objects from its file, again and again.
void LoadLabelOf(benchmark::State& st, int count) {
  Folder dir;
  MakeLabel(count);
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  store.Save(kv::bench::BenchDoc(), file);
  for (auto _ : st) {
    std::string path = file;
    std::int32_t flag = 0;
    benchmark::DoNotOptimize(store.Load(kv::bench::BenchDoc(), path, flag, 0));
  }
  if (kv::bench::BenchDoc().labelObjects.Count() != count) st.SkipWithError("label not read back");
  GlobalState_ReleaseAll();
}

void BM_Load200(benchmark::State& st) { LoadLabelOf(st, 200); }
BENCHMARK(BM_Load200)->Unit(benchmark::kMicrosecond);

// The load of a label open at growing object counts: it should grow linearly.
void BM_LoadOf(benchmark::State& st) { LoadLabelOf(st, static_cast<int>(st.range(0))); }
BENCHMARK(BM_LoadOf)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The first open of a label in a process that has held no label of its
// size: no object list of an earlier read is there to be read over.
void BM_FirstLoadOf(benchmark::State& st) {
  Folder dir;
  const int count = static_cast<int>(st.range(0));
  const std::string file = dir.path + "/bench.kvz";
  MakeLabel(count);
  LabelStore store;
  store.Save(kv::bench::BenchDoc(), file);
  GlobalState_ReleaseAll();
  for (auto _ : st) {
    st.PauseTiming();
    GlobalState_InitialiseAll();
    kv::bench::BenchDoc_Reset();
    std::string path = file;
    std::int32_t flag = 0;
    st.ResumeTiming();
    benchmark::DoNotOptimize(store.Load(kv::bench::BenchDoc(), path, flag, 0));
    st.PauseTiming();
    if (kv::bench::BenchDoc().labelObjects.Count() != count) st.SkipWithError("label not read back");
    GlobalState_ReleaseAll();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_FirstLoadOf)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The save of a label of growing object counts: it should grow linearly.
void BM_SaveOf(benchmark::State& st) {
  Folder dir;
  MakeLabel(static_cast<int>(st.range(0)));
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  for (auto _ : st) {
    if (store.Save(kv::bench::BenchDoc(), file) != 1) st.SkipWithError("save failed");
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_SaveOf)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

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
      LabelObject& o = *kv::bench::BenchDoc().labelObjects.At(i);
      o.locked = true;
      o.lockPassword = distinct ? "lock" + std::to_string(i) : "lock";
    }
    st.ResumeTiming();
    if (store.Save(kv::bench::BenchDoc(), file) != 1) st.SkipWithError("save failed");
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_SaveNewlyLocked100)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The label password alone, at its interactive strength.
void BM_SaveWithLabelPassword(benchmark::State& st) {
  Folder dir;
  MakeLabel();
  kv::bench::BenchDoc().labelFileInfo.password = "label password";
  const std::string file = dir.path + "/bench.kvz";
  LabelStore store;
  for (auto _ : st) {
    if (store.Save(kv::bench::BenchDoc(), file) != 1) st.SkipWithError("save failed");
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_SaveWithLabelPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 6.5 file: empty information, the password field given, count minimal
// table objects (56 bytes each), zeros for the print settings, the trailer.
Bytes HostileFile(const Text& passwordField, int count) {
  Bytes out;
  LabelWriter w(out);
  w.Raw("Korvant");
  w.Float(6.5f);
  for (int i = 0; i < 9; ++i) w.Text("");
  w.Int(0);
  w.Int(0);
  w.Text(passwordField);
  for (int i = 0; i < 2; ++i) w.Text("");
  w.Int(0);
  w.Int(0);
  w.Float(1);
  w.Text("");
  out.append(40, '\0');  // label page
  w.Int(count);
  for (int i = 0; i < count; ++i) {
    w.Text("");
    for (int k = 0; k < 5; ++k) w.Int(0);
    w.Text("");
    w.Text("");
    for (int k = 0; k < 4; ++k) w.Float(0);
    w.Int(kKindTable);
    w.Bool(false);
  }
  w.Int(1586898);
  return out;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void LoadRefused(benchmark::State& st, const Bytes& bytes) {
  Folder dir;
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  const std::string file = dir.path + "/hostile.kvz";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  LabelStore store;
  for (auto _ : st) {
    std::string path = file;
    std::int32_t flag = 0;
    if (store.Load(kv::bench::BenchDoc(), path, flag, 0) != 0) st.SkipWithError("hostile file was not refused");
  }
  st.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  st.counters["peak_rss_MB"] = PeakRssMb();
  GlobalState_ReleaseAll();
}

// 10 MB and 50 MB of minimal objects. Run these alone to read the peak RSS
// of one case (--benchmark_filter=Flood/10).
void BM_RefuseObjectFlood(benchmark::State& st) {
  LoadRefused(st, HostileFile("", static_cast<int>(st.range(0) * (1 << 20) / 56)));
}
BENCHMARK(BM_RefuseObjectFlood)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// A password frame that announces 619 MB and whose stream holds them.
void BM_RefusePasswordBomb(benchmark::State& st) {
  const std::uint32_t n = 619u << 20;
  Bytes zeros(1 << 20, '\0');
  Bytes frame("\x0D\x0F\x3E\x03", 4);
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  z_stream zs{};
  deflateInit(&zs, 9);
  char chunk[1 << 16];
  for (std::uint32_t done = 0; done < n; done += 1 << 20) {
    zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
    zs.avail_in = 1 << 20;
    const int flush = done + (1u << 20) >= n ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(chunk);
      zs.avail_out = sizeof chunk;
      deflate(&zs, flush);
      frame.append(chunk, sizeof chunk - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  LoadRefused(st, HostileFile(LabelFile_FrameToField(frame), 0));
}
BENCHMARK(BM_RefusePasswordBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kv
