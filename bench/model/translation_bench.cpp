// Cost of one Lang_Translate call: mode 1 (59 term searches, character
// mapping, re-encoding) and a language-table lookup that finds its text at
// the end of a 1000-record table (the lookup reads records from the first).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "model/global_state.h"
#include "model/translation.h"
#include "platform/edb/edb.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kv {
namespace {

void BM_TranslateTraditional(benchmark::State& bench) {
  GlobalState_InitialiseAll();
  state().uiLanguageMode = 1;
  const Text text = Text_Utf8ToGbk("打印机设置已保存，请检查网络数据");
  for (auto _ : bench) benchmark::DoNotOptimize(Lang_Translate(text));
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_TranslateTraditional);

void BM_TranslateTableLastOf1000(benchmark::State& bench) {
  char folder[] = "/tmp/kv-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    bench.SkipWithError("no temporary folder");
    return;
  }
  Paths_SetOverrides(folder, folder);
  ::mkdir((std::string(folder) + "/LANGUAGE").c_str(), 0755);
  Edb_Create(Lang_TablePath(), {{"Source", false}, {"Translation", false}});
  {
    EdbEngine engine;
    engine.Open(Lang_TablePath());
    for (int i = 1; i <= 1000; ++i) {
      engine.Append({EdbValue::Text("text " + std::to_string(i)), EdbValue::Text("translated " + std::to_string(i))});
    }
  }
  GlobalState_InitialiseAll();
  state().uiLanguageMode = 2;
  const Text sought = "text 1000";
  for (auto _ : bench) benchmark::DoNotOptimize(Lang_Translate(sought));
  Lang_CloseTable();
  GlobalState_ReleaseAll();
  std::remove(Lang_TablePath().c_str());
  ::rmdir((std::string(folder) + "/LANGUAGE").c_str());
  ::rmdir(folder);
  Paths_SetOverrides("", "");
}
BENCHMARK(BM_TranslateTableLastOf1000);

}  // namespace
}  // namespace kv
