/*
 * Turns a CanvasStyle into the OutputStyle of a target; both setters share ResolveDrawStyle and
 * differ only in whether it gets the printer's units to convert with.
 */
#include "output/draw_style.h"

namespace kv {

namespace PrintEngine {

OutputStyle ResolveDrawStyle(const CanvasStyle& style, const PrintUnits* printer) {
  if (!printer) return CanvasStyle_Resolve(style);
  return CanvasStyle_Resolve(style, [printer](double v) { return printer->ToDevice(v); });
}

void SetPrinterDrawStyle(OutputTarget& printer, const PrintUnits& units, const CanvasStyle& style) {
  printer.SetStyle(ResolveDrawStyle(style, &units));
}

void SetCanvasDrawStyle(OutputTarget& canvas, const CanvasStyle& style) {
  canvas.SetStyle(ResolveDrawStyle(style, nullptr));
}

}  // namespace PrintEngine

}  // namespace kv
