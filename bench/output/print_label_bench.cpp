// PrintEngine::PrintLabel of a label with a text, a Code 128 and a QR Code
// object, 10,000 labels into one PDF (a page per label), standard driver at
// 300 dpi. Reports the time per label and for the whole run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdlib>

#include "model/global_state.h"
#include "output/label_engine.h"
#include "platform/text.h"

namespace {

using namespace kv;

LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  state().labelObjects.Append(o);
  return *Objects_At(state().labelObjects.Count());
}

void BuildLabel() {
  GlobalState& s = state();
  s.labelObjects.Clear();
  s.labelPage = LabelPage{};
  s.labelPage.width = 60;
  s.labelPage.height = 40;
  s.labelPage.backgroundColour = 0xFFFFFF;
  s.labelPage.hatchStyle = 1;
  LabelObject& text = Add(kKindText, 300, 300, 3000, 800);
  text.body.text.content = Text_Utf8ToGbk("批号 Lot 2026-12");
  text.body.text.charHeight = 400;
  text.body.text.backColour = kNoColour;
  LabelObject& code = Add(kKindBarcode, 300, 1000, 3500, 2500);
  code.body.barcode.symbology = 33;
  code.body.barcode.dataKind = kBarcodeSerial;
  code.body.barcode.data = "KV000001";
  code.body.barcode.serial.step = 1;
  code.body.barcode.showText = true;
  code.body.barcode.font.face = "Arial";
  code.body.barcode.options.narrowModule = 10;
  code.body.barcode.options.ratio = 2.5f;
  code.body.barcode.backgroundColour = kNoColour;
  LabelObject& qr = Add(kKindBarcode2D, 4000, 1000, 5800, 2800);
  qr.body.barcode2D.symbology = kSymbologyQrCode;
  qr.body.barcode2D.data = "https://korvant.example/lot/2026-12";
  qr.body.barcode2D.moduleWidth = 15;
  qr.body.barcode2D.qrCode.mask = -1;
  qr.body.barcode2D.backgroundColour = kNoColour;
}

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
    state().printEngine.printerDpi = target.Dpi();
    LabelContext label;
    label.target = &target;
    for (int n = 1; n <= labels; ++n) {
      if (n > 1) target.NewPage();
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
  BuildLabel();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalState_ReleaseAll();
  return 0;
}
