/*
 * Derives barcode sizes from boxes and the print settings. Linear barcodes go straight to the
 * barcode engine, while for two-dimensional ones Barcode2D_FitBox turns the box into a module
 * width and then places the box again for whole modules.
 */
#include "interaction/barcode_fit.h"

#include "barcode/render/barcode_engine.h"

#include <algorithm>
#include <cmath>

#include "barcode/render/two_d_layout.h"
#include "render/barcode2d_cache.h"
#include "model/global_state.h"

namespace kv {

void BarcodeFit_Compute(LabelDocument& doc, BarcodeSettings& settings, LabelPoint& first, LabelPoint& second,
                        bool fit) {
  BarcodeEngine().ComputeSize(settings, first.x, first.y, second.x, second.y, settings.options.narrowModule, fit,
                              BarcodeFit_PrintResolution(doc));
}

PrintResolution BarcodeFit_PrintResolution(LabelDocument& doc) {
  return PrintResolution_Of(doc.printSettings, state().printerResolution);
}

float BarcodeFit_SnapToDots(LabelDocument& doc, float moduleWidth) { return PrintRes_SnapToDots(moduleWidth, BarcodeFit_PrintResolution(doc)); }

float BarcodeFit_DotPitch(LabelDocument& doc) { return PrintRes_DotPitch(BarcodeFit_PrintResolution(doc)); }

float Barcode2D_MinModuleWidth(LabelDocument& doc) {
  // A pitch of practically zero, as set here for the other drivers, falls back to 5.
  const float pitch = doc.printSettings.pixelDriver ? BarcodeFit_DotPitch(doc) : 0.0f;
  return pitch > 1e-7f ? pitch : 5.0f;
}

int Barcode2D_ModuleFromBoxWidth(LabelDocument& doc, Barcode2DSettings& settings, float x1, float y1, float x2,
                                 float y2) {
  const double modules = Barcode2D_RowModules(settings, settings.moduleRows);
  if (modules <= 0) return 0;
  const bool turned = settings.rotation == 90 || settings.rotation == 270;
  const double extent = turned ? std::fabs(double(y2) - y1) : std::fabs(double(x2) - x1);
  // Box units are hundredths of a millimetre, so dividing by 2.54 gives mil: an extent of 2000
  // over 25 modules is 80 units, or 31.496 mil. The clamp follows the snap, so the bounds win over
  // the dot grid.
  const float width = BarcodeFit_SnapToDots(doc, float(std::round(extent / modules / 2.54 * 1000.0) / 1000.0));
  settings.moduleWidth = std::clamp(width, Barcode2D_MinModuleWidth(doc), kMaxModuleMil);
  return 1;
}

int Barcode2D_FitBox(LabelDocument& doc, Barcode2DSettings& settings, LabelPoint& first, LabelPoint& second) {
  // Only the drawn symbol gives a box: rows of older data would fit the box
  // to a symbol the canvas does not show.
  if (!Barcode2DCache_RowsAreCurrent(settings)) return 0;
  if (!Barcode2D_ModuleFromBoxWidth(doc, settings, first.x, first.y, second.x, second.y)) return 0;
  // The module width must be set before this call, since the box is placed from the settings.
  Barcode2D_PlaceBox(settings, settings.moduleRows, first.x, first.y, second.x, second.y,
                     doc.printSettings.pixelDriver);
  return 1;
}

}  // namespace kv
