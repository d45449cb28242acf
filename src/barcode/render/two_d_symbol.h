// The module rows of a 2-D barcode object: its data encoded by the encoder of
// its symbology with that symbology's options from the object's settings.
// The output, the barcode picture export, object creation and the redraw's
// barcode drawing all encode through it.
#pragma once

#include "model/barcode2d_settings.h"
#include "model/list.h"

namespace kv {

// Encodes data with the options of settings.symbology into rows (run-length
// rows, or MaxiCode cell rows); 1 on success, 0 with rows untouched for an
// unknown symbology or data the symbology cannot hold.
int Barcode2D_EncodeRows(const Barcode2DSettings& settings, const Text& data, List<Text>& rows);

}  // namespace kv
