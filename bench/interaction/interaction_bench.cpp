// Hit testing over a full label and one mouse move of a 500-object
// multi-selection (outline erase and draw with the inverting pen), then the
// finished move that applies it and redraws; then the finished move of every
// object of the designer's label (100, 1,000, 5,000 and 20,000 objects, all
// kinds, marks on), and one object of 5,000 moved: press, 20 moves, release.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "../support/bench_document.h"
#include "../support/designer_label.h"
#include <algorithm>
#include <chrono>

#include "interaction/canvas_router.h"
#include "interaction/hit_testing.h"
#include "interaction/services.h"
#include "interaction/tracking.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "undo/undo_history.h"
#include "model/design_view.h"

namespace kv {
namespace {

void Label500() {
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  kv::bench::BenchDoc().viewZoom = 1.0;
  kv::bench::BenchDoc().labelOpen = true;
  kv::bench::BenchDoc().labelPage.width = 200;
  kv::bench::BenchDoc().labelPage.height = 150;
  Design_Canvases().Resize(1200, 900);
  for (int i = 0; i < 500; ++i) {
    LabelObject o;
    o.body.kind = (i % 3 == 0) ? kKindEllipse : (i % 3 == 1) ? kKindRectangle : kKindLine;
    const float x = float((i % 25) * 700), y = float((i / 25) * 600);
    *o.body.points.At(1) = {x, y};
    *o.body.points.At(2) = {x + 500, y + 400};
    kv::bench::BenchDoc().labelObjects.Append(o);
    kv::bench::BenchDoc().selectedObjects.Append(i + 1);
  }
}

void BM_HitTestLabel(benchmark::State& st) {
  Label500();
  int x = 0;
  for (auto _ : st) {
    // The click search: every object from the top, a miss at the end.
    int hit = 0;
    const LabelPoint l = LabelEditor::MouseLabelPoint(kv::bench::BenchDoc(), 700 + (x++ % 5), 700);
    for (int i = kv::bench::BenchDoc().labelObjects.Count(); i >= 1 && !hit; --i)
      if (LabelEditor::ObjectMeasure(int(l.x), int(l.y), *Objects_At(kv::bench::BenchDoc(), i)) < kObjectHitLimit) hit = i;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_HitTestLabel);

void BM_TrackMove500(benchmark::State& st) {
  Label500();
  LabelEditor::BeginDrag(kv::bench::BenchDoc(), 100, 100);
  int k = 0;
  for (auto _ : st) {
    LabelEditor::TrackMove(kv::bench::BenchDoc(), 100 + (k % 40), 100 + (k % 30), 0);
    ++k;
  }
}
BENCHMARK(BM_TrackMove500)->Unit(benchmark::kMillisecond);

void BM_FinishMove500(benchmark::State& st) {
  Label500();
  for (auto _ : st) {
    st.PauseTiming();
    state().canvas.gesture.dragging = true;
    LabelEditor::BeginDrag(kv::bench::BenchDoc(), 100, 100);
    LabelEditor::TrackMove(kv::bench::BenchDoc(), 110, 105, 0);
    st.ResumeTiming();
    LabelEditor::FinishDrag(kv::bench::BenchDoc(), 0, 0);
  }
}
BENCHMARK(BM_FinishMove500)->Unit(benchmark::kMillisecond);

void BM_FinishMoveAll(benchmark::State& st) {
  bench::DesignerLabel(int(st.range(0)));
  LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));  // the first redraw encodes the symbols
  int k = 0;
  for (auto _ : st) {
    st.PauseTiming();
    state().canvas.gesture.dragging = true;
    LabelEditor::BeginDrag(kv::bench::BenchDoc(), 100, 100);
    // Back and forth, so the label stays where it is.
    const int step = k++ % 2 == 0 ? 10 : -10;
    LabelEditor::TrackMove(kv::bench::BenchDoc(), 100 + step, 100 + step, 0);
    st.ResumeTiming();
    LabelEditor::FinishDrag(kv::bench::BenchDoc(), 0, 0);
  }
  bench::ReleaseDesignerLabel();
}
BENCHMARK(BM_FinishMoveAll)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One object of the designer's label of 5,000 picked and moved through the
// canvas's own handlers, each step timed on its own: the hover and press,
// 20 moves with the button down, the release (which applies the move,
// repaints and records the undo snapshot). The counters give the slowest
// step and the mean of the steps.
void BM_MoveOneOf5000(benchmark::State& st) {
  bench::DesignerLabel(5000);
  kv::bench::BenchDoc().selectedObjects.Clear();
  kv::bench::BenchDoc().undo.undoLimit = 11;
  UndoHistory::ResetHistoryClean(kv::bench::BenchDoc());
  LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));
  // The rectangle of the middle row, and a canvas point inside it.
  const int columns = bench::DesignerColumns(5000);
  int index = columns * (5000 / columns / 2) + columns / 2 + 1;
  while (kv::bench::BenchDoc().labelObjects.At(index)->body.kind != kKindRectangle) ++index;
  const double pixelsPerUnit = 96.0 / 2540.0;
  const auto at = [&](int axis) {
    const LabelPoint& p = *kv::bench::BenchDoc().labelObjects.At(index)->body.points.At(1);
    return int((axis == 0 ? p.x : p.y) * pixelsPerUnit) + 4;
  };
  double slowest = 0, total = 0;
  double phase[3] = {0, 0, 0};  // press, moves, release
  int steps = 0, k = 0;
  const auto timed = [&](int which, auto&& step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    slowest = std::max(slowest, ms);
    total += ms;
    phase[which] += ms;
    ++steps;
  };
  for (auto _ : st) {
    // Back and forth, so the object stays where it was.
    const int dir = k++ % 2 == 0 ? 1 : -1;
    const int x0 = at(0), y0 = at(1);
    timed(0, [&] {
      Canvas_OnMouseMove(kv::bench::BenchDoc(), x0, y0, 0);
      Canvas_OnLeftPress(kv::bench::BenchDoc(), x0, y0, 0);
    });
    for (int m = 1; m <= 20; ++m) timed(1, [&] { Canvas_OnMouseMove(kv::bench::BenchDoc(), x0 + dir * m, y0 + dir * m, 0); });
    timed(2, [&] { Canvas_OnLeftRelease(kv::bench::BenchDoc(), x0 + dir * 20, y0 + dir * 20, 0); });
  }
  if (kv::bench::BenchDoc().labelObjects.At(index)->body.kind != kKindRectangle) st.SkipWithError("the object was not moved alone");
  st.counters["slowest_step_ms"] = slowest;
  st.counters["mean_step_ms"] = total / std::max(1, steps);
  const double gestures = std::max(1, k);
  st.counters["press_ms"] = phase[0] / gestures;
  st.counters["move_ms"] = phase[1] / gestures / 20;
  st.counters["release_ms"] = phase[2] / gestures;
  bench::ReleaseDesignerLabel();
}
BENCHMARK(BM_MoveOneOf5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
