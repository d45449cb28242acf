// The Apply of the barcode option windows: add-on, bearer bars, added
// characters and segmentation.
#include "properties/barcode_page.h"
#include "properties/barcode_page_shared.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "barcode/encode/barcode_base.h"
#include "barcode/render/barcode_engine.h"
#include "interaction/barcode_fit.h"
#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "model/edit_guard.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "properties/barcode_panel_change.h"
#include "properties/content_pages.h"
#include "properties/property_edit.h"

namespace kv {

using namespace barcode_page_detail;

// Tries the new add-on settings on a copy of the object together with the form's data box, and
// stores them only if the resulting text passes the check. False means the check failed; an object
// without an add-on gives true with nothing done.
bool AddOnWindow_Apply(LabelDocument& doc, PropertyForm& form, const AddOnChoice& choice) {
  LabelObject* o = EditableBarcode(doc);
  if (!o || !Barcode_IsEanUpc(o->body.barcode().symbology)) return true;
  LabelObject probe = *o;
  BarcodeSizeOptions& z = probe.body.barcode().options.sizeOptions;
  z.addOnLength = choice.length;
  z.addOnGap = float(choice.gap);
  z.addOnTextStyle = choice.style;
  // Kept because ApplyAddOnDigits works on the data box, which must get its old text back if the
  // check fails.
  const Text before = form.GetText(kData);
  ApplyAddOnDigits(form, probe);
  Text box = form.GetText(kData);
  const BarcodeSettings& b = probe.body.barcode();
  if (!BarcodeData_Check(b.symbology, box, b.prefix, b.suffix, b.addCharacters, form.GetEditRules(kData).maxLength)) {
    UpdatingControls updating;
    form.SetText(kData, before);
    // The object still has its old options at this point, so the limit that belongs to the
    // restored text comes from it and not from the probe.
    SetMaxLength(form, AddOnLimit(b.symbology, o->body.barcode().options.sizeOptions));
    return false;
  }
  probe.body.barcode().data = box;
  EditBarcode(doc, true, [&](LabelObject& c) {
    // Identical settings report no change to the edit step.
    if (c.body.barcode() == probe.body.barcode()) return false;
    c.body.barcode() = probe.body.barcode();
    return true;
  });
  return true;
}

// Compares and copies just the three values of the window, leaving the rest of the bearer bar
// record alone.
bool BearerWindow_Apply(LabelDocument& doc, const BearerBarSettings& choice) {
  LabelObject* o = EditableBarcode(doc);
  if (!o || !Barcode_HasBearerBars(o->body.barcode().symbology)) return true;
  EditBarcode(doc, true, [&](LabelObject& c) {
    BearerBarSettings& bar = c.body.barcode().bearerBar;
    if (bar.type == choice.type && bar.quietZoneWidth == choice.quietZoneWidth && bar.barWidth == choice.barWidth)
      return false;
    bar.type = choice.type;
    bar.quietZoneWidth = choice.quietZoneWidth;
    bar.barWidth = choice.barWidth;
    return true;
  });
  return true;
}

bool AddedCharactersWindow_Apply(LabelDocument& doc, PropertyForm& form, const Text& prefix, const Text& suffix) {
  LabelObject* o = EditableBarcode(doc);
  if (!o) return true;
  const BarcodeSettings& b = o->body.barcode();
  Text data = b.data;
  const int code = b.symbology;
  if (code >= 23 && code <= 27) {
    // Symbology 27 takes its base length from 26; the add-on contributes 5 or 2 digits.
    const int whole = BaseLength(code == 27 ? 26 : code) +
                      (b.options.sizeOptions.addOn ? (b.options.sizeOptions.addOnLength != 0 ? 5 : 2) : 0);
    // The room left for the data. With a whole length of 12 and a two-character prefix it is 10:
    // "123" gets seven zeros in front, and 12 digits lose their first two.
    const int v = whole - int(prefix.size() + suffix.size());
    if (v < 0) {
      // Cutting the data could not make the symbol whole: refused.
      Message(Tr("首部和尾部字符太长，条码最多 ") + std::to_string(whole) + Tr(" 位数字！"), kMbIconWarning);
      return false;
    }
    if (int(data.size()) < v) data = Text(std::size_t(v) - data.size(), '0') + data;
    data = data.substr(data.size() - std::size_t(v));
    // The data box is filled by code here, and its change must not be taken for typing.
    UpdatingControls updating;
    form.SetText(kData, data);
  }
  EditBarcode(doc, true, [&](LabelObject& c) {
    BarcodeSettings& b = c.body.barcode();
    // The data is compared too, because fitting it above may have changed it while prefix and
    // suffix stayed the same.
    if (b.prefix == prefix && b.suffix == suffix && b.data == data) return false;
    b.prefix = prefix;
    b.suffix = suffix;
    b.data = data;
    return true;
  });
  return true;
}

// Stores separator and rule together in one edit. Nothing is refused here, so the result is true
// in every case.
bool SegmentationWindow_Apply(LabelDocument& doc, const Text& separator, const Text& rule) {
  EditBarcode(doc, false, [&](LabelObject& c) {
    BarcodeSettings& b = c.body.barcode();
    if (b.groupSeparator == separator && b.groupRule == rule) return false;
    b.groupSeparator = separator;
    b.groupRule = rule;
    return true;
  });
  return true;
}

}  // namespace kv
