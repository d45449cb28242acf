// The barcode drawing the design-canvas redraw and the template previews
// call: linear barcodes through the barcode service, two-dimensional symbols
// encoded by Barcode2D_EncodeRows and drawn by their module drawers.
#pragma once

#include "render/label_redraw.h"

namespace kv {

class EngineBarcodeRenderer : public BarcodeRenderer {
 public:
  void DrawLinear(gdi::Canvas& canvas, const BarcodeSettings& copy, const std::array<float, 4>& box,
                  double zoom) override;
  int Encode2D(const Barcode2DSettings& copy, const Text& data, List<Text>& rows) override;
  void Draw2D(gdi::Canvas& canvas, const Barcode2DSettings& copy, const List<Text>& rows,
              const std::array<float, 4>& box, double zoom) override;
  void DrawFailureFrame(gdi::Canvas& canvas, const std::array<float, 4>& box) override;
};

// Makes the redraw draw barcodes with the renderer above (once, at start-up).
void Redraw_UseBarcodeEngine();

}  // namespace kv
