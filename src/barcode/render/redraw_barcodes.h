// The barcode drawing the design-canvas redraw and the template previews
// call: the one drawer of each barcode kind (barcode_drawers.h) at the
// frame's zoom, two-dimensional symbols encoded by Barcode2D_EncodeRows.
#pragma once

#include "render/label_redraw.h"

namespace kv {

class EngineBarcodeRenderer : public BarcodeRenderer {
 public:
  void DrawLinear(const DrawFrame& frame, const BarcodeSettings& copy, const std::array<float, 4>& box) override;
  int Encode2D(const Barcode2DSettings& copy, const Text& data, List<Text>& rows) override;
  void Draw2D(const DrawFrame& frame, const Barcode2DSettings& copy, const List<Text>& rows,
              const std::array<float, 4>& box) override;
};

// Makes the redraw draw barcodes with the renderer above (once, at start-up).
void Redraw_UseBarcodeEngine();

}  // namespace kv
