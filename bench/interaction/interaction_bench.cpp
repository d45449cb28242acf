// Hit testing over a full label and one mouse move of a 500-object
// multi-selection (outline erase and draw with the inverting pen), then the
// finished move that applies it and redraws; then the finished move of every
// object of the designer's label (100, 1,000 and 5,000 objects, all kinds,
// marks on).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "../support/designer_label.h"
#include "interaction/hit_testing.h"
#include "interaction/tracking.h"
#include "model/global_state.h"
#include "render/label_redraw.h"

namespace kv {
namespace {

void Label500() {
  GlobalState_InitialiseAll();
  GlobalState& s = state();
  s.viewZoom = 1.0;
  s.labelOpen = true;
  s.labelPage.width = 200;
  s.labelPage.height = 150;
  Design_Canvases().Resize(1200, 900);
  for (int i = 0; i < 500; ++i) {
    LabelObject o;
    o.body.kind = (i % 3 == 0) ? kKindEllipse : (i % 3 == 1) ? kKindRectangle : kKindLine;
    const float x = float((i % 25) * 700), y = float((i / 25) * 600);
    *o.body.points.At(1) = {x, y};
    *o.body.points.At(2) = {x + 500, y + 400};
    s.labelObjects.Append(o);
    s.selectedObjects.Append(i + 1);
  }
}

void BM_HitTestLabel(benchmark::State& st) {
  Label500();
  int x = 0;
  for (auto _ : st) {
    // The click search: every object from the top, a miss at the end.
    int hit = 0;
    const LabelPoint l = LabelEditor::MouseLabelPoint(700 + (x++ % 5), 700);
    for (int i = state().labelObjects.Count(); i >= 1 && !hit; --i)
      if (LabelEditor::ObjectMeasure(int(l.x), int(l.y), *Objects_At(i)) < kObjectHitLimit) hit = i;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_HitTestLabel);

void BM_TrackMove500(benchmark::State& st) {
  Label500();
  LabelEditor::BeginDrag(100, 100);
  int k = 0;
  for (auto _ : st) {
    LabelEditor::TrackMove(100 + (k % 40), 100 + (k % 30), 0);
    ++k;
  }
}
BENCHMARK(BM_TrackMove500)->Unit(benchmark::kMillisecond);

void BM_FinishMove500(benchmark::State& st) {
  Label500();
  for (auto _ : st) {
    st.PauseTiming();
    state().canvas.gesture.dragging = true;
    LabelEditor::BeginDrag(100, 100);
    LabelEditor::TrackMove(110, 105, 0);
    st.ResumeTiming();
    LabelEditor::FinishDrag(0, 0);
  }
}
BENCHMARK(BM_FinishMove500)->Unit(benchmark::kMillisecond);

void BM_FinishMoveAll(benchmark::State& st) {
  bench::DesignerLabel(int(st.range(0)));
  LabelEditor::Redraw();  // the first redraw encodes the symbols
  int k = 0;
  for (auto _ : st) {
    st.PauseTiming();
    state().canvas.gesture.dragging = true;
    LabelEditor::BeginDrag(100, 100);
    // Back and forth, so the label stays where it is.
    const int step = k++ % 2 == 0 ? 10 : -10;
    LabelEditor::TrackMove(100 + step, 100 + step, 0);
    st.ResumeTiming();
    LabelEditor::FinishDrag(0, 0);
  }
  bench::ReleaseDesignerLabel();
}
BENCHMARK(BM_FinishMoveAll)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
