/*
 * Keeps the panel's page and size boxes in step with the current object, and turns sizes typed
 * there into edits. ShowObjectProperties picks a page from the kPages table and lets that entry's
 * function fill it. In the other direction Enter, leaving a box and a spinner step end in
 * ApplySize, which resizes the current object or, without one, the label page. Object corners are
 * stored in hundredths of a millimetre, while the boxes hold millimetres. Code that refreshes the
 * size boxes holds an UpdatingControls, and SizeBox_OnLeave does nothing while updatingControls is
 * set, so a refresh is not taken for typing.
 */
#include "properties/property_panel.h"

#include <cmath>

#include "interaction/point_lists.h"
#include "model/edit_guard.h"
#include "model/global_state.h"
#include "interaction/barcode_fit.h"
#include "interaction/text_box.h"
#include "platform/number_read.h"
#include "properties/barcode_page.h"
#include "properties/barcode2d_page.h"
#include "properties/content_pages.h"
#include "properties/label_page.h"
#include "properties/property_edit.h"
#include "properties/shape_pages.h"
#include "render/gdi_text_measure.h"
#include "variable/text_layout.h"

namespace kv {

namespace {

constexpr double kPanelEpsilon = 1e-7;

// One entry per page of 选择夹2; a later page gets its filler here.
const PropertyPageInfo kPages[kPropertyPageCount] = {
    {0, 0, "无", nullptr},
    {1, 0, "页面", nullptr},
    {2, kKindLine, "直线", ShapePage_Show},
    {3, kKindEllipse, "圆", ShapePage_Show},
    {4, kKindRectangle, "矩形", ShapePage_Show},
    {5, kKindGradient, "渐变矩形", ShapePage_Show},
    {6, kKindDiamond, "菱形", ShapePage_Show},
    {7, kKindParagraph, "文字", ParagraphPage_Show},
    {8, kKindPicture, "图片", PicturePage_Show},
    {9, kKindBarcode, "条码", BarcodePage_Show},
    {10, kKindDataSource, "数据源", DataSourcePage_Show},
    {11, kKindText, "高级文字", TextPage_Show},
    {12, kKindTable, "表格", nullptr},
    {13, kKindCurve, "曲线", ShapePage_Show},
    {14, kKindPolygon, "多边形", ShapePage_Show},
    {15, kKindBarcode2D, "二维", Barcode2DPage_Show},
};

constexpr const char* kPages2 = "选择夹2";
constexpr const char* kSizeArea = "属性_总底";
constexpr const char* kWidthBox = "属性_总宽框";
constexpr const char* kHeightBox = "属性_总高框";

// Set by Enter and cleared by the next leave, so that leaving a box after Enter does not apply the
// same text twice. Both size boxes share it.
bool sizeBoxApplySuppressed = false;

void ShowPage(PropertyForm& form, int page) {
  if (form.PageOf(kPages2) != page) form.ShowPageOf(kPages2, page);
}

// The two-dimensional barcode's box follows its symbol along one side.
void DisableSideOf2D(PropertyForm& form, int rotation) {
  // This only disables. Callers enable both boxes first, otherwise a turn from 0 to 90 degrees
  // would leave both of them off.
  if (rotation == 0 || rotation == 180) form.SetEnabled(kHeightBox, false);
  else form.SetEnabled(kWidthBox, false);
}

// Callers hold an UpdatingControls around this, so the two writes do not count as typing.
void WriteSize(PropertyForm& form, double width, double height) {
  form.SetText(kWidthBox, Mm_Text(width));
  form.SetText(kHeightBox, Mm_Text(height));
}

}  // namespace

const PropertyPageInfo& PropertyPages_Info(int page) {
  // A page number outside 0..15 falls back to the label page's entry, so the reference is valid
  // for any argument.
  return kPages[page >= 0 && page < kPropertyPageCount ? page : 1];
}

// Kind 14 gives page 15, the last one. Kinds 0 and 15 are out of range and give page 1, and so
// does the table, although kPages has a row for it.
int PropertyPages_PageOfKind(int kind) {
  if (kind < 1 || kind > 14 || kind == kKindTable) return 1;
  return kind + 1;
}

namespace LabelEditor {

void ShowObjectProperties(LabelDocument& doc, PropertyForm& form, int kind) {
  GlobalState& s = state();
  // Lives until the function returns, so the page fillers called below also write under it.
  UpdatingControls updating;
  // Index 0 means that no object is current: the boxes take the label page's size and the page on
  // show stays.
  if (doc.currentObjectIndex == 0) {
    WriteSize(form, doc.labelPage.width, doc.labelPage.height);
    return;
  }
  const LabelObject* current = Objects_At(doc, doc.currentObjectIndex);
  if (!current || kind == 0) {
    ShowPage(form, 1);
    return;
  }
  // The rest works on this local copy, so the pointer into the object list is not needed while the
  // form is being written.
  const LabelObject copy = *current;
  // Points count from 1, and the first two are the box's opposite corners or a line's ends. Both
  // are dereferenced directly, so an object must have at least two points.
  const LabelPoint a = *copy.body.points.At(1), b = *copy.body.points.At(2);
  s.editor.bounds = {a.x, a.y, b.x, b.y};
  if (kind == kKindDataSource) {
    form.SetVisible(kSizeArea, false);
  } else {
    form.SetVisible(kSizeArea, true);
    form.SetEnabled(kSizeArea, true);
    // Corners at x 1000 and 3550 show as "25.50". The absolute value is needed because the second
    // corner may lie left of or above the first.
    WriteSize(form, std::fabs(double(b.x) - a.x) / 100, std::fabs(double(b.y) - a.y) / 100);
    form.SetEnabled(kWidthBox, true);
    form.SetEnabled(kHeightBox, true);
    if (kind == kKindBarcode2D) DisableSideOf2D(form, copy.body.barcode2D().rotation);
  }
  const int outer = form.PageOf("总选择夹");
  // Outer tabs 0 and 3 stay as they are, and so does tab 1 for a data source. From any other tab
  // the panel returns to tab 0, where the object's page can be seen.
  if (outer != 0 && outer != 3 && !(kind == kKindDataSource && outer == 1)) form.ShowPageOf("总选择夹", 0);
  // The size area was switched on above, so a locked object has to hide it again. Its page filler
  // is not called, which keeps its properties out of the controls.
  if (copy.PasswordLocked()) {
    form.SetVisible(kSizeArea, false);
    ShowPage(form, 0);
  } else {
    const PropertyPageInfo& page = PropertyPages_Info(PropertyPages_PageOfKind(kind));
    ShowPage(form, page.page);
    if (page.show) page.show(doc, form, copy);
  }
  // The size boxes show lengths without a sign, so the line's direction is kept here for
  // ApplyTypedSize. A line from x 500 to x 250 stores -2.5.
  if (copy.body.kind == kKindLine) {
    s.canvas.lineExtentX = float(std::round((double(b.x) - a.x) / 100 * 100) / 100);
    s.canvas.lineExtentY = float(std::round((double(b.y) - a.y) / 100 * 100) / 100);
  }
}

void LoadCurrentBounds(LabelDocument& doc, PropertyForm& form) {
  GlobalState& s = state();
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (!o) return;
  const LabelPoint a = *o->body.points.At(1), b = *o->body.points.At(2);
  s.editor.bounds = {a.x, a.y, b.x, b.y};
  UpdatingControls updating;
  WriteSize(form, std::fabs(double(b.x) - a.x) / 100, std::fabs(double(b.y) - a.y) / 100);
}

// Both boxes are read whichever one was edited, so the untouched side goes in with the value it
// shows. The checks run first, then EditStep_InPlace gets resize to change the box and settle to
// bring the contents in line with it.
int ApplyTypedSize(LabelDocument& doc, PropertyForm& form) {
  GlobalState& s = state();
  const LeadingNumber typedW = Number_Leading(form.GetText(kWidthBox), kNumberRulesTyped);
  const LeadingNumber typedH = Number_Leading(form.GetText(kHeightBox), kNumberRulesTyped);
  const bool hasW = typedW.found, hasH = typedH.found;
  const double W = typedW.value, H = typedH.value;
  const int index = doc.currentObjectIndex;
  const LabelObject* o = Objects_At(doc, index);
  if (!o) return 1;
  const LabelPoint a = *o->body.points.At(1), b = *o->body.points.At(2);
  const double w = std::fabs(double(b.x) - a.x) / 100, h = std::fabs(double(b.y) - a.y) / 100;
  // The size as the boxes show it, used both to detect an unchanged entry and to restore the
  // texts.
  const double cw = std::round(w * 100) / 100, ch = std::round(h * 100) / 100;
  const int kind = o->body.kind;
  const bool line = kind == kKindLine;
  // The unchanged test uses the rounded size because a width of 33.333 mm shows as 33.33: leaving
  // that text alone must not shrink the object. A line may have one side of 0, being level or
  // upright, but not both. A size is also refused while a drawing tool for another kind is picked.
  const bool refused = !hasW || !hasH ||                                             // not a number
                       std::fabs(W) > kTypedMillimetresMax || std::fabs(H) > kTypedMillimetresMax ||
                       (std::fabs(W - cw) <= kPanelEpsilon && std::fabs(H - ch) <= kPanelEpsilon) ||  // unchanged
                       (!line && (W <= kPanelEpsilon || H <= kPanelEpsilon)) ||                   // no size
                       (line && std::fabs(W) <= kPanelEpsilon && std::fabs(H) <= kPanelEpsilon) ||    // no length
                       (s.currentTool != 0 && s.currentTool != kind) ||
                       (std::fabs(W - w) <= kPanelEpsilon && std::fabs(H - h) <= kPanelEpsilon);
  // The first corner stays and the second moves: from x 1000, a typed width of 25.5 puts it at
  // 3550.
  float x2 = float(a.x + W * 100), y2 = float(a.y + H * 100);
  if (line) {
    // A line keeps the way it points. With a negative lineExtentX, a line from x 500 with 4 typed
    // ends at 100, not at 900.
    x2 = float(s.canvas.lineExtentX < 0 ? a.x - W * 100 : a.x + W * 100);
    y2 = float(s.canvas.lineExtentY < 0 ? a.y - H * 100 : a.y + H * 100);
  }
  // Returning false refuses the edit. The two-dimensional case fits local corners first and writes
  // them to the object only on success.
  const auto resize = [&](int i) {
    LabelObject& live = *Objects_At(doc, i);
    if (kind == kKindBarcode2D) {
      // The box follows whole modules: the module width comes from the typed
      // box and the box from the drawn symbol. Without one (data that does not
      // encode, no rows yet) there is nothing to fit: the size is refused.
      LabelPoint first = a, second{x2, y2};
      if (!Barcode2D_FitBox(doc, live.body.barcode2D(), first, second)) return false;
      *live.body.points.At(1) = first;
      *live.body.points.At(2) = second;
      UpdatingControls updating;
      form.SetText(barcode2d::kModule, Number_Text(live.body.barcode2D().moduleWidth));
    } else {
      LabelEditor::ResizeObjectBox(doc, i, a.x, a.y, x2, y2);
    }
    return true;
  };
  // What follows from the new box: a text laid out again, a paragraph's
  // lines broken for the new width, a barcode fitted with its module shown.
  const auto settle = [&](int i) {
    if (kind == kKindText) {
      GdiTextMeasure measure;
      TextObject_Layout(doc, i, false, measure);
    } else if (kind == kKindParagraph) {
      TextBox_Rebreak(doc);
    } else if (kind == kKindBarcode) {
      LabelObject& live = *Objects_At(doc, i);
      BarcodeFit_Compute(doc, live.body.barcode(), *live.body.points.At(1), *live.body.points.At(2), true);
      UpdatingControls updating;
      BarcodePage_Show(doc, form, live);
    }
  };
  // A refused size never starts an edit step. A step that returns 0 falls through as well, and
  // both cases put the earlier size back in the boxes.
  if (!refused && EditStep_InPlace(doc, index, EditPath::kTypedSize, resize, {.settle = settle})) return 1;
  UpdatingControls updating;
  WriteSize(form, cw, ch);
  return 0;
}

}  // namespace LabelEditor

void PropertyPanel_ShowToolPage(PropertyForm& form, int tool) {
  // Tool 0 and numbers past 14 leave the panel as it is.
  if (tool < 1 || tool > 14) return;
  ShowPage(form, PropertyPages_PageOfKind(tool));
  if (tool == kKindDataSource) {
    form.SetVisible(kSizeArea, false);
    return;
  }
  form.SetVisible(kSizeArea, true);
  form.SetEnabled(kWidthBox, true);
  form.SetEnabled(kHeightBox, true);
  // No object exists yet to ask for its rotation, so the page's radio buttons decide. The 90
  // stands for either sideways position, since DisableSideOf2D treats them alike.
  if (tool == kKindBarcode2D)
    DisableSideOf2D(form, form.IsChecked("二维_条码0单选框") || form.IsChecked("二维_条码180单选框") ? 0 : 90);
}

void PropertyPanel_ShowNoLabel(PropertyForm& form) {
  ShowPage(form, 0);
  // ShowObjectProperties enables the area again when it shows an object other than a data source.
  form.SetEnabled(kSizeArea, false);
  // Without a label the size boxes show no size, not the closed label's.
  UpdatingControls updating;
  form.SetText(kWidthBox, std::string());
  form.SetText(kHeightBox, std::string());
}

void PropertyPanel_ShowTrackedSize(PropertyForm& form, int kind, const std::string& width, const std::string& height) {
  if (kind == kKindDataSource) {
    form.SetVisible(kSizeArea, false);
  } else {
    form.SetVisible(kSizeArea, true);
    UpdatingControls updating;
    form.SetText(kWidthBox, width);
    form.SetText(kHeightBox, height);
    form.SetEnabled(kWidthBox, true);
    form.SetEnabled(kHeightBox, true);
    if (kind == kKindBarcode2D)
      DisableSideOf2D(form, form.IsChecked("二维_条码0单选框") || form.IsChecked("二维_条码180单选框") ? 0 : 90);
  }
  // Focus goes to the canvas for data sources too, so that it does not stay in a panel box during
  // the drawing.
  form.FocusCanvas();
}

namespace {

// The box's text as a normalised number before anything reads it.
void Reformat(PropertyForm& form, bool width) {
  const char* box = width ? kWidthBox : kHeightBox;
  const LeadingNumber n = Number_Leading(form.GetText(box), kNumberRulesTyped);
  // "7.5" becomes "7.50". A text without a number is left alone here; ApplySize then refuses it
  // and shows the size in force.
  if (n.found) form.SetText(box, Mm_Text(n.value));
}

void ApplySize(LabelDocument& doc, PropertyForm& form, bool width) {
  // An object is resized from both boxes, while the label page gets only the side that was edited.
  if (doc.currentObjectIndex != 0) {
    LabelEditor::ApplyTypedSize(doc, form);
    return;
  }
  const char* box = width ? kWidthBox : kHeightBox;
  const LeadingNumber n = Number_Leading(form.GetText(box), kNumberRulesTyped);
  // A label page needs a size: anything not above 0 is refused.
  if (n.found && n.value > kPanelEpsilon && n.value <= kTypedMillimetresMax) {
    // Only the edited side is filled in, which leaves the other at its default for
    // LabelPage_Apply.
    PageView::LabelPageEdit e;
    (width ? e.width : e.height) = float(n.value);
    LabelPage_Apply(doc, form, e);
  }
  // Runs after acceptance and refusal alike: the boxes then show the new size or return to the old
  // one.
  if (doc.labelOpen) {
    UpdatingControls updating;
    WriteSize(form, doc.labelPage.width, doc.labelPage.height);
  }
}

}  // namespace

void SizeBox_OnEnter(LabelDocument& doc, PropertyForm& form, bool width) {
  // Set before anything is applied, so that a leave event raised by the work itself is skipped
  // too.
  sizeBoxApplySuppressed = true;
  Reformat(form, width);
  ApplySize(doc, form, width);
}

void SizeBox_OnLeave(LabelDocument& doc, PropertyForm& form, bool width) {
  // Read before the flag is cleared, so one Enter silences just one leave. A leave during a
  // refresh clears the flag as well.
  const bool skip = sizeBoxApplySuppressed || state().updatingControls;
  sizeBoxApplySuppressed = false;
  if (skip) return;
  Reformat(form, width);
  ApplySize(doc, form, width);
}

void SizeBox_OnSpin(LabelDocument& doc, PropertyForm& form, bool width, int direction) {
  // Under the pixel driver the length box of a linear barcode steps its
  // module by one printer dot instead of the size by 1 mm.
  const LabelObject* o = Objects_At(doc, doc.currentObjectIndex);
  if (doc.printSettings.pixelDriver && o && o->body.kind == kKindBarcode) {
    const int rotation = o->body.barcode().rotation;
    // True for the box along the bars' sequence: width at 0 or 180 degrees, height otherwise. At
    // 90 degrees the height box gives false == false and steps the module, while the width box
    // goes on to the 1 mm step.
    if ((rotation == 0 || rotation == 180) == width) {
      BarcodePage_OnNarrowUnitSpin(doc, form, direction);
      return;
    }
  }
  // Under the pixel driver a 2-D barcode steps its module width by a dot.
  if (doc.printSettings.pixelDriver && o && o->body.kind == kKindBarcode2D) {
    Barcode2DPage_OnModuleSpin(doc, form, direction);
    return;
  }
  const char* box = width ? kWidthBox : kHeightBox;
  // Any direction other than 1 steps down. An empty box counts as 0, so a step up gives 1.00.
  const double v = Form_Number(form, box) + (direction == 1 ? 1.0 : -1.0);
  {
    UpdatingControls updating;
    // The new value must be in the box before ApplySize, which reads it from there. On the label
    // page a step down from 0.50 writes -0.50, which is refused, and the old size returns.
    form.SetText(box, Mm_Text(v));
  }
  ApplySize(doc, form, width);
}

}  // namespace kv
