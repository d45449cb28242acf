// The barcode page's handlers: each control's change applied to the
// current barcode as one edit.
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
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"
#include "properties/barcode_panel_change.h"
#include "properties/content_pages.h"
#include "properties/property_edit.h"

namespace kv {

using namespace barcode_page_detail;

// Turns events of the page's controls into edits of the current barcode. A handler reads its
// control, corrects the box under UpdatingControls if needed, and passes the value on through
// ApplyChange, ApplySize or EditBarcode. The callbacks given to EditBarcode return false when
// nothing differs, so repeated input makes no edit. Entered data and add-on changes pass
// BarcodeData_Check before they reach the object, and both ways of changing the module end in
// ApplyModule.
void BarcodePage_OnTypeChosen(LabelDocument& doc, PropertyForm& form) {
  {
    UpdatingControls updating;
    // One edit, one snapshot: with print-time input the length goes in with the type.
    ConfigureForType(doc, form, Text(), form.IsChecked(kLinearDataKindNames.inputRadio));
  }
  form.Focus(kType);
}

bool BarcodeData_Check(int code, Text& box, const Text& prefix, const Text& suffix, bool addCharacters,
                       int maxLength) {
  // Codes with start and stop letters or a fixed total are judged on the text with prefix and
  // suffix, while codes 17 and 45 look at the box text alone.
  const Text combined = addCharacters ? prefix + box + suffix : box;
  const std::size_t n = combined.size();
  switch (code) {
    case 17:
      // Pads at the front to reach an even count: 123 becomes 0123. An empty box is even and
      // passes unchanged. The caller has to write the changed text back to the control.
      if (box.size() % 2 == 1) box = "0" + box;
      return true;
    case 21:
      return n == 5 || n == 9 || n == 11 ? true : LengthMessage(" 5,9,11");
    case 22:
      // The empty test comes first because front() and back() on an empty string are undefined.
      if (n == 0 || !IsAbcd(combined.front())) return Message(Tr("起始符号无效，应是A、B、C、D组合"), kMbIconWarning);
      if (!IsAbcd(combined.back())) return Message(Tr("终止符号无效，应是A、B、C、D组合"), kMbIconWarning);
      return true;
    case 36: case 39:
      return n == 13 || n == 14 ? true : LengthMessage(" 13,14");
    case 38: case 40:
      return n == 16 ? true : LengthMessage(" 16");
    case 35: case 44:
      return box.size() == 20 ? true : LengthMessage(" 20");
    case 37:
      return n == 20 ? true : LengthMessage(" 20");
    case 45:
      return box.size() == 9 ? true : LengthMessage(" 9");
    case 46:
      for (char c : combined)
        if (!(c >= '0' && c <= '9') && c != '-') return Message(Tr("条码字符是") + " 0~9,-", kMbIconWarning);
      return true;
    default:
      // The limit acts as an exact count here, not as a maximum: with a limit of 13, twelve digits
      // are refused. A limit of 0 accepts any length.
      if (maxLength != 0 && int(n) != maxLength)
        return Message(Tr("条码数目错误！应该是 ") + std::to_string(maxLength) + Tr(" 个条码数字！"), kMbIconError);
      return true;
  }
}

void BarcodePage_OnDataEnter(LabelDocument& doc, PropertyForm& form) {
  LabelObject* o = EditableBarcode(doc);
  if (!o) return;
  const BarcodeSettings& b = o->body.barcode();
  // A copy, since the check may change it; the control is corrected afterwards just when the text
  // differs.
  Text box = form.GetText(kData);
  if (!BarcodeData_Check(SelectedCode(form), box, b.prefix, b.suffix, b.addCharacters,
                         form.GetEditRules(kData).maxLength))
    return;
  if (box != form.GetText(kData)) {
    UpdatingControls updating;
    form.SetText(kData, box);
  }
  // The data compared and stored for code 35 is both boxes joined, the reverse of the split in
  // BarcodePage_Show.
  const Text data = b.symbology == 35 ? form.GetText(kAi) + box : box;
  EditBarcode(doc, true, [&](LabelObject& c) {
    // Pressing Enter on unchanged data returns false here and leaves no undo step.
    if (c.body.barcode().data == data) return false;
    c.body.barcode().data = data;
    return true;
  });
}

void BarcodePage_OnAiChanged(LabelDocument& doc, PropertyForm& form) {
  // Filling the box from code while the controls are being updated must not count as user entry.
  if (state().updatingControls) return;
  BarcodePage_OnDataEnter(doc, form);
}

// Just the named field is given in the change; the one-setting handlers below follow the same
// pattern.
void BarcodePage_OnRotation(LabelDocument& doc, PropertyForm& form, int degrees) { ApplyChange(doc, form, {.rotation = degrees}); }

void BarcodePage_OnColour(LabelDocument& doc, PropertyForm& form, bool background) {
  if (background) ApplyChange(doc, form, {.backgroundColour = form.GetColour(kBackground)});
  else ApplyChange(doc, form, {.barColour = form.GetColour(kColour)});
}

void BarcodePage_OnShowText(LabelDocument& doc, PropertyForm& form) { ApplyChange(doc, form, {.showText = form.IsChecked(kShowText)}); }

void BarcodePage_OnFontFace(LabelDocument& doc, PropertyForm& form) { ApplyChange(doc, form, {.fontFace = form.GetText(kFace)}); }

void BarcodePage_OnFontSize(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kSize);
  // The size is the value attached to the item, not its text, so an item must be selected.
  if (item >= 0) ApplyChange(doc, form, {.fontSize = form.ItemValue(kSize, item)});
}

void BarcodePage_OnStyleButton(LabelDocument& doc, PropertyForm& form, int button) {
  if (button == 0) ApplyChange(doc, form, {.bold = form.IsChecked("字型工具条1_0")});
  else ApplyChange(doc, form, {.italic = form.IsChecked("字型工具条1_1")});
}

void BarcodePage_OnAlignment(LabelDocument& doc, PropertyForm& form, int alignment) { ApplyChange(doc, form, {.textAlignment = alignment}); }

// Direction 1 steps up and any other value steps down by 0.1, stopping at zero: 0.1 - 0.1 is not
// above kEpsilon, so the box shows 0.0.
void BarcodePage_OnSpacingSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const double v = Form_Number(form, kSpacing);
  char buffer[32];
  if (direction == 1) std::snprintf(buffer, sizeof buffer, "%.1f", v + 0.1);
  else if (v - 0.1 > kEpsilon) std::snprintf(buffer, sizeof buffer, "%.1f", v - 0.1);
  else std::snprintf(buffer, sizeof buffer, "0.0");
  {
    UpdatingControls updating;
    form.SetText(kSpacing, buffer);
  }
  // Reads the box again, so the object stores the value rounded to one decimal that the user sees.
  ApplyChange(doc, form, {.characterSpacing = float(Form_Number(form, kSpacing))});
}

void BarcodePage_OnSpacingEnter(LabelDocument& doc, PropertyForm& form) {
  // The negated test catches zero, negative values and anything that is not a number, and turns
  // them into 0.0.
  if (!(Form_Number(form, kSpacing) > kEpsilon)) {
    UpdatingControls updating;
    form.SetText(kSpacing, "0.0");
  }
  ApplyChange(doc, form, {.characterSpacing = float(Form_Number(form, kSpacing))});
}

void BarcodePage_OnBarSpaceSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  const double v = Form_Number(form, kBarSpace);
  const int whole = Form_Whole(form, kBarSpace);
  Text text;
  // Keeps the adjustment within -25..25. At 25 a step up gives 26 - 25 = 1, above kEpsilon, so the
  // text stays 25; at 24 the difference is 0 and whole + 1 gives 25. The step down mirrors this at
  // -25.
  if (direction == 1) text = v + 1 - 25 > kEpsilon ? "25" : Number_Text(whole + 1);
  else text = -25 - (v - 1) > kEpsilon ? "-25" : Number_Text(whole - 1);
  {
    UpdatingControls updating;
    form.SetText(kBarSpace, text);
  }
  ApplyChange(doc, form, {.barWidthAdjustment = Form_Whole(form, kBarSpace)});
}

void BarcodePage_OnRatioChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kRatio);
  if (item < 0) return;
  const float ratio = float(Number_ReadTyped(form.GetText(kRatio)));
  LabelObject* o = CurrentBarcode(doc);
  // A wide/narrow ratio outside 2..3 is no ratio of any symbology: refused.
  if (!(ratio >= 2.0f - 1e-6f && ratio <= 3.0f + 1e-6f)) {
    // Puts the stored ratio back in the combo, so the page does not go on showing a value the
    // object never took.
    if (o) {
      UpdatingControls updating;
      form.SelectByText(kRatio, Number_Text(o->body.barcode().options.ratio));
    }
    return;
  }
  // On the EAN/UPC tab a magnification step goes with the first ratio item, so another ratio moves
  // the magnification to "Auto" before the change is applied.
  if (form.PageOf(kTabs) == 0 && item != 0) form.Select(kMagnification, 0);
  ApplyChange(doc, form, {.ratio = ratio});
}

void BarcodePage_OnOptionClicked(LabelDocument& doc, PropertyForm& form, const char* box) {
  const bool on = form.IsChecked(box);
  // Copied to a std::string so that the comparisons below are by content; two char pointers would
  // compare addresses. A name that matches no box does nothing.
  const std::string b = box;
  if (b == kCheck) ApplyChange(doc, form, {.checkDigit = on});
  else if (b == kStartStop) ApplyChange(doc, form, {.startStop = on});
  else if (b == kAbove) ApplyChange(doc, form, {.textAbove = on});
  else if (b == kBrackets) ApplyChange(doc, form, {.hideAiBrackets = on});
  else if (b == kAutoA) ApplyChange(doc, form, {.code128PreferA = on});
}

void BarcodePage_OnAddCharactersClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kAddChars);
  // Before the guard on purpose of order: the button follows the box even when the tick is set
  // from code, while the object changes just on a user click. In the edit, std::exchange returns
  // the former flag, so the callback reports whether it changed.
  form.SetEnabled(kAddCharsButton, on);
  if (state().updatingControls) return;
  // The flag goes in with the refit, so the change is one undo step either way.
  EditBarcode(doc, true, [on](LabelObject& c) { return std::exchange(c.body.barcode().addCharacters, on) != on; });
}

void BarcodePage_OnSegmentationClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kSegments);
  form.SetEnabled(kSegmentsButton, on);
  // Passes false where the added characters handler passes true, and stores just the flag;
  // separator and rule stay as they are.
  EditBarcode(doc, false, [on](LabelObject& c) {
    if (c.body.barcode().segmented == on) return false;
    c.body.barcode().segmented = on;
    return true;
  });
}

void BarcodePage_OnMagnificationChosen(LabelDocument& doc, PropertyForm& form) {
  const int item = form.Selection(kMagnification);
  // The item index is itself the step, so 0 stands for "Auto"; -1, no selection, is ignored.
  if (item >= 0) ApplySize(doc, form, {.magnificationStep = item});
}

void BarcodePage_OnQuietZoneClicked(LabelDocument& doc, PropertyForm& form) { ApplySize(doc, form, {.quietZoneMarks = form.IsChecked(kQuiet)}); }

void BarcodePage_OnTruncatedClicked(LabelDocument& doc, PropertyForm& form) {
  ApplySize(doc, form, {.truncatedBars = form.IsChecked(kTruncated)});
}

void BarcodePage_OnAddOnClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kAddOn);
  LabelObject* o = EditableBarcode(doc);
  if (o && Barcode_IsEanUpc(o->body.barcode().symbology)) {
    // Adjusts the form's data first, so the check below sees the text as it would be with the new
    // add-on state.
    ApplyAddOnDigits(form, *o);
    // The new data passes the same check as typed data, or nothing changes.
    Text box = form.GetText(kData);
    const BarcodeSettings& b = o->body.barcode();
    if (!BarcodeData_Check(b.symbology, box, b.prefix, b.suffix, b.addCharacters, form.GetEditRules(kData).maxLength)) {
      // The click has already changed the tick, so !on restores it. The limit goes back before the
      // text, because a limit still set for the refused state could cut the stored data.
      UpdatingControls updating;
      form.SetChecked(kAddOn, !on);
      SetMaxLength(form, AddOnLimit(b.symbology, b.options.sizeOptions));
      form.SetText(kData, b.data);
      form.SetEnabled(kAddOnButton, !on);
      return;
    }
    ApplySize(doc, form, {.addOn = on});
  }
  form.SetEnabled(kAddOnButton, on);
}

void BarcodePage_OnBearerClicked(LabelDocument& doc, PropertyForm& form) {
  const bool on = form.IsChecked(kBearer);
  form.SetEnabled(kBearerButton, on);
  LabelObject* o = EditableBarcode(doc);
  // The button has followed the box by now; a symbology without bearer bars gets no edit.
  if (!o || !Barcode_HasBearerBars(o->body.barcode().symbology)) return;
  EditBarcode(doc, true, [on](LabelObject& c) {
    BearerBarSettings& bar = c.body.barcode().bearerBar;
    if (bar.shown == on) return false;
    bar.shown = on;
    // Default widths are given just when type and both widths are zero, so bars switched off and
    // on again keep their configured values.
    if (on && bar.type == 0 && bar.quietZoneWidth == 0 && bar.barWidth == 0) {
      bar.quietZoneWidth = 9;
      bar.barWidth = 2;
    }
    return true;
  });
}

namespace {

// A typed or stepped module: on the EAN/UPC tab through the size change,
// otherwise through the panel change and a new ratio list.
void ApplyModule(LabelDocument& doc, PropertyForm& form) {
  LabelObject* o = CurrentBarcode(doc);
  if (!o) return;
  // Uses the text in the box, so the callers write their stepped or snapped value there first.
  const float module = float(Form_Number(form, kModule));
  if (!(module > kEpsilon)) {
    // No symbol has a module of 0 or less: the box shows the stored one.
    UpdatingControls updating;
    form.SetText(kModule, ModuleText(o->body.barcode().options.narrowModule));
    return;
  }
  // Tab 0 is the EAN/UPC tab, where the module belongs to the size options together with the
  // magnification step.
  if (form.PageOf(kTabs) == 0) {
    ApplySize(doc, form, {.narrowModule = module});
  } else {
    ApplyChange(doc, form, {.narrowModule = module});
    // The refill selects an item in the ratio combo, which must not come back as a ratio chosen by
    // the user.
    UpdatingControls updating;
    BarcodePage_FillRatioCombo(doc, form, kRatio, module, o->body.barcode().symbology);
  }
}

}  // namespace

void BarcodePage_OnNarrowUnitSpin(LabelDocument& doc, PropertyForm& form, int direction) {
  if (!CurrentBarcode(doc)) return;
  const bool dots = doc.printSettings.pixelDriver;
  const float pitch = StepPitch(doc);
  const double box = Form_Number(form, kModule);
  // Here -1 steps down and any other value steps up, the opposite default to the spacing spinner.
  const double v = box + (direction == -1 ? -pitch : pitch);
  char buffer[32];
  Text text;
  if (dots) {
    // Under the pixel driver the box never goes to zero: when the step would leave 0.1 or less, it
    // shows one dot pitch.
    if (v - 0.1 > kEpsilon) {
      std::snprintf(buffer, sizeof buffer, "%.2f", v);
      text = buffer;
    } else {
      text = ModuleText(BarcodeFit_DotPitch(doc));
    }
  } else {
    // The minimum is 5. The step starts from the whole part of the box: with a pitch of 1, 10.7
    // goes up to 11 and down to 9, while 5.5 down would give 4.5 and so shows 5.
    text = 5 - v > kEpsilon ? Text("5") : Number_Text(std::floor(box) + (direction == -1 ? -pitch : pitch));
  }
  {
    UpdatingControls updating;
    form.SetText(kModule, text);
  }
  ApplyModule(doc, form);
}

void BarcodePage_OnNarrowUnitEnter(LabelDocument& doc, PropertyForm& form) {
  if (!CurrentBarcode(doc)) return;
  // A value that is not positive skips the snapping and reaches ApplyModule as typed, which
  // refuses it and restores the stored module.
  if (doc.printSettings.pixelDriver && Form_Number(form, kModule) > kEpsilon) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(BarcodeFit_SnapToDots(doc, float(Form_Number(form, kModule)))));
    UpdatingControls updating;
    form.SetText(kModule, buffer);
  }
  ApplyModule(doc, form);
}

}  // namespace kv
