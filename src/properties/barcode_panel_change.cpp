#include "properties/barcode_panel_change.h"

#include <cmath>
#include <cstdio>

#include "barcode/encode/barcode_base.h"
#include "barcode/render/barcode_engine.h"
#include "barcode/render/linear_layout.h"
#include "interaction/barcode_fit.h"
#include "label_draw/label_redraw.h"
#include "model/global_state.h"

namespace kv {

namespace {

}  // namespace

namespace {

// The current object when the page may change it: not while the controls
// are being filled, not the label page, not a hidden object.
LabelObject* PanelTarget(LabelDocument& doc) {
  if (state().updatingControls) return nullptr;
  LabelObject* object = Objects_At(doc, doc.currentObjectIndex);
  return object && !object->hidden ? object : nullptr;
}

// Stores a given setting that differs from the field; false when the given
// value equals the field (the change ends without effect).
template <class T, class F>
bool Take(const std::optional<T>& given, F& field) {
  if (!given) return true;
  if (F(*given) == field) return false;
  field = F(*given);
  return true;
}

void WriteModuleText(BarcodePanel& panel, float module) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(module));
  state().updatingControls = true;
  panel.SetNarrowModuleText(buffer);
  state().updatingControls = false;
}

}  // namespace

bool BarcodePanel_ApplyChange(LabelDocument& doc, const BarcodePanelChange& c, BarcodePanel& panel) {
  LabelObject* object = PanelTarget(doc);
  if (!object) return false;
  LabelObjectBody body = object->body;
  BarcodeSettings& s = body.barcode();
  if (!Take(c.barColour, s.barColour) || !Take(c.backgroundColour, s.backgroundColour) ||
      !Take(c.showText, s.showText))
    return false;
  if (c.rotation) {
    if (*c.rotation == s.rotation) return false;
    // A quarter turn swaps the box's width and height about its centre.
    if ((*c.rotation - s.rotation) % 180 != 0 && body.points.At(1) && body.points.At(2)) {
      LabelPoint& p1 = *body.points.At(1);
      LabelPoint& p2 = *body.points.At(2);
      BarcodeBase{}.SwapBoxAboutCentre(p1.x, p1.y, p2.x, p2.y);
    }
    s.rotation = *c.rotation;
  }
  if (!Take(c.fontFace, s.font.face) || !Take(c.bold, s.font.bold) || !Take(c.italic, s.font.italic) ||
      !Take(c.fontSize, s.font.size) || !Take(c.textAlignment, s.textAlignment) ||
      !Take(c.characterSpacing, s.characterSpacing) || !Take(c.barWidthAdjustment, s.barWidthAdjustment))
    return false;
  const bool linear = s.symbology >= 10 && s.symbology <= 49;
  if (linear) {
    BarcodeOptions& o = s.options;
    if (c.narrowModule) WriteModuleText(panel, *c.narrowModule);
    if (!Take(c.narrowModule, o.narrowModule) || !Take(c.ratio, o.ratio) || !Take(c.checkDigit, o.checkDigit) ||
        !Take(c.startStop, o.startStop) || !Take(c.textAbove, o.textAbove) ||
        !Take(c.hideAiBrackets, s.hideAiBrackets) || !Take(c.code128PreferA, o.code128PreferA))
      return false;
  }
  object->body = body;
  if (linear) BarcodeEngine().Refit(object->body);
  return true;
}

bool BarcodePanel_ApplySizeChange(LabelDocument& doc, const BarcodeSizeChange& c, BarcodePanel& panel) {
  LabelObject* object = PanelTarget(doc);
  if (!object) return false;
  LabelObjectBody body = object->body;
  BarcodeSettings& s = body.barcode();
  BarcodeSizeOptions& z = s.options.sizeOptions;
  bool refit = true;
  if (c.magnificationStep) {
    const int step = *c.magnificationStep;
    if (step >= 1 && step <= 14) {
      // A step sets module, ratio, bar height and font even when it is the stored one.
      z.magnificationStep = float(step);
      s.options.narrowModule = Barcode_MagnificationModule(step);
      WriteModuleText(panel, s.options.narrowModule);
      s.options.ratio = 2.0f;
      panel.SetRatioItem(0);
      if (body.points.At(1) && body.points.At(2)) {
        const LabelPoint& p1 = *body.points.At(1);
        LabelPoint& p2 = *body.points.At(2);
        const std::int32_t height = Barcode_StandardBarHeight(step, s.symbology);
        if (s.rotation == 90 || s.rotation == 270) p2.x = p1.x + float(height);
        else p2.y = p1.y + float(height);
      }
      s.font.size = Barcode_MagnificationFontSize(step);
    } else {
      refit = false;  // "Auto" keeps the object as it is
    }
  }
  if (!Take(c.quietZoneMarks, z.quietZoneMarks) || !Take(c.truncatedBars, z.truncatedBars)) return false;
  if (c.addOn) {
    if (*c.addOn == z.addOn) return false;
    z.addOn = *c.addOn;
    s.data = panel.DataText();
  }
  if (!Take(c.addOnLength, z.addOnLength) || !Take(c.addOnTextStyle, z.addOnTextStyle)) return false;
  if (c.addOnGap) {
    if (std::fabs(z.addOnGap - float(*c.addOnGap)) <= 1e-7f) return false;
    z.addOnGap = float(*c.addOnGap);
  }
  if (c.narrowModule) {
    WriteModuleText(panel, *c.narrowModule);
    if (*c.narrowModule == s.options.narrowModule) return false;
    s.options.narrowModule = *c.narrowModule;
    panel.SetMagnificationItem(Barcode_MagnificationStep(*c.narrowModule));
  }
  object->body = body;
  if (refit) BarcodeEngine().Refit(object->body);
  return true;
}

}  // namespace kv
