/*
 * Completes canvas styles into full output styles and sets them on a printer or a canvas. A caller
 * may name the target or leave it out, and the one held in the shared engine state is then used.
 */
#include "output/print_engine.h"

#include "output/kind_drawers.h"
#include "output/print_data.h"
#include "output/print_units.h"

namespace kv {

namespace PrintEngine {

int PrintLabel() {
  OutputTarget* printer = state().printEngine.printer;
  // No printer in the state gives 0; the canvas counterpart gives 1 when its target is missing.
  return printer ? PrintLabel(*printer) : 0;
}
int PrintLabel(OutputTarget&) { return 1; }
int DrawLabelOnCanvas() {
  OutputTarget* canvas = state().printEngine.previewCanvas;
  return canvas ? DrawLabelOnCanvas(*canvas) : 1;
}
int DrawLabelOnCanvas(OutputTarget&) { return 1; }
int DrawObjectOnCanvas(OutputTarget&, int, float, float) { return 1; }
int PrintObject(OutputTarget&, int, float, float) { return 1; }

OutputStyle ResolveDrawStyle(const CanvasStyle& style, bool printer) {
  OutputStyle s;
  s.penType = style.penStyle.value_or(1);
  s.drawMode = style.mixMode.value_or(12);
  // An unset width leaves the initial value of OutputStyle. Only a printer's width goes on to
  // device units, since those may be dots.
  if (style.penWidth) {
    const int units = Units_Convert(*style.penWidth, 3);
    s.penWidth = printer ? PrintUnits_ToDevice(units) : units;
  }
  s.penColour = style.penColour.value_or(0);
  s.brushType = style.brushStyle.value_or(1);
  s.brushColour = style.fillColour.value_or(0xFFFFFF);
  s.textColour = style.textColour.value_or(0);
  s.textBackColour = style.textBackColour.value_or(kNoColour);
  s.font = style.font.value_or(DefaultFont());
  return s;
}

void SetPrinterDrawStyle(OutputTarget* printer, const CanvasStyle& style) {
  if (!printer) printer = state().printEngine.printer;
  if (printer) printer->SetStyle(ResolveDrawStyle(style, true));
}

// A null canvas means the preview canvas; with neither, the style is dropped silently.
void SetCanvasDrawStyle(OutputTarget* canvas, const CanvasStyle& style) {
  if (!canvas) canvas = state().printEngine.previewCanvas;
  if (canvas) canvas->SetStyle(ResolveDrawStyle(style, false));
}

// Clears only what one job leaves behind; the printer and preview targets in the state stay set.
void ResetJobState() {
  PrintEngineState& e = state().printEngine;
  e.pictureErrorShown = false;
  e.serialText.clear();
}

}  // namespace PrintEngine

}  // namespace kv
