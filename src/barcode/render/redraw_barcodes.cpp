#include "barcode/render/redraw_barcodes.h"

#include "barcode/render/barcode_drawers.h"
#include "barcode/render/two_d_symbol.h"

namespace kv {

void EngineBarcodeRenderer::DrawLinear(const DrawFrame& frame, const BarcodeSettings& bc,
                                       const std::array<float, 4>& box) {
  // The bar/space adjustment is a printer setting; the canvas does not read it.
  BarcodeEngine engine(frame.zoom);
  Barcode_Draw(frame, engine, bc, bc.data, box);
}

int EngineBarcodeRenderer::Encode2D(const Barcode2DSettings& copy, const Text& data, List<Text>& rows) {
  return Barcode2D_EncodeRows(copy, data, rows);
}

void EngineBarcodeRenderer::Draw2D(const DrawFrame& frame, const Barcode2DSettings& bc, const List<Text>& rows,
                                   const std::array<float, 4>& box) {
  Barcode2D_Draw(frame, bc, rows.Items(), box, Barcode2D_ModuleSize(bc.moduleWidth, frame.zoom));
}

void Redraw_UseBarcodeEngine() {
  static EngineBarcodeRenderer renderer;
  Redraw_SetBarcodeRenderer(&renderer);
}

}  // namespace kv
