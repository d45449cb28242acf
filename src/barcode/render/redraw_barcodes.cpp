#include "barcode/render/redraw_barcodes.h"

#include "barcode/render/barcode_engine.h"
#include "barcode/render/two_d_draw.h"
#include "barcode/render/two_d_symbol.h"

namespace kv {

void EngineBarcodeRenderer::DrawLinear(gdi::Canvas& canvas, const BarcodeSettings& bc,
                                       const std::array<float, 4>& box, double zoom) {
  CanvasBarcodeTarget target(canvas);
  // The bar/space adjustment is a printer setting; the canvas does not read it.
  BarcodeEngine(zoom).Draw(target, bc, bc.data, box[0], box[1], box[2], box[3]);
}

int EngineBarcodeRenderer::Encode2D(const Barcode2DSettings& copy, const Text& data, List<Text>& rows) {
  return Barcode2D_EncodeRows(copy, data, rows);
}

void EngineBarcodeRenderer::Draw2D(gdi::Canvas& canvas, const Barcode2DSettings& bc, const List<Text>& rows,
                                   const std::array<float, 4>& box, double zoom) {
  const std::vector<std::string>& r = rows.Items();
  switch (bc.symbology) {
    case kSymbologyPdf417:
      Barcode2D_DrawPdf417Rows(canvas, r, bc.moduleWidth, bc.pdf417.rowHeight, bc.rotation, box[0], box[1], box[2],
                               box[3], bc.moduleColour, bc.backgroundColour, zoom);
      break;
    case kSymbologyMicroPdf417:
      Barcode2D_DrawPdf417Rows(canvas, r, bc.moduleWidth, bc.microPdf417.rowHeight, bc.rotation, box[0], box[1],
                               box[2], box[3], bc.moduleColour, bc.backgroundColour, zoom);
      break;
    case kSymbologyQrCode:
      Barcode2D_DrawQrCodeModules(canvas, r, bc.moduleWidth, bc.rotation, box[0], box[1], box[2], box[3],
                                  bc.moduleColour, bc.backgroundColour, zoom);
      break;
    case kSymbologyDataMatrix:
      Barcode2D_DrawDataMatrixModules(canvas, r, bc.moduleWidth, bc.rotation, box[0], box[1], box[2], box[3],
                                      bc.moduleColour, bc.backgroundColour, zoom);
      break;
    case kSymbologyMaxiCode:
      Barcode2D_DrawMaxiCode(canvas, r, bc.moduleWidth, bc.rotation, box[0], box[1], box[2], box[3],
                             bc.moduleColour, bc.backgroundColour, zoom);
      break;
    default: break;  // unknown codes draw only their marks
  }
}

void EngineBarcodeRenderer::DrawFailureFrame(gdi::Canvas& canvas, const std::array<float, 4>& box) {
  Barcode2D_DrawFailureFrame(canvas, box[0], box[1], box[2], box[3]);
}

void Redraw_UseBarcodeEngine() {
  static EngineBarcodeRenderer renderer;
  Redraw_SetBarcodeRenderer(&renderer);
}

}  // namespace kv
