#include "interaction/barcode_fit.h"

#include "barcode/render/barcode_engine.h"

namespace kv {

void BarcodeFit_Compute(BarcodeSettings& s, LabelPoint& p1, LabelPoint& p2, bool fit) {
  BarcodeOptions& o = s.options;
  const Text text = s.addCharacters ? s.prefix + s.data + s.suffix : s.data;
  Barcode_Engine().ComputeSize(p1.x, p1.y, p2.x, p2.y, o.ratio, o.checkDigit, o.narrowModule, text, s.symbology,
                               s.rotation, fit, s.bearerBar, o.sizeOptions, s.gs1Layout, s.hideAiBrackets,
                               o.code128PreferA);
}

float BarcodeFit_SnapToDots(float moduleWidth) { return PrintRes_SnapToDots(moduleWidth); }

}  // namespace kv
