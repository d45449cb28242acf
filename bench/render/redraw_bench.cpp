// The design-canvas redraw of a label with 100 mixed objects (shapes,
// gradients, pictures, paragraphs, texts, data sources, 2-D symbols) at
// zoom 1 and 4, on a 1200 x 800 canvas; then the designer's label of 100,
// 1,000, 5,000 and 20,000 objects of one size, all selected and all on the
// canvas, redrawn at zoom 1 and 4, and its template preview picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

#include "../support/bench_document.h"
#include "../support/designer_label.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"
#include "model/design_view.h"

namespace {

using namespace kv;

LabelObject Make(int kind, float x, float y, float w, float h) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x, y};
  *o.body.points.At(2) = {x + w, y + h};
  return o;
}

void BuildLabel() {
  kv::bench::BenchDoc().labelObjects.Clear();
  kv::bench::BenchDoc().labelPage.width = 100;
  kv::bench::BenchDoc().labelPage.height = 60;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(qRgb(30, 120, 200));
  const Bytes pictureBytes = gdi::Image_ToBmp24(picture);
  for (int i = 0; i < 100; ++i) {
    const float x = float((i % 10) * 1000), y = float((i / 10) * 600);
    LabelObject o;
    switch (i % 10) {
      case 0: o = Make(kKindLine, x, y, 900, 500); o.body.line() = LineStyle{1, 1, 0, true, false, 1}; break;
      case 1: o = Make(kKindRectangle, x, y, 900, 500); o.body.rectangle().hatchStyle = 1;
              o.body.rectangle().fillColour = 0x00FFFF; o.body.rectangle().penType = 1; break;
      case 2: o = Make(kKindEllipse, x, y, 900, 500); o.body.ellipse().hatchStyle = 3; o.body.ellipse().penType = 1;
              o.body.ellipse().fillColour = kNoColour; break;
      case 3: o = Make(kKindGradient, x, y, 900, 500); o.body.gradient().colours = {0xFF0000, 0x00FF00};
              o.body.gradient().direction = 3; break;
      case 4: o = Make(kKindPicture, x, y, 900, 500); o.body.picture().source = kPictureEmbedded;
              o.body.picture().pictureBytes = pictureBytes; o.body.picture().transparentColour = kNoColour; break;
      case 5: o = Make(kKindParagraph, x, y, 900, 500); o.body.paragraph().lines = {"Line one", "Line two"};
              o.body.paragraph().backColour = kNoColour; break;
      case 6: o = Make(kKindText, x, y, 900, 500); o.body.text().content = "Text 0123"; o.body.text().charHeight = 300;
              o.body.text().backColour = kNoColour; break;
      case 7: o = Make(kKindDiamond, x, y, 900, 500); o.body.diamond().hatchStyle = 1;
              o.body.diamond().fillColour = 0xFF00FF; break;
      case 8: o = Make(kKindBarcode2D, x, y, 500, 500); o.body.barcode2D().symbology = kSymbologyQrCode;
              o.body.barcode2D().data = "HELLO 0123"; o.body.barcode2D().moduleWidth = 10; break;
      default: o = Make(kKindDataSource, x, y, 500, 500); break;
    }
    kv::bench::BenchDoc().labelObjects.Append(o);
  }
}

void BM_Redraw(benchmark::State& st) {
  GlobalState_InitialiseAll();
  kv::bench::BenchDoc_Reset();
  BuildLabel();
  kv::bench::BenchDoc().viewZoom = double(st.range(0));
  Design_Canvases().Resize(1200, 800);
  LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));  // first redraw encodes the symbols
  for (auto _ : st) {
    LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));
    benchmark::DoNotOptimize(Design_Canvases().main.Image().constBits());
  }
  GlobalState_ReleaseAll();
}
BENCHMARK(BM_Redraw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Arguments: objects, zoom.
void BM_RedrawDesignerLabel(benchmark::State& st) {
  bench::DesignerLabel(int(st.range(0)), double(st.range(1)));
  LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));  // the first redraw encodes the symbols
  for (auto _ : st) {
    LabelEditor::Redraw(DesignView_Of(kv::bench::BenchDoc()));
    benchmark::DoNotOptimize(Design_Canvases().main.Image().constBits());
  }
  bench::ReleaseDesignerLabel();
}
BENCHMARK(BM_RedrawDesignerLabel)
    ->ArgsProduct({{100, 1000, 5000, 20000}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
