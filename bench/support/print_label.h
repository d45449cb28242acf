// The label the print and picture export benchmarks draw: a text, a Code 128
// counting up per record and a QR code on a 60 x 40 mm label.
#pragma once

#include "bench_document.h"
#include "platform/text.h"

namespace kv::bench {

inline LabelObject& AddObject(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  kv::bench::BenchDoc().labelObjects.Append(o);
  return *Objects_At(kv::bench::BenchDoc(), kv::bench::BenchDoc().labelObjects.Count());
}

// Replaces the label in the global state by the benchmark label.
inline void BuildPrintLabel() {
  kv::bench::BenchDoc().labelObjects.Clear();
  kv::bench::BenchDoc().labelPage = LabelPage{};
  kv::bench::BenchDoc().labelPage.width = 60;
  kv::bench::BenchDoc().labelPage.height = 40;
  kv::bench::BenchDoc().labelPage.backgroundColour = 0xFFFFFF;
  kv::bench::BenchDoc().labelPage.hatchStyle = 1;
  LabelObject& text = AddObject(kKindText, 300, 300, 3000, 800);
  text.body.text().content = Text_Utf8ToGbk("批号 Lot 2026-12");
  text.body.text().charHeight = 400;
  text.body.text().backColour = kNoColour;
  LabelObject& code = AddObject(kKindBarcode, 300, 1000, 3500, 2500);
  code.body.barcode().symbology = 33;
  code.body.barcode().dataKind = kBarcodeSerial;
  code.body.barcode().data = "KV000001";
  code.body.barcode().serial.step = 1;
  code.body.barcode().showText = true;
  code.body.barcode().font.face = "Arial";
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2.5f;
  code.body.barcode().backgroundColour = kNoColour;
  LabelObject& qr = AddObject(kKindBarcode2D, 4000, 1000, 5800, 2800);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "https://korvant.example/lot/2026-12";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().qrCode.mask = -1;
  qr.body.barcode2D().backgroundColour = kNoColour;
}

}  // namespace kv::bench
