/*
 * Applies one barcode page setting to the current object and reports whether it was stored. Both
 * entry points take the target from PanelTarget, edit a copy of its body and write the copy back
 * only at the end, so an early false leaves the object as it was. Controls that follow the new
 * value are written through the panel on the way. Refit comes last, on the stored body. The caller
 * must have made sure that the object is a barcode.
 */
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
  // WriteModuleText raises this flag around its write, so a change handler that runs during the
  // write gets null here and cannot start a second edit.
  if (state().updatingControls) return nullptr;
  LabelObject* object = Objects_At(doc, doc.currentObjectIndex);
  return object && !object->hidden ? object : nullptr;
}

// Stores a given setting that differs from the field; false when the given
// value equals the field (the change ends without effect).
template <class T, class F>
bool Take(const std::optional<T>& given, F& field) {
  // A setting that was not given counts as success, which lets the callers chain many Take calls
  // and stop at the first false. With two settings given, an equal one would cancel both.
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
  // Plain false restores the earlier state, because both callers got past PanelTarget, which
  // requires the flag to be clear.
  state().updatingControls = false;
}

}  // namespace

bool BarcodePanel_ApplyChange(LabelDocument& doc, const BarcodePanelChange& change, BarcodePanel& panel) {
  LabelObject* object = PanelTarget(doc);
  if (!object) return false;
  LabelObjectBody body = object->body;
  BarcodeSettings& s = body.barcode();
  if (!Take(change.barColour, s.barColour) || !Take(change.backgroundColour, s.backgroundColour) ||
      !Take(change.showText, s.showText))
    return false;
  // The difference of the angles may be negative: 270 to 0 gives -270 % 180 = -90 and swaps, while
  // 90 to 270 gives 0 and keeps the box.
  if (change.rotation) {
    if (*change.rotation == s.rotation) return false;
    // A quarter turn swaps the box's width and height about its centre.
    if ((*change.rotation - s.rotation) % 180 != 0 && body.points.At(1) && body.points.At(2)) {
      LabelPoint& p1 = *body.points.At(1);
      LabelPoint& p2 = *body.points.At(2);
      BarcodeBase{}.SwapBoxAboutCentre(p1.x, p1.y, p2.x, p2.y);
    }
    // Stored after the swap, which still needs the old angle.
    s.rotation = *change.rotation;
  }
  if (!Take(change.fontFace, s.font.face) || !Take(change.bold, s.font.bold) || !Take(change.italic, s.font.italic) ||
      !Take(change.fontSize, s.font.size) || !Take(change.textAlignment, s.textAlignment) ||
      !Take(change.characterSpacing, s.characterSpacing) || !Take(change.barWidthAdjustment, s.barWidthAdjustment))
    return false;
  const bool linear = s.symbology >= 10 && s.symbology <= 49;
  if (linear) {
    BarcodeOptions& o = s.options;
    // Written before the comparison, so the box shows the formatted number even when the value
    // equals the stored one.
    if (change.narrowModule) WriteModuleText(panel, *change.narrowModule);
    if (!Take(change.narrowModule, o.narrowModule) || !Take(change.ratio, o.ratio) ||
        !Take(change.checkDigit, o.checkDigit) || !Take(change.startStop, o.startStop) ||
        !Take(change.textAbove, o.textAbove) || !Take(change.hideAiBrackets, s.hideAiBrackets) ||
        !Take(change.code128PreferA, o.code128PreferA))
      return false;
  }
  // The first write to the object; every refusal has returned by now.
  object->body = body;
  if (linear) BarcodeEngine().Refit(object->body);
  return true;
}

bool BarcodePanel_ApplySizeChange(LabelDocument& doc, const BarcodeSizeChange& change, BarcodePanel& panel) {
  LabelObject* object = PanelTarget(doc);
  if (!object) return false;
  LabelObjectBody body = object->body;
  BarcodeSettings& s = body.barcode();
  BarcodeSizeOptions& z = s.options.sizeOptions;
  bool refit = true;
  if (change.magnificationStep) {
    const int step = *change.magnificationStep;
    // Step 0 goes to the else branch: no size value changes and no refit follows, yet the function
    // can still return true.
    if (step >= 1 && step <= 14) {
      // A step sets module, ratio, bar height and font even when it is the stored one.
      z.magnificationStep = float(step);
      s.options.narrowModule = Barcode_MagnificationModule(step);
      WriteModuleText(panel, s.options.narrowModule);
      s.options.ratio = 2.0f;
      // Item 0 of the ratio list goes with the 2.0 just stored; the two must change together.
      panel.SetRatioItem(0);
      if (body.points.At(1) && body.points.At(2)) {
        const LabelPoint& p1 = *body.points.At(1);
        LabelPoint& p2 = *body.points.At(2);
        const std::int32_t height = Barcode_StandardBarHeight(step, s.symbology);
        // At 90 or 270 degrees the bar height runs along x, otherwise along y. The first point
        // stays fixed and only the second moves.
        if (s.rotation == 90 || s.rotation == 270) p2.x = p1.x + float(height);
        else p2.y = p1.y + float(height);
      }
      s.font.size = Barcode_MagnificationFontSize(step);
    } else {
      refit = false;  // "Auto" keeps the object as it is
    }
  }
  if (!Take(change.quietZoneMarks, z.quietZoneMarks) || !Take(change.truncatedBars, z.truncatedBars)) return false;
  if (change.addOn) {
    if (*change.addOn == z.addOn) return false;
    z.addOn = *change.addOn;
    // Whatever the box holds now becomes the data, so it must already have the length for the new
    // add-on state.
    s.data = panel.DataText();
  }
  if (!Take(change.addOnLength, z.addOnLength) || !Take(change.addOnTextStyle, z.addOnTextStyle)) return false;
  if (change.addOnGap) {
    // The gap is a float field given as a whole number, so equality is tested with a small
    // tolerance.
    if (std::fabs(z.addOnGap - float(*change.addOnGap)) <= 1e-7f) return false;
    z.addOnGap = float(*change.addOnGap);
  }
  if (change.narrowModule) {
    WriteModuleText(panel, *change.narrowModule);
    if (*change.narrowModule == s.options.narrowModule) return false;
    s.options.narrowModule = *change.narrowModule;
    // Moves the magnification list to the step that goes with the new module, the reverse of the
    // step branch above, which derives the module from the step.
    panel.SetMagnificationItem(Barcode_MagnificationStep(*change.narrowModule));
  }
  object->body = body;
  if (refit) BarcodeEngine().Refit(object->body);
  return true;
}

}  // namespace kv
